// The one quoting of outside text in messages: control bytes escaped, long texts cut with their
// size, UTF-8 characters never split.
#include <gtest/gtest.h>

#include "text/QuotedField.h"

namespace formivex {
namespace {

TEST(QuotedField, EscapesControlBytesAndCutsLongTextsWithTheirSize) {
  const std::string megabyte(1048576, 'a');
  const struct {
    const char* name;
    std::string text;
    std::size_t most;
    std::string quoted;
    std::string shown;
  } cases[] = {
      {"plain", "caffeine", 80, "\"caffeine\"", "caffeine"},
      {"control bytes", std::string("a\x1b[31m\x07\0b\x7f", 10), 80,
       "\"a\\x1b[31m\\x07\\x00b\\x7f\"", "a\\x1b[31m\\x07\\x00b\\x7f"},
      {"exactly the limit", std::string(80, 'x'), 80, "\"" + std::string(80, 'x') + "\"",
       std::string(80, 'x')},
      {"a megabyte", megabyte, 3, "\"aaa\xE2\x80\xA6\" (1048576 bytes)",
       "aaa\xE2\x80\xA6 (1048576 bytes)"},
      {"UTF-8 kept whole", "\xC3\xA9\xC3\xA9\xC3\xA9", 2,
       "\"\xC3\xA9\xC3\xA9\xE2\x80\xA6\" (6 bytes)", "\xC3\xA9\xC3\xA9\xE2\x80\xA6 (6 bytes)"},
      {"empty", "", 80, "\"\"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuotedField(c.text, c.most), c.quoted);
    EXPECT_EQ(ShownText(c.text, c.most), c.shown);
  }
}

}  // namespace
}  // namespace formivex
