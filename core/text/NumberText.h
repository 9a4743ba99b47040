#pragma once

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace formivex {

/// Whether a value that rounds to zero keeps its minus sign in a fixed-decimal text.
enum class ZeroSign {
  Dropped,  ///< "0.00", never "-0.00": find, the Finder, isotope patterns, why-not answers
  Kept,     ///< "-0.00" as printf writes it: the calculator's rows and catalogue listing
};

/// Appends `value` as printf("%.<decimals>f") writes it in the C locale: "." as the decimal
/// point whatever the locale, no grouping, every digit of the largest double (309). A value
/// that is not finite is "inf", "-inf", "nan" or "-nan" (the NaN's sign bit), as printf writes
/// it. With ZeroSign::Dropped a value whose text holds no digit but 0 ("-0.00", also -0.0
/// itself) is written without its sign. `decimals` is clamped to 0..30. Never throws.
/// Inline: the calculator writes three numbers a row with it.
inline void AppendFixed(std::string& out, double value, int decimals, ZeroSign zero) {
  // The longest fixed text of a finite double: sign, 309 digits, point and 30 decimals.
  char text[400];
  // to_chars writes inf, -inf, nan and -nan as printf does; the room fits every finite value.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                          std::clamp(decimals, 0, 30));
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

/// AppendFixed into a text of its own.
std::string FixedText(double value, int decimals, ZeroSign zero);

/// The shortest text that reads back as exactly `value` ("195", "195.0879",
/// "1.7976931348623157e+308"): std::to_chars without a format, "." whatever the locale; "inf",
/// "-inf", "nan" or "-nan" for a value that is not finite.
void AppendShortest(std::string& out, double value);
std::string ShortestText(double value);

}  // namespace formivex
