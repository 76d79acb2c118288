// Any bytes as one of the files of a client folder, which other users and other
// programs may write: the first byte chooses the file, the rest are its bytes. Each
// reader either gives what it read or refuses the file with the program's error;
// nothing else (a crash, an overrun, an exception of another kind) may come of it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "clientstore/ClientFiles.h"
#include "clientstore/ClientSettingsFile.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/MainYearFile.h"
#include "clientstore/TBSummaryFile.h"
#include "core/Error.h"
#include "formatting/FormatFiles.h"
#include "output/EmailTemplates.h"
#include "schedules/LedgerPosting.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleSummary.h"
#include "schedules/Transfer.h"

namespace {

constexpr int kCodeWidth = 3;
constexpr int kHighestCode = 999;

void Read(int file, std::string_view bytes) {
  switch (file) {
    case 0:
      schedules::ParseMappingFile(bytes, 4, 500);
      break;
    case 1:
      schedules::ParseLedgerPostingFile(bytes, "posting");
      break;
    case 2:
      schedules::ParseScheduleFile(bytes, "schedule", 2000);
      break;
    case 3:
      schedules::ParseScheduleSummaryFile(bytes, "summary", kCodeWidth, kHighestCode);
      break;
    case 4:
      formatting::ParseLayoutFile(bytes, "layout", 300);
      break;
    case 5:
      output::ParseEmailTemplate(bytes, "template");
      break;
    case 6:
      clientstore::ParseDatabaseFile(bytes, "database", 500);
      break;
    case 7: {
      clientstore::MainYearCapacities caps;
      caps.EntryCapacity = 2000;
      caps.HighestCode = kHighestCode;
      clientstore::MainYearRecovery recovery;
      clientstore::ParseMainYearFile(bytes, "310325", caps, "FUZZ", &recovery);
      break;
    }
    case 8:
      clientstore::ParseClientSettingsFile(bytes, "GBP");
      break;
    case 9:
      clientstore::ParseTBSummaryFile(bytes, "summary", kCodeWidth, kHighestCode);
      break;
    case 10:
      clientstore::ParseClientControlFile(bytes, "L1CTL", 20);
      break;
    default:
      clientstore::ParseCodeListFile(bytes, kCodeWidth, kHighestCode, "r63O");
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  try {
    Read(data[0] % 12, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  } catch (const core::AppError&) {
  }
  return 0;
}
