#include "core/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "core/Error.h"
#include "core/Files.h"

namespace core {

namespace {

// The characters of the number a text begins with, in the form std::from_chars reads:
// blanks inside the number dropped, a leading "+" dropped and a "D" exponent written as
// "e". Returns false when no digit was found.
template <class Put>
bool GatherNumber(std::string_view text, Put&& put) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') put('-');
    ++i;
  }
  bool seenPoint = false, seenDigit = false;
  for (;; ++i) {
    skipBlanks();
    if (i >= text.size()) break;
    char c = text[i];
    if (c >= '0' && c <= '9') {
      put(c);
      seenDigit = true;
    } else if (c == '.' && !seenPoint) {
      put(c);
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!seenDigit) return false;
  // An exponent only counts when digits follow it.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    char sign = 0;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) sign = text[j++];
    if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      put('e');
      if (sign) put(sign);
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') put(text[j++]);
    }
  }
  return true;
}

// from_chars leaves the value alone when it does not fit a double; the number then
// becomes an infinity (too large) or a zero (too small), as the C library's reading
// gives it.
double OutOfRange(std::string_view number) {
  const bool negative = !number.empty() && number[0] == '-';
  size_t e = number.find('e');
  std::string_view mantissa = number.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    bool minus = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
    if (minus) exponent = -exponent;
  }
  size_t point = mantissa.find('.');
  if (point == std::string_view::npos) point = mantissa.size();
  size_t firstDigit = mantissa.find_first_of("123456789");
  if (firstDigit == std::string_view::npos) return negative ? -0.0 : 0.0;
  long long magnitude = exponent + static_cast<long long>(point) - static_cast<long long>(firstDigit);
  if (firstDigit > point) magnitude += 1;  // a leading "0." does not count as a place
  if (magnitude > 0) return negative ? -HUGE_VAL : HUGE_VAL;
  return negative ? -0.0 : 0.0;
}

double ReadGathered(const char* first, const char* last) {
  double value = 0;
  std::from_chars_result r = std::from_chars(first, last, value);
  if (r.ec == std::errc::result_out_of_range) return OutOfRange(std::string_view(first, static_cast<size_t>(last - first)));
  return value;
}

}  // namespace

// No allocation and no C-locale reading: a number of up to 64 characters is gathered
// on the stack (longer ones in a string) and read by std::from_chars, which rounds
// exactly as strtod does in the "C" locale, whatever locale the program runs under.
double Val(std::string_view text) {
  // A plain whole number of up to 15 digits, the usual case, is exact as it is read.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const size_t start = i;
  long long whole = 0;
  while (i < text.size() && i - start < 16 && text[i] >= '0' && text[i] <= '9') whole = whole * 10 + (text[i++] - '0');
  if (i > start && i - start <= 15 &&
      (i == text.size() || std::string_view("0123456789. \t\n\rEeDd").find(text[i]) == std::string_view::npos)) {
    const double value = static_cast<double>(whole);
    return negative ? -value : value;
  }

  char buffer[64];
  size_t used = 0;
  bool fits = true;
  if (!GatherNumber(text, [&](char c) {
        if (used < sizeof buffer) buffer[used++] = c;
        else fits = false;
      }))
    return 0.0;
  if (fits) return ReadGathered(buffer, buffer + used);
  std::string all;
  GatherNumber(text, [&](char c) { all += c; });
  return ReadGathered(all.data(), all.data() + all.size());
}

std::string NumberText(long long value) {
  std::string text = std::to_string(value);
  return value >= 0 ? " " + text : text;
}

std::string PrintedNumberText(long long value) { return NumberText(value) + " "; }

std::string NumberText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return NumberText(static_cast<long long>(value));
  // The "%.15G" form, written without the C library's locale-bound formatting.
  char buffer[64];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, r.ptr);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  return value >= 0 ? " " + text : text;
}

namespace {

// A line ends at CR LF, at a CR alone or at an LF alone; text after the last line end
// is one more line.
size_t LineEndAfter(std::string_view bytes, size_t at) {
  size_t end = bytes.find_first_of("\r\n", at);
  return end == std::string_view::npos ? bytes.size() : end;
}

size_t NextLineStart(std::string_view bytes, size_t end) {
  if (end >= bytes.size()) return bytes.size();
  if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') return end + 2;
  return end + 1;
}

}  // namespace

size_t CountLines(std::string_view bytes) {
  size_t count = 0;
  for (size_t at = 0; at < bytes.size(); at = NextLineStart(bytes, LineEndAfter(bytes, at))) ++count;
  return count;
}

TextFileReader::TextFileReader(std::string_view bytes) : TextFileReader(Owned{}, std::string(bytes)) {}

TextFileReader::TextFileReader(Owned, std::string bytes) : bytes_(std::move(bytes)) {
  lineCount_ = CountLines(bytes_);
}

TextFileReader TextFileReader::FromFile(const std::string& path, std::uint64_t limit) {
  TextFileReader reader(Owned{}, ReadWholeFile(path, limit));
  reader.name_ = path;
  return reader;
}

std::optional<std::string> TextFileReader::Line() {
  if (AtEnd()) return std::nullopt;
  size_t end = LineEndAfter(bytes_, offset_);
  std::string line = bytes_.substr(offset_, end - offset_);
  offset_ = NextLineStart(bytes_, end);
  ++next_;
  return line;
}

std::optional<std::string> TextFileReader::Field() {
  auto line = Line();
  if (!line) return line;
  std::string_view text = *line;
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::string();
  text.remove_prefix(i);
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    size_t close = text.find('"');
    return std::string(text.substr(0, close));
  }
  text = text.substr(0, text.find(','));
  size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::optional<double> TextFileReader::Number() {
  auto line = Line();
  if (!line) return std::nullopt;
  return Val(*line);
}

std::optional<double> TextFileReader::ReadableNumber() {
  auto line = Line();
  if (!line) return std::nullopt;
  size_t i = line->find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  if ((*line)[i] == '-' || (*line)[i] == '+') ++i;
  if (i < line->size() && (*line)[i] == '.') ++i;
  if (i >= line->size() || (*line)[i] < '0' || (*line)[i] > '9') return std::nullopt;
  return Val(*line);
}

long long WholeNumberIn(std::string_view text, long long low, long long high, const std::string& where) {
  double rounded = std::nearbyint(Val(text));
  if (!(rounded >= double(low) && rounded <= double(high)))
    throw AppError(kErrDamagedFile, "Damaged file " + where + " holds " + std::string(text) +
                                        ", expected a number from " + std::to_string(low) + " to " +
                                        std::to_string(high));
  return static_cast<long long>(rounded);
}

std::optional<long long> TextFileReader::Integer(long long low, long long high) {
  auto line = Line();
  if (!line) return std::nullopt;
  return WholeNumberIn(*line, low, high, name_ + ": line " + std::to_string(next_));
}

bool TextFileReader::ReadLine(std::string& target) {
  auto v = Line();
  if (v) target = std::move(*v);
  return v.has_value();
}

bool TextFileReader::ReadField(std::string& target) {
  auto v = Field();
  if (v) target = std::move(*v);
  return v.has_value();
}

bool TextFileReader::ReadInt16(int16_t& target) {
  auto v = Integer(INT16_MIN, INT16_MAX);
  if (v) target = static_cast<int16_t>(*v);
  return v.has_value();
}

bool TextFileReader::ReadInt32(int32_t& target) {
  auto v = Integer(INT32_MIN, INT32_MAX);
  if (v) target = static_cast<int32_t>(*v);
  return v.has_value();
}

bool TextFileReader::ReadInt(int& target, int low, int high) {
  auto v = Integer(low, high);
  if (v) target = static_cast<int>(*v);
  return v.has_value();
}

void TextFileWriter::Line(std::string_view text) {
  bytes_.append(text);
  bytes_.append("\r\n");
}

void TextFileWriter::Number(long long value) { Line(NumberText(value)); }
void TextFileWriter::Number(double value) { Line(NumberText(value)); }

void TextFileWriter::Save(const std::string& path) const { WriteFileAtomically(path, bytes_); }

}  // namespace core
