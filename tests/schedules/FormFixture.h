#pragma once
// What the offscreen tests of the schedule windows share: a main window with its MDI
// area, a list-window context whose windows are real (offscreen) list windows, a client
// of codes 0 .. 999, and the ink count of a picture.

#include <QImage>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../listwin/ListTestSupport.h"
#include "clientstore/ClientState.h"
#include "listwin/forms/ListWindowForm.h"
#include "schedules/Recompute.h"
#include "schedules/ScheduleFile.h"
#include "support/QtTestSupport.h"
#include "ScriptDialogs.h"

namespace schedules::testing {

inline constexpr std::array<int16_t, 9> kFormRanges = {0, 300, 400, 800, 999, 998, 0, 0, 1};

struct ScheduleFormFixture {
  ScheduleFormFixture() {
    program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
    program.settings.AccountRanges = kFormRanges;
    program.settings.CodeWidth = 3;
    program.VatLabel = "VAT";
    host.Attach(ctx);
    client.YearPrefix = "2503";
    client.TbFigures.Resize(999, 3);
    client.CodeList.resize(1000);
  }
  void Name(int code, const std::string& name) {
    client.CodeList[static_cast<size_t>(code)].name = name;
    client.CodeList[static_cast<size_t>(code)].name.resize(40, ' ');
  }
  // The year holds one schedule, Sales 1 "Shop takings", of these records (the two
  // control records first); the trial balance is built from them.
  void ShopTakings(std::vector<clientstore::EntryRecord> records) {
    auto& t = client.Tables;
    t.EntryCount = static_cast<int>(records.size());
    t.Entries = {clientstore::EntryRecord{}};
    t.Entries.insert(t.Entries.end(), records.begin(), records.end());
    t.Schedules.assign(2, clientstore::ScheduleRecord{});
    t.Schedules[1].TypeLetter = 'D';
    t.Schedules[1].Number = 1;
    t.Schedules[1].Name = "Shop takings";
    t.Schedules[1].Name.resize(clientstore::ScheduleRecord::kNameLength, ' ');
    t.Schedules[1].EntryCount = static_cast<int16_t>(t.EntryCount);
    t.ScheduleCount = 1;
    t.SummaryLedger.assign(2, clientstore::LedgerRecord{});
    t.CalcLines.assign(1, clientstore::CalcLine{});
    NoFigureViews views;
    ScriptDialogs quiet;
    RecomputeTrialBalance(client, kFormRanges, schedule, views, quiet);
  }
  // The real window of a slot.
  listwin::FormPort* Port(int slot) { return static_cast<listwin::FormPort*>(ctx.Window(slot).port.get()); }

  testsupport::MdiMainWindow window{900, 640};
  core::ProgramState program = testsupport::ProgramWithDataFont();
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  listwin::RecordingKeySender keys;
  listwin::QtWindowHost host{window.area, 15, 15};
  listwin::ListContext ctx{program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}};
  clientstore::ClientState client;
  ScheduleState schedule;
};

// The dark pixels of a picture.
inline int InkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128) ++inked;
    }
  return inked;
}

}  // namespace schedules::testing
