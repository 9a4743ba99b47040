// find --why through the real tool: each reason a formula is not listed, with its figure and
// what to change, the most decisive first; where a listed formula stands; bad input.
#include <vector>

#include "tests/cli/ToolRun.h"

namespace formivex::test {
namespace {

using FindWhyTest = ToolRun;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Caffeine, C8H10N4O2: [M+H]+ at m/z 195.08765, RDB 6.0; in the default box at m/z 195.0877
// it ranks first by score, C8H18OS2 second.
struct WhyCase {
  const char* reason;
  const char* arguments;
  std::vector<std::string> lines;  ///< the whole answer, in order
};

const WhyCase kCases[] = {
    {"outside the m/z window",
     "--mz 195.0900 --why C8H10N4O2",
     {"C8H10N4O2 [M+H]+: not listed: m/z error 12.0 ppm, 2.35 mDa (ion m/z 195.08765, window "
      "±5 ppm); widen --ppm to at least 12.1 or --mda to at least 2.35"}},
    {"outside an mDa window, far from the ion under another adduct",
     "--mz 195.0900 --mda 1 --adduct '[M+H]+' --adduct '[M+Na]+' --why C8H10N4O2",
     {"C8H10N4O2 [M+H]+: not listed: m/z error 12.0 ppm, 2.35 mDa (ion m/z 195.08765, window "
      "±1 mDa); widen --ppm to at least 12.1 or --mda to at least 2.35",
      "C8H10N4O2 [M+Na]+: not listed: m/z error -101256.0 ppm, -21979.60 mDa (ion m/z "
      "217.06960, window ±1 mDa); its ion lies far from this m/z: check the formula, --adduct "
      "and --mz"}},
    {"an element not in the box",
     "--mz 195.0877 --elements 'C0-20 H0-40 N0-5' --why C8H10N4O2",
     {"C8H10N4O2: not listed: O is not in --elements; add O0-2"}},
    {"a count beyond its range",
     "--mz 195.0877 --elements 'C0-20 H0-40 N0-3 O0-5' --why C8H10N4O2",
     {"C8H10N4O2: not listed: N4 outside N0-3 of --elements; widen it to N0-4"}},
    {"RDB outside the range",
     "--mz 195.0877 --rdb 7: --why C8H10N4O2",
     {"C8H10N4O2 [M+H]+: not listed: RDB 6.0 outside --rdb 7:; widen --rdb to 6:"}},
    {"parity",
     "--mz 195.0877 --parity odd --why C8H10N4O2",
     {"C8H10N4O2 [M+H]+: not listed: RDB 6.0 is whole, --parity odd asks for half-integer; give "
      "--parity any"}},
    {"failing rules asked for, passing ones not named",
     "--mz 17.0386 --rules nitrogen,hc,golden --why CH4",
     {"CH4 [M+H]+: not listed: fails the hc rule (H/C 4.00, common range 0.2-3.1) asked for with "
      "--rules; leave hc out of --rules",
      "CH4 [M+H]+: not listed: fails the golden rule (its parts hc fail) asked for with --rules; "
      "leave golden out of --rules"}},
    {"a rule judged on M-H for an ion that carries its own charge",
     "--mz 85.0886 --adduct '[M]+' --rules lewis --why C5H11N",
     {"C5H11N [M]+: not listed: fails the lewis rule for M-H (valence sum 33, 16 atoms, largest "
      "valence 4; RDB 1.5) asked for with --rules; leave lewis out of --rules"}},
    {"an adduct that would need a negative count, before the window",
     "--mz 145.1 --adduct '[M-H2O+H]+' --why C8H10N4",
     {"C8H10N4 [M-H2O+H]+: not listed: the adduct takes away O1 and M holds O0: the ion would "
      "hold O-1; choose another --adduct",
      "C8H10N4 [M-H2O+H]+: not listed: m/z error 87.8 ppm, 12.74 mDa (ion m/z 145.08726, window "
      "±5 ppm); widen --ppm to at least 87.9 or --mda to at least 12.75"}},
    {"cut by --limit",
     "--mz 195.0877 --limit 1 --why C8H18OS2",
     {"C8H18OS2 [M+H]+: not listed: rank 2 of 4 by score, beyond --limit 1; raise --limit to at "
      "least 2"}},
    {"listed first",
     "--mz 195.0877 --why C8H10N4O2",
     {"C8H10N4O2 [M+H]+: listed: rank 1 of 4 by score, score -1.668, share 94.8 %"}},
    {"listed below another, with the score difference",
     "--mz 195.0877 --why C8H18OS2",
     {"C8H18OS2 [M+H]+: listed: rank 2 of 4 by score, score -4.275, share 5.2 %",
      "C8H18OS2 [M+H]+: outranked by C8H10N4O2 (rank 1, score -1.668, +2.608)"}},
    {"the formula's own reasons first, then the adduct's",
     "--mz 195.0900 --elements 'C0-20 H0-40 N0-3' --why C8H10N4O2",
     {"C8H10N4O2: not listed: O is not in --elements; add O0-2",
      "C8H10N4O2: not listed: N4 outside N0-3 of --elements; widen it to N0-4",
      "C8H10N4O2 [M+H]+: not listed: m/z error 12.0 ppm, 2.35 mDa (ion m/z 195.08765, window "
      "±5 ppm); widen --ppm to at least 12.1 or --mda to at least 2.35"}},
};

TEST_F(FindWhyTest, SaysEachReasonWithItsFigureAndWhatToChange) {
  for (const WhyCase& c : kCases) {
    SCOPED_TRACE(c.reason);
    const Outcome r = Tool("", std::string("find ") + c.arguments);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out), c.lines) << r.out;
  }
}

TEST_F(FindWhyTest, TheAdvicedSettingListsTheFormula) {
  // Widening as told lists it: the answer's figures are the search's own.
  const Outcome before = Tool("", "find --mz 195.0900 --format csv");
  EXPECT_EQ(before.out.find("C8H10N4O2"), std::string::npos) << before.out;
  const Outcome after = Tool("", "find --mz 195.0900 --ppm 12.1 --why C8H10N4O2");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.out.rfind("C8H10N4O2 [M+H]+: listed: rank ", 0), 0u) << after.out;
}

TEST_F(FindWhyTest, BadInputIsRefusedWithTheReason) {
  const std::string peaks = File("peaks.txt", "195.0877\n");
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--mz 195.0877 --why Xx2", "--why \"Xx2\" at position 1: unknown element \"Xx\""},
      {"--mz 195.0877 --why 'C8H10N4O2)'", "--why \"C8H10N4O2)\" at position 10"},
      {"--mz 195.0877 --why C0", "--why \"C0\": no atoms"},
      {"--peaks '" + peaks + "' --why C8H10N4O2", "--why answers one query"},
      {"--mz 195.0877 203.0526 --why C8H10N4O2", "--why answers one query"},
      {"--input '" + peaks + "' --why C8H10N4O2", "--why answers one query"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome r = Tool("", "find " + c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace formivex::test
