#include <gtest/gtest.h>

#include "report/ResultListing.h"

namespace formivex {
namespace {

TEST(ResultListing, HeadingTabSeparatedRowsAndCrLf) {
  struct Case {
    const char* name;
    std::vector<std::array<std::string, 4>> rows;
    std::string expected;
  };
  const std::string heading = "Formula\tRDB\tCalc Mass\tDeviation mmu\r\n";
  const std::vector<Case> cases = {
      {"no rows", {}, heading},
      {"no matches", {{"No matches", "", "", ""}}, heading + "No matches\t\t\t\r\n"},
      {"two rows in the order given",
       {{"C7H8NO2", "4.5", "138.055504", "-0.304"}, {"C2H8N3O4", "0.5", "138.051481", "3.719"}},
       heading + "C7H8NO2\t4.5\t138.055504\t-0.304\r\nC2H8N3O4\t0.5\t138.051481\t3.719\r\n"},
      {"separators inside a text never split a row",
       {{"C\tH\r\nX", "1\n", "2", "3"}},
       heading + "C H  X\t1 \t2\t3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResultListingText(c.rows), c.expected);
  }
}

}  // namespace
}  // namespace formivex
