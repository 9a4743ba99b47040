#pragma once

#include <string>
#include <string_view>

namespace formivex {

/// How a JSON string literal writes control characters (below U+0020). Both escape the quote
/// and the backslash, write each byte that is not part of well-formed UTF-8 as "\ufffd" (so the
/// output is always valid JSON) and keep every other byte as it is.
enum class JsonControls {
  Short,    ///< "\n", "\r", "\t" as those two-character escapes, the rest as "\u00XX"
  Unicode,  ///< every control character as "\u00XX"
};

/// Appends `text` to `out` as a JSON string literal, quotes included.
void AppendJsonString(std::string& out, std::string_view text, JsonControls controls);

/// `text` as a JSON string literal: "\"a\\\"b\"" for a"b.
std::string JsonString(std::string_view text, JsonControls controls);

}  // namespace formivex
