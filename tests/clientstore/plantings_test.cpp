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

#include "AnotherUser.h"
#include "HarbourClient.h"
#include "TestFolder.h"
#include "clientstore/ClientFiles.h"
#include "clientstore/Opening.h"
#include "clientstore/YearEnd.h"
#include "core/Files.h"
#include "schedules/EntryEffect.h"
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

}  // namespace
}  // namespace clientstore
