#pragma once

#include <string>

#include "scoring/WhyNotListed.h"

namespace formivex::cli {

/// A line of `find --why` as the command line says it: the reason's figure and the option to
/// change, named as it is typed ("C8H10N4O2 [M+H]+: not listed: RDB 6.0 outside --rdb 7:;
/// widen --rdb to 6:"). Without the line break.
std::string WhyText(const WhyLine& line);

}  // namespace formivex::cli
