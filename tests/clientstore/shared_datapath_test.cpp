// A client data path that several users may write, where one may rename another's
// client folder and put a link in its place, or find what another's run cut short:
// a restore, an opening, a save, the new-client wizard and a backup never write through
// a client folder link another user made; and what a killed restore or wizard left is
// told at the next opening as what it was, never as a save or a year-end.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "support/QuietClientHost.h"
#include "AnotherUser.h"
#include "BackupScript.h"
#include "SwappedFolder.h"
#include "TestFolder.h"
#include "clientstore/BackupRestore.h"
#include "clientstore/ClientLock.h"
#include "clientstore/NewClientWizard.h"
#include "clientstore/Opening.h"
#include "core/Files.h"
#include "core/Paths.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
using testing::AsAnotherUser;
using testing::CanActAsAnotherUser;
using testing::StepResult;

// A and B work in the data path through its group; the data path is the third user's.
constexpr uid_t kUserA = 65533, kUserB = testing::kNobody, kDataOwner = 65532;
constexpr gid_t kShared = testing::kNobody;
constexpr std::int64_t kHour = 3600LL * 1000000000;

const std::string kRestoreUnfinished =
    "the restore of this client did not finish: some files are the backup's; restore it again";
const std::string kLeftBehind = "Remove the lock left behind and open?";

std::int64_t TimeOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Each entry of a folder with its owner, time and bytes (or where a link leads).
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::directory_iterator(folder)) {
    struct stat st;
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_uid) + " " + std::to_string(TimeOf(e.path().string())) + " ";
    if (S_ISLNK(st.st_mode)) what += "link " + fs::read_symlink(e.path()).string();
    else if (S_ISREG(st.st_mode)) what += core::ReadWholeFile(e.path().string());
    entries[e.path().filename().string()] = what;
  }
  return entries;
}

// What a run cut short leaves beside a file: a new file of either kind.
bool IsLeftBeside(const std::string& name) {
  return name.find(".new~") != std::string::npos || name.find(".part~") != std::string::npos;
}

// A data path of kDataOwner's that its group may write (not sticky), holding B's
// clients HARBOUR, which the group may write, and OTHER, which only B may write (both
// copies of DEMO3); and, in a folder everyone may read, a backup of HARBOUR whose files
// are an hour newer.
class SharedDataPath {
 public:
  SharedDataPath() {
    ::chmod(root_.Path().c_str(), 0755);
    fs::create_directories(Data());
    fs::create_directories(Backups());
    for (const std::string& folder : {Client("HARBOUR"), Client("OTHER"), Backup()})
      fs::copy(testing::FixtureClient("DEMO3"), folder);
    RealFolderOps ops;
    for (const auto& e : fs::directory_iterator(Backup()))
      ops.SetModifiedTime(e.path().string(), ops.ModifiedTime(e.path().string()) + kHour);
    Own(Client("HARBOUR"), kUserB, kShared, 02775, 0664);
    Own(Client("OTHER"), kUserB, kUserB, 0755, 0644);
    Own(Data(), kDataOwner, kShared, 02775, 0);
  }
  std::string Data() const { return root_.File("data/"); }
  std::string Client(const std::string& ref) const { return Data() + ref + "/"; }
  std::string Backups() const { return root_.File("bk/"); }
  std::string Backup() const { return Backups() + "HARBOUR/"; }
  const std::string& Root() const { return root_.Path(); }
  // The client's files (in `folder`, HARBOUR's by default) whose time is the backup's,
  // and those whose time is not.
  std::pair<int, int> RestoredAndNot(std::string folder = "") const {
    if (folder.empty()) folder = Client("HARBOUR");
    int restored = 0, notRestored = 0;
    for (const auto& e : fs::directory_iterator(Backup())) {
      const std::string name = e.path().filename().string();
      (TimeOf(folder + name) == TimeOf(e.path().string()) ? restored : notRestored)++;
    }
    return {restored, notRestored};
  }
  std::vector<std::string> LeftBeside(const std::string& ref) const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(Client(ref)))
      if (IsLeftBeside(e.path().filename().string())) found.push_back(e.path().filename().string());
    return found;
  }

 private:
  static void Own(const std::string& folder, uid_t user, gid_t group, mode_t folderMode, mode_t fileMode) {
    testing::GiveFolderTo(folder, user, group, folderMode, fileMode);
  }
  testing::TempFolder root_;
};

// `user` (in the group) renames HARBOUR aside and puts a link to OTHER (or to `target`)
// under its name.
bool SwapForALink(const SharedDataPath& d, uid_t user, std::string target = "") {
  if (target.empty()) target = d.Client("OTHER");
  return AsAnotherUser(
             [&](std::string&) {
               const std::string harbour = d.Data() + "HARBOUR";
               return ::rename(harbour.c_str(), (harbour + "-aside").c_str()) == 0 &&
                              ::symlink(target.c_str(), harbour.c_str()) == 0
                          ? 0
                          : 1;
             },
             user, user, {kShared})
             .code == 0;
}

// One restore of HARBOUR from its backup, file by file; every line it showed.
std::string Restore(const SharedDataPath& d, FolderOps& ops) {
  std::string told;
  for (const std::string& line : testing::RestoreFrom(d.Data(), d.Backups(), d.Backup(), ops)) told += line + "\n";
  return told;
}

StepResult RestoreAsB(const SharedDataPath& d, const std::function<int(std::string&)>& around = {}) {
  return AsAnotherUser(
      [&](std::string& told) {
        if (around) return around(told);
        RealFolderOps ops;
        told = Restore(d, ops);
        return 0;
      },
      kUserB, kUserB, {kShared});
}

// --- An opening as the program does it, without windows ---

class Host : public testing::QuietClientHost {
 public:
  void ShowMainWindow() override { opened = true; }
  void ReportFileError(const core::AppError& e) override { errors.push_back(e.text()); }
  void ReportError(const core::AppError& e, int) override { errors.push_back(e.text()); }
  bool opened = false;
  std::vector<std::string> errors;
};

class Dialogs : public ClientDialogs {
 public:
  int ShowMessage(const std::string& prompt, int buttons, const std::string&, int) override {
    messages.push_back(prompt);
    if (buttons == 0) return 1;
    if (answers.empty()) return 7;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    if (texts.empty()) return {2, ""};
    std::string t = texts.front();
    texts.pop_front();
    return {1, t};
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}
  std::deque<int> answers;
  std::deque<std::string> texts;
  std::vector<std::string> messages;
};

class NoRecompute : public TrialBalanceService {
 public:
  void RecomputeTrialBalance(ClientState&) override {}
  void RecalcCurrentCalculations(ClientState&) override {}
};

struct Session {
  explicit Session(const SharedDataPath& d) : program(testing::FixtureProgram()) {
    program.settings.ClientDataPath = d.Data();
    program.session.DefaultCurrencyCode = "GBP";
  }
  bool Open(const std::string& ref) {
    client.ClientRef = ref;
    client.OpenRequest = 5;
    client.ModuleChoice = 1;
    NoRecompute recompute;
    OpenClient(client, program, host, recompute, dialogs);
    return host.opened;
  }
  // What it was told, one message a line, and how it ended.
  std::string Told(const std::string& end) const {
    std::string told;
    for (const std::string& m : dialogs.messages) told += m + "\n";
    for (const std::string& e : host.errors) told += e + "\n";
    return told + end;
  }
  core::ProgramState program;
  ClientState client;
  Host host;
  Dialogs dialogs;
};

// A opens HARBOUR (Yes to a lock left behind); what A was told.
StepResult OpenAsA(const SharedDataPath& d) {
  return AsAnotherUser(
      [&](std::string& told) {
        Session s(d);
        s.dialogs.answers = {6};
        const bool opened = s.Open("HARBOUR");
        told = s.Told(opened ? "opened" : "not opened");
        ReleaseClientLock(s.client);
        return 0;
      },
      kUserA, kUserA, {kShared});
}

// The real file system, whose process is killed as soon as its n-th changing operation
// is done (0: never), as a kill or a power cut would stop it there.
class KilledAfter : public RealFolderOps {
 public:
  explicit KilledAfter(int n) : n_(n) {}
  int Count() const { return count_; }
  std::string WriteBeside(const std::string& path, std::string_view bytes) override {
    return Done(RealFolderOps::WriteBeside(path, bytes));
  }
  void RenameNoReplace(const std::string& from, const std::string& to) override {
    RealFolderOps::RenameNoReplace(from, to);
    Step();
  }
  void RenameReplace(const std::string& from, const std::string& to) override {
    RealFolderOps::RenameReplace(from, to);
    Step();
  }
  void Remove(const std::string& path) override {
    RealFolderOps::Remove(path);
    Step();
  }
  void RemoveTree(const std::string& path) override {
    RealFolderOps::RemoveTree(path);
    Step();
  }
  void CreateFolder(const std::string& path) override {
    RealFolderOps::CreateFolder(path);
    Step();
  }
  std::string CopyBeside(const std::string& from, const std::string& to) override {
    return Done(RealFolderOps::CopyBeside(from, to));
  }
  void SetModifiedTime(const std::string& path, std::int64_t ns) override {
    RealFolderOps::SetModifiedTime(path, ns);
    Step();
  }

 private:
  std::string Done(std::string made) {
    Step();
    return made;
  }
  void Step() {
    if (++count_ == n_) ::raise(SIGKILL);
  }
  int n_;
  int count_ = 0;
};

// The same for the calls of an atomic write.
class KilledFileOpsAfter : public core::FileOps {
 public:
  explicit KilledFileOpsAfter(int n) : n_(n) {}
  int Count() const { return count_; }
  int MakeTemporary(std::string& pattern) override { return Done(real_.MakeTemporary(pattern)); }
  ssize_t Write(int fd, const char* data, size_t size) override { return Done(real_.Write(fd, data, size)); }
  int Sync(int fd) override { return Done(real_.Sync(fd)); }
  int Close(int fd) override { return Done(real_.Close(fd)); }
  int Rename(const std::string& from, const std::string& to) override { return Done(real_.Rename(from, to)); }
  int Link(const std::string& from, const std::string& to) override { return Done(real_.Link(from, to)); }
  int Unlink(const std::string& path) override { return Done(real_.Unlink(path)); }
  int SyncFolder(const std::string& folder) override { return Done(real_.SyncFolder(folder)); }

 private:
  template <typename T>
  T Done(T result) {
    if (++count_ == n_) ::raise(SIGKILL);
    return result;
  }
  core::SystemFileOps real_;
  int n_;
  int count_ = 0;
};

// --- A client folder swapped for a link ---------------------------------------------

// A user of the group renames B's client folder HARBOUR aside and puts a link to B's
// client OTHER in its place (OTHER only B may write); B then restores HARBOUR file by
// file. A link to another client of the data path is refused, whoever made it, naming
// the folder and why (another user's by who made it), and OTHER and HARBOUR are as they
// were; a link that B, the administrator or the data path's owner made to a folder kept
// outside the data path is a client folder put elsewhere on purpose, and the restore
// goes through it.
TEST(SharedDataPath, ARestoreIsNeverWrittenThroughAClientFolderAnotherUserSwappedForALink) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const struct {
    const char* who;
    uid_t maker;
    bool elsewhere;  // the link leads to a copy of HARBOUR kept outside the data path, not to OTHER
    const char* why;  // what the refusal says after where the link leads; "" when followed
  } cases[] = {{"another user", kUserA, false, " that another user"},
               {"the user restoring", kUserB, false, ", which is {}OTHER, already there under another name"},
               {"the data path's owner", kDataOwner, false, ", which is {}OTHER, already there under another name"},
               {"the user restoring, to a folder kept elsewhere", kUserB, true, ""},
               {"the administrator, to a folder kept elsewhere", 0, true, ""},
               {"the data path's owner, to a folder kept elsewhere", kDataOwner, true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    SharedDataPath d;
    const std::string kept = d.Root() + "elsewhere/HARBOUR/";
    if (c.elsewhere) {
      fs::create_directories(kept);
      fs::copy(d.Client("HARBOUR"), kept);
      testing::GiveFolderTo(kept, kUserB, kShared, 02775, 0664);
    }
    const auto other = Snapshot(d.Client("OTHER"));
    const auto aside = Snapshot(d.Client("HARBOUR"));
    ASSERT_TRUE(SwapForALink(d, c.maker, c.elsewhere ? kept : ""));
    const StepResult b = RestoreAsB(d);
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_EQ(Snapshot(d.Client("OTHER")), other);
    if (c.elsewhere) {
      EXPECT_NE(b.output.find("Restore HARBOUR: Complete (6580)"), std::string::npos) << b.output;
      EXPECT_EQ(d.RestoredAndNot(kept).second, 0);
      continue;
    }
    std::string why = c.why;
    if (const size_t at = why.find("{}"); at != std::string::npos) why.replace(at, 2, d.Data());
    EXPECT_EQ(b.output.find("Complete"), std::string::npos) << b.output;
    EXPECT_NE(b.output.find("Restore Error: Permission denied: " + d.Data() + "HARBOUR is a link to " +
                            d.Client("OTHER") + why),
              std::string::npos)
        << b.output;
    EXPECT_EQ(Snapshot(d.Data() + "HARBOUR-aside"), aside);
  }
}

// The client folder is swapped for A's link while B restores it, after its first file:
// the restore goes on into the folder it began with, under whatever name it now has,
// and nothing reaches OTHER.
TEST(SharedDataPath, AClientFolderSwappedForALinkWhileItIsRestoredIsStillTheOneWritten) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  SharedDataPath d;
  const auto other = Snapshot(d.Client("OTHER"));
  ASSERT_TRUE(testing::PlantLinks(d.Client("OTHER"), {d.Data() + "SWAP"}, kUserA, {kShared}));
  // The first rename made, the folder goes aside and A's link takes its name.
  class SwappedAfterTheFirstRename : public RealFolderOps {
   public:
    explicit SwappedAfterTheFirstRename(const SharedDataPath& d) : d_(d) {}
    void RenameReplace(const std::string& from, const std::string& to) override {
      RealFolderOps::RenameReplace(from, to);
      const std::string harbour = d_.Data() + "HARBOUR";
      if (!swapped_) swapped_ = ::rename(harbour.c_str(), (harbour + "-aside").c_str()) == 0 &&
                                ::rename((d_.Data() + "SWAP").c_str(), harbour.c_str()) == 0;
    }
    bool swapped_ = false;

   private:
    const SharedDataPath& d_;
  };
  const StepResult b = RestoreAsB(d, [&](std::string& told) {
    SwappedAfterTheFirstRename ops(d);
    told = Restore(d, ops);
    return ops.swapped_ ? 0 : 1;
  });
  ASSERT_EQ(b.code, 0) << b.output;
  EXPECT_NE(b.output.find("Restore HARBOUR: Complete (6580)"), std::string::npos) << b.output;
  EXPECT_EQ(Snapshot(d.Client("OTHER")), other);
  EXPECT_EQ(d.RestoredAndNot(d.Data() + "HARBOUR-aside/"), std::make_pair(10, 0));
  for (const auto& [name, what] : Snapshot(d.Data() + "HARBOUR-aside/")) EXPECT_FALSE(IsLeftBeside(name)) << name;
}

// The other roads that write a client's files meet A's link in place of HARBOUR in the
// same way: the opening, a save of the client open before the swap, the new-client
// wizard and a backup into a backup folder the group shares, where A's link named
// HARBOUR leads to a folder of B's that A may not even read. Each says why it stops,
// and nothing behind the link changes.
TEST(SharedDataPath, OpeningSavingTheWizardAndABackupRefuseAClientFolderLinkOfAnotherUser) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const std::string because = "HARBOUR is a link to ";
  {
    SCOPED_TRACE("opening");
    SharedDataPath d;
    const auto other = Snapshot(d.Client("OTHER"));
    ASSERT_TRUE(SwapForALink(d, kUserA));
    const StepResult b = AsAnotherUser(
        [&](std::string& told) {
          Session s(d);
          told = s.Told(s.Open("HARBOUR") ? "opened" : "not opened");
          return 0;
        },
        kUserB, kUserB, {kShared});
    EXPECT_NE(b.output.find("Permission denied: " + d.Data() + because), std::string::npos) << b.output;
    EXPECT_NE(b.output.find("not opened"), std::string::npos);
    EXPECT_EQ(Snapshot(d.Client("OTHER")), other);
  }
  {
    SCOPED_TRACE("saving");
    SharedDataPath d;
    const auto other = Snapshot(d.Client("OTHER"));
    // A's link made beforehand; B, who has HARBOUR open, is the one who is fooled into
    // moving it into place (a rename keeps a link's maker).
    ASSERT_TRUE(testing::PlantLinks(d.Client("OTHER"), {d.Data() + "SWAP"}, kUserA, {kShared}));
    const StepResult b = AsAnotherUser(
        [&](std::string& told) {
          Session s(d);
          if (!s.Open("HARBOUR")) return 1;
          const std::string harbour = d.Data() + "HARBOUR";
          if (::rename(harbour.c_str(), (harbour + "-aside").c_str()) != 0 ||
              ::rename((d.Data() + "SWAP").c_str(), harbour.c_str()) != 0)
            return 2;
          s.client.ChangeMark = "*";
          SaveClientData(s.client, s.program, s.host, s.dialogs);
          told = s.Told(s.client.ChangeMark == " " ? "saved" : "not saved");
          return 0;
        },
        kUserB, kUserB, {kShared});
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_NE(b.output.find("Permission denied: " + d.Data() + because), std::string::npos) << b.output;
    EXPECT_NE(b.output.find("not saved"), std::string::npos);
    EXPECT_EQ(Snapshot(d.Client("OTHER")), other);
  }
  {
    SCOPED_TRACE("the new-client wizard");
    SharedDataPath d;
    const auto other = Snapshot(d.Client("OTHER"));
    ASSERT_TRUE(SwapForALink(d, kUserA));
    const StepResult b = AsAnotherUser(
        [&](std::string& told) {
          const core::ProgramState program = testing::FixtureProgram();
          ClientState client;
          Dialogs dialogs;
          dialogs.texts = {"HARBOUR"};
          dialogs.answers = {6, 6, 6};
          RealFolderOps ops;
          NewClientWizard wizard(client,
                                 {d.Data(), 3, "QA", CapacitiesOf(program), program.MaxYears, program.DatabaseRowLimit},
                                 dialogs, ops, [&](const core::AppError& e) { told += e.text() + "\n"; });
          wizard.Run();
          told += client.OpenRequest == 2 ? "done" : "given up";
          return 0;
        },
        kUserB, kUserB, {kShared});
    EXPECT_NE(b.output.find("Permission denied: " + d.Data() + because), std::string::npos) << b.output;
    EXPECT_NE(b.output.find("given up"), std::string::npos);
    EXPECT_EQ(Snapshot(d.Client("OTHER")), other);
  }
  {
    SCOPED_TRACE("a backup into a shared backup folder");
    SharedDataPath d;
    fs::remove_all(d.Backup());
    ASSERT_EQ(::chown(d.Backups().c_str(), kDataOwner, kShared), 0);
    ASSERT_EQ(::chmod(d.Backups().c_str(), 02775), 0);
    const testing::PrivateFile bs(d.Root(), kUserB);
    const std::string privateFolder = core::FolderOf(bs.Path());
    ASSERT_TRUE(testing::PlantLinks(privateFolder, {d.Backups() + "HARBOUR"}, kUserA, {kShared}));
    const StepResult b = AsAnotherUser(
        [&](std::string& told) {
          testing::ScriptedUi ui;
          ui.clients = {"HARBOUR"};
          ui.folders = {d.Backups()};
          BackupRestoreRun run{false, d.Data(), d.Backups(), "", 0};
          RealFolderOps ops;
          RunBackupRestore(run, ui, ops);
          for (const std::string& line : ui.log) told += line + "\n";
          return 0;
        },
        kUserB, kUserB, {kShared});
    EXPECT_NE(b.output.find("Backup Error: Permission denied: " + d.Backups() + because), std::string::npos)
        << b.output;
    EXPECT_TRUE(bs.Untouched());
    EXPECT_EQ(std::distance(fs::directory_iterator(privateFolder), fs::directory_iterator()), 1);
  }
}

// --- Runs cut short ------------------------------------------------------------------

// A word passed between the test and a step run by another user: one end is written,
// the other waited for (up to half a minute).
class Signal {
 public:
  Signal() {
    if (::pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Signal() {
    for (int fd : ends_)
      if (fd >= 0) ::close(fd);
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  void Give(const std::string& word) const {
    if (::write(ends_[1], word.data(), word.size()) != static_cast<ssize_t>(word.size())) {
    }
  }
  // The word given, or "" when none came in time.
  std::string Take() const {
    pollfd waiting{ends_[0], POLLIN, 0};
    char text[32] = {};
    if (::poll(&waiting, 1, 30000) != 1 || ::read(ends_[0], text, sizeof text - 1) <= 0) return {};
    return text;
  }

 private:
  int ends_[2] = {-1, -1};
};

// B restores HARBOUR file by file; while B's restore waits after its first file, A
// opens HARBOUR, to save it as A found it once the restore is over. A is told that
// the client is in use, as by any holder of its lock (which records B's restore), and
// opens nothing; B's restore comes to "Complete", and every file is the backup's, with
// no lock left, when A is done. A's next opening says nothing.
TEST(SharedDataPath, AnOpeningWhileARestoreRunsIsToldTheClientIsInUseAndTheRestoreStands) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  SharedDataPath d;
  const Signal paused, resume, opened, save;
  // The real file system that, once the first client file has been renamed into place,
  // tells the test its process and waits for the word to go on.
  class PausedAfterTheFirstFile : public RealFolderOps {
   public:
    PausedAfterTheFirstFile(const Signal& paused, const Signal& resume) : paused_(paused), resume_(resume) {}
    void RenameReplace(const std::string& from, const std::string& to) override {
      RealFolderOps::RenameReplace(from, to);
      if (waited_ || to.ends_with(kRestoreMark)) return;
      waited_ = true;
      paused_.Give(std::to_string(::getpid()));
      resume_.Take();
    }

   private:
    const Signal &paused_, &resume_;
    bool waited_ = false;
  };
  StepResult a, b;
  std::thread restore([&] {
    b = RestoreAsB(d, [&](std::string& told) {
      PausedAfterTheFirstFile ops(paused, resume);
      told = Restore(d, ops);
      return 0;
    });
  });
  std::thread opening;
  // Whatever happens below, B and A are let go and waited for.
  struct LetGo {
    const Signal &resume, &save;
    std::thread &restore, &opening;
    ~LetGo() {
      if (restore.joinable()) resume.Give("g");
      if (restore.joinable()) restore.join();
      if (opening.joinable()) save.Give("g");
      if (opening.joinable()) opening.join();
    }
  } letGo{resume, save, restore, opening};

  const std::string restorer = paused.Take();
  ASSERT_FALSE(restorer.empty()) << "B's restore never came to its second file";
  const std::string lockPath = d.Client("HARBOUR") + "L.TMP";
  const std::optional<LockHolder> holder =
      core::FileExists(lockPath) ? ParseLockRecord(core::ReadWholeFile(lockPath)) : std::nullopt;
  EXPECT_TRUE(holder.has_value()) << "the restore holds no lock";
  if (holder) {
    EXPECT_EQ(std::to_string(holder->Process), restorer);
  }

  opening = std::thread([&] {
    a = AsAnotherUser(
        [&](std::string& told) {
          Session s(d);
          const bool in = s.Open("HARBOUR");
          told = s.Told(in ? "opened" : "not opened");
          opened.Give(in ? "opened" : "not opened");
          if (in) {
            save.Take();
            s.client.ChangeMark = "*";
            SaveClientData(s.client, s.program, s.host, s.dialogs);
            ReleaseClientLock(s.client);
          }
          return 0;
        },
        kUserA, kUserA, {kShared});
  });
  EXPECT_FALSE(opened.Take().empty()) << "A's opening never ended";
  resume.Give("g");
  restore.join();
  save.Give("g");
  opening.join();

  EXPECT_EQ(a.output, "Already in use\nnot opened");
  EXPECT_NE(b.output.find("Restore HARBOUR: Complete (6580)"), std::string::npos) << b.output;
  EXPECT_EQ(d.RestoredAndNot(), std::make_pair(10, 0));
  EXPECT_FALSE(fs::exists(lockPath));
  EXPECT_EQ(OpenAsA(d).output, "opened");
}

// B's restore of HARBOUR, file by file, killed after each of its file operations in
// turn; A opens the client next. Once a file is the backup's and the restore has not
// come to its end, A is told that the restore did not finish, and never of a save or a
// year-end cut short (the control file is restored last, so one kill leaves its new
// file beside it); nothing the restore left beside stays. A whole restore then clears
// the message.
TEST(SharedDataPath, ARestoreKilledPartWayIsToldAtTheNextOpeningAsARestoreThatDidNotFinish) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  int operations = 0;
  {
    SharedDataPath d;
    const StepResult counted = RestoreAsB(d, [&](std::string& told) {
      KilledAfter ops(0);
      told = Restore(d, ops);
      return ops.Count();
    });
    ASSERT_NE(counted.output.find("Restore HARBOUR: Complete (6580)"), std::string::npos) << counted.output;
    operations = counted.code;
  }
  ASSERT_GE(operations, 20);  // two for each of the ten files
  bool toldHalf = false;
  for (int n = 1; n <= operations; ++n) {
    SCOPED_TRACE("killed after operation " + std::to_string(n));
    SharedDataPath d;
    const StepResult killed = RestoreAsB(d, [&](std::string& told) {
      KilledAfter ops(n);
      told = Restore(d, ops);
      return 0;
    });
    ASSERT_EQ(killed.code, 98) << killed.output;
    const auto [restored, notRestored] = d.RestoredAndNot();

    // The restore held the client's lock from its first file to its last: killed, it
    // leaves a lock of a process that is gone, which A is asked to remove.
    StepResult a = OpenAsA(d);
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(a.output.rfind(kLeftBehind + "\n", 0), 0u) << a.output;
    a.output.erase(0, kLeftBehind.size() + 1);
    EXPECT_EQ(a.output.find("interrupted"), std::string::npos) << a.output;
    if (restored > 0 && notRestored > 0) {
      EXPECT_EQ(a.output, kRestoreUnfinished + "\nopened");
      toldHalf = true;
    } else if (n == operations || restored == 0) {
      EXPECT_TRUE(a.output == "opened" || (restored == 0 && a.output == kRestoreUnfinished + "\nopened"))
          << a.output;
    } else {
      EXPECT_EQ(a.output, kRestoreUnfinished + "\nopened");
    }
    EXPECT_TRUE(d.LeftBeside("HARBOUR").empty());

    if (n == operations / 2) {
      const StepResult whole = RestoreAsB(d);
      ASSERT_NE(whole.output.find("Restore HARBOUR: Complete (6580)"), std::string::npos) << whole.output;
      EXPECT_EQ(OpenAsA(d).output, "opened");
    }
  }
  EXPECT_TRUE(toldHalf);
}

// B's new-client wizard recovering HARBOUR, killed after each file operation of its
// writes: the Database made anew from another client's, and the control file rewritten
// for a new name. A opens the client next, removing the lock B's wizard left: nothing
// is told of a save or a year-end cut short, and nothing the wizard left beside stays.
TEST(SharedDataPath, AKilledWizardIsNotToldAsASave) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const core::ProgramState program = testing::FixtureProgram();
  const std::string database = "250331D";
  const struct {
    const char* what;
    std::vector<int> answers;
    std::deque<std::string> texts;
    bool controlFile;
  } writes[] = {
      // "Is name correct?" Yes; the missing Database copied from SRC.
      {"the Database", {6}, {"HARBOUR", "SRC"}, false},
      // "Is name correct?" No; a new name, written into the control file.
      {"the control file", {7}, {"HARBOUR", "Harbour Renamed"}, true},
  };
  for (const auto& w : writes) {
    const auto wizardAsB = [&](const SharedDataPath& d, int killAfter) {
      return AsAnotherUser(
          [&](std::string& told) {
            ClientState client;
            Dialogs dialogs;
            dialogs.answers.assign(w.answers.begin(), w.answers.end());
            dialogs.texts = w.texts;
            KilledAfter folderOps(w.controlFile ? 0 : killAfter);
            KilledFileOpsAfter fileOps(w.controlFile ? killAfter : 0);
            NewClientWizard wizard(client,
                                   {d.Data(), 3, "QA", CapacitiesOf(program), program.MaxYears,
                                    program.DatabaseRowLimit},
                                   dialogs, folderOps, fileOps, [&](const core::AppError& e) { told += e.text(); });
            wizard.Run();
            return w.controlFile ? fileOps.Count() : folderOps.Count();
          },
          kUserB, kUserB, {kShared});
    };
    const auto prepare = [&](SharedDataPath& d) {
      fs::copy(testing::FixtureClient("DEMO3"), d.Client("SRC"));
      if (!w.controlFile) {
        ASSERT_TRUE(fs::remove(d.Client("HARBOUR") + database));
      }
    };
    int operations = 0;
    {
      SharedDataPath d;
      prepare(d);
      const StepResult counted = wizardAsB(d, 0);
      ASSERT_TRUE(counted.output.empty()) << counted.output;
      operations = counted.code;
    }
    ASSERT_GE(operations, 2) << w.what;
    for (int n = 1; n <= operations; ++n) {
      SCOPED_TRACE(std::string(w.what) + ", killed after operation " + std::to_string(n));
      SharedDataPath d;
      prepare(d);
      ASSERT_EQ(wizardAsB(d, n).code, 98);
      const StepResult a = OpenAsA(d);
      ASSERT_EQ(a.code, 0);
      EXPECT_EQ(a.output.rfind(kLeftBehind + "\n", 0), 0u) << a.output;
      EXPECT_EQ(a.output.find("interrupted"), std::string::npos) << a.output;
      EXPECT_NE(a.output.find("\nopened"), std::string::npos) << a.output;
      EXPECT_TRUE(d.LeftBeside("HARBOUR").empty());
    }
  }
}

// --- A whole-folder restore and a restore after a killed one ---------------------------

// The real file system that runs `step` once, right after the staging folder of a
// whole-folder copy is made.
class AfterMakingTheStagingFolder : public RealFolderOps {
 public:
  explicit AfterMakingTheStagingFolder(std::function<bool()> step) : step_(std::move(step)) {}
  void MakePrivateFolder(const std::string& path) override {
    RealFolderOps::MakePrivateFolder(path);
    if (step_ && path.find("-copying~") != std::string::npos) std::exchange(step_, {})();
  }

 private:
  std::function<bool()> step_;
};

// B restores HARBOUR, which the data path no longer holds, as a whole folder. Paused
// right after making its staging folder, before the staging folder's own time is set,
// or before its last step (the rename of the staging folder into place), the user who
// planted a link to OTHER renames the staging folder aside and puts the link in its
// place. Whoever made the link (another user, or the data path's owner, whose links
// are judged only by where they lead), the restore is not "Complete", HARBOUR is no
// link, OTHER is as it was, and the message says why and, once files are copied, where
// B's restored files are.
TEST(SharedDataPath, AWholeFolderRestoreWhoseStagingFolderIsSwappedForALinkSaysWhereItsFilesAre) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  // The restore as B, with `pause` run at the moment chosen (0 the staging folder's
  // making, otherwise before that changing operation); counts the operations when
  // there is no pause.
  const auto wholeRestoreAsB = [](const SharedDataPath& d, int before, const std::function<bool()>& pause) {
    return RestoreAsB(d, [&](std::string& told) {
      if (before == 0 && pause) {
        AfterMakingTheStagingFolder ops(pause);
        told = Restore(d, ops);
        return 0;
      }
      testing::SwappedBefore ops(before, pause);
      told = Restore(d, ops);
      return pause ? 0 : ops.Count();
    });
  };
  int operations = 0;
  {
    SharedDataPath d;
    fs::remove_all(d.Client("HARBOUR"));
    const StepResult counted = wholeRestoreAsB(d, 0, {});
    ASSERT_NE(counted.output.find("Restore HARBOUR: Complete (6580)"), std::string::npos) << counted.output;
    operations = counted.code;  // the last is the rename into place
  }
  ASSERT_GE(operations, 3);
  const struct {
    const char* what;
    int fromEnd;  // before the last step (1) or the one before it (2); 0 once the staging folder is made
    uid_t maker;
    const char* told;  // after "Restore Error: "; {} the data path, {s} the staging folder
  } cases[] = {
      {"another user's link before the last step", 1, kUserA,
       "Path/File access error: {}HARBOUR is not the folder the files were copied into"},
      {"the data path owner's link before the last step", 1, kDataOwner,
       "Path/File access error: {}HARBOUR is not the folder the files were copied into"},
      {"another user's link before the staging folder's time is set", 2, kUserA,
       "Path/File access error: {}HARBOUR is not the folder the files were copied into"},
      {"another user's link once the staging folder is made", 0, kUserA,
       "Permission denied: {s} is a link to "},
      {"the data path owner's link once the staging folder is made", 0, kDataOwner,
       "Permission denied: {s} is a link to "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SharedDataPath d;
    fs::remove_all(d.Client("HARBOUR"));
    const auto other = Snapshot(d.Client("OTHER"));
    ASSERT_TRUE(testing::PlantLinks(d.Client("OTHER"), {d.Data() + "SWAP"}, c.maker, {kShared}));
    std::string staging;  // known once the restore has made it
    const Signal paused, resume;
    StepResult b;
    std::thread restore([&] {
      b = wholeRestoreAsB(d, c.fromEnd > 0 ? operations + 1 - c.fromEnd : 0, [&] {
        paused.Give("p");
        return !resume.Take().empty();
      });
    });
    struct LetGo {
      const Signal& resume;
      std::thread& restore;
      ~LetGo() {
        if (restore.joinable()) resume.Give("g");
        if (restore.joinable()) restore.join();
      }
    } letGo{resume, restore};
    ASSERT_FALSE(paused.Take().empty()) << "B's restore never came to the moment";
    staging = testing::EntryNamedFrom(d.Data(), "HARBOUR-copying~");
    ASSERT_FALSE(staging.empty());
    const StepResult swap = AsAnotherUser(
        [&](std::string&) {
          return ::rename(staging.c_str(), (staging + "-aside").c_str()) == 0 &&
                         ::rename((d.Data() + "SWAP").c_str(), staging.c_str()) == 0
                     ? 0
                     : 1;
        },
        c.maker, c.maker, {kShared});
    resume.Give("g");
    restore.join();
    ASSERT_EQ(swap.code, 0);
    ASSERT_EQ(b.code, 0) << b.output;

    std::string told = std::string("Restore Error: ") + c.told;
    if (const size_t at = told.find("{}"); at != std::string::npos) told.replace(at, 2, d.Data());
    if (const size_t at = told.find("{s}"); at != std::string::npos) told.replace(at, 3, staging);
    EXPECT_EQ(b.output.find("Complete"), std::string::npos) << b.output;
    EXPECT_NE(b.output.find(told), std::string::npos) << b.output;
    struct stat st;
    EXPECT_FALSE(::lstat((d.Data() + "HARBOUR").c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "HARBOUR is a link";
    EXPECT_EQ(Snapshot(d.Client("OTHER")), other);
    if (c.fromEnd > 0) {
      EXPECT_NE(b.output.find("the copied files are in " + staging + "-aside  Ref 170"), std::string::npos)
          << b.output;
      EXPECT_EQ(d.RestoredAndNot(staging + "-aside/"), std::make_pair(10, 0));
    } else {
      EXPECT_TRUE(fs::is_empty(staging + "-aside"));
    }
  }
}

// --- Holds that find no folder --------------------------------------------------------

// The real file system whose hold of `folder` runs `step` once, right after the hold
// found nothing under the folder's name.
class AfterAnEmptyHold : public RealFolderOps {
 public:
  AfterAnEmptyHold(std::string folder, std::function<bool()> step)
      : folder_(core::WithoutFinalSlash(folder)), step_(std::move(step)) {}
  core::FolderHold TakeHold(const std::string& folder) override {
    core::FolderHold hold = RealFolderOps::TakeHold(folder);
    if (!hold.IsHeld() && step_ && core::WithoutFinalSlash(folder) == folder_) std::exchange(step_, {})();
    return hold;
  }

 private:
  std::string folder_;
  std::function<bool()> step_;
};

// Runs `run` (a step of B's, in a thread) with AfterAnEmptyHold's pause in it: while B
// waits right after its hold of HARBOUR found nothing, `meanwhile` (the test's) puts
// something under the name. Returns B's step, with `meanwhile`'s answer in `done`.
StepResult PausedAfterTheHold(const std::function<StepResult(const std::function<bool()>& pause)>& run,
                              const std::function<bool()>& meanwhile, bool& done) {
  const Signal paused, resume;
  StepResult b;
  std::thread step([&] {
    b = run([&] {
      paused.Give("p");
      return !resume.Take().empty();
    });
  });
  struct LetGo {
    const Signal& resume;
    std::thread& step;
    ~LetGo() {
      if (step.joinable()) resume.Give("g");
      if (step.joinable()) step.join();
    }
  } letGo{resume, step};
  done = !paused.Take().empty() && meanwhile();
  resume.Give("g");
  step.join();
  return b;
}

// `user` (in the group) puts a link to OTHER under the name HARBOUR, which nothing holds.
bool LinkToOther(const SharedDataPath& d, uid_t user) {
  return testing::PlantLinks(d.Client("OTHER"), {d.Data() + "HARBOUR"}, user, {kShared});
}

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// B restores HARBOUR, which the data path no longer holds; right after B's hold of
// HARBOUR found nothing, a user who may write the data path puts a link to B's client
// OTHER under the name. The restore takes the whole-folder road its hold found, into a
// folder it makes, and that folder never replaces the link: it is not "Complete", OTHER
// is as it was, holding no lock, and the link and the data path hold nothing of B's but
// the folder made for the copy, emptied, which the message names as left: in a data
// path others may write, no folder is removed by its name.
TEST(SharedDataPath, AWholeFolderRestoreWhoseClientFolderNameGetsALinkAfterItsHoldNeverWritesThroughIt) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const struct {
    const char* who;
    uid_t maker;
  } cases[] = {{"another user", kUserA}, {"the data path's owner", kDataOwner}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    SharedDataPath d;
    fs::remove_all(d.Client("HARBOUR"));
    const auto other = Snapshot(d.Client("OTHER"));
    bool linked = false;
    const StepResult b = PausedAfterTheHold(
        [&](const std::function<bool()>& pause) {
          return RestoreAsB(d, [&](std::string& told) {
            AfterAnEmptyHold ops(d.Client("HARBOUR"), pause);
            told = Restore(d, ops);
            return 0;
          });
        },
        [&] { return LinkToOther(d, c.maker); }, linked);
    ASSERT_TRUE(linked) << "the link was not made while B's restore waited";
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_EQ(b.output.find("Complete"), std::string::npos) << b.output;
    EXPECT_NE(b.output.find("Restore Error: "), std::string::npos) << b.output;
    EXPECT_EQ(Snapshot(d.Client("OTHER")), other);
    EXPECT_FALSE(fs::exists(d.Client("OTHER") + "L.TMP"));
    EXPECT_TRUE(IsLink(d.Data() + "HARBOUR"));
    for (const auto& e : fs::directory_iterator(d.Data())) {
      if (!e.path().filename().string().starts_with("HARBOUR-")) continue;
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(e.path())) && fs::is_empty(e.path())) << e.path();
      EXPECT_NE(b.output.find("The empty folder " + e.path().string() + " made for the copy is left"),
                std::string::npos)
          << b.output;
    }
  }
}

// B opens HARBOUR from the client list after another user renamed it away; right after
// B's hold of HARBOUR found nothing, a link to OTHER is put under the name (by another
// user, or by the data path's owner, whose links pass the judgement by maker), or
// HARBOUR is renamed back. B is told the client's folder is not there and opens nothing: no session runs
// unheld, no lock is left in HARBOUR or OTHER, and OTHER is as it was. B's next
// opening of HARBOUR, renamed back, opens it.
TEST(SharedDataPath, AnOpeningWhoseHoldFindsNoClientFolderIsRefusedWhateverIsPutThereAfter) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const struct {
    const char* what;
    uid_t maker;  // of the link; 0 for the folder renamed back
  } cases[] = {{"another user's link", kUserA}, {"the data path owner's link", kDataOwner}, {"renamed back", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SharedDataPath d;
    const std::string harbour = d.Data() + "HARBOUR", aside = harbour + "-aside";
    ASSERT_TRUE(AsAnotherUser([&](std::string&) { return ::rename(harbour.c_str(), aside.c_str()) == 0 ? 0 : 1; },
                              kUserA, kUserA, {kShared})
                    .code == 0);
    const auto other = Snapshot(d.Client("OTHER"));
    const auto away = Snapshot(aside);
    bool changed = false;
    const StepResult b = PausedAfterTheHold(
        [&](const std::function<bool()>& pause) {
          return AsAnotherUser(
              [&](std::string& told) {
                Session s(d);
                AfterAnEmptyHold ops(d.Client("HARBOUR"), pause);
                s.client.ClientRef = "HARBOUR";
                s.client.OpenRequest = 5;
                NoRecompute recompute;
                OpenClient(s.client, s.program, s.host, recompute, s.dialogs, ops);
                told = s.Told(s.host.opened ? "opened" : "not opened");
                if (s.client.Hold.IsHeld()) told += ", held";
                if (s.client.LockCreated() != 0) told += ", locked";
                ReleaseClientLock(s.client);
                return 0;
              },
              kUserB, kUserB, {kShared});
        },
        [&] {
          if (c.maker != 0) return LinkToOther(d, c.maker);
          return AsAnotherUser([&](std::string&) { return ::rename(aside.c_str(), harbour.c_str()) == 0 ? 0 : 1; },
                               kUserA, kUserA, {kShared})
                     .code == 0;
        },
        changed);
    ASSERT_TRUE(changed) << "nothing was put under the name while B's opening waited";
    ASSERT_EQ(b.code, 0) << b.output;
    EXPECT_EQ(b.output, "Directory not found\nnot opened");
    EXPECT_EQ(Snapshot(d.Client("OTHER")), other);
    const std::string real = c.maker != 0 ? aside : harbour;
    EXPECT_EQ(Snapshot(real), away);
    EXPECT_FALSE(fs::exists(real + "/L.TMP"));
    if (c.maker == 0) {
      const StepResult again = AsAnotherUser(
          [&](std::string& told) {
            Session s(d);
            told = s.Told(s.Open("HARBOUR") ? "opened" : "not opened");
            ReleaseClientLock(s.client);
            return 0;
          },
          kUserB, kUserB, {kShared});
      EXPECT_EQ(again.output, "opened");
      EXPECT_FALSE(fs::exists(real + "/L.TMP"));
    }
  }
}

// B's restore of HARBOUR, file by file, killed part-way, leaves its lock; B's next
// restore is asked whether to remove it (as an opening is), and with Yes comes to
// "Complete" with every file the backup's and neither lock nor mark left; with No it
// copies nothing. A lock whose holder still runs is refused as before, without the
// question.
TEST(SharedDataPath, ARestoreAfterAKilledOneIsOfferedTheLockLeftBehind) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  const std::string asked = "Client HARBOUR: Remove the lock left behind and restore? (7070)\n";
  const std::string lockPath = "L.TMP";
  for (const int answer : {7, 6}) {
    SCOPED_TRACE(answer == 6 ? "Yes" : "No");
    SharedDataPath d;
    const StepResult killed = RestoreAsB(d, [&](std::string& told) {
      KilledAfter ops(4);  // the mark and the first file in place
      told = Restore(d, ops);
      return 0;
    });
    ASSERT_EQ(killed.code, 98) << killed.output;
    ASSERT_TRUE(fs::exists(d.Client("HARBOUR") + lockPath));
    ASSERT_EQ(d.RestoredAndNot(), std::make_pair(1, 9));
    const StepResult again = RestoreAsB(d, [&](std::string& told) {
      testing::ScriptedUi ui;
      ui.folders = {d.Backup()};
      ui.confirms = {6, answer};
      BackupRestoreRun run{true, d.Data(), d.Backups(), "", 0};
      RealFolderOps ops;
      RunBackupRestore(run, ui, ops);
      for (const std::string& line : ui.log) told += line + "\n";
      return 0;
    });
    ASSERT_EQ(again.code, 0);
    EXPECT_NE(again.output.find(asked), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("Already in use"), std::string::npos) << again.output;
    if (answer == 6) {
      EXPECT_NE(again.output.find("Restore HARBOUR: Complete (6580)"), std::string::npos) << again.output;
      EXPECT_EQ(d.RestoredAndNot(), std::make_pair(10, 0));
      EXPECT_FALSE(fs::exists(d.Client("HARBOUR") + lockPath));
      EXPECT_FALSE(fs::exists(d.Client("HARBOUR") + kRestoreMark));
    } else {
      EXPECT_EQ(again.output.find("Complete"), std::string::npos) << again.output;
      EXPECT_EQ(d.RestoredAndNot(), std::make_pair(1, 9));
      EXPECT_TRUE(fs::exists(d.Client("HARBOUR") + lockPath));
    }
  }
  {
    SCOPED_TRACE("a holder that runs");
    SharedDataPath d;
    ClientLock held;
    ASSERT_EQ(held.Acquire(d.Client("HARBOUR")), LockResult::Created);
    const StepResult b = RestoreAsB(d);
    EXPECT_NE(b.output.find("Client HARBOUR: Already in use (7070)"), std::string::npos) << b.output;
    EXPECT_EQ(b.output.find(asked), std::string::npos) << b.output;
    EXPECT_EQ(d.RestoredAndNot(), std::make_pair(0, 10));
  }
}

}  // namespace
}  // namespace clientstore
