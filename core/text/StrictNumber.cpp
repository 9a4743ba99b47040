#include "text/StrictNumber.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "text/QuotedField.h"
#include "text/TextNumber.h"
#include "text/TrimBlanks.h"

namespace formivex {
namespace {

// The text in double quotes (shortened, control bytes escaped), followed by `what`.
std::string Quoted(std::string_view text, std::string_view what) {
  std::string out = QuotedField(text);
  out.append(what);
  return out;
}

}  // namespace

DecimalField ReadDecimalField(std::string_view field) {
  DecimalField out;
  // ParseRealText would pass over leading white space, which is no part of a field.
  if (field.empty() || !(field[0] == '+' || field[0] == '-' || field[0] == '.' ||
                         (field[0] >= '0' && field[0] <= '9'))) {
    return out;
  }
  const TextNumber<double> read = ParseRealText(field);
  if (!read.whole) return out;
  out.value = read.value;
  out.fault = read.saturated   ? DecimalFault::TooLarge
              : read.underflow ? DecimalFault::TooSmall
                               : DecimalFault::None;
  return out;
}

StrictNumber ParseStrictNumber(std::string_view text) {
  StrictNumber out;
  const std::string_view trimmed = TrimBlanks(text);
  const DecimalField read = ReadDecimalField(trimmed);
  // A number nearer zero than the smallest double reads as 0.
  if (read.fault != DecimalFault::NotNumber) {
    if (std::abs(read.value) == DBL_MAX) {
      out.error = Quoted(trimmed, " is too large");
      return out;
    }
    out.value = read.value;
    return out;
  }
  if (trimmed.empty()) {
    out.error = "a number is missing";
    return out;
  }
  out.error = Quoted(trimmed, " is not a number");
  if (trimmed.find(',') != std::string_view::npos) {
    std::string dotted(trimmed);
    for (char& c : dotted) {
      if (c == ',') c = '.';
    }
    if (ReadDecimalField(dotted).fault != DecimalFault::NotNumber)
      out.error += "; use a decimal point: " + ShownText(dotted);
  }
  return out;
}

StrictInteger ParseStrictInteger(std::string_view text) {
  StrictInteger out;
  const std::string_view trimmed = TrimBlanks(text);
  const TextNumber<std::int32_t> read = ParseIntegerText(trimmed);
  if (trimmed.empty() || !read.whole) {
    out.error = Quoted(trimmed, " is not a whole number");
    return out;
  }
  if (read.value == INT32_MAX || read.value == INT32_MIN) {
    out.error = Quoted(trimmed, " is too large");
    return out;
  }
  out.value = read.value;
  return out;
}

}  // namespace formivex
