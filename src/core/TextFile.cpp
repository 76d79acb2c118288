#include "core/TextFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Error.h"
#include "core/Files.h"

namespace core {

double Val(std::string_view text) {
  std::string digits;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
  bool seenPoint = false, seenDigit = false;
  for (;; ++i) {
    skipBlanks();
    if (i >= text.size()) break;
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      seenDigit = true;
    } else if (c == '.' && !seenPoint) {
      digits += c;
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!seenDigit) return 0.0;
  // An exponent only counts when digits follow it.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    size_t start = exponent.size();
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') exponent += text[j++];
    if (exponent.size() > start) digits += exponent;
  }
  return std::strtod(digits.c_str(), nullptr);
}

std::string NumberText(long long value) {
  std::string text = std::to_string(value);
  return value >= 0 ? " " + text : text;
}

std::string NumberText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return NumberText(static_cast<long long>(value));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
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

std::optional<long long> TextFileReader::Integer(long long low, long long high) {
  auto line = Line();
  if (!line) return std::nullopt;
  double rounded = std::nearbyint(Val(*line));
  if (!(rounded >= double(low) && rounded <= double(high)))
    throw AppError(kErrDamagedFile, "Damaged file " + name_ + ": line " + std::to_string(next_) +
                                        " holds " + *line + ", expected a number from " +
                                        std::to_string(low) + " to " + std::to_string(high));
  return static_cast<long long>(rounded);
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
