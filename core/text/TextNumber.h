#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace formivex {

/// A number read from the start of a text, and whether the whole text was that number.
template <typename T>
struct TextNumber {
  T value{};
  bool whole = false;      ///< false when characters other than the number (or nothing) were there
  bool saturated = false;  ///< the number lay beyond the type's range: value is the nearest end
  bool underflow = false;  ///< a real number not zero but nearer zero than any double: value 0
  std::size_t used = 0;    ///< characters that made the number (leading blanks and sign included)
};

/// Reads a text the way atoi does: leading white space, optional sign, decimal digits; stops at
/// the first other character; no digits give 0. Values beyond the 32-bit range saturate.
TextNumber<std::int32_t> ParseIntegerText(std::string_view text);

/// Reads a text the way atof does, restricted to decimal notation: leading white space, optional
/// sign, digits with an optional decimal point ("." whatever the locale), optional exponent.
/// Hexadecimal, "inf" and "nan" are not numbers (they give 0). Overflow saturates at the largest
/// finite double; the result is always finite.
TextNumber<double> ParseRealText(std::string_view text);

inline std::int32_t ParseInteger(std::string_view text) { return ParseIntegerText(text).value; }
inline double ParseReal(std::string_view text) { return ParseRealText(text).value; }

}  // namespace formivex
