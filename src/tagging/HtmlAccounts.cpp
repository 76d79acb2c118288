/*
 * Writes the formed accounts pages to an HTML file in the client folder, has a converter turn it
 * into an iXBRL document and shows the result. WriteHtmlAccounts guards against a second run and
 * reports AppErrors; Run does the steps in order: template, file, conversion, check of the result,
 * viewer. WriteFile drives one HtmlLineWriter over the rows page by page, and a failed save stops
 * the run before conversion. The file name functions build and recognise the names these runs
 * leave behind, so that DeleteConversionWorkFiles can clear them without touching other files.
 */
#include "tagging/HtmlAccounts.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "formatting/AccountsScreens.h"
#include "output/AccountsExports.h"
#include "schedules/LedgerPosting.h"
#include "tagging/HtmlLines.h"

namespace tagging {

namespace {

constexpr int kListSlot = 1;
const std::string kPageBreakStyle = "style=\"page-break-before: always\"";

// Expects 0 to 99, so 3 gives "03"; a larger number would not give two digits.
std::string TwoDigits(long long n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

// Clears the busy flag however the run ends.
class BusyRun {
 public:
  explicit BusyRun(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyRun() { busy_ = false; }
  BusyRun(const BusyRun&) = delete;
  BusyRun& operator=(const BusyRun&) = delete;

 private:
  bool& busy_;
};

// The hourglass pointer for as long as it lives.
class BusyPointer {
 public:
  // The screen may be null, in which case no pointer is changed.
  explicit BusyPointer(platform::Screen* screen) : screen_(screen) {
    if (screen_) screen_->SetBusy(true);
  }
  ~BusyPointer() {
    if (screen_) screen_->SetBusy(false);
  }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  platform::Screen* screen_;
};

}  // namespace

namespace {

// An empty text counts as digits, so callers pass slices whose length they have already ensured.
bool Digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "yyyy-mm-dd " + a standard code + ".tmp".
bool IsHtmlAccountsFileName(std::string_view name) {
  // 15 is the length with an empty code: ten for the date, one space and four for ".tmp". The
  // check also keeps the fixed positions below within the name.
  if (name.size() < 15 || name.substr(name.size() - 4) != ".tmp") return false;
  const std::string_view date = name.substr(0, 10);
  if (!Digits(date.substr(0, 4)) || date[4] != '-' || !Digits(date.substr(5, 2)) || date[7] != '-' ||
      !Digits(date.substr(8, 2)) || name[10] != ' ')
    return false;
  // For "2024-03-31 FRS102.tmp", 21 characters long, this takes 6 characters from position 11,
  // "FRS102". The date is tested for its shape and not as a real day.
  const std::string_view code = name.substr(11, name.size() - 15);
  for (const char* known : {"", "CA1", "ABBR", "DORM", "FRS102", "S444"})
    if (code == known) return true;
  return false;
}

// "1" + "FAXBRL.html" or "FAABBR.html", or "1" + "dd-mm-yyyy" + a kind + ".html".
bool IsStagingFileName(std::string_view name) {
  if (name == "1FAXBRL.html" || name == "1FAABBR.html") return true;
  // The length only has to cover the "1" and the date before they are indexed; the exact,
  // case-sensitive comparison of the kind below decides the rest.
  if (name.size() < 17 || name[0] != '1') return false;
  const std::string_view date = name.substr(1, 10);
  if (!Digits(date.substr(0, 2)) || date[2] != '-' || !Digits(date.substr(3, 2)) || date[5] != '-' ||
      !Digits(date.substr(6, 4)))
    return false;
  const std::string_view kind = name.substr(11);
  for (const char* known : {"XBRL.html", "ABBR.html", "DORM.html", "s444.html"})
    if (kind == known) return true;
  return false;
}

}  // namespace

bool IsConversionWorkFile(const std::string& name) {
  for (const char* stem : {"FRS102FA", "FA"})
    for (const char* extension : {".tmp1", ".tmp1a", ".tmp2", ".tmp2a"})
      if (name == std::string(stem) + extension) return true;
  return IsHtmlAccountsFileName(name) || IsStagingFileName(name);
}

void DeleteConversionWorkFiles(const std::string& clientFolder) {
  namespace fs = std::filesystem;
  // The error-code overloads keep a missing folder or a locked file from throwing. A folder that
  // cannot be listed leaves the list empty, and a failed removal does not stop the next one.
  std::error_code error;
  std::vector<fs::path> doomed;
  // Listed and removed in the folder the opening holds, whatever stands under its name.
  const std::string reached = core::ReachPath(core::WithoutFinalSlash(clientFolder) + "/");
  for (fs::directory_iterator it(reached, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && IsConversionWorkFile(it->path().filename().string()))
      doomed.push_back(it->path());
  // Files are removed after the listing has ended, so the iterator never walks a folder that is
  // changing under it.
  for (const fs::path& path : doomed) fs::remove(path, error);
}

std::string HtmlAccountsFileName(const std::string& yearCode, const std::string& standardCode) {
  if (yearCode.size() != 6 || !std::all_of(yearCode.begin(), yearCode.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw core::AppError(core::kErrInvalidCall, "Invalid year code \"" + yearCode + "\"");
  // The day, month and year pairs are turned round before the date is expanded: "310324" becomes
  // 240331, then 20240331, and with "FRS102" the name is "2024-03-31 FRS102.tmp".
  const double yymmdd = std::stod(yearCode.substr(4, 2) + yearCode.substr(2, 2) + yearCode.substr(0, 2));
  const long long yyyymmdd = static_cast<long long>(schedules::ExpandDate6(yymmdd));
  const long long year = yyyymmdd / 10000;
  return std::to_string(year) + "-" + TwoDigits(yyyymmdd / 100 % 100) + "-" + TwoDigits(yyyymmdd % 100) + " " +
         standardCode + ".tmp";
}

std::vector<std::string> HeadTemplateLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t at = text.find('\n', from);
    // A last line without a line feed runs to the end of the text; the start then moves past the
    // end and the loop stops.
    if (at == std::string::npos) at = text.size();
    std::string line = text.substr(from, at - from);
    // A template saved with CR LF line ends keeps all its lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    from = at + 1;
  }
  return lines;
}

void HtmlAccountsWriter::Message(const std::string& prompt, const std::string& title) {
  // Without a dialog service the message is dropped and the caller carries on.
  listwin::ListContext& list = tags_.list;
  if (list.services.dialogs) list.services.dialogs->ShowMessage(prompt, 0, title, list.HelpId);
}

void HtmlAccountsWriter::WriteHtmlAccounts() {
  if (HtmlWriteBusy) return;
  // Only AppError is caught here; another exception passes on to the caller, but the guard still
  // clears the flag.
  BusyRun busy(HtmlWriteBusy);
  try {
    Run();
  } catch (const core::AppError& error) {
    Message(error.text(), "HTML conversion error");
  }
}

bool HtmlAccountsWriter::WriteFile(const std::vector<std::string>& head, const std::string& path) {
  listwin::ListContext& list = tags_.list;
  core::TextFileWriter out;
  for (const std::string& line : head) out.Line(line);
  out.Line("<body>");
  HtmlLineWriter lines(tags_, formatting_, pages_, pageView_, out);
  // The page view's slot is current while the pages are written.
  list.WinSlot = formatting::kPageViewSlot;
  // Each page needs two neighbouring entries of the page table, so the count is held within its
  // bounds. With no pages the file still gets its head and an empty body.
  const int pageCount = std::clamp<int>(pages_.PageCount, 0, formatting::kMaxPages);
  for (int page = 1; page <= pageCount; ++page) {
    // The table holds the last row of each page, and a page starts one row after the end of the
    // page before. With the entries 0, 60 and 110, page 2 covers rows 61 to 110.
    const int first = pages_.PageTable[0][static_cast<size_t>(page - 1)] + 1;
    const int last = pages_.PageTable[0][static_cast<size_t>(page)];
    for (int row = first; row <= last; ++row) {
      try {
        lines.WriteHtmlLines(row);
      } catch (const core::AppError&) {
        // A row that cannot be written ends where it stands; the next row goes on.
      }
    }
    if (page == pageCount) break;
    // A table can stay open across pages, and a paragraph may not stand directly between its rows.
    // The break is then a row of its own spanning the table's columns.
    if (lines.state.HtmlTableOpen)
      out.Line("<tr " + kPageBreakStyle + "><td colspan=\"" + std::to_string(lines.state.HtmlColumnCount) +
               "\">&nbsp;</td></tr>");
    else
      out.Line("<p " + kPageBreakStyle + ">&nbsp;</p>");
  }
  // This must come before the end of the body: it also writes an underline row still held back by
  // the line writer.
  lines.CloseHtmlTable();
  out.Line("</body>");
  out.Line("</html>");
  // The list's slot becomes current again only if it is open; otherwise the page view's slot stays
  // current.
  if (list.Slot(kListSlot).SlotOpen == -1) list.WinSlot = kListSlot;
  try {
    out.Save(path);
  } catch (const core::AppError& error) {
    Message("The HTML accounts could not be written, so no iXBRL file was created." "\r\n" + error.text(),
            "HTML conversion error");
    return false;
  }
  return true;
}

void HtmlAccountsWriter::Run() {
  listwin::ListContext& list = tags_.list;
  const core::ProgramState& program = list.program;
  viewer_.Unload();

  const std::string templatePath = core::JoinPath(program.ProgramFolder, kHtmlHeadTemplate);
  core::ProbeResult probe;
  // A missing template is probed once more after the first message, so a file put in place
  // meanwhile is found. A second failure shows a second message and ends the run.
  for (int attempt = 0; attempt < 2 && !probe.found; ++attempt) {
    probe = core::ProbeFile(templatePath);
    if (!probe.found) Message("File " + templatePath, probe.errorText);
  }
  if (!probe.found) return;
  const std::vector<std::string> head = HeadTemplateLines(core::ReadWholeFile(templatePath));

  // A malformed year code throws here, before anything is written, and the caller shows the
  // message.
  const std::string name = HtmlAccountsFileName(client_.YearCode, formatting_.AccountsStandardCode);
  list.HelpId = kHtmlAccountsHelpId;
  const std::string clientFolder = core::ClientFilePath(program.settings.ClientDataPath, client_.ClientRef, "");
  const std::string path = clientFolder + name;
  if (!WriteFile(head, path)) return;

  // The converter wants this folder without a final separator, and the comparison with its result
  // below relies on the same form.
  std::string programFolder = program.ProgramFolder;
  while (!programFolder.empty() && programFolder.back() == '/') programFolder.pop_back();
  const std::string lowerName = core::LowerCase(name);
  // Codes FRS102 and S444 go to openHtmlFRS102, others such as CA1 or DORM to openHtml. The
  // lower-cased name makes the choice independent of the code's case.
  const bool frs102 = lowerName.ends_with("frs102.tmp") || lowerName.ends_with("s444.tmp");
  std::string result;
  {
    // The block ends the converter and then the busy pointer before a result or message is shown,
    // also when the conversion throws.
    BusyPointer pointer(list.services.screen);
    std::unique_ptr<HtmlConverter> converter = converters_();
    const std::string& currency = client_.Settings.CurrencyCode;
    result = frs102 ? converter->openHtmlFRS102(path, programFolder, clientFolder, currency)
                    : converter->openHtml(path, programFolder, clientFolder, currency);
  }
  // The conversion is over: a further request may run while the result is shown.
  HtmlWriteBusy = false;

  // A result that is just the program folder ends the run without a message, unlike an empty
  // result.
  if (result == programFolder || result == programFolder + "/") return;
  if (result.empty()) {
    Message("No iXBRL file was created", "HTML conversion error");
    return;
  }
  if (!core::FileExists(result)) {
    Message("iXBRL file: " + result, "File not found");
    return;
  }
  // Recorded once the file is known to exist, so a failed run leaves the record of the last good
  // document in place.
  lastDocument_ = {client_.ClientRef, client_.YearCode, output::OpenFormatName(formatting_), result};
  viewer_.Unload();
  viewer_.Show(result);
}

}  // namespace tagging
