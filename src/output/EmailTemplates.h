#pragma once
// E-mail templates and their merge fields.
//
// `EmailTemplateFile` "<name>.txt" in the program folder, single-byte text (Windows-1252),
// CR LF, one value a line:
//   1            the subject (always one line: line breaks typed into it are saved as blanks)
//   2            N, the number of attachments, as a print line writes it (" 2 ")
//   3 .. N + 2   the attachments' full paths, one a line, in list order
//   N + 3        M, lines to skip, written the same way (0 when this program writes it)
//   next M       skipped
//   the rest     the body; its lines are joined with CR LF, no line break after the last
// A count that is not a whole number from 0 to the lines left makes the file damaged:
// the reader then throws and hands back nothing.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace output {

inline constexpr const char* kEmailTemplateWord = "Email template";

struct EmailTemplate {
  std::string Subject;
  std::vector<std::string> Attachments;
  std::string Body;  // line breaks as CR LF
  bool operator==(const EmailTemplate&) const = default;
};

// Reads the template at path; throws core::AppError 53 when it is missing and
// kErrDamagedFile when its counts do not fit.
EmailTemplate ReadEmailTemplate(const std::string& path);
EmailTemplate ParseEmailTemplate(std::string_view bytes, const std::string& name);
// The file's bytes, and the file written beside and renamed over the old one (throws
// core::AppError when it cannot be written; the old file then stays).
std::string EmailTemplateBytes(const EmailTemplate& value);
void WriteEmailTemplate(const std::string& path, const EmailTemplate& value);

// Whether a template name may be used: only letters, digits, blanks, "-" and "_", so
// that the name joined into a path stays a file of the program folder.
bool IsPlainTemplateName(std::string_view name);

// What the merge fields read: today's date as "d mmmm yyyy", the highest Database entry
// number, and the Entry text of entry n (line breaks as the character 1).
struct MergeSource {
  std::string today;
  int databaseRowLimit = 200;
  std::function<std::string(int n)> entry;
};

// `MergeEmailFields`: replaces each "[name]" with at least three characters between
// its brackets: "today" by the date, t or T followed by a number N from 1 to the limit
// by Entry N with its line breaks as character 13, any other name by nothing. The text
// is merged in one pass from left to right, so a merged value is never merged again; a
// "]" without a usable "[" since the previous "]" stays as it is.
void MergeEmailFields(std::string& text, const MergeSource& source);

}  // namespace output
