// The program: the start window first; everything else is reached from it.

#include <QApplication>
#include <QTimer>

#include <ctime>
#include <memory>

#include "core/Paths.h"
#include "listwin/Dialogs.h"
#include "platform/Instance.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/qt/QtPlatform.h"
#include "shell/Login.h"
#include "shell/PracticeDatabase.h"
#include "shell/Startup.h"
#include "shell/forms/Frm1.h"

namespace {

// Until the user table can be checked, nobody is asked for a password when the
// installation stores none; an installation that stores one is refused rather than
// let in unchecked.
class NoPasswordLogin : public shell::Login {
 public:
  explicit NoPasswordLogin(platform::MessageBox& box) : box_(box) {}
  bool Run(shell::ProgramState& state) override {
    if (state.settings.HasStoredUserTable) {
      box_.Show("This installation has passwords, which this version cannot check yet.", platform::kButtonsOk,
                "Login");
      return false;
    }
    state.UserRights = "5YYYYYY";
    return true;
  }

 private:
  platform::MessageBox& box_;
};

shell::Date Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Owns the program-wide state and the services every part of the program reaches.
struct App {
  App()
      : registry(core::UserConfigFolder() + "registry.ini"),
        instance(core::UserConfigFolder() + "tavoraw2.lock"),
        dialogs(systemBox),
        login(systemBox),
        practiceDb(registry) {
    state.ProgramFolder = core::ProgramFolder();
  }

  shell::ProgramState state;
  platform::IniRegistry registry;
  platform::LockFileInstanceCheck instance;
  platform::QtMessageBox systemBox;
  platform::QtScreen screen;
  platform::PosixProcessRunner processes;
  listwin::SystemBoxDialogs dialogs;
  NoPasswordLogin login;
  shell::SqlitePracticeDatabase practiceDb;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("tavoraw2");
  App app;
  shell::Frm1 startWindow(app.state, app.dialogs);
  shell::StartupServices services{app.registry, app.instance, app.systemBox, app.screen, app.processes,
                                  app.dialogs,  app.login,    app.practiceDb, Today()};
  // The load runs inside the event loop, so that the automatic actions can show
  // windows over a visible start window.
  int exitCode = 0;
  QTimer::singleShot(0, [&] {
    if (shell::LoadStartWindow(app.state, services, startWindow) == shell::LoadResult::EndProgram) {
      exitCode = 1;
      QApplication::exit(exitCode);
    }
  });
  int loopCode = application.exec();
  app.practiceDb.Close();
  return exitCode != 0 ? exitCode : loopCode;
}
