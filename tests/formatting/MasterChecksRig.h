#pragma once
// Hand-made client and master folders for the master-client checks: six layouts of
// every kind, a master format that lists one layout of its own, and set file times.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../listwin/ListTestSupport.h"
#include "../support/QuietAccountsLinks.h"
#include "../support/TempFolder.h"
#include "FakeUi.h"
#include "formatting/MasterChecks.h"

namespace formatting::testing {

inline std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A format file from its byte table: the 70-byte format record (blank here), a 16-bit
// little-endian count, and 168 bytes per entry: name (8), description (45), the rest.
inline std::string FormatFileBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string bytes(70, ' ');
  bytes += static_cast<char>(entries.size());
  bytes += '\0';
  for (const auto& [name, description] : entries) bytes += Pad(name, 8) + Pad(description, 45) + std::string(115, ' ');
  return bytes;
}

inline void Write(const std::string& path, const std::string& bytes, time_t stamp) {
  std::ofstream(path, std::ios::binary) << bytes;
  timeval times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

class CountingLinks : public QuietAccountsLinks {
 public:
  int unloads = 0;
  void UnloadSideWindows(listwin::ListContext&) override { ++unloads; }
};

class RecordingView : public MasterChecksView {
 public:
  int closedChecks = 0, closedOptions = 0;
  int slotOpenAtClose = 0;  // SlotOpen of slot 1 when the window was to close
  void ShowModal(MasterChecks&) override {}
  void CloseChecks() override { ++closedChecks; }
  void CloseFormatOptions(listwin::ListContext& ctx) override {
    ++closedOptions;
    slotOpenAtClose = ctx.Slot(1).SlotOpen;
  }
};

constexpr time_t kOld = 1700000000, kNew = 1700000000 + 86400;

struct Rig : listwin::testing::ListFixture {
  testsupport::TempFolder temp;
  std::string data = temp.Root() + "/";
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  FakeUi ui;
  AccountsContext accounts{state, pages, client, view, ui};
  CountingLinks links;
  RecordingView checksView;
  MasterChecks checks{accounts, links, ClientFolder{data, "CLIENT"}};

  Rig() {
    std::filesystem::create_directory(data + "CLIENT");
    std::filesystem::create_directory(data + "MASTER");
    SizeFormattingTables(state, 4, 10, {0, 10, 20, 400}, {0, 10, 20, 400});
    state.Formats[1] = NewFormatRecord();
    state.Formats[1].MasterClient = "MASTER  ";
    state.FormatCount = state.CurrentFormat = 1;
    state.FormatName = "FMT";
    // A older than the master's, B newer, C used from the master, D without a master
    // file, E without a client file, F not in the master's format.
    const std::vector<std::pair<std::string, char>> own = {{"A", 's'}, {"B", 's'}, {"C", 'M'},
                                                           {"D", 's'}, {"E", 's'}, {"F", 's'}};
    for (const auto& [name, status] : own) {
      ContentsRecord& entry = state.Contents[static_cast<size_t>(++state.ContentsCount)];
      entry = NewContentsRecord();
      entry.LayoutFileName = Pad(name, 8);
      entry.LayoutDescription = Pad("Layout " + name, 45);
      entry.LayoutStatus = status;
    }
    Write(data + "CLIENT/A.L", "a", kOld);
    Write(data + "MASTER/A.L", "a", kNew);
    Write(data + "CLIENT/B.L", "b", kNew);
    Write(data + "MASTER/B.L", "b", kNew);  // as new as the client's: not newer
    Write(data + "MASTER/C.L", "c", kNew);
    Write(data + "CLIENT/D.L", "d", kOld);
    Write(data + "MASTER/E.L", "e", kOld);
    Write(data + "CLIENT/F.L", "f", kOld);
    Write(data + "MASTER/F.L", "f", kOld);
    Write(data + "MASTER/FMT.F",
          FormatFileBytes({{"A", "Layout A"}, {"B", "Layout B"}, {"X", "Master only"}, {"C", "Layout C"},
                           {"D", "Layout D"}, {"E", "Layout E"}}),
          kOld);
  }
};

}  // namespace formatting::testing
