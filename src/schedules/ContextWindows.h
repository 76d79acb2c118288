#pragma once
// The schedule windows as the list-window contract holds them: the slots' open state
// and row counts, and the editor window's foot strip and status labels. The foot strip
// is the editor window's subtitle panel, whatever window is current: the control rows
// belong to the schedule in the editor.

#include <string>

#include "listwin/Contract.h"
#include "listwin/ListWindow.h"
#include "schedules/EntryEffect.h"

namespace schedules {

class ContextWindows : public ScheduleWindows {
 public:
  explicit ContextWindows(listwin::ListContext& ctx) : ctx_(ctx) {}
  bool IsSlotOpen(int slot) const override { return ctx_.Slot(slot).SlotOpen == -1; }
  int SlotRowCount(int slot) const override { return ctx_.Slot(slot).SlotRowCount; }
  void SetSlotRowCount(int slot, int lastRow) override { ctx_.Slot(slot).SlotRowCount = lastRow; }
  void ClearFootStrip() override { listwin::ClearSubtitlePanel(ctx_, kScheduleEditorSlot); }
  void PaintFootRow(int row, int position) override {
    listwin::PaintSubtitleRow(ctx_, kScheduleEditorSlot, row, position);
  }
  void SetToolbarLabels(const std::string& label1, const std::string& label2) override {
    ctx_.WinLabel1 = label1;
    ctx_.WinLabel2 = label2;
    listwin::ShowStatusLabels(ctx_, kScheduleEditorSlot, label1, label2);
  }

 private:
  listwin::ListContext& ctx_;
};

}  // namespace schedules
