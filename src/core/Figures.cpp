#include "core/Figures.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "core/TextFile.h"

namespace core {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a figure with blanks skipped between its characters.
class FigureReader {
 public:
  explicit FigureReader(std::string_view text) : text_(text) {}

  std::optional<double> Read(size_t* used) {
    bool negative = false;
    const bool bracketed = Peek() == '(';
    if (bracketed) {
      Take();
    } else if (Peek() == '-' || Peek() == '+') {
      negative = Take() == '-';
    }
    const size_t whole = Digits();
    if (Peek() == ',') {
      // Thousands: one to three digits first, then exactly three in every group. A first
      // group of noughts ("0,125", "00,125") is no thousands but a decimal comma.
      // number_ holds just the whole digits here.
      if (whole == 0 || whole > 3 || number_.find_first_not_of('0') == std::string::npos) return std::nullopt;
      while (Peek() == ',') {
        Take();
        if (Digits() != 3) return std::nullopt;
      }
      grouped_ = true;
    }
    size_t decimals = 0;
    if (Peek() == '.') {
      number_ += Take();
      decimals = Digits();
    }
    if (whole + decimals == 0) return std::nullopt;
    if (!grouped_) Exponent();
    if (bracketed) {
      if (Peek() != ')') return std::nullopt;
      Take();
      negative = true;
    }
    // A comma or a point right after the figure belongs to another way of writing it
    // ("1.250,50", "1.250.000"); reading up to it would give another figure.
    if (!bracketed && (Peek() == ',' || Peek() == '.')) return std::nullopt;
    if (used) *used = end_;
    // One too large to hold is no figure either.
    const double value = Value(decimals);
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
  }

 private:
  char Peek() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  char Take() {
    end_ = at_ + 1;
    return text_[at_++];
  }
  size_t Digits() {
    size_t n = 0;
    while (IsDigit(Peek())) {
      const char digit = Take();
      number_ += digit;
      mantissa_ = mantissa_ * 10 + static_cast<std::uint64_t>(digit - '0');
      ++n;
    }
    digits_ += n;
    return n;
  }
  // The figure's value. Up to 15 digits without an exponent are a whole number a double
  // holds exactly, and so is a power of ten up to 10^22: their quotient is the figure
  // correctly rounded, as the full reading gives it, at a fraction of its cost.
  double Value(size_t decimals) const {
    static constexpr std::array<double, 16> kTens = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits_ <= 15 && !exponent_) return static_cast<double>(mantissa_) / kTens[decimals];
    return Val(number_);
  }
  // An exponent stands right after the digits and has digits of its own.
  void Exponent() {
    if (end_ >= text_.size() || std::string_view("EeDd").find(text_[end_]) == std::string_view::npos) return;
    size_t i = end_ + 1;
    if (i < text_.size() && (text_[i] == '-' || text_[i] == '+')) ++i;
    if (i >= text_.size() || !IsDigit(text_[i])) return;
    exponent_ = true;
    number_ += 'e';
    number_.append(text_.substr(end_ + 1, i - end_ - 1));
    while (i < text_.size() && IsDigit(text_[i])) number_ += text_[i++];
    at_ = end_ = i;
  }

  std::string_view text_;
  size_t at_ = 0;   // the next character to look at
  size_t end_ = 0;  // just after the last character read
  bool grouped_ = false;
  bool exponent_ = false;
  std::string number_;
  std::uint64_t mantissa_ = 0;  // the digits read, as one whole number
  size_t digits_ = 0;
};

}  // namespace

std::optional<double> LeadingFigure(std::string_view text, size_t* used) { return FigureReader(text).Read(used); }

std::optional<double> ReadFigure(std::string_view text) {
  size_t used = 0;
  const std::optional<double> figure = LeadingFigure(text, &used);
  if (!figure) return std::nullopt;
  for (size_t i = used; i < text.size(); ++i)
    if (!IsBlank(text[i])) return std::nullopt;
  return figure;
}

std::string UnreadFigureText(std::string_view typed) {
  return "\"" + std::string(typed) +
         "\" cannot be read as a figure: key it as 1250.00 or 1,250.00, or as (125.00) for a "
         "negative figure.";
}

}  // namespace core
