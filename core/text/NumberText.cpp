#include "text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace formivex {
namespace {

// The longest fixed text of a finite double: sign, 309 digits, point and 30 decimals.
constexpr std::size_t kFixedRoom = 400;
constexpr int kMostDecimals = 30;

}  // namespace

void AppendFixed(std::string& out, double value, int decimals, ZeroSign zero) {
  char text[kFixedRoom];
  // to_chars writes inf, -inf, nan and -nan as printf does; the room fits every finite value.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                          std::clamp(decimals, 0, kMostDecimals));
  if (error != std::errc()) {
    out += "nan";
    return;
  }
  std::string_view written(text, static_cast<std::size_t>(end - text));
  if (zero == ZeroSign::Dropped && written.size() > 1 && written[0] == '-' &&
      written.find_first_not_of("-0.") == std::string_view::npos) {
    written.remove_prefix(1);
  }
  out += written;
}

std::string FixedText(double value, int decimals, ZeroSign zero) {
  std::string text;
  AppendFixed(text, value, decimals, zero);
  return text;
}

void AppendShortest(std::string& out, double value) {
  char text[64];  // the shortest text of any double is at most 24 characters
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) {
    out += "nan";
    return;
  }
  out.append(text, end);
}

std::string ShortestText(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

}  // namespace formivex
