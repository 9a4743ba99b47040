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

// Appends at most `most` characters of `text` escaped; true when the text was cut.
bool AppendShown(std::string& out, std::string_view text, std::size_t most) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A UTF-8 continuation byte belongs to the character before it.
    const bool continuation = (c & 0xC0) == 0x80;
    if (!continuation && characters++ == most) return true;
    AppendEscaped(out, c);
  }
  return false;
}

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

std::string SizeOf(std::string_view text) { return " (" + std::to_string(text.size()) + " bytes)"; }

}  // namespace

std::string QuotedField(std::string_view field, std::size_t most) {
  std::string out = "\"";
  const bool cut = AppendShown(out, field, most);
  if (cut) out += kEllipsis;
  out += '"';
  if (cut) out += SizeOf(field);
  return out;
}

std::string ShownText(std::string_view text, std::size_t most) {
  std::string out;
  if (AppendShown(out, text, most)) {
    out += kEllipsis;
    out += SizeOf(text);
  }
  return out;
}

std::string EscapedControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) AppendEscaped(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace formivex
