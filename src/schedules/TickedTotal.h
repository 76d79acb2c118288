#pragma once
// The bank ticked total: while the user ticks bank entries, the main window shows the
// bank codes of the year in a drop-down list, the chosen one followed by the total of
// its ticked entries over the whole open year (unposted entries, posted schedule files
// and ledger posting files), seen from the bank. The total follows each tick.
//
// TickedTotalBox is the model of the box; the window draws it through TickedTotalView.

#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "listwin/Contract.h"
#include "schedules/EntryEffect.h"
#include "schedules/ScheduleCommands.h"

namespace schedules {

// The total of the ticked entries of `bank` over the open year, or nullopt when a
// posted file could not be read (its message has been shown). `folder` ends in "/".
std::optional<double> ComputeTickedTotalOf(listwin::ListContext& ctx, const clientstore::ClientState& client,
                                           const std::string& folder, int bank);

// How the main window shows the box.
class TickedTotalView {
 public:
  virtual ~TickedTotalView() = default;
  // The label and the list shown with these items, `selected` (0-based, -1 none).
  virtual void ShowBox(const std::vector<std::string>& items, int selected) = 0;
  // The label hidden, the list emptied and hidden.
  virtual void HideBox() = 0;
  // True while the prompt bar or the pick list is the active form: the focus stays.
  virtual bool PromptActive() const { return false; }
};

class TickedTotalBox {
 public:
  TickedTotalBox(clientstore::ClientState& client, ScheduleState& schedule, ScheduleEditorFlags& flags,
                 core::SessionValues& session, TickedTotalView& view)
      : client_(client), schedule_(schedule), flags_(flags), session_(session), view_(view) {}

  // The editor opens in tick mode: `items` ("code   ") replace the list when `refill`
  // (sorted as text), the box is shown, and the item of `selectCode` (0: none) is
  // selected, which raises the Click.
  void Fill(listwin::ListContext& ctx, const std::vector<std::string>& items, bool refill, int selectCode);
  // `ComputeTickedTotal`: the total of BankCode computed afresh and shown; nothing
  // when BankCode is 0. A posted file that cannot be read leaves the total unshown.
  void ComputeTickedTotal(listwin::ListContext& ctx);
  // `ShowTickedTotal`: the selected item reads ShownBankCode and TickedTotal.
  void ShowTickedTotal();
  // `HideTickedTotal`: the box hidden and emptied, ShownBankCode 0.
  void HideTickedTotal();
  // `AddTickedAmount`: the ticked entry Entries(row) going into (+1) or out of (-1)
  // the total, judged by the current schedule's control code and sign.
  void AddTickedAmount(listwin::ListContext& ctx, int row, int direction);
  // The Click of the list: item `index` (0-based) chosen.
  void Combo1Click(listwin::ListContext& ctx, int index);
  // The Click of the label: only the focus goes back.
  void BankPnlClick(listwin::ListContext& ctx) { ReturnFocus(ctx); }

  const std::vector<std::string>& Items() const { return items_; }
  int Selected() const { return selected_; }

 private:
  void ReturnFocus(listwin::ListContext& ctx);
  int ItemCode(int index) const;
  void Redraw() { view_.ShowBox(items_, selected_); }

  clientstore::ClientState& client_;
  ScheduleState& schedule_;
  ScheduleEditorFlags& flags_;
  core::SessionValues& session_;
  TickedTotalView& view_;
  std::vector<std::string> items_;
  int selected_ = -1;
  bool visible_ = false;
};

}  // namespace schedules
