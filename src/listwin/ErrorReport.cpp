/*
 * Turns a trapped error's values into a message box and passes F1 to a separate viewer program.
 * Plain functions build the title and text, the reporter shows them through the dialogs it was
 * given, and the help hand-off writes its request file before starting the viewer.
 */
#include "listwin/ErrorReport.h"

#include "core/Error.h"
#include "core/Paths.h"
#include "core/TextFile.h"

namespace listwin {
namespace {

// A number with a blank before it when it is not negative, its minus sign otherwise.
std::string SignedText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

}  // namespace

std::string ErrorTitle(int errNumber, int screenId, int winSlot, int errLine) {
  // The blank belongs to the number, so a negative one follows its label directly: error -5 starts
  // the title with "Error-5".
  return "Error" + SignedText(errNumber) + " mo" + SignedText(screenId) + " f" +
         SignedText(winSlot) + " el" + SignedText(errLine);
}

std::string ErrorMessage(const ErrorVariables& error) {
  std::string text = error.ErrText.empty() ? core::ErrorText(error.ErrNumber) : error.ErrText;
  if (error.ErrNumber == core::kErrPathFileAccess) text += "\r\n" + error.FullPath;
  return text;
}

void ErrorReporter::ReportError(const ErrorVariables& error) {
  screen_.Beep();
  // The callback is optional, and calling an empty std::function throws.
  if (closeOpenFiles_) closeOpenFiles_();
  // This has to precede ShowMessage, which returns only once the box is closed; the busy pointer
  // would otherwise last as long as the box.
  screen_.SetBusy(false);
  dialogs_.ShowMessage(ErrorMessage(error), platform::kButtonsOk,
                       ErrorTitle(error.ErrNumber, error.ScreenId, error.WinSlot, error.ErrLine),
                       error.HelpId);
}

void ErrorReporter::ReportFileError(const ErrorVariables& error) {
  if (error.ErrNumber == core::kErrFileNotFound) {
    dialogs_.ShowMessage("File not found", platform::kButtonsOk, error.FullPath, error.HelpId);
    return;
  }
  ReportError(error);
}

std::string DefaultHelpViewer(const std::string& programFolder) {
  return core::JoinPath(programFolder, "Tavora Help");
}

std::string HelpHandOff::RequestFilePath() const { return core::JoinPath(programFolder_, "Hlp.tmp"); }

void HelpHandOff::ShowHelp(int keyCode, int helpId) {
  if (keyCode != kKeyF1) return;
  core::TextFileWriter request;
  request.Number(static_cast<long long>(helpId));
  request.Number(static_cast<long long>(trapErrors_));
  try {
    request.Save(RequestFilePath());
  } catch (const core::AppError&) {
    return;  // without its request file the viewer would show a stale topic
  }
  runner_.Start(viewer_, {RequestFilePath()});
}

}  // namespace listwin
