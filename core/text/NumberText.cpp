#include "text/NumberText.h"

#include <charconv>

namespace formivex {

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
