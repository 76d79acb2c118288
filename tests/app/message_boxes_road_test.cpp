// Every message the program shows can be read whole, at every scale. Opening a client
// whose folder is a link to another client's folder is refused with a reason of four
// hundred characters and more: the box grows to it and shows it whole, beside the
// buttons. Short messages (a missing code list's) keep the box's own size. From a
// data path so deep that the refusal is longer than the screen, the text scrolls within
// the box, which keeps to the screen's free area. The roads run on the offscreen screen
// and again on a private X display of 1280x1024 at scale factor 2.

#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AppDriver.h"
#include "core/Files.h"
#include "listwin/Dialogs.h"
#include "listwin/Keystrokes.h"
#include "platform/qt/QtPlatform.h"
#include "support/MessageShown.h"
#include "support/PrivateXServer.h"

extern char** environ;

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScaled = "2";

// What a box showed of the refusal, looked at while it was up.
struct RefusalSeen {
  bool seen = false;
  size_t length = 0;  // characters of the text
  std::string cut;    // empty when the text is shown whole
  bool scrolls = false;
  QRect box;
  QRect screen;
};

// The button of `window` captioned `caption` pressed once the step has returned.
void PressButton(QWidget& window, const QString& caption) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (button->isVisible() && button->text() == caption) {
      QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
      return;
    }
  ADD_FAILURE() << "no button " << caption.toStdString();
}

class MessageBoxesRoad : public AppRoad, public ::testing::WithParamInterface<const char*> {
 protected:
  bool Scaled() const { return std::string(GetParam()) == kScaled; }

  // True when this run is the road itself; false when it was run in a copy of this test
  // program on a private X display at the scale asked for, or cannot be (`skipped` says
  // why).
  bool OnTheScreenAsked(std::string& skipped) {
    if (!Scaled()) return true;
    const char* scale = std::getenv("QT_SCALE_FACTOR");
    if (scale && std::string(scale) == kScaled) return true;
    testsupport::PrivateXServer server("1280x1024");
    if (server.display.empty()) {
      skipped = "a scaled screen needs an X display: " + server.why;
      return false;
    }
    const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + me->test_suite_name() + "." + me->name();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("QT_", 0) != 0) env.push_back(entry);
    }
    env.push_back("DISPLAY=" + server.display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back(std::string("QT_SCALE_FACTOR=") + kScaled);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const char* argv[] = {self.c_str(), filter.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, const_cast<char**>(argv), envp.data()) != 0) {
      ADD_FAILURE() << "the test program could not be started again";
      return false;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the road failed on the scaled screen (above)";
    return false;
  }

  // The client data path moved to `folder` (ending in "/") before the program starts.
  void MoveDataPath(const std::string& folder) {
    fs::create_directories(fs::path(folder).parent_path().parent_path());
    fs::rename(install.dataPath, folder);
    const std::string cfg = install.programFolder + "CFG.TVR";
    std::string settings = core::ReadWholeFile(cfg);
    settings = folder + settings.substr(settings.find('\r'));
    std::ofstream(cfg, std::ios::binary) << settings;
    install.dataPath = folder;
  }

  // HARBOUR's folder renamed OTHER and a link to it put under HARBOUR's name; HARBOUR
  // asked for from the start list. The refusal is looked at and answered OK, and the
  // picker that comes back is given `thenKeys`, and `more` scripts what follows.
  RefusalSeen OpenTheLinkedClient(const std::string& thenKeys = "{ESC}", const std::function<void()>& more = {}) {
    fs::rename(install.dataPath + "HARBOUR", install.dataPath + "OTHER");
    fs::create_directory_symlink("OTHER", install.dataPath + "HARBOUR");
    RefusalSeen refusal;
    StartProgram();
    boxes->Always("Connection problem");
    TypeWhenActive("Enter Client Reference", "HARBOUR{ENTER}");
    boxes->Then("is a link to", [&refusal](QWidget& box) {
      QLabel* label = testsupport::LabelShowing(box, "is a link to");
      ASSERT_NE(label, nullptr);
      refusal.seen = true;
      refusal.length = static_cast<size_t>(label->text().size());
      refusal.cut = testsupport::TextCutIn(box, *label);
      const auto* area = qobject_cast<const QScrollArea*>(label->parentWidget()->parentWidget());
      refusal.scrolls = area && area->verticalScrollBar()->isVisible();
      refusal.box = box.frameGeometry();
      refusal.screen = box.screen()->availableGeometry();
      // A picture of the box as the user sees it, where pictures are asked for.
      if (const char* shots = std::getenv("TAVORA_SHOTS")) {
        const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(me->name());
        for (char& ch : name) ch = ch == '/' ? '_' : ch;
        box.grab().save(QString::fromStdString(std::string(shots) + "/" + name + ".png"));
      }
      PressButton(box, "OK");
    });
    TypeWhenActive("Enter Client Reference", thenKeys);
    if (more) more();
    app->startWindow.ShowAndFocus();
    WaitActive(app->startWindow);
    Press("{ENTER}");
    Settle(300);
    EXPECT_TRUE(refusal.seen) << "no refusal was shown";
    EXPECT_FALSE(app->mainForm.isVisible()) << "the linked client was opened";
    return refusal;
  }
};

TEST_P(MessageBoxesRoad, TheRefusalOfALinkedClientFolderIsShownWholeAndAShortMessageKeepsItsSize) {
  std::string skipped;
  if (!OnTheScreenAsked(skipped)) {
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    return;
  }
  // The practice's clients where a practice keeps them, a few folders down.
  MoveDataPath(install.folder.Root() + "Practice data/Accounts production/Clients 2025-26/");
  // After the refusal, a client whose code list is missing: a short message.
  fs::create_directory(install.dataPath + "BARE");
  fs::copy_file(install.dataPath + "HARBOUR/L1CTL", install.dataPath + "BARE/L1CTL");
  const int tx = platform::ScreenTwipsPerPixelX(), ty = platform::ScreenTwipsPerPixelY();
  int shortSeen = 0;
  auto inItsOwnSize = [&](const std::string& text) {
    return [&, text](QWidget& box) {
      ++shortSeen;
      QLabel* label = testsupport::LabelShowing(box, text);
      ASSERT_NE(label, nullptr) << text;
      EXPECT_EQ(testsupport::TextCutIn(box, *label), "") << text;
      EXPECT_EQ(box.height(), listwin::MessageBoxModel(0).Height() / ty) << text;
      EXPECT_EQ(box.width(), listwin::MessageBoxModel::kWidth / tx) << text;
      PressButton(box, "OK");
    };
  };
  const RefusalSeen refusal = OpenTheLinkedClient("BARE{ENTER}", [&] {
    boxes->Then("File not found", inItsOwnSize("BARE/CLIST"));
    boxes->Then("Missing Codelist", inItsOwnSize("Missing Codelist"));
    TypeWhenActive("Enter Client Reference", "{ESC}");
  });
  EXPECT_GE(refusal.length, 400u);
  EXPECT_EQ(refusal.cut, "") << "the refusal is cut";
  EXPECT_FALSE(refusal.scrolls) << "a text the screen has room for scrolls";
  EXPECT_EQ(shortSeen, 2) << "the short messages were not shown";
}

TEST_P(MessageBoxesRoad, ARefusalLongerThanTheScreenScrollsWithinIt) {
  std::string skipped;
  if (!OnTheScreenAsked(skipped)) {
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    return;
  }
  // Folders within folders, as a practice's server may keep them, each named in words.
  std::string deep = install.folder.Root();
  for (int i = 0; i < 17; ++i) deep += "Clients of the practice kept under the partners' own folder " + std::to_string(i) + "/";
  MoveDataPath(deep + "clients/");
  const RefusalSeen refusal = OpenTheLinkedClient();
  EXPECT_GE(refusal.length, 3000u);
  EXPECT_EQ(refusal.cut, "") << "the refusal is cut";
  EXPECT_TRUE(refusal.scrolls) << "the box " << testsupport::RectText(refusal.box) << " on the screen "
                               << testsupport::RectText(refusal.screen);
  EXPECT_GT(refusal.box.height(), refusal.screen.height() / 2) << "the box does not take the room the screen has";
}

INSTANTIATE_TEST_SUITE_P(Scales, MessageBoxesRoad, ::testing::Values("1", kScaled),
                         [](const ::testing::TestParamInfo<const char*>& scale) {
                           return std::string("Scale") + scale.param;
                         });

}  // namespace
}  // namespace apptest
