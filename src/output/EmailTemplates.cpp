/*
 * Reads and writes e-mail templates as plain text and fills the merge fields in square brackets. A
 * template is a subject line, an attachment count with that many paths, a count of lines to skip
 * with those lines, and then the body to the end of the file. The reader checks each count against
 * the lines left and raises the damaged-file error when it does not fit. The writer folds line
 * breaks out of the one-line parts, since an extra line there would shift the lines after it.
 */
#include "output/EmailTemplates.h"

#include <cmath>

#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace output {
namespace {

// A template is a few lines of text; anything far larger is not one.
constexpr std::uint64_t kEmailTemplateFileLimit = 4 * core::kMegabyte;

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr const char* kCrLf = "\r\n";

[[noreturn]] void Damaged(const std::string& name, const std::string& why) {
  throw core::AppError(core::kErrDamagedFile, "Damaged file " + name + ": " + why);
}

// A count line: blanks around digits only, and no more than the lines that follow.
size_t ReadCount(core::TextFileReader& in, const std::string& name, const char* what) {
  std::optional<std::string> line = in.Line();
  if (!line) Damaged(name, std::string("no line for ") + what);
  std::string_view text = *line;
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  // Limits the count to ten characters before it is converted. In " 12 " the first and last
  // non-blank are at 1 and 2, which gives 12.
  bool digits = first != std::string_view::npos && last - first < 10;
  if (digits)
    for (size_t i = first; i <= last; ++i) digits = digits && text[i] >= '0' && text[i] <= '9';
  if (!digits) Damaged(name, std::string(what) + " is not a count: \"" + *line + "\"");
  const size_t count = std::stoul(std::string(text.substr(first, last - first + 1)));
  // This check lets the caller reserve space and read that many lines without testing each one.
  if (count > in.LinesLeft())
    Damaged(name, std::string(what) + " " + std::to_string(count) + " is more than the " +
                      std::to_string(in.LinesLeft()) + " lines left");
  return count;
}

std::string OneLine(std::string_view text) { return core::ReplaceLineBreaks(text, " "); }

}  // namespace

EmailTemplate ParseEmailTemplate(std::string_view bytes, const std::string& name) {
  core::TextFileReader in(bytes);
  EmailTemplate value;
  std::optional<std::string> subject = in.Line();
  if (!subject) Damaged(name, "the file is empty");
  value.Subject = std::move(*subject);
  const size_t attachments = ReadCount(in, name, "the attachment count");
  value.Attachments.reserve(attachments);
  for (size_t i = 0; i < attachments; ++i) value.Attachments.push_back(*in.Line());
  // Skipped lines are read and dropped; the writer puts a count of 0 here.
  const size_t skipped = ReadCount(in, name, "the count of lines to skip");
  for (size_t i = 0; i < skipped; ++i) in.Line();
  for (bool first = true; std::optional<std::string> line = in.Line(); first = false) {
    // The break goes between lines, so none is added after the last one.
    if (!first) value.Body += kCrLf;
    value.Body += *line;
  }
  return value;
}

EmailTemplate ReadEmailTemplate(const std::string& path) {
  return ParseEmailTemplate(core::ReadWholeFile(path, kEmailTemplateFileLimit), path);
}

std::string EmailTemplateBytes(const EmailTemplate& value) {
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += kCrLf;
  };
  line(OneLine(value.Subject));
  line(core::PrintedNumberText(static_cast<long long>(value.Attachments.size())));
  for (const std::string& path : value.Attachments) line(OneLine(path));
  line(core::PrintedNumberText(0));
  // The body may keep its line breaks because it comes last and is read to the end of the file.
  line(core::ReplaceLineBreaks(value.Body, kCrLf));
  return out;
}

void WriteEmailTemplate(const std::string& path, const EmailTemplate& value) {
  core::WriteFileAtomically(path, EmailTemplateBytes(value));
}

bool IsPlainTemplateName(std::string_view name) {
  // An empty name passes, so the caller has to rule it out first.
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

namespace {

std::string FieldValue(std::string_view name, const MergeSource& source) {
  // Tested before the numbered fields because "today" also begins with "t". The match is exact, so
  // "Today" is treated as a numbered field.
  if (name == "today") return source.today;
  if (name.empty() || (name[0] != 't' && name[0] != 'T')) return {};
  const double n = std::nearbyint(core::Val(name.substr(1)));
  // Written as a negated range so that a NaN is refused too, and checked before the cast to int.
  // "T12" asks for entry 12 if the row limit is at least 12.
  if (!(n >= 1 && n <= source.databaseRowLimit) || !source.entry) return {};
  std::string value = source.entry(static_cast<int>(n));
  for (char& c : value)
    if (c == '\x01') c = kCr;
  return value;
}

}  // namespace

void MergeEmailFields(std::string& text, const MergeSource& source) {
  std::string out;
  out.reserve(text.size());
  size_t from = 0;  // the first character not yet copied; no "]" lies before it unread
  // Each round handles one "]" and pairs it with the nearest "[" before it, so in "[a[T12]" the
  // leading "[a" is copied unchanged.
  for (size_t close = text.find(']'); close != std::string::npos; close = text.find(']', from)) {
    // Only the stretch since the previous "]" is searched, so each character is looked
    // at a bounded number of times.
    const size_t back = std::string_view(text).substr(from, close - from).rfind('[');
    const size_t open = back == std::string_view::npos ? back : from + back;
    // At least three characters must stand between the brackets: "[T12]" has a distance of 4 and
    // is replaced, "[T5]" has 3 and stays as typed. A longer name that is no known field is
    // replaced by nothing.
    if (open != std::string::npos && close - open > 3) {
      out.append(text, from, open - from);
      out += FieldValue(std::string_view(text).substr(open + 1, close - open - 1), source);
    } else {
      out.append(text, from, close + 1 - from);
    }
    // Moves on in the source text, so brackets inside an inserted value are not merged again.
    from = close + 1;
  }
  out.append(text, from, std::string::npos);
  text = std::move(out);
}

}  // namespace output
