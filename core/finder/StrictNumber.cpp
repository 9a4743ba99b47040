#include "finder/StrictNumber.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "report/QuotedField.h"
#include "report/TrimBlanks.h"
#include "search/TextNumber.h"

namespace formivex {
namespace {

// The text in double quotes (shortened, control bytes escaped), followed by `what`.
std::string Quoted(std::string_view text, std::string_view what) {
  std::string out = QuotedField(text);
  out.append(what);
  return out;
}

}  // namespace

StrictNumber ParseStrictNumber(std::string_view text) {
  StrictNumber out;
  const std::string_view trimmed = TrimBlanks(text);
  const TextNumber<double> read = ParseRealText(trimmed);
  if (!trimmed.empty() && read.whole) {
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
    if (ParseRealText(dotted).whole) out.error += "; use a decimal point: " + ShownText(dotted);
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
