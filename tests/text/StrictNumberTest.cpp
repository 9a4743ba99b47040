// The one grammar of strict numbers, and the messages of ParseStrictNumber.
#include <gtest/gtest.h>

#include <cfloat>

#include "text/StrictNumber.h"

namespace formivex {
namespace {

TEST(StrictNumber, ReadsWholeTextsOnly) {
  const struct {
    const char* text;
    bool ok;
    double value;
    const char* error;
  } cases[] = {
      {"195.0879", true, 195.0879, ""},
      {" 42 ", true, 42, ""},
      {"1e3", true, 1000, ""},
      {"-0.5", true, -0.5, ""},
      {"195,0879", false, 0, "\"195,0879\" is not a number; use a decimal point: 195.0879"},
      {"195.0879x", false, 0, "\"195.0879x\" is not a number"},
      {"", false, 0, "a number is missing"},
      {"inf", false, 0, "\"inf\" is not a number"},
      {"nan", false, 0, "\"nan\" is not a number"},
      {"0x10", false, 0, "\"0x10\" is not a number"},
      {"1e999", false, 0, "\"1e999\" is too large"},
      {"1,2,3", false, 0, "\"1,2,3\" is not a number"},
  };
  for (const auto& c : cases) {
    const StrictNumber n = ParseStrictNumber(c.text);
    EXPECT_EQ(n.value.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(*n.value, c.value) << c.text;
    }
    EXPECT_EQ(n.error, c.error) << c.text;
  }
  EXPECT_EQ(ParseStrictInteger("2").value, 2);
  EXPECT_EQ(ParseStrictInteger("-1").value, -1);
  EXPECT_FALSE(ParseStrictInteger("1.5").value);
  EXPECT_FALSE(ParseStrictInteger("99999999999").value);
}

// Every strict reader (options, peak lists, the catalogue, --resolution, --coverage) reads a
// field by this one grammar.
TEST(ReadDecimalField, OneGrammarForEveryStrictNumber) {
  using enum DecimalFault;
  const struct {
    const char* field;
    DecimalFault fault;
    double value;
  } cases[] = {
      {"195.0879", None, 195.0879},
      {"+2.5", None, 2.5},
      {"-.5", None, -0.5},
      {"1.", None, 1.0},
      {"1E-3", None, 0.001},
      {"1e999", TooLarge, DBL_MAX},
      {"-1e999", TooLarge, -DBL_MAX},
      {"1e-999", TooSmall, 0.0},
      {"", NotNumber, 0},
      {" 1", NotNumber, 0},
      {"1 ", NotNumber, 0},
      {"1e", NotNumber, 0},
      {".", NotNumber, 0},
      {"+", NotNumber, 0},
      {"inf", NotNumber, 0},
      {"nan", NotNumber, 0},
      {"0x1p3", NotNumber, 0},
      {"195,0879", NotNumber, 0},
      {"++1", NotNumber, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const DecimalField read = ReadDecimalField(c.field);
    EXPECT_EQ(read.fault, c.fault);
    if (c.fault != NotNumber) EXPECT_DOUBLE_EQ(read.value, c.value);
  }
}

}  // namespace
}  // namespace formivex
