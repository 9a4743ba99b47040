// The one rule for numbers written with fixed decimals and as the shortest text that reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "text/NumberText.h"

namespace formivex {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
  double value;
  int decimals;
  const char* dropped;  // find, the Finder, isotope patterns
  const char* kept;     // the calculator: printf's "%.*f"
};

TEST(FixedText, OneRuleForZeroAndNotFiniteValues) {
  const FixedCase cases[] = {
      {195.08767, 4, "195.0877", "195.0877"},
      {-0.0001, 2, "0.00", "-0.00"},
      {-0.0, 1, "0.0", "-0.0"},
      {-0.005, 2, "-0.01", "-0.01"},  // -0.005 is a hair beyond in binary
      {0.125, 2, "0.12", "0.12"},     // ties to even, as printf
      {-1e-300, 0, "0", "-0"},
      {kInf, 3, "inf", "inf"},
      {-kInf, 3, "-inf", "-inf"},
      {kNan, 3, "nan", "nan"},
      {-kNan, 3, "-nan", "-nan"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.kept);
    EXPECT_EQ(FixedText(c.value, c.decimals, ZeroSign::Dropped), c.dropped);
    EXPECT_EQ(FixedText(c.value, c.decimals, ZeroSign::Kept), c.kept);
    char printed[64];
    if (std::isfinite(c.value)) {
      std::snprintf(printed, sizeof printed, "%.*f", c.decimals, c.value);
      EXPECT_EQ(FixedText(c.value, c.decimals, ZeroSign::Kept), printed);
    }
  }
}

TEST(FixedText, TheLargestDoubleIsWrittenWhole) {
  const std::string text = FixedText(-std::numeric_limits<double>::max(), 6, ZeroSign::Dropped);
  EXPECT_EQ(text.size(), 1u + 309u + 1u + 6u);
  EXPECT_TRUE(text.starts_with("-17976931348623157"));
  EXPECT_TRUE(text.ends_with(".000000"));
}

TEST(ShortestText, WritesTheShortestTextThatReadsBackExactly) {
  const std::pair<double, const char*> cases[] = {
      {195.0877, "195.0877"},
      {4674217.0, "4674217"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e-7, "1e-07"},
      {0, "0"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {-kInf, "-inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ShortestText(value), text);
}

}  // namespace
}  // namespace formivex
