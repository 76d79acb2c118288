// Opens the letters window (letters and e-mail modes) and the e-mail form on the display
// it is given, as the program opens them, and says for each whether the window lies
// within the screen's free area and whether every button can be brought into view and
// lies on the screen then. Run by windows_on_screen_test on a private Xvfb server under
// a scale factor or a desktop resolution; a picture of the screen with each window is
// saved into the folder named by the second argument.
//
//   tavora_windows_on_screen XFT_DPI SHOTS_FOLDER TAG
//
// XFT_DPI, when not 0, is put in the server's resources as Xft.dpi first, as a desktop
// set to that resolution does. Prints one line per check ("ok ..." or "off ...") and
// ends with 0 only when every check holds.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "output/forms/FrmLEmail.h"
#include "output/forms/FrmLetter.h"

// The X headers last: their macros (None, Status, ...) clash with the toolkit's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class NoLetterServices : public output::LetterServices {
 public:
  void ShowEmailForm(const std::string&, const std::string&) override {}
  void ShowHelp(int) override {}
  output::CalendarDate Today() override { return {2025, 3, 3}; }
};

class NoEmailServices : public output::EmailFormServices {
 public:
  void MarkChanged() override {}
  std::optional<std::string> PickFile(const std::string&, const std::string&, const std::string&, int) override {
    return std::nullopt;
  }
  void ShowHelp(int) override {}
  void ReportError(const core::AppError&) override {}
};

class NoDialogs : public listwin::Dialogs {
 public:
  int ShowMessage(const std::string&, int, const std::string&, int) override { return platform::kOk; }
  listwin::InputAnswer AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {platform::kCancel, ""};
  }
};

bool SetXftDpi(int dpi) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
  XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QRect Global(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

// Whether `window` lies within its screen's free area and every button in it can be
// scrolled into view and then lies on the screen and inside the window.
bool Check(QWidget& window, const std::string& name, const std::string& shot) {
  window.show();
  Settle();
  bool all = true;
  const QRect free = window.screen()->availableGeometry();
  const QRect frame = window.frameGeometry();
  const bool within = free.contains(frame);
  std::printf("%s %s: frame %dx%d+%d+%d in free area %dx%d+%d+%d\n", within ? "ok" : "off", name.c_str(),
              frame.width(), frame.height(), frame.x(), frame.y(), free.width(), free.height(), free.x(), free.y());
  all = all && within;
  window.screen()->grabWindow(0).save(QString::fromStdString(shot));
  auto* area = window.findChild<QScrollArea*>();
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(&window)) continue;
    if (area) area->ensureWidgetVisible(button, 0, 0);
    Settle();
    const QRect at = Global(*button);
    const bool reachable = free.contains(at) && Global(window).contains(at) &&
                           (!area || Global(*area->viewport()).contains(at));
    std::printf("%s %s: button \"%s\" at %dx%d+%d+%d\n", reachable ? "ok" : "off", name.c_str(),
                button->text().toUtf8().constData(), at.width(), at.height(), at.x(), at.y());
    all = all && reachable;
  }
  window.screen()->grabWindow(0).save(QString::fromStdString(shot).replace(".png", "_scrolled.png"));
  window.hide();
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tavora_windows_on_screen XFT_DPI SHOTS_FOLDER TAG\n");
    return 2;
  }
  const int dpi = std::atoi(argv[1]);
  if (dpi > 0 && !SetXftDpi(dpi)) {
    std::fprintf(stderr, "no X display to set Xft.dpi on\n");
    return 2;
  }
  const std::string shots = std::string(argv[2]) + "/" + argv[3];
  QApplication app(argc, argv);

  const fs::path root = fs::temp_directory_path() / ("tavora_windows_on_screen_" + std::to_string(::getpid()));
  fs::create_directories(root / "HARBOUR");
  fs::copy_file(std::string(TAVORA_DEMO) + "/program/Letter Template 1.docx", root / "Letter Template 1.docx");
  std::ofstream(root / "HARBOUR" / "Approval.docx") << "x";
  std::ofstream(root / "Email Template 1.txt") << "Subject\r\n 0 \r\n 0 \r\nBody";

  bool all = true;
  {
    clientstore::ClientDatabase database;
    listwin::ScriptedDialogs dialogs;
    platform::FakeProcessRunner processes;
    NoLetterServices services;
    for (bool email : {false, true}) {
      output::Letters letters{{root.string() + "/", (root / "HARBOUR").string() + "/", database, 200}, dialogs,
                              processes, services};
      output::FrmLetter form(letters, email, email ? "HARBOUR Email" : "HARBOUR Letters");
      all = Check(form, email ? "Email" : "Letters", shots + (email ? "_email.png" : "_letters.png")) && all;
    }
  }
  {
    core::ProgramState program;
    program.ProgramFolder = std::string(TAVORA_DEMO) + "/program/";
    program.TodayLong = "3 March 2025";
    clientstore::ClientState client;
    client.ClientRef = "HARBOUR";
    NoDialogs dialogs;
    platform::FakeScreen screen;
    platform::FakeMailer mailer;
    NoEmailServices services;
    output::EmailFormContext context{program, client, [](int) { return std::string(); }, dialogs, screen, mailer,
                                     services};
    output::EmailFormModel model(context, program.ProgramFolder + "Email Template 1.txt", "Email Template 1");
    model.Load();
    output::FrmLEmail form(model);
    all = Check(form, "Email form", shots + "_emailform.png") && all;
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return all ? 0 : 1;
}
