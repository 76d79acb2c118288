// What one user who may write a client folder can put there in place of a client's
// file, against another user who opens, saves and rolls the client on: a FIFO under a
// file the opening reads (or under the lock) ends the opening with a message, leaves
// no lock and changes nothing, whether or not anyone holds the FIFO's other end; a
// symbolic link to a read-only file of the first user's stops neither a save nor a
// year-end, whose renames replace the link and leave what it leads to as it was.
//
// The first user is 65533, the second "nobody"; where the test does not run as the
// administrator both are this user, which shows the FIFO all the same and the link as
// well as one user can.
//
// And a client folder swapped, while its client is open, for a link of the first
// user's to another client: whatever the second user's program does with the open
// client afterwards is done in the folder it opened, never through the link.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../listwin/ListTestSupport.h"
#include "AnotherUser.h"
#include "HarbourClient.h"
#include "TestFolder.h"
#include "clientstore/ClientFiles.h"
#include "clientstore/Opening.h"
#include "clientstore/YearEnd.h"
#include "clientstore/YearEndChange.h"
#include "core/Files.h"
#include "schedules/EntryEffect.h"
#include "schedules/NominalLedger.h"
#include "schedules/ScheduleFile.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
using testing::AsAnotherUser;
using testing::CanActAsAnotherUser;
using testing::kNobody;

constexpr uid_t kPlanter = 65533;

// Gives the new year-end date when asked and answers Yes to the year-end's question of
// opening balances (which is not recorded); any other question is answered with OK,
// which is not Yes.
class Dialogs : public testing::QuietDialogs {
 public:
  AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {1, "310326"};
  }
  int ShowMessage(const std::string& p, int buttons, const std::string& t, int topic) override {
    if (p.starts_with("Create opening balances")) return 6;
    return testing::QuietDialogs::ShowMessage(p, buttons, t, topic);
  }
};

class Host : public testing::MainWindowHost {
 public:
  void ReportFileError(const core::AppError& e) override { errors.push_back(e.text()); }
  void ReportError(const core::AppError& e, int) override { errors.push_back(e.text()); }
  std::vector<std::string> errors;
};

struct Instance;

struct Links : YearEndLinks {
  explicit Links(Instance& i) : instance(i) {}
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
  void Reopen() override;
  Instance& instance;
  testing::NoScheduleWindows windows;
};

// One instance of the program with HARBOUR of the data path `root`.
struct Instance {
  explicit Instance(const std::string& root) {
    testing::UseDemoSettings(program);
    program.settings.ClientDataPath = root;
    program.UserRights = "5YYYYYY";
    recompute = std::make_unique<schedules::TrialBalanceRecompute>(program.settings, schedule, views, dialogs);
  }
  // Opens HARBOUR as the client list does; true when the main window showed.
  bool Open() {
    client.ClientRef = "HARBOUR";
    client.OpenRequest = 5;
    client.ModuleChoice = 1;
    const int shown = host.mainShown;
    OpenClient(client, program, host, *recompute, dialogs);
    return host.mainShown > shown;
  }
  // What this instance was told, one message a line, then `end`.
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
  Links links{*this};
};

void Links::Reopen() {
  instance.client.OpenRequest = 2;
  OpenClient(instance.client, instance.program, instance.host, *instance.recompute, instance.dialogs);
}

// HARBOUR in a data path every user may read, in a client folder every user may
// write, its files the second user's.
class SharedHarbour {
 public:
  SharedHarbour() {
    fs::copy(std::string(TAVORA_DEMO) + "/clients/HARBOUR", Folder());
    ::chmod(root_.Path().c_str(), 0755);
    ::chmod(Folder().c_str(), 0777);
    if (CanActAsAnotherUser())
      for (const auto& e : fs::directory_iterator(Folder())) {
        if (::chown(e.path().c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << e.path();
      }
  }
  const std::string& Root() const { return root_.Path(); }
  std::string Folder() const { return root_.File("HARBOUR/"); }
  std::string File(const std::string& name) const { return Folder() + name; }
  // Every plain file of the client folder by name.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(Folder()))
      if (e.is_regular_file() && !e.is_symlink()) files[e.path().filename().string()] = core::ReadWholeFile(e.path());
    return files;
  }

 private:
  testing::TempFolder root_;
};

// The second user's step, killed when it has not answered within a few seconds: a
// step that waits for ever fails the test instead of hanging it.
testing::StepResult AsTheSecondUser(const std::function<int(std::string&)>& step) {
  return AsAnotherUser([&](std::string& told) {
    ::alarm(10);
    return step(told);
  });
}

// A FIFO put by the first user under a file the opening reads, or under the lock,
// with or without the first user's program holding its other end open: the second
// user's opening ends with a message naming the file, leaves no lock of its own and
// changes nothing.
TEST(Plantings, AFifoUnderAClientFileEndsTheOpeningWithAMessageAndNoLock) {
  const auto damaged = [](const std::string& path) {
    return "Damaged file " + path + ": it is a named pipe, not a file\nrefused";
  };
  const struct {
    const char* name;
    bool lock;  // the FIFO stands as the lock: judged a lock that records no holder
  } cases[] = {
      {"L1CTL", false}, {"CLIST", false}, {"310325", false}, {"250331D", false}, {"L.TMP", true},
  };
  for (const auto& c : cases) {
    for (const bool held : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (held ? ", its other end held open" : ""));
      SharedHarbour data;
      const std::string path = data.File(c.name);
      const testing::StepResult planted = AsAnotherUser(
          [&](std::string&) { return ::unlink(path.c_str()) == 0 || errno == ENOENT ? ::mkfifo(path.c_str(), 0644) : 1; },
          kPlanter, kPlanter);
      ASSERT_EQ(planted.code, 0);
      const int other = held ? ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
      ASSERT_EQ(other >= 0, held);
      const auto before = data.Files();

      const testing::StepResult opened = AsTheSecondUser([&](std::string& told) {
        Instance b(data.Root());
        told = b.Told(b.Open() ? "opened" : "refused");
        return 0;
      });
      if (other >= 0) ::close(other);
      EXPECT_EQ(opened.code, 0) << "the opening did not end";
      if (opened.code != 0) continue;
      if (c.lock) {
        EXPECT_EQ(opened.output.rfind("Client HARBOUR: Already in use\n", 0), 0u) << opened.output;
        EXPECT_TRUE(opened.output.ends_with("refused")) << opened.output;
      } else {
        EXPECT_EQ(opened.output, damaged(path));
      }
      struct stat st;
      ASSERT_EQ(::lstat(path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
      if (!c.lock) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(data.File("L.TMP"))));
      }
      EXPECT_EQ(data.Files(), before);
    }
  }
}

// The first user puts, in place of a file of the second user's client, a link to a
// read-only copy of the first user's own: the second user's save (over the year's
// trial-balance summary) and year-end (over the control file) go on, replace the link
// with a file of their own, and leave the copy as it was.
TEST(Plantings, ALinkToAReadOnlyFileStopsNeitherASaveNorAYearEnd) {
  enum class Road { Save, YearEnd };
  const struct {
    const char* name;
    Road road;
  } cases[] = {{"2503TBAS", Road::Save}, {"L1CTL", Road::YearEnd}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SharedHarbour data;
    const std::string path = data.File(c.name);
    // The read-only copy, in a folder of the first user's own.
    const std::string own = data.Root() + "first/", copy = own + c.name;
    ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
    fs::copy_file(path, copy);
    const std::string copied = core::ReadWholeFile(copy);
    ASSERT_EQ(::chmod(copy.c_str(), 0444), 0);
    if (CanActAsAnotherUser()) {
      ASSERT_EQ(::chown(copy.c_str(), kPlanter, kPlanter), 0);
      ASSERT_EQ(::chown(own.c_str(), kPlanter, kPlanter), 0);
    }
    const testing::StepResult planted = AsAnotherUser(
        [&](std::string&) { return ::unlink(path.c_str()) == 0 && ::symlink(copy.c_str(), path.c_str()) == 0 ? 0 : 1; },
        kPlanter, kPlanter);
    ASSERT_EQ(planted.code, 0);

    const testing::StepResult done = AsTheSecondUser([&](std::string& told) {
      Instance b(data.Root());
      if (!b.Open()) {
        told = b.Told("not opened");
        return 1;
      }
      if (c.road == Road::Save) {
        b.client.ChangeMark = "*";
        SaveClientData(b.client, b.program, b.host, b.dialogs);
        told = b.Told(b.client.ChangeMark == " " ? "saved" : "not saved");
      } else {
        b.dialogs.shown.clear();
        YearEnd(b.client, b.program, 1, b.links, *b.recompute, b.dialogs);
        told = b.Told(b.client.YearCode == "310326" ? "rolled on" : "not rolled on");
      }
      ReleaseClientLock(b.client);
      return 0;
    });
    ASSERT_EQ(done.code, 0) << done.output;
    EXPECT_EQ(done.output, c.road == Road::Save ? "saved" : "rolled on");

    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, CanActAsAnotherUser() ? kNobody : ::geteuid());
    if (c.road == Road::YearEnd) {
      const ClientControl control = ReadClientControlFile(path, 20);
      EXPECT_EQ(control.YearCount, 2);
      EXPECT_EQ(control.YearCodes[2], "310326");
    }
    ASSERT_EQ(::lstat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(core::ReadWholeFile(copy), copied);
    EXPECT_FALSE(fs::exists(data.File("L.TMP")));
  }
}

// --- A client folder swapped while its client is open --------------------------------

constexpr uid_t kDataOwner = 65532;
constexpr gid_t kShared = kNobody;  // the group the first and the second user share

// A data path of a third user's that the first and the second user may write (every
// user, or its group without the sticky bit), holding the second user's clients
// HARBOUR, which the group may write, and OTHER, which only the second user may write
// (both the demo client); and the first user's link SWAP to OTHER.
class SwappableHarbour {
 public:
  explicit SwappableHarbour(mode_t dataMode) {
    ::chmod(root_.Path().c_str(), 0755);
    fs::create_directories(Data());
    for (const char* ref : {"HARBOUR", "OTHER"}) fs::copy(std::string(TAVORA_DEMO) + "/clients/HARBOUR", Data() + ref);
    Own(Data() + "HARBOUR", kNobody, kShared, 02775, 0664);
    Own(Data() + "OTHER", kNobody, kNobody, 0755, 0644);
    Own(Data(), kDataOwner, kShared, dataMode, 0);
    planted_ = testing::PlantLinks(Data() + "OTHER/", {Data() + "SWAP"}, kPlanter, {kShared});
  }
  std::string Data() const { return root_.File("data/"); }
  bool Planted() const { return planted_; }
  // HARBOUR goes aside and the first user's link takes its name, moved there by the
  // second user's own program (a rename keeps a link's maker).
  bool Swap() const {
    const std::string harbour = Data() + "HARBOUR";
    return ::rename(harbour.c_str(), (harbour + "-aside").c_str()) == 0 &&
           ::rename((Data() + "SWAP").c_str(), harbour.c_str()) == 0;
  }

 private:
  void Own(const std::string& folder, uid_t user, gid_t group, mode_t folderMode, mode_t fileMode) {
    fs::create_directories(folder);
    testing::GiveFolderTo(folder, user, group, folderMode, fileMode);
  }
  testing::TempFolder root_;
  bool planted_ = false;
};

// Each entry of a folder: its size and a digest of its bytes, or where a link leads;
// with `owners` also its owner and time, which a file rewritten with the same bytes
// would change.
std::map<std::string, std::string> Snapshot(const std::string& folder, bool owners) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::directory_iterator(folder)) {
    struct stat st;
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    std::string what = owners ? std::to_string(st.st_uid) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                    std::to_string(st.st_mtim.tv_nsec) + " "
                              : std::string();
    if (S_ISLNK(st.st_mode)) what += "link " + fs::read_symlink(e.path()).string();
    else if (S_ISREG(st.st_mode)) {
      const std::string bytes = core::ReadWholeFile(e.path().string());
      what += std::to_string(bytes.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(bytes));
    } else {
      what += "folder";
    }
    entries[e.path().filename().string()] = what;
  }
  return entries;
}

// The real calls, with `swap` made once the run's first file is written in full and
// closed: between two of the files the run writes.
class SwappedAfterTheFirstFile : public core::FileOps {
 public:
  explicit SwappedAfterTheFirstFile(std::function<bool()> swap) : swap_(std::move(swap)) {}
  int MakeTemporary(std::string& pattern) override { return real_.MakeTemporary(pattern); }
  ssize_t Write(int fd, const char* data, size_t size) override { return real_.Write(fd, data, size); }
  int Sync(int fd) override { return real_.Sync(fd); }
  int Close(int fd) override {
    const int closed = real_.Close(fd);
    if (swap_ && !swapped) swapped = swap_();
    return closed;
  }
  int Rename(const std::string& from, const std::string& to) override { return real_.Rename(from, to); }
  int Link(const std::string& from, const std::string& to) override { return real_.Link(from, to); }
  int Unlink(const std::string& path) override { return real_.Unlink(path); }
  int SyncFolder(const std::string& folder) override { return real_.SyncFolder(folder); }
  bool swapped = false;

 private:
  core::SystemFileOps real_;
  std::function<bool()> swap_;
};

class NoListPrompts : public ListPrompts {
 public:
  std::optional<std::string> AskLine(listwin::ListContext&, const std::string&, int, const std::string&, int) override {
    return std::nullopt;
  }
  int ChooseOptionFirst(listwin::ListContext&, const std::string&, const std::string&, int) override { return 0; }
  int ChooseOption(listwin::ListContext&, const std::string&, const std::string&, int, int) override { return 0; }
  void PrintCurrentList(listwin::ListContext&) override {}
};

enum class Road { Save, YearEnd, YearEndDate, NominalLedger };

// The second user opens HARBOUR of the data path `data` and takes the road; `swap`,
// when given, is made between two of the road's files, or right after the opening for
// the nominal ledger, which makes one work file, and when `swapFirst` is set. The
// client is given up at the end.
std::string TakeRoad(Road road, const std::string& data, const std::function<bool()>& swap, bool swapFirst = false) {
  Instance b(data);
  if (!b.Open()) return b.Told("not opened");
  b.dialogs.shown.clear();
  const bool afterTheOpening = road == Road::NominalLedger || swapFirst;
  if (swap && afterTheOpening && !swap()) return "not swapped";
  SwappedAfterTheFirstFile ops(afterTheOpening ? nullptr : swap);
  std::string end;
  switch (road) {
    case Road::Save: {
      std::vector<DatabaseRow>& rows = b.client.Database.Rows;
      if (rows.size() < 2) rows.resize(2);
      rows[1].Text = "Noted before the save";
      b.client.Database.DatabaseRowCount = std::max(b.client.Database.DatabaseRowCount, 1);
      b.client.DatabaseChanged = 1;
      b.client.ChangeMark = "*";
      SaveClientData(b.client, b.program, b.host, b.dialogs, ops);
      end = b.client.ChangeMark == " " ? "saved" : "not saved";
      break;
    }
    case Road::YearEnd:
      YearEnd(b.client, b.program, 1, b.links, *b.recompute, b.dialogs, ops);
      end = "year-end run";
      break;
    case Road::YearEndDate: {
      RealFolderOps folders;
      ChangeYearEndModel model(b.client, data, folders, ops);
      end = model.Enter("300325") == ChangeYearEndModel::Outcome::Done ? "done" : "failed: " + model.FailureText();
      break;
    }
    case Road::NominalLedger: {
      listwin::testing::ListFixture lists;
      testing::UseDemoSettings(lists.program);
      lists.program.settings.ClientDataPath = data;
      lists.program.session.NlFirstCode = 1;
      lists.program.session.NlLastCode = 999;
      NoListPrompts prompts;
      schedules::NominalLedgerScreen ledger(b.client, prompts);
      schedules::RegisterNominalLedgerScreen(lists.ctx, ledger);
      lists.ctx.NlRebuild = 1;
      lists.ctx.ScreenId = schedules::kNominalLedgerScreen;
      lists.ctx.ScreenKey = "print";
      listwin::DispatchScreen(lists.ctx);
      ledger.CloseWorkFile();
      end = "listed " + std::to_string(ledger.State.NlBuiltRows[1] - 1) + " lines";
      break;
    }
  }
  if (swap && !afterTheOpening && !ops.swapped) end = "not swapped";
  ReleaseClientLock(b.client);
  return b.Told(end);
}

// The second user has HARBOUR open; HARBOUR is swapped for the first user's link to
// OTHER between two of the files of a save, a year-end or a change of year-end date,
// or before the nominal ledger makes its work file, in a data path every user may
// write and in one its group may write. Each road ends in the folder it opened as a
// run without the swap ends there, leaves nothing beside, and OTHER is as it was.
TEST(Plantings, AClientFolderSwappedForALinkWhileOpenIsStillTheOneWritten) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const struct {
    const char* name;
    Road road;
    const char* end;  // how the road itself ends, with or without the swap
  } roads[] = {{"a save", Road::Save, "\nsaved"},
               {"the year-end", Road::YearEnd, "year-end run"},
               {"a change of year-end date", Road::YearEndDate, "\ndone"},
               {"the nominal ledger's work file", Road::NominalLedger, " lines"}};
  for (const auto& r : roads) {
    for (const mode_t dataMode : {mode_t{0777}, mode_t{02775}}) {
      SCOPED_TRACE(std::string(r.name) + (dataMode == 0777 ? ", data path 0777" : ", data path 2775"));
      SwappableHarbour unswapped(dataMode), swapped(dataMode);
      ASSERT_TRUE(swapped.Planted());
      const testing::StepResult alone = AsTheSecondUser([&](std::string& told) {
        told = TakeRoad(r.road, unswapped.Data(), nullptr);
        return 0;
      });
      ASSERT_EQ(alone.code, 0) << alone.output;
      ASSERT_TRUE(("\n" + alone.output).ends_with(r.end)) << alone.output;
      const auto other = Snapshot(swapped.Data() + "OTHER", true);

      const testing::StepResult run = AsTheSecondUser([&](std::string& told) {
        told = TakeRoad(r.road, swapped.Data(), [&] { return swapped.Swap(); });
        return 0;
      });
      ASSERT_EQ(run.code, 0) << run.output;
      EXPECT_TRUE(("\n" + run.output).ends_with(r.end)) << run.output;
      EXPECT_EQ(Snapshot(swapped.Data() + "OTHER", true), other) << run.output;
      EXPECT_EQ(Snapshot(swapped.Data() + "HARBOUR-aside", false), Snapshot(unswapped.Data() + "HARBOUR", false))
          << "alone: " << alone.output << "\nswapped: " << run.output;
    }
  }
}

// HARBOUR swapped for the first user's link to OTHER once the second user has it open,
// before a save, a year-end or a change of year-end date begins: each refuses to write
// through the link and says so in the refusal's own words alone, never as a failure
// the system cannot recover from. Nothing is written to OTHER nor to HARBOUR.
TEST(Plantings, ARoadRefusedForAClientFolderSwappedBeforeItSaysTheLinkAlone) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const struct {
    const char* name;
    Road road;
    const char* end;
  } roads[] = {{"a save", Road::Save, "not saved"},
               {"the year-end", Road::YearEnd, "year-end run"},
               {"a change of year-end date", Road::YearEndDate, "failed: "}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    SwappableHarbour swapped(0777);
    ASSERT_TRUE(swapped.Planted());
    const auto harbour = Snapshot(swapped.Data() + "HARBOUR", true);
    const auto other = Snapshot(swapped.Data() + "OTHER", true);
    const testing::StepResult run = AsTheSecondUser([&](std::string& told) {
      told = TakeRoad(r.road, swapped.Data(), [&] { return swapped.Swap(); }, true);
      return 0;
    });
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string link = "Permission denied: " + swapped.Data() + "HARBOUR is a link to " + swapped.Data() +
                             "OTHER/ that another user (";
    EXPECT_NE(run.output.find(link), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("System unable to recover"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(" Ref."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(r.end), std::string::npos) << run.output;
    EXPECT_EQ(Snapshot(swapped.Data() + "OTHER", true), other);
    EXPECT_EQ(Snapshot(swapped.Data() + "HARBOUR-aside", true), harbour) << run.output;
  }
}

}  // namespace
}  // namespace clientstore
