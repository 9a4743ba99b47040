#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>

#include "text/TextNumber.h"

namespace formivex {
namespace {

TEST(TextNumber, IntegerReadsLikeAtoi) {
  struct Case {
    const char* text;
    std::int32_t value;
    bool whole;
  } cases[] = {
      {"5", 5, true},
      {"5x", 5, false},
      {"x5", 0, false},
      {"", 0, false},
      {"3.7", 3, false},
      {"  -12", -12, true},
      {"+7", 7, true},
      {"-", 0, false},
      {"\t\n 42 ", 42, false},
      {"2147483647", 2147483647, true},
      {"2147483648", 2147483647, true},
      {"-2147483648", INT32_MIN, true},
      {"-99999999999999999999", INT32_MIN, true},
      {"0x1F", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto n = ParseIntegerText(c.text);
    EXPECT_EQ(n.value, c.value);
    EXPECT_EQ(n.whole, c.whole);
  }
}

TEST(TextNumber, RealReadsDecimalNotationOnly) {
  struct Case {
    const char* text;
    const char* value;  // printed with %.17g
    bool whole;
  } cases[] = {
      {"138.0552", "138.0552", true},
      {"138,0552", "138", false},
      {"  -0.5", "-0.5", true},
      {".5", "0.5", true},
      {"5.", "5", true},
      {"1e3", "1000", true},
      {"1E-2x", "0.01", false},
      {"1e", "1", false},
      {"1e+", "1", false},
      {"nan", "0", false},
      {"inf", "0", false},
      {"-infinity", "0", false},
      {"0x10", "0", false},
      {"", "0", false},
      {".", "0", false},
      {"+-1", "0", false},
      {"1e999", "1.7976931348623157e+308", true},
      {"-1e999", "-1.7976931348623157e+308", true},
      {"1e-999", "0", true},
      {"0.000000000000000000000000000000000000000001e-300", "0", true},
      {"12.34.5", "12.34", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto n = ParseRealText(c.text);
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.17g", n.value);
    // %.17g prints 138.0552 as 138.05520000000001; compare with the shortest form.
    char shortest[64];
    std::snprintf(shortest, sizeof shortest, "%.*g", 17, std::stod(c.value));
    EXPECT_STREQ(printed, shortest);
    EXPECT_EQ(n.whole, c.whole);
  }
}

TEST(TextNumber, RealMatchesStrtodOnDecimalTexts) {
  const char* texts[] = {"0.1",      "12.0000000000000001",     "1.0078250321", "78.9183376",
                         "-3.25e-7", "99999999999999999999999", "4.9e-324"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ParseReal(t), std::strtod(t, nullptr));
  }
}

}  // namespace
}  // namespace formivex
