/*
 * Converts between base64 text and raw bytes. The decoder looks each character up in a 256-entry
 * table built at compile time, skips blanks, gathers four 6-bit values into a 24-bit group and
 * writes that out as three bytes; a shorter last group is written after the loop. A fault empties
 * the output and returns a message, so the caller gets no half-decoded bytes. The encoder draws on
 * the same alphabet string as the table, which keeps the two directions in step.
 */
#include "spectra/Base64.h"

#include <array>
#include <cstdio>

namespace formivex {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0-63 for an alphabet character, kBlank for XML white space, kPad for "=", kBad otherwise.
constexpr std::uint8_t kBlank = 64, kPad = 65, kBad = 66;

constexpr std::array<std::uint8_t, 256> MakeTable() {
  std::array<std::uint8_t, 256> table{};
  // Starting from kBad makes the table refuse whatever the lines below do not list.
  for (auto& entry : table) entry = kBad;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  table[' '] = table['\t'] = table['\r'] = table['\n'] = kBlank;
  table['='] = kPad;
  return table;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

std::string Shown(unsigned char c) {
  char text[16];
  // Control bytes and those from 0x7f up are written as hex, so the message stays plain ASCII.
  if (c < 0x20 || c >= 0x7f)
    std::snprintf(text, sizeof text, "\\x%02x", c);
  else
    std::snprintf(text, sizeof text, "%c", c);
  return text;
}

}  // namespace

std::string DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int filled = 0;   // characters of the group so far
  int padding = 0;  // "=" seen; only more "=" and blanks may follow
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::uint8_t value = kTable[c];
    if (value == kBlank) continue;
    // After one "=" an alphabet character is refused too: "QQ=Q" fails at position 4.
    if (value == kBad || (padding && value != kPad)) {
      bytes.clear();
      return "a character \"" + Shown(c) + "\" that is not base64 at position " +
             std::to_string(i + 1);
    }
    if (value == kPad) {
      // "=" only in the last two places of the last group: "xx==" or "xxx=".
      if (filled + padding < 2) {
        bytes.clear();
        return "padding \"=\" too early at position " + std::to_string(i + 1);
      }
      if (++padding + filled > 4) {
        bytes.clear();
        return "too much padding at position " + std::to_string(i + 1);
      }
      continue;
    }
    group = (group << 6) | value;
    if (++filled == 4) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      filled = 0;
    }
  }
  // With padding, the last group must come to four places: "QQ=" has 2 + 1 and is refused.
  if (padding && filled + padding != 4) {
    bytes.clear();
    return "the text ends inside a group of four";
  }
  // Unpadded ends (2 or 3 characters) are read as padded ones; a single one is a fault.
  if (filled == 1) {
    bytes.clear();
    return "the text ends inside a group of four";
  }
  if (filled == 2) {
    // Two characters hold 12 bits, and the top 8 are the byte: "QQ" gives 16 * 64 + 16 = 1040, and
    // 1040 >> 4 is 65.
    bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  } else if (filled == 3) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  return {};
}

std::string EncodeBase64(const std::uint8_t* bytes, std::size_t size) {
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 63];
  }
  if (size - i == 1) {
    const std::uint32_t group = bytes[i] << 16;
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += "==";
  } else if (size - i == 2) {
    const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace formivex
