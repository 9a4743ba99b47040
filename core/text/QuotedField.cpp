#include "text/QuotedField.h"

namespace formivex {
namespace {

void AppendEscaped(std::string& out, unsigned char c) {
  if (c < 0x20 || c == 0x7F) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  } else {
    out += static_cast<char>(c);
  }
}

}  // namespace

std::string QuotedField(std::string_view field, std::size_t most) {
  std::string out = "\"";
  std::size_t characters = 0;
  std::size_t i = 0;
  for (; i < field.size(); ++i) {
    const auto c = static_cast<unsigned char>(field[i]);
    // A UTF-8 continuation byte belongs to the character before it.
    const bool continuation = (c & 0xC0) == 0x80;
    if (!continuation && characters++ == most) break;
    AppendEscaped(out, c);
  }
  if (i < field.size()) out += "...";
  out += '"';
  return out;
}

std::string EscapedControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) AppendEscaped(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace formivex
