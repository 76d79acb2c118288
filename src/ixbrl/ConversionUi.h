#pragma once
// What a conversion asks of the user: the message box, the Enter Dates and Confirm
// dialogs, the Warnings window and the yield to pending window events. The windows
// themselves live elsewhere; ScriptedConversionUi answers without a display, from a
// script in tests and from the command line in the front.

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace ixbrl {

// The two dates of the Enter Dates dialog, "DD/MM/YYYY".
struct PeriodDates {
  std::string start;
  std::string end;
};

// What the Confirm dialog asks for, and the members it answers with.
struct ConfirmQuestion {
  bool tradingStatusMissing = false;
  bool legalFormMissing = false;
};
struct ConfirmAnswer {
  std::string tradingStatusMember;
  std::string legalFormMember;
};

class ConversionUi {
 public:
  virtual ~ConversionUi() = default;
  // The system message box: button set as the platform codes it (+16 the critical
  // icon), the answer code (1 OK, 3 Abort, 4 Retry, 5 Ignore ...) out.
  virtual int MessageBox(const std::string& prompt, int buttons, const std::string& title) = 0;
  // Nothing when the user closes the dialog without dates.
  virtual std::optional<PeriodDates> EnterDates(const PeriodDates& preset) = 0;
  virtual ConfirmAnswer Confirm(const ConfirmQuestion& question) = 0;
  virtual void ShowWarnings(const std::vector<std::string>& warnings) = 0;
  virtual void PumpEvents() = 0;
};

// Answers from a script and records what it was asked.
class ScriptedConversionUi : public ConversionUi {
 public:
  struct Message {
    std::string prompt;
    int buttons = 0;
    std::string title;
  };

  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override;
  std::optional<PeriodDates> EnterDates(const PeriodDates& preset) override;
  ConfirmAnswer Confirm(const ConfirmQuestion& question) override;
  void ShowWarnings(const std::vector<std::string>& warnings) override;
  void PumpEvents() override { ++pumps; }

  // The script: message answers in order (when used up, the first button of the set);
  // the dates and the Confirm answer.
  std::deque<int> messageAnswers;
  std::optional<PeriodDates> dates;
  ConfirmAnswer confirmAnswer;

  // What was asked.
  std::vector<Message> messages;
  std::vector<PeriodDates> datePresets;
  std::vector<ConfirmQuestion> confirmQuestions;
  std::vector<std::string> warnings;
  size_t pumps = 0;
};

}  // namespace ixbrl
