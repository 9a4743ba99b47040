#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formivex {

/// Characters of a field a message quotes at most.
inline constexpr std::size_t kQuotedFieldLength = 80;

/// `field` in double quotes for a one-line message: at most `most` characters (a multi-byte
/// UTF-8 character is never cut), then "..." when there was more; control bytes (below 0x20 and
/// 0x7F) written as \xHH, so that ESC, BEL or NUL never reach a terminal: "\"a\\x1b[31m\"".
std::string QuotedField(std::string_view field, std::size_t most = kQuotedFieldLength);

/// `text` with its control bytes written as \xHH, whole (for paths and other names).
std::string EscapedControls(std::string_view text);

}  // namespace formivex
