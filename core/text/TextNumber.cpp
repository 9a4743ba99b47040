#include "text/TextNumber.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace formivex {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return i;
}

}  // namespace

TextNumber<std::int32_t> ParseIntegerText(std::string_view text) {
  std::size_t i = SkipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digitsStart = i;
  std::int64_t magnitude = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  while (i < text.size() && IsDigit(text[i])) {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
    ++i;
  }
  TextNumber<std::int32_t> result;
  result.whole = i > digitsStart && i == text.size();
  if (i == digitsStart) return result;
  result.used = i;
  std::int64_t value = negative ? -magnitude : magnitude;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  result.saturated = value > kMax || value < kMin;
  value = std::clamp(value, kMin, kMax);
  result.value = static_cast<std::int32_t>(value);
  return result;
}

TextNumber<double> ParseRealText(std::string_view text) {
  std::size_t i = SkipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  TextNumber<double> result;
  if (digits == 0) return result;  // "", ".", "+", "inf", "nan", "x1" ...
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t expDigits = j;
    while (j < text.size() && IsDigit(text[j])) ++j;
    if (j > expDigits) end = j;  // an exponent counts only when it has digits
  }
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + end;
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone: decide between overflow and underflow by the exponent.
    long exponent = 0;
    std::size_t leadingZeros = 0, integerDigits = 0;
    std::size_t k = mantissaStart;
    bool seenNonZero = false;
    for (; k < end && text[k] != '.' && text[k] != 'e' && text[k] != 'E'; ++k) {
      if (text[k] != '0') seenNonZero = true;
      if (seenNonZero) ++integerDigits;
    }
    if (k < end && text[k] == '.') {
      for (++k; k < end && IsDigit(text[k]); ++k) {
        if (seenNonZero) break;
        if (text[k] == '0')
          ++leadingZeros;
        else
          seenNonZero = true;
      }
    }
    const std::size_t e = text.find_first_of("eE", mantissaStart);
    if (e != std::string_view::npos && e < end) {
      TextNumber<std::int32_t> exp = ParseIntegerText(text.substr(e + 1, end - e - 1));
      exponent = exp.value;
    }
    const long magnitude =
        exponent + static_cast<long>(integerDigits) - static_cast<long>(leadingZeros);
    value = magnitude > 0 ? DBL_MAX : 0.0;
    result.saturated = magnitude > 0;
    result.underflow = magnitude <= 0;
  } else if (ptr != last) {
    end = static_cast<std::size_t>(ptr - text.data());
  }
  result.value = negative ? -value : value;
  result.whole = end == text.size();
  result.used = end;
  return result;
}

}  // namespace formivex
