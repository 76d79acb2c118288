#include "platform/qt/QtApplication.h"

#include <cstdio>
#include <exception>

namespace platform {

ReportingApplication::ReportingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

ReportingApplication* ReportingApplication::Instance() {
  return dynamic_cast<ReportingApplication*>(QCoreApplication::instance());
}

void ReportingApplication::SetErrorReport(std::function<void(const core::AppError&)> report) {
  report_ = std::move(report);
}

bool ReportingApplication::notify(QObject* receiver, QEvent* event) {
  if (!report_) return QApplication::notify(receiver, event);
  try {
    return QApplication::notify(receiver, event);
  } catch (const core::AppError& error) {
    Tell(error);
  } catch (const std::exception& error) {
    Tell(core::AppError(core::kErrInternal, core::ErrorText(core::kErrInternal) + ": " + error.what()));
  }
  // The event counts as handled: whatever it was to do stopped at the error told.
  return true;
}

void ReportingApplication::Tell(const core::AppError& error) {
  // The report shows a box, whose own events come back through here; an error in the
  // report itself is written where it can still be read rather than reported again.
  try {
    report_(error);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "Error %d: %s (and, reporting it: %s)\n", error.number(), error.text().c_str(),
                 failure.what());
  }
}

}  // namespace platform
