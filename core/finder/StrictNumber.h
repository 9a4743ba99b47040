#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace formivex {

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
