#include "report/JsonString.h"

namespace formivex {

void AppendJsonString(std::string& out, std::string_view text, JsonControls controls) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20) {
      out += ch;
    } else if (controls == JsonControls::Short && (c == '\n' || c == '\r' || c == '\t')) {
      out += '\\';
      out += c == '\n' ? 'n' : c == '\r' ? 'r' : 't';
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  out += '"';
}

std::string JsonString(std::string_view text, JsonControls controls) {
  std::string out;
  AppendJsonString(out, text, controls);
  return out;
}

}  // namespace formivex
