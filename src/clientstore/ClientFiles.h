#pragma once
// The small files of a client folder: the control file "L1CTL" (name and held years)
// and the code list "CLIST" (account names, carry-forward codes, lock letters), with
// the year-code names every other client file is built from.
//
// Readers return the whole value or throw; they never hand back part of a file.
// Writers write beside the old file and rename over it.

#include <string>
#include <string_view>
#include <vector>

#include "core/Error.h"
#include "core/Types.h"

namespace clientstore {

inline constexpr std::string_view kClientControlFile = "L1CTL";
inline constexpr std::string_view kClientLockFile = "L.TMP";
inline constexpr std::string_view kCodeListFile = "CLIST";
inline constexpr std::string_view kClientSettingsFile = "InfoTmp.TVR";
inline constexpr std::string_view kCurrencyCodesFile = "Currency codes.txt";

// A refusal that the caller shows as a message with its own title and help topic
// (for example "This is a 4 digit code client" titled "Program version QA").
class ClientFileError : public core::AppError {
 public:
  ClientFileError(int number, const std::string& text, std::string title, int helpTopic)
      : core::AppError(number, text), title_(std::move(title)), helpTopic_(helpTopic) {}
  const std::string& title() const { return title_; }
  int helpTopic() const { return helpTopic_; }

 private:
  std::string title_;
  int helpTopic_;
};

// A message shown while reading goes on (a summary line out of range, ...).
struct ClientMessage {
  std::string text;
  std::string title;
  int helpTopic = 0;
  bool operator==(const ClientMessage&) const = default;
};

// --- Year codes -------------------------------------------------------------------

// True for a real calendar date: 29 February only in leap years.
bool IsRealDate(int year, int month, int day);

// A year code is the year-end date "ddmmyy": six digits naming a real date (years 50
// to 99 are 1950 to 1999, 00 to 49 are 2000 to 2049). It becomes a file name, so
// nothing else may pass.
bool IsValidYearCode(std::string_view yearCode);

// "yymm" of a year code: the prefix of the year's summary and schedule files.
std::string YearPrefixOf(std::string_view yearCode);
// "yymmdd" + "D": the year's Database file.
std::string DatabaseFileNameOf(std::string_view yearCode);

// --- Control file "L1CTL" ---------------------------------------------------------

struct ClientControl {
  std::string ClientName;
  int YearCount = 1;
  int CurrentYearIndex = 1;
  // Elements 1 .. YearCount, oldest year first; element 0 is not used.
  std::vector<std::string> YearCodes = std::vector<std::string>(2);
  std::vector<int> YearFlags = std::vector<int>(2, 0);

  bool operator==(const ClientControl&) const = default;
};

// Reads the control file. Throws AppError 53 when it is missing, and kErrDamagedFile
// (naming the file and line) when a count, index or year code is out of range
// (YearCount 1 .. maxYears, CurrentYearIndex 1 .. YearCount, IsValidYearCode), the
// file ends before its last year or it is larger than kClientControlFileLimit.
ClientControl ReadClientControlFile(const std::string& path, int maxYears);
ClientControl ParseClientControlFile(std::string_view bytes, const std::string& name,
                                     int maxYears);
void WriteClientControlFile(const std::string& path, const ClientControl& control);
std::string ClientControlFileBytes(const ClientControl& control);

// --- Code list "CLIST" ------------------------------------------------------------

// Record length of the code list: 48 bytes for 3-digit codes, 40 for 4-digit codes.
int CodeListRecordLength(int codeWidth);

// The code-width test: a 3-digit installation refuses a file longer than 60000 bytes
// ("This is a 4 digit code client"), a 4-digit one a file shorter than 60000 bytes
// ("This is a 3 digit code client"); both titled "Program version " + programVersion,
// help topic 7060. Throws ClientFileError on refusal.
void CheckCodeListWidth(size_t fileSize, int codeWidth, const std::string& programVersion);

// Reads codes 1 .. highestCode after the code-width test. Names are held trimmed and
// cut to 40 characters; codes beyond the end of a short file are empty. Element 0 has
// an empty name. Throws AppError 53 when the file is missing, ClientFileError on the
// width test, kErrDamagedFile when it is larger than kCodeListFileLimit.
core::CodeList ReadCodeListFile(const std::string& path, int codeWidth, int highestCode,
                                const std::string& programVersion);
core::CodeList ParseCodeListFile(std::string_view bytes, int codeWidth, int highestCode,
                                 const std::string& programVersion);
// Writes codes 1 .. codes.size() - 1.
void WriteCodeListFile(const std::string& path, const core::CodeList& codes, int codeWidth);
std::string CodeListFileBytes(const core::CodeList& codes, int codeWidth);
// Replaces the record of one code (the file grows with empty records when it is
// shorter), rewriting the file beside and renaming it over.
void WriteCodeListRecord(const std::string& path, int code, const core::CodeRecord& record,
                         int codeWidth);

}  // namespace clientstore
