// A client data path on a FUSE mount (bindfs), which refuses a rename that must not
// replace (renameat2 with RENAME_NOREPLACE), and on one that gives every file one owner
// whoever makes it, as NFS with root squash and CIFS or FUSE mounts with a forced owner
// do: the master installation, a whole-folder backup and restore, the new-client
// wizard, a save, a year-end and a change of year-end date complete there, and a
// rename that must not replace still replaces nothing. Skipped, saying why, where the
// machine cannot mount one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AnotherUser.h"
#include "BackupScript.h"
#include "HarbourClient.h"
#include "TestFolder.h"
#include "clientstore/BackupRestore.h"
#include "clientstore/ClientState.h"
#include "clientstore/MasterClientFiles.h"
#include "clientstore/NewClientWizard.h"
#include "clientstore/Opening.h"
#include "clientstore/YearEnd.h"
#include "clientstore/YearEndChange.h"
#include "core/Error.h"
#include "core/Files.h"
#include "schedules/NominalLedger.h"
#include "schedules/ScheduleFile.h"
#include "support/BindfsMount.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;

using FuseMount = testsupport::BindfsMount;

// Answers Yes to every question and gives the texts queued (the wizard's), or the new
// year-end date; only the year-end's question of opening balances is answered Yes when
// `yesToAll` is off.
class Dialogs : public testing::QuietDialogs {
 public:
  AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    if (texts.empty()) return {1, "310326"};
    std::string t = texts.front();
    texts.pop_front();
    return {1, t};
  }
  int ShowMessage(const std::string& p, int buttons, const std::string& t, int topic) override {
    testing::QuietDialogs::ShowMessage(p, buttons, t, topic);
    return buttons != 0 && (yesToAll || p.starts_with("Create opening balances")) ? 6 : 1;
  }
  std::deque<std::string> texts;
  bool yesToAll = false;
};

class Host : public testing::MainWindowHost {
 public:
  void ReportFileError(const core::AppError& e) override { errors.push_back(e.text()); }
  void ReportError(const core::AppError& e, int) override { errors.push_back(e.text()); }
  std::vector<std::string> errors;
};

struct Links : YearEndLinks {
  int TotalControlCode(const ClientState& c, int i) override {
    schedules::ScheduleState s;
    s.CurrentSchedule = i;
    schedules::LocateSchedule(c, s, windows);
    return s.TotalControlCode;
  }
  std::vector<double> BankListBalances(ClientState&, int, int) override { return {}; }
  std::string ScheduleFileBytes(const std::vector<EntryRecord>& r) override { return schedules::ScheduleFileBytes(r); }
  void HideTickedTotal() override {}
  void EndManagementSession() override {}
  void Reopen() override {}
  testing::NoScheduleWindows windows;
};

// The program with HARBOUR of the data path `data` open, as the client list opens it.
struct Instance {
  explicit Instance(const std::string& data) {
    testing::UseDemoSettings(program);
    program.settings.ClientDataPath = data;
    program.UserRights = "5YYYYYY";
    recompute = std::make_unique<schedules::TrialBalanceRecompute>(program.settings, schedule, views, dialogs);
    client.ClientRef = "HARBOUR";
    client.OpenRequest = 5;
    client.ModuleChoice = 1;
    OpenClient(client, program, host, *recompute, dialogs);
  }
  ~Instance() { ReleaseClientLock(client); }
  // What it was told, one message a line, then `end`.
  std::string Told(const std::string& end) const {
    std::string told;
    for (const std::string& m : dialogs.shown) told += m + "\n";
    for (const std::string& e : host.errors) told += e + "\n";
    return told + end;
  }
  core::ProgramState program;
  ClientState client;
  Dialogs dialogs;
  testing::NoViews views;
  Host host;
  schedules::ScheduleState schedule;
  std::unique_ptr<schedules::TrialBalanceRecompute> recompute;
  Links links;
};

enum class Road { MasterInstallation, WholeBackup, WholeRestore, NewClient, Save, YearEnd, YearEndDate };

// The roads' folders: a program folder, and on the mount a data path (every user may
// write it) holding HARBOUR and a backup folder.
class OnTheMount {
 public:
  explicit OnTheMount(const std::vector<std::string>& options) {
    ::chmod(root_.Path().c_str(), 0755);
    fs::create_directories(root_.File("under/data"));
    fs::create_directories(root_.File("under/bk"));
    fs::create_directories(root_.File("mount"));
    ::chmod(root_.File("under/data").c_str(), 0777);
    fs::copy(std::string(TAVORA_DEMO) + "/clients/HARBOUR", root_.File("under/data/HARBOUR"));
    fs::create_directories(Program() + "MC1-T/SUB");
    for (const char* name : {"L1CTL", "CLIST", "310325", "SUB/N.L"}) core::WriteFileAtomically(Program() + "MC1-T/" + name, name);
    mount_ = std::make_unique<FuseMount>(root_.File("under"), root_.File("mount"), options);
  }
  const FuseMount& Mount() const { return *mount_; }
  std::string Program() const { return root_.File("prog/"); }
  std::string Data() const { return root_.File("mount/data/"); }
  std::string Backups() const { return root_.File("mount/bk/"); }
  // The folder mounted, as the server holds it.
  std::string Under() const { return root_.File("under/"); }

 private:
  testing::TempFolder root_;
  std::unique_ptr<FuseMount> mount_;  // unmounted before the folders go
};

// Takes the road; how it ended ("complete" when it did) after what it was told.
std::string TakeRoad(Road road, const OnTheMount& m) {
  switch (road) {
    case Road::MasterInstallation: {
      MasterContext ctx;
      ctx.ProgramFolder = m.Program();
      ctx.ClientDataPath = m.Data();
      ctx.CurrentMasterClient = "MC1";
      Dialogs dialogs;
      ctx.dialogs = &dialogs;
      InstallMasterFolder(ctx);
      struct stat st;
      const bool shared = ::stat((m.Data() + "MC1").c_str(), &st) == 0 && (st.st_mode & 0777) == 0777;
      return ctx.ErrNumber == 0 && core::ReadWholeFile(m.Data() + "MC1/SUB/N.L") == "SUB/N.L" && shared
                 ? "complete"
                 : std::to_string(ctx.ErrNumber) + " " + (dialogs.shown.empty() ? "" : dialogs.shown[0]) +
                       (shared ? "" : " (MC1 not open to every user)");
    }
    case Road::WholeBackup:
    case Road::WholeRestore: {
      const bool restore = road == Road::WholeRestore;
      if (restore) fs::rename(m.Data() + "HARBOUR", m.Backups() + "HARBOUR");
      testing::ScriptedUi ui;
      if (!restore) ui.clients = {"HARBOUR"};
      ui.folders = {restore ? m.Backups() + "HARBOUR/" : m.Backups()};
      BackupRestoreRun run{restore, m.Data(), m.Backups(), "", 0};
      RealFolderOps ops;
      RunBackupRestore(run, ui, ops);
      const std::string copy = (restore ? m.Data() : m.Backups()) + "HARBOUR/";
      const std::string copied = core::ReadWholeFile((restore ? m.Backups() : m.Data()) + "HARBOUR/L1CTL");
      std::string told = ui.log.back();
      for (const std::string& line : ui.log)
        if (line.find(" Error: ") != std::string::npos) told = line;
      return told.find(": Complete (") != std::string::npos && core::ReadWholeFile(copy + "L1CTL") == copied
                 ? "complete"
                 : told;
    }
    case Road::NewClient: {
      core::ProgramState program = testing::FixtureProgram();
      ClientState client;
      Dialogs dialogs;
      dialogs.yesToAll = true;
      dialogs.texts = {"BLANK", "Blank Ltd", "310324", "", "", ""};
      std::string told;
      RealFolderOps ops;
      NewClientWizard wizard(client, {m.Data(), 3, "QA", CapacitiesOf(program), program.MaxYears, program.DatabaseRowLimit},
                             dialogs, ops, [&](const core::AppError& e) { told += e.text() + "\n"; });
      wizard.Run();
      ReleaseClientLock(client);
      struct stat st;
      const bool shared = ::stat((m.Data() + "BLANK").c_str(), &st) == 0 && (st.st_mode & 0777) == 0777;
      return client.OpenRequest == 2 && shared ? "complete" : told + (shared ? "given up" : "BLANK not open to every user");
    }
    case Road::Save:
    case Road::YearEnd:
    case Road::YearEndDate: {
      Instance b(m.Data());
      if (!b.host.MainWindowShown()) return b.Told("not opened");
      b.dialogs.shown.clear();
      if (road == Road::Save) {
        b.client.ChangeMark = "*";
        SaveClientData(b.client, b.program, b.host, b.dialogs);
        return b.client.ChangeMark == " " ? "complete" : b.Told("not saved");
      }
      if (road == Road::YearEnd) {
        YearEnd(b.client, b.program, 1, b.links, *b.recompute, b.dialogs);
        return b.client.YearCode == "310326" ? "complete" : b.Told("not rolled on");
      }
      RealFolderOps folders;
      ChangeYearEndModel model(b.client, m.Data(), folders);
      return model.Enter("300325") == ChangeYearEndModel::Outcome::Done ? "complete" : model.FailureText();
    }
  }
  return "no road";
}

const struct MountKind {
  const char* what;
  std::vector<std::string> options;
} kMountKinds[] = {
    {"a FUSE mount", {}},
    {"a FUSE mount that gives every file another owner", {"--force-user=nobody", "--force-group=nogroup"}},
};

TEST(FileServers, EveryRoadCompletesOnAFuseMount) {
  const struct {
    const char* what;
    Road road;
  } roads[] = {
      {"the master installation", Road::MasterInstallation}, {"a whole-folder backup", Road::WholeBackup},
      {"a whole-folder restore", Road::WholeRestore},         {"the new-client wizard", Road::NewClient},
      {"a save", Road::Save},                                 {"a year-end", Road::YearEnd},
      {"a change of year-end date", Road::YearEndDate},
  };
  for (const MountKind& kind : kMountKinds) {
    for (const auto& r : roads) {
      SCOPED_TRACE(std::string(r.what) + " on " + kind.what);
      const OnTheMount m(kind.options);
      if (!m.Mount().Mounted()) GTEST_SKIP() << m.Mount().Why();
      // In a process of its own, as the program would run it, with a umask that leaves
      // the group and the others what the data path gives them.
      const testing::StepResult run = testing::AsAnotherUser(
          [&](std::string& told) {
            told = TakeRoad(r.road, m);
            return 0;
          },
          ::geteuid(), ::getegid(), {}, 022);
      EXPECT_EQ(run.code, 0);
      EXPECT_EQ(run.output, "complete");
    }
  }
}

// Each entry of a folder with its size, time and a hash of its bytes (or where a link
// leads).
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::directory_iterator(folder)) {
    struct stat st;
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                       std::to_string(st.st_mtim.tv_nsec) + " ";
    if (S_ISLNK(st.st_mode)) what += "link " + fs::read_symlink(e.path()).string();
    else if (S_ISREG(st.st_mode)) what += std::to_string(std::hash<std::string>{}(core::ReadWholeFile(e.path())));
    else what += "folder";
    entries[e.path().filename().string()] = what;
  }
  return entries;
}

// On a mount that shows every entry as B's, A (who may write the data path) renames B's
// client HARBOUR aside and puts a link in its place on the server; the link shows B as
// its maker. Whether it leads to the client OTHER by its name in the data path, or by
// the folder behind the mount (its path there, a way up out of the mount and down again,
// a link of A's outside the mount), or to a client of another data path behind the
// mount, B's file-by-file restore, backup, save and year-end refuse it by where it
// leads, saying what it is: none says "Complete" or completes, the client reached keeps
// every file as it was and holds no lock, and the backup folder gets nothing. A link
// that stays within the mount, to a folder outside the data path that no other name
// there reaches, is followed as the client's folder kept elsewhere.
TEST(FileServers, AnotherUsersLinkToAnotherClientIsNeverFollowedOnAMountShowingOneOwner) {
  if (!testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  constexpr uid_t kUserA = 65533, kUserB = testing::kNobody;
  const struct {
    const char* what;
    Road road;
  } roads[] = {{"a file-by-file restore", Road::WholeRestore},  // HARBOUR stands, so file by file
               {"a backup", Road::WholeBackup},
               {"a save", Road::Save},
               {"a year-end", Road::YearEnd}};
  enum class Leads { ByItsName, OutOfTheMount, Followed };
  const struct {
    const char* what;
    std::string link;     // what A puts in place of HARBOUR; {under} the folder behind the mount, {root} above it
    std::string reaches;  // the folder it reaches, behind the mount
    Leads leads;
    std::string through;  // the first folder outside the mount it passes
  } links[] = {
      {"to OTHER by its name", "OTHER", "data/OTHER", Leads::ByItsName, ""},
      {"to OTHER behind the mount", "{under}data/OTHER", "data/OTHER", Leads::OutOfTheMount, "under"},
      {"up out of the mount and down to OTHER behind it", "../../under/data/OTHER", "data/OTHER",
       Leads::OutOfTheMount, "under"},
      {"to a link of A's outside the mount leading to OTHER", "{root}hops/hop", "data/OTHER",
       Leads::OutOfTheMount, "hops"},
      {"to a client of another data path behind the mount", "{under}other/FOREIGN", "other/FOREIGN",
       Leads::OutOfTheMount, "under"},
      {"within the mount to a folder kept outside the data path", "../kept/HARBOUR", "kept/HARBOUR",
       Leads::Followed, ""},
  };
  for (const auto& l : links) {
    for (const auto& r : roads) {
      SCOPED_TRACE(std::string(r.what) + ", a link " + l.what);
      const OnTheMount m({"--force-user=nobody", "--force-group=nogroup"});
      if (!m.Mount().Mounted()) GTEST_SKIP() << m.Mount().Why();
      const std::string data = m.Under() + "data/", reached = m.Under() + l.reaches;
      const std::string root = fs::path(m.Under()).parent_path().parent_path().string() + "/", hops = root + "hops/";
      fs::create_directories(fs::path(reached).parent_path());
      fs::copy(data + "HARBOUR", reached);
      fs::create_directory(hops);
      ::chmod(hops.c_str(), 0777);
      const bool restore = r.road == Road::WholeRestore;
      if (restore) {
        // A backup whose files are an hour newer, so that each is copied.
        fs::copy(data + "HARBOUR", m.Under() + "bk/HARBOUR");
        RealFolderOps ops;
        for (const auto& e : fs::directory_iterator(m.Under() + "bk/HARBOUR"))
          ops.SetModifiedTime(e.path().string(), ops.ModifiedTime(e.path().string()) + 3600LL * 1000000000);
      }
      const auto reachedBefore = Snapshot(reached), backupsBefore = Snapshot(m.Under() + "bk");
      std::string link = l.link;
      if (link.starts_with("{under}")) link = m.Under() + link.substr(7);
      if (link.starts_with("{root}")) link = root + link.substr(6);
      ASSERT_EQ(testing::AsAnotherUser(
                    [&](std::string&) {
                      return ::rename((data + "HARBOUR").c_str(), (data + "HARBOUR-aside").c_str()) == 0 &&
                                     ::symlink((m.Under() + "data/OTHER").c_str(), (hops + "hop").c_str()) == 0 &&
                                     ::symlink(link.c_str(), (data + "HARBOUR").c_str()) == 0
                                 ? 0
                                 : 1;
                    },
                    kUserA, kUserA)
                    .code,
                0);
      struct stat shown;
      ASSERT_EQ(::lstat((m.Data() + "HARBOUR").c_str(), &shown), 0);
      ASSERT_EQ(shown.st_uid, kUserB) << "the mount does not show the link as B's";
      const testing::StepResult b = testing::AsAnotherUser(
          [&](std::string& told) {
            if (restore) {
              testing::ScriptedUi ui;
              ui.folders = {m.Backups() + "HARBOUR/"};
              BackupRestoreRun run{true, m.Data(), m.Backups(), "", 0};
              RealFolderOps ops;
              RunBackupRestore(run, ui, ops);
              for (const std::string& line : ui.log) told += line + "\n";
            } else {
              told = TakeRoad(r.road, m);
            }
            return 0;
          },
          kUserB, kUserB);
      ASSERT_EQ(b.code, 0);
      if (l.leads == Leads::Followed) {
        EXPECT_TRUE(b.output == "complete" || b.output.find(": Complete (") != std::string::npos) << b.output;
        if (r.road != Road::WholeBackup) {
          EXPECT_NE(Snapshot(reached), reachedBefore) << "nothing was written where the link leads";
        }
        continue;
      }
      const std::string start = "Permission denied: " + m.Data() + "HARBOUR is a link to " + link;
      const std::string why =
          l.leads == Leads::ByItsName
              ? ", which is " + m.Data() + "OTHER, already there under another name"
              : ", which leads out of the file server's mount holding " + m.Data() + " (through " +
                    fs::canonical(root + l.through).string() + "), and it is not followed";
      EXPECT_NE(b.output.find(start + why), std::string::npos) << b.output;
      EXPECT_EQ(b.output.find("Complete"), std::string::npos) << b.output;
      EXPECT_NE(b.output, "complete");
      EXPECT_EQ(Snapshot(reached), reachedBefore);
      EXPECT_EQ(Snapshot(m.Under() + "bk"), backupsBefore);
    }
  }
}

// A rename that must not replace, on the mount: to a free name it is made; over a
// file, a link, an empty folder or a folder with a file in it, it is refused and
// leaves both entries as they were.
TEST(FileServers, ARenameThatMustNotReplaceReplacesNothingOnAFuseMount) {
  enum class There { Nothing, File, Link, EmptyFolder, Folder };
  const struct {
    const char* what;
    There there;
  } targets[] = {{"nothing", There::Nothing},       {"a file", There::File},   {"a link", There::Link},
                 {"an empty folder", There::EmptyFolder}, {"a folder with a file", There::Folder}};
  for (const MountKind& kind : kMountKinds) {
    const OnTheMount m(kind.options);
    if (!m.Mount().Mounted()) GTEST_SKIP() << m.Mount().Why();
    for (const bool folder : {true, false}) {
      for (const auto& t : targets) {
        SCOPED_TRACE(std::string(folder ? "a folder" : "a file") + " renamed to " + t.what + " on " + kind.what);
        const std::string from = m.Data() + "FROM", to = m.Data() + "TO";
        fs::remove_all(from);
        fs::remove_all(to);
        if (folder) {
          fs::create_directory(from);
          core::WriteFileAtomically(from + "/inner", "moved");
        } else {
          core::WriteFileAtomically(from, "moved");
        }
        switch (t.there) {
          case There::Nothing: break;
          case There::File: core::WriteFileAtomically(to, "there"); break;
          case There::Link: fs::create_symlink("elsewhere", to); break;
          case There::EmptyFolder: fs::create_directory(to); break;
          case There::Folder:
            fs::create_directory(to);
            core::WriteFileAtomically(to + "/inner", "there");
            break;
        }
        RealFolderOps ops;
        bool refused = false;
        try {
          ops.RenameNoReplace(from, to);
        } catch (const core::AppError& e) {
          refused = true;
          EXPECT_EQ(e.number(), core::kErrFileExists) << e.text();
        }
        EXPECT_EQ(refused, t.there != There::Nothing);
        const std::string moved = folder ? "/inner" : "";
        EXPECT_EQ(core::ReadWholeFile((refused ? from : to) + moved), "moved");
        EXPECT_EQ(fs::exists(fs::symlink_status(from)), refused);
        struct stat st;
        ASSERT_EQ(::lstat(to.c_str(), &st) == 0, t.there != There::Nothing || !refused);
        if (t.there == There::File) {
          EXPECT_EQ(core::ReadWholeFile(to), "there");
        }
        if (t.there == There::Link) {
          EXPECT_TRUE(S_ISLNK(st.st_mode));
        }
        if (t.there == There::EmptyFolder) {
          EXPECT_TRUE(fs::is_empty(to));
        }
        if (t.there == There::Folder) {
          EXPECT_EQ(core::ReadWholeFile(to + "/inner"), "there");
        }
      }
    }
  }
}

}  // namespace
}  // namespace clientstore
