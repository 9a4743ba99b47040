#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace formivex {

/// Why a field is not a decimal number, if it is not.
enum class DecimalFault {
  None,
  NotNumber,  ///< not wholly a number of the grammar below
  TooLarge,   ///< beyond the double range: value is the nearest end (±DBL_MAX)
  TooSmall,   ///< not zero, but nearer zero than the smallest double: value is 0
};

/// A field read as one decimal number.
struct DecimalField {
  double value = 0.0;
  DecimalFault fault = DecimalFault::NotNumber;
};

/// The one grammar of every strict number in the program's inputs (options, peak lists,
/// spectrum files, the catalogue, the windows' fields): the whole field is an optional sign ("+"
/// or "-"), digits with an optional decimal point (at least one digit, "." whatever the
/// locale), and an optional exponent ("e" or "E", optional sign, digits). Nothing else: no
/// blanks (a caller trims first where its format allows them), no decimal comma, no "inf",
/// "nan" or hexadecimal. Never throws.
DecimalField ReadDecimalField(std::string_view field);

/// A number read strictly, or why the text is not one.
struct StrictNumber {
  std::optional<double> value;
  std::string error;  ///< one line, empty when read
};

/// Reads a whole text as one decimal number ("195.0879", "1e3", " 42 "): blanks around it are
/// allowed, nothing else. "195,0879" is an error that suggests "195.0879"; "inf", "nan", hex
/// and a number beyond the double range are errors. Never throws.
StrictNumber ParseStrictNumber(std::string_view text);

/// The same for a whole number within the 32-bit range ("2", "-1").
struct StrictInteger {
  std::optional<int> value;
  std::string error;
};
StrictInteger ParseStrictInteger(std::string_view text);

}  // namespace formivex
