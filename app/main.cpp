// The program: the start window first; everything else is reached from it.

#include <QApplication>
#include <QTimer>

#include <ctime>
#include <memory>

#include "core/Paths.h"
#include "listwin/Dialogs.h"
#include "listwin/ErrorReport.h"
#include "listwin/forms/MssBox.h"
#include "platform/Instance.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/qt/QtPlatform.h"
#include "shell/Login.h"
#include "shell/PracticeDatabase.h"
#include "shell/Startup.h"
#include "shell/forms/Frm1.h"
#include "shell/forms/frmpass.h"

namespace {

shell::Date Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The help viewer is a configured program; by default the one beside this program.
std::string HelpViewerPath(const platform::Registry& registry, const std::string& programFolder) {
  std::string configured = registry.Get(shell::kRegistryApp, shell::kRegistrySection, "HelpViewer");
  return configured.empty() ? listwin::DefaultHelpViewer(programFolder) : configured;
}

// Owns the program-wide state and the services every part of the program reaches.
struct App {
  App()
      : registry(core::UserConfigFolder() + "registry.ini"),
        instance(core::UserConfigFolder() + "tavoraw2.lock"),
        help(processes, core::ProgramFolder(), HelpViewerPath(registry, core::ProgramFolder())),
        dialogs(screen, [this](int topic) { help.ShowHelp(kF1, topic); }),
        practiceDb(registry) {
    state.ProgramFolder = core::ProgramFolder();
  }

  static constexpr int kF1 = 112;
  shell::ProgramState state;
  platform::IniRegistry registry;
  platform::LockFileInstanceCheck instance;
  platform::QtMessageBox systemBox;
  platform::QtScreen screen;
  platform::PosixProcessRunner processes;
  listwin::HelpHandOff help;
  listwin::QtDialogs dialogs;
  shell::SqlitePracticeDatabase practiceDb;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("tavoraw2");
  App app;
  shell::Frm1 startWindow(app.state, app.dialogs, [&app](int topic) { app.help.ShowHelp(App::kF1, topic); });
  shell::QtPasswordPrompt prompt(&startWindow, app.screen.TwipsPerPixelX(), app.screen.TwipsPerPixelY());
  shell::UserTableLogin login(prompt, app.systemBox);
  shell::StartupServices services{app.registry, app.instance, app.systemBox, app.screen, app.processes,
                                  app.dialogs,  login,        app.practiceDb, Today()};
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
