#pragma once
// The one error report, whose title locates the failure by screen, window slot and
// step, and the hand-off of F1 to the separate help viewer.

#include <functional>
#include <string>

#include "listwin/Dialogs.h"
#include "platform/Process.h"
#include "platform/Ui.h"

namespace listwin {

// The values a report reads, as the trapping procedure left them.
struct ErrorVariables {
  int ErrNumber = 0;
  int ErrLine = 0;     // step of the trapping procedure; 0 when it numbers none
  int ScreenId = 0;
  int WinSlot = 0;
  std::string FullPath;  // the file being worked on
  int HelpId = 0;
  // When not empty, the error's own wording (an AppError's text) in place of the
  // standard text of ErrNumber.
  std::string ErrText;
};

// "Error" + N(number) + " mo" + N(screen) + " f" + N(slot) + " el" + N(line), where N
// puts a blank before a number that is not negative: "Error 53 mo 3030 f 3 el 120".
std::string ErrorTitle(int errNumber, int screenId, int winSlot, int errLine);

// The error's text; for error 75 followed by CR LF and the full path.
std::string ErrorMessage(const ErrorVariables& error);

class ErrorReporter {
 public:
  // closeOpenFiles is called first by every report: whatever the failing procedure had
  // open is closed before the user is told.
  ErrorReporter(Dialogs& dialogs, platform::Screen& screen,
                std::function<void()> closeOpenFiles = {})
      : dialogs_(dialogs), screen_(screen), closeOpenFiles_(std::move(closeOpenFiles)) {}

  // Beeps, closes the open files, restores the default pointer and shows the error's text
  // with an OK button under ErrorTitle; returns when the box is closed.
  void ReportError(const ErrorVariables& error);
  // As ReportError, except that error 53 is told as "File not found" under the full path.
  void ReportFileError(const ErrorVariables& error);

 private:
  Dialogs& dialogs_;
  platform::Screen& screen_;
  std::function<void()> closeOpenFiles_;
};

// The help viewer as started on this machine: "Tavora Help" in the program folder,
// unless a setting names another program.
std::string DefaultHelpViewer(const std::string& programFolder);

// Hands F1 to the help viewer: the request file "Hlp.tmp" in the program folder holds
// the topic and the error-trap switch, and the viewer is started with that file's path
// as its one argument. The topic reaches the viewer only that way, never as keys typed
// into whatever window is in front; a viewer already running is expected to pass the
// request on to its first copy. A viewer that cannot be started, and a request file that
// cannot be written, are ignored without a message.
class HelpHandOff {
 public:
  HelpHandOff(platform::ProcessRunner& runner, std::string programFolder, std::string viewer,
              int trapErrors = 1)
      : runner_(runner), programFolder_(std::move(programFolder)), viewer_(std::move(viewer)),
        trapErrors_(trapErrors) {}

  // Does something only for key code 112 (F1); every form passes every key-down here.
  void ShowHelp(int keyCode, int helpId);
  std::string RequestFilePath() const;

 private:
  platform::ProcessRunner& runner_;
  std::string programFolder_;
  std::string viewer_;
  int trapErrors_;
};

}  // namespace listwin
