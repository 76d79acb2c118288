#pragma once
// The program's application object. An error that a click, a key, a timer or any other
// event meets, and that no handler on the way told, is told here by the program's own
// report and the program goes on: an error is never the end of the program and of the
// user's unsaved work.

#include <QApplication>

#include <functional>

#include "core/Error.h"

namespace platform {

class ReportingApplication : public QApplication {
 public:
  ReportingApplication(int& argc, char** argv);

  // The application object of this program when it is one of these, else nullptr.
  static ReportingApplication* Instance();

  // The program's report; while none is given an error goes on out of the event loop.
  // Set by the program once its windows exist and cleared before they go.
  void SetErrorReport(std::function<void(const core::AppError&)> report);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Tell(const core::AppError& error);
  std::function<void(const core::AppError&)> report_;
};

}  // namespace platform
