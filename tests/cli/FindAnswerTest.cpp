// Answers of find that were wrong or silent, through the real tool: a spectrum no candidate's
// pattern can be computed for, isotope scores at extreme intensity scales, the bare adduct.
#include "tests/cli/ToolRun.h"

namespace formivex::test {
namespace {

using FindAnswerTest = ToolRun;

TEST_F(FindAnswerTest, ASpectrumNoCandidateCanBeScoredAgainstIsAMessage) {
  // Every candidate (Sn30 ...) has a pattern of more isotopologues than are computed.
  const std::string cluster = File("cluster.txt", "3597.0 100\n3599.0 80\n3601.0 60\n");
  const Outcome r = Tool("", "find --mz 3597 --spectrum '" + cluster +
                                 "' --adduct '[M]' --elements 'Sn0-40 Xe0-40 Hg0-40' --mda 5000");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no candidate of m/z 3597 [M] could be scored"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("isotopologues"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(FindAnswerTest, IsotopeScoresAreTheSameForAnyCommonScaleOfIntensities) {
  // Caffeine [M+H]+ and its first isotope peak, at 10:1.
  const char* const scales[][2] = {
      {"100", "10"}, {"1e308", "1e307"}, {"1.7e308", "1.7e307"}, {"1e-300", "1e-301"}};
  std::string expected;
  for (const auto& [mono, next] : scales) {
    SCOPED_TRACE(mono);
    const std::string cluster =
        File("cluster.txt", std::string("195.0877 ") + mono + "\n196.0911 " + next + "\n");
    const Outcome r = Tool(
        "", "find --spectrum '" + cluster + "' --elements 'C0-20 H0-40 N0-5 O0-5' --format csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("C8H10N4O2"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    if (expected.empty()) expected = r.out;
    EXPECT_EQ(r.out, expected);
  }
}

TEST_F(FindAnswerTest, TheBareAdductIsNeverACandidate) {
  // 1.007276 is a proton: [M+H]+ of an empty M. Only the header is written.
  for (const char* format : {"tsv", "csv"}) {
    SCOPED_TRACE(format);
    const Outcome r = Tool("", std::string("find --mz 1.007276 --format ") + format);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}

}  // namespace
}  // namespace formivex::test
