#pragma once

#include <string_view>

namespace formivex {

/// `text` without the blanks, tabs and line ends around it (a field of a line, a header name).
std::string_view TrimBlanks(std::string_view text);

}  // namespace formivex
