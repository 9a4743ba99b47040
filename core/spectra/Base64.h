#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formivex {

/// Decodes standard base64 (RFC 4648 section 4: A-Z a-z 0-9 + /, "=" padding) into `bytes`
/// (replaced). Blanks and line ends between characters are allowed, as XML writers wrap the
/// text. Gives "" on success, else what is wrong ("a character \"*\" that is not base64 at
/// position 12", "the text ends inside a group of four"); `bytes` is then empty. Strict on
/// purpose: a damaged block must not decode to other numbers.
std::string DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);

/// The base64 text of `bytes`, padded, without line ends: for tests and writers.
std::string EncodeBase64(const std::uint8_t* bytes, std::size_t size);

}  // namespace formivex
