/*
 * Finds and reads the file behind a posted schedule and splits its records into blocks with
 * inclusive bounds. Letters B and C take the ledger posting route, with two blocks; other letters
 * give one. The file also works out the signed amount an entry contributes for a bank code.
 */
#include "schedules/PostedFiles.h"

#include <cmath>
#include <cstdlib>

#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/TextFile.h"
#include "schedules/LedgerPosting.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleList.h"

namespace schedules {
namespace {

bool IsLedgerLetter(char letter) { return letter == 'B' || letter == 'C'; }

}  // namespace

std::optional<std::string> PostedFileName(const clientstore::ScheduleRecord& s, std::string_view yearPrefix) {
  if (!IsLedgerLetter(s.TypeLetter)) return ScheduleFileNameOf(yearPrefix, s.TypeLetter, s.Number);
  const int month = s.Number % 100;
  // The last two digits are the month: 2403 passes with month 3, while 2400 and 2413 give no name.
  if (s.Number < 1 || s.Number > 9912 || month < 1 || month > 12) return std::nullopt;
  return LedgerPeriodText(s.Number) + (s.TypeLetter == 'B' ? "S" : "P");
}

PostedFile ReadPostedFile(const std::string& folder, const clientstore::ScheduleRecord& s,
                          std::string_view yearPrefix, std::string& path) {
  const std::optional<std::string> name = PostedFileName(s, yearPrefix);
  if (!name) {
    path = folder + std::to_string(s.Number) + (s.TypeLetter == 'B' ? "S" : "P");
    throw core::AppError(53);
  }
  // Set before reading, so that the caller can still name the file when the read throws.
  path = folder + *name;
  PostedFile file;
  if (IsLedgerLetter(s.TypeLetter)) {
    file.Records = ReadLedgerPostingFile(path);
    // The reader has checked 2 <= K and K + 2 <= N = the records returned.
    const int k = static_cast<int>(std::nearbyint(file.Records[0].Date));
    // With K = 5 and 12 records the blocks are 0 to 4 and 5 to 11.
    file.Blocks = {{0, k - 1}, {k, static_cast<int>(file.Records.size()) - 1}};
  } else {
    file.Records = ReadScheduleFile(path, static_cast<int>(core::kLargestCount16));
    file.Blocks = {{0, static_cast<int>(file.Records.size()) - 1}};
  }
  return file;
}

std::optional<PostedFile> ReadPostedFileReported(listwin::ListContext& ctx, const std::string& folder,
                                                 const clientstore::ScheduleRecord& s, std::string_view yearPrefix) {
  std::string path;
  try {
    return ReadPostedFile(folder, s, yearPrefix, path);
  } catch (const core::AppError& e) {
    if (ctx.services.dialogs) ctx.services.dialogs->ShowMessage("File " + path, platform::kButtonsOk, e.text(), 0);
  }
  return std::nullopt;
}

// Maps 'A' to 1, 'B' to 2 and so on.
int LetterSign(char typeLetter) { return ScheduleSign(typeLetter - 64); }

std::optional<double> BankAmount(const clientstore::EntryRecord& e, int bank, bool controlCase, int sign, bool net) {
  const bool onBank = std::abs(static_cast<int>(e.Code)) == bank;
  // The control case takes entries off the bank code, the other case those on it; the sign of the
  // entry's code is ignored.
  if (controlCase == onBank) return std::nullopt;
  double a = net ? e.Amount - e.Vat : e.Amount;
  // The two cases negate on opposite signs: a net 120 less 20 VAT with sign 1 gives -100 in the
  // control case, 100 otherwise.
  if ((controlCase && sign == 1) || (!controlCase && sign == -1)) a = -a;
  return a;
}

}  // namespace schedules
