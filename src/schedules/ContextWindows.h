#pragma once
// The schedule windows as the list-window contract holds them: the slots' open state and
// row counts. The foot strip and the tool-bar labels are the editor's to paint; here
// they are left alone.

#include <string>

#include "listwin/Contract.h"
#include "schedules/EntryEffect.h"

namespace schedules {

class ContextWindows : public ScheduleWindows {
 public:
  explicit ContextWindows(listwin::ListContext& ctx) : ctx_(ctx) {}
  bool IsSlotOpen(int slot) const override { return ctx_.Slot(slot).SlotOpen == -1; }
  int SlotRowCount(int slot) const override { return ctx_.Slot(slot).SlotRowCount; }
  void SetSlotRowCount(int slot, int lastRow) override { ctx_.Slot(slot).SlotRowCount = lastRow; }
  void ClearFootStrip() override {}
  void PaintFootRow(int, int) override {}
  void SetToolbarLabels(const std::string&, const std::string&) override {}

 private:
  listwin::ListContext& ctx_;
};

}  // namespace schedules
