/*
 * Turns a message and its attachment files into the text of one .eml file, stores it in a folder
 * and asks the desktop to open it. EmlMailer::Display runs the whole path: it reads the
 * attachments, takes one moment from its clock, has EmlText assemble headers and parts, writes the
 * result and starts the opener. The encoders work on bytes, so Windows-1252 text must be converted
 * to UTF-8 before it reaches them. EmlText depends only on its arguments, so a fixed date and
 * boundary give repeatable text.
 */
#include "platform/Mail.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "core/Encoding.h"
#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"

namespace platform {
namespace {

constexpr const char* kCrLf = "\r\n";
// Capital letters, because quoted-printable requires them; the percent-encoding in NameParameter
// shares the table.
constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A header value: one line, control characters as blanks, in UTF-8.
std::string HeaderText(std::string_view text) {
  std::string line = core::ReplaceLineBreaks(text, " ");
  // The casts matter where char is signed: an accented Windows-1252 byte would be negative there,
  // count as below 0x20 and turn into a blank.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = ' ';
  return core::Cp1252ToUtf8(line);
}

// Control characters, tab and line breaks included, count as not plain, so such text takes the
// encoded form.
bool IsPlainAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  // Three bytes make four characters, and a short last group is padded with "=". The single byte
  // "M" (0x4D) gives v = 0x4D0000, hence the indexes 19 and 16 and the text "TQ==".
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += n > 1 ? kBase64[(v >> 6) & 63] : '=';
    out += n > 2 ? kBase64[v & 63] : '=';
  }
  return out;
}

// Base64 in lines of 76 characters, each ended by CR LF.
std::string Base64Lines(std::string_view bytes) {
  const std::string flat = Base64(bytes);
  std::string out;
  // 76 is a multiple of four, so a line break never cuts a group. Empty input gives no line at
  // all.
  for (size_t i = 0; i < flat.size(); i += 76) {
    out.append(flat, i, 76);
    out += kCrLf;
  }
  return out;
}

// A subject that is not plain ASCII as RFC 2047 encoded words, each of at most 45
// bytes of UTF-8 (a word stays under 76 characters), never splitting a character.
std::string SubjectHeader(const std::string& utf8) {
  if (IsPlainAscii(utf8)) return utf8;
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    // If the cut would fall on a UTF-8 continuation byte (10xxxxxx), it moves back to the start of
    // that character. With a two-byte character at offsets 44 and 45, this word takes 44 bytes and
    // the next one begins with the whole character.
    size_t end = std::min(utf8.size(), at + 45);
    while (end < utf8.size() && end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    // A line break followed by a blank folds the header. Readers drop that space between
    // neighbouring encoded words, so the subject joins up again without a gap.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(std::string_view(utf8).substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

// Quoted-printable (RFC 2045) of text whose lines end in CR LF: encoded lines of at
// most 76 characters, soft breaks as "=", blanks before a line end encoded.
std::string QuotedPrintable(std::string_view text) {
  std::string out;
  size_t column = 0;
  auto put = [&](std::string_view piece) {
    // The limit is 75 because the soft break's own "=" takes the 76th place. An escape such as
    // "=E9" arrives as one piece and is therefore never split across lines.
    if (column + piece.size() > 75) {
      out += "=\r\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Only the pair CR LF is a line end; a lone CR or LF falls through and is written as "=0D" or
    // "=0A".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += kCrLf;
      column = 0;
      ++i;
      continue;
    }
    // The end of the text counts as a line end too, so a final blank becomes "=20" and cannot be
    // stripped in transit.
    const bool lineEnds = i + 1 == text.size() || text[i + 1] == '\r';
    const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds);
    if (literal) {
      put(std::string(1, static_cast<char>(c)));
    } else {
      const char code[3] = {'=', kHex[c >> 4], kHex[c & 15]};
      put(std::string_view(code, 3));
    }
  }
  return out;
}

// The parameters that name an attachment: quoted when plain ASCII, else as RFC 2231
// percent-encoded UTF-8.
std::string NameParameter(const std::string& key, const std::string& name) {
  // A quote or backslash would need escaping inside the quoted form, so such a name takes the
  // percent form as well.
  if (IsPlainAscii(name) && name.find_first_of("\"\\") == std::string::npos) return key + "=\"" + name + "\"";
  std::string out = key + "*=UTF-8''";
  // The name's bytes go out unconverted and are labelled UTF-8: "é.pdf", stored as C3 A9 and
  // ".pdf", becomes %C3%A9.pdf.
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '-' ||
        c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The reference as a safe part of a file name.
std::string FileNamePart(const std::string& reference) {
  // Slashes and dots become "_" too, so a reference cannot lead out of the folder: "A/12" gives
  // "A_12". Different references may give the same part; Display numbers the files when names
  // collide.
  std::string out;
  for (char c : reference)
    out += ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_') ? c
                                                                                                               : '_';
  return out.empty() ? "message" : out;
}

// Local time, unlike the Date header, which MailDate writes in UTC.
std::string TimeStampPart(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

std::string Boundary(std::time_t when, const std::string& reference) {
  // Unique enough for one message: no line of a quoted-printable or base64 part can
  // begin with "=_", so the boundary cannot occur inside a part.
  return "=_tavora_" + FileNamePart(reference) + "_" + std::to_string(static_cast<long long>(when));
}

}  // namespace

std::string EmlText(const MailMessage& message, const std::vector<EmlAttachment>& attachments,
                    const EmlStamp& stamp) {
  const std::string& b = stamp.boundary;
  std::string out;
  out += "To: " + HeaderText(message.To) + kCrLf;
  out += "Subject: " + SubjectHeader(HeaderText(message.Subject)) + kCrLf;
  out += "Date: " + stamp.date + kCrLf;
  out += "MIME-Version: 1.0\r\n";
  out += "X-Unsent: 1\r\n";
  out += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n";
  out += kCrLf;
  out += "--" + b + kCrLf;
  out += "Content-Type: text/plain; charset=utf-8\r\n";
  out += "Content-Transfer-Encoding: quoted-printable\r\n";
  out += kCrLf;
  // The order counts: line breaks become CR LF first, since QuotedPrintable keeps only that pair
  // as a line end, and the conversion to UTF-8 precedes the encoding because the part declares
  // that charset.
  out += QuotedPrintable(core::Cp1252ToUtf8(core::ReplaceLineBreaks(message.Body, kCrLf)));
  // This line end belongs to the boundary that follows, which must start on a new line.
  // Attachments need no such addition, as Base64Lines ends its own lines.
  out += kCrLf;
  for (const EmlAttachment& a : attachments) {
    out += "--" + b + kCrLf;
    out += "Content-Type: application/octet-stream; " + NameParameter("name", a.fileName) + kCrLf;
    out += "Content-Disposition: attachment; " + NameParameter("filename", a.fileName) + kCrLf;
    out += "Content-Transfer-Encoding: base64\r\n";
    out += kCrLf;
    out += Base64Lines(a.bytes);
  }
  out += "--" + b + "--" + kCrLf;
  return out;
}

// Day and month names come from fixed English tables, because strftime would follow the program's
// locale. The moment 0 gives "Thu, 01 Jan 1970 00:00:00 +0000".
std::string MailDate(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return buffer;
}

std::string UserMailFolder() {
  std::string folder;
  // A variable that is set but empty counts as unset, and the next choice is tried.
  if (const char* own = std::getenv("TAVORA_MAIL_HOME"); own && *own) {
    folder = own;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    folder = core::JoinPath(core::JoinPath(xdg, "tavora"), "mail");
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = core::JoinPath(core::JoinPath(core::JoinPath(home, ".local"), "share"), "tavora/mail");
  } else {
    folder = "/tmp/tavora-mail";
  }
  if (folder.back() != '/') folder += '/';
  std::error_code ignored;
  // Permissions are narrowed only when the call reports a newly created folder; an existing one
  // keeps its own. Errors are not raised here.
  if (std::filesystem::create_directories(folder, ignored))
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
  return folder;
}

// The base class is initialised before path_, so the text is built while `path` still holds its
// value; only then is it moved.
MessageNotOpened::MessageNotOpened(std::string path)
    : core::AppError(core::kErrPathFileAccess,
                     "The e-mail was written to:\r\n" + path + "\r\n\r\nNo program could open it."),
      path_(std::move(path)) {}

// The runner is held by reference and must outlive the mailer. An empty folder stays empty here,
// as the sign for Display to look up the user's own.
EmlMailer::EmlMailer(std::string folder, ProcessRunner& runner, std::string opener, std::function<std::time_t()> clock)
    : folder_(std::move(folder)), runner_(runner), opener_(std::move(opener)), clock_(std::move(clock)) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string EmlMailer::Display(const MailMessage& message) {
  // Every attachment is read before anything is written, so a missing one leaves no file.
  std::vector<EmlAttachment> attachments;
  attachments.reserve(message.Attachments.size());
  for (const std::string& path : message.Attachments) {
    try {
      attachments.push_back({FileNameOf(path), core::ReadWholeFile(path, core::kAnyFileLimit)});
    } catch (const core::AppError& e) {
      // Only the not-found error is reworded to carry the path; other errors pass on unchanged.
      if (e.number() == core::kErrFileNotFound)
        throw core::AppError(core::kErrFileNotFound, core::ErrorText(core::kErrFileNotFound) + ": " + path);
      throw;
    }
  }
  // The clock is read once, so the Date header, the boundary and the file name agree on the
  // moment.
  const std::time_t now = clock_();
  const std::string text = EmlText(message, attachments, {MailDate(now), Boundary(now, message.Reference)});

  if (folder_.empty()) folder_ = UserMailFolder();
  const std::string stem = folder_ + FileNamePart(message.Reference) + "-" + TimeStampPart(now);
  std::string path = stem + ".eml";
  std::error_code ignored;
  // The first name has no number; if it is taken, "-2" is tried, then "-3", until one is free.
  for (int n = 2; std::filesystem::exists(path, ignored); ++n) path = stem + "-" + std::to_string(n) + ".eml";
  core::WriteFileAtomically(path, text);
  // Recorded before the opening, so LastPath names the file even when MessageNotOpened is thrown.
  lastPath_ = path;

  const StartResult started = OpenUrl(runner_, path, opener_);
  // The written file stays in place, and the exception carries its path. A successful start means
  // only that the opener was launched, as nothing waits for its outcome.
  if (!started.started) throw MessageNotOpened(path);
  return path;
}

}  // namespace platform
