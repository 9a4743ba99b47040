#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace formivex::test {

/// FNV-1a over every row text, to compare long outputs with stored ones.
template <typename Rows>
std::string Digest(const Rows& rows) {
  std::uint64_t h = 1469598103934665603ull;
  for (const auto& row : rows) {
    for (const auto& text : row) {
      for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
      h = (h ^ 0x1f) * 1099511628211ull;
    }
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

}  // namespace formivex::test
