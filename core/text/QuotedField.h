#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formivex {

/// Characters of a field a message quotes at most.
inline constexpr std::size_t kQuotedFieldLength = 80;
/// Characters of a formula, adduct or element box quoted at most by a message that names a
/// position in it ("at position 135"): such a text is typed, and shown whole up to this.
inline constexpr std::size_t kQuotedPositionedLength = 200;

/// `field` in double quotes for a one-line message: at most `most` characters (a multi-byte
/// UTF-8 character is never cut); control bytes (below 0x20 and 0x7F) written as \xHH, so that
/// ESC, BEL or NUL never reach a terminal: "\"a\\x1b[31m\"". A longer field is cut with "…"
/// and its size: "\"abc…\" (1048576 bytes)". The one quoting of outside text in every message
/// of the readers, the command line and the windows.
std::string QuotedField(std::string_view field, std::size_t most = kQuotedFieldLength);

/// `text` as QuotedField shows it, without the quotes: for a reason another program gave, which
/// a message repeats after a colon ("No space left on device", "abc… (65536 bytes)").
std::string ShownText(std::string_view text, std::size_t most = kQuotedFieldLength);

/// `text` with its control bytes written as \xHH, whole (for paths and other names).
std::string EscapedControls(std::string_view text);

}  // namespace formivex
