/*
 * Checks the plausibility rules for formulas and the comma-separated lists that select some of
 * them. Each formula is parsed, weighed with the shipped catalogue and judged, and its verdicts
 * are compared one by one; the second test shows how a parsed list admits or refuses such
 * verdicts.
 */
#include <gtest/gtest.h>

#include "chemistry/FormulaRules.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

// The radical row shows the parity test: with valences C 4, H 1, N 3 and O 2, C8H11N4O2 sums to 32
// + 11 + 12 + 4 = 59, while caffeine with one H less gives 58. In this table golden is never true
// beside a failed rule.
TEST(FormulaRules, VerdictsOfKnownFormulas) {
  // Columns in Rule order: nitrogen, senior, lewis, hc, ratios, golden.
  const struct {
    const char* formula;
    // A row with too few values still compiles and the rest become false, so a new rule needs its
    // column added to every row.
    std::array<bool, kRuleCount> verdicts;
  } cases[] = {
      {"C8H10N4O2", {true, true, true, true, true, true}},          // caffeine
      {"C8H11N4O2", {false, false, false, true, true, false}},      // a radical: odd valence sum
      {"C6H12O6", {true, true, true, true, true, true}},            // glucose
      {"C50H71N13O12", {true, true, true, true, true, true}},       // angiotensin II: 13 N, 1045 u
      {"CH4", {true, true, true, false, true, false}},              // H/C 4 is beyond 3.1
      {"H2O", {true, true, true, false, false, false}},             // no carbon
      {"C", {true, false, true, false, true, false}},               // 4 < twice the valence 4
      {"C2H5N3", {true, true, true, true, false, false}},           // N/C 1.5 > 1.3
      {"C20H30N12O22P2S2", {true, true, true, true, true, false}},  // rule 6: N 12 with NOPS
      {"C80H2", {true, true, true, false, true, false}},            // H/C below 0.2
      {"C40H10", {true, true, true, true, true, false}},            // rule 1: C 40 > 39 under 500 u
      {"[13]C2H6", {true, true, true, true, true, true}},           // isotopes count as carbon
      {"C2H3Cl3", {true, true, true, true, false, false}},          // Cl/C 1.5 > 0.8
  };
  for (const auto& c : cases) {
    const Formula formula = *ParseFormula(c.formula).formula;
    // The mass matters to the verdict: C40H10 weighs about 490.08 u, so the carbon limit for under
    // 500 u applies to it.
    const double mass = *MonoisotopicMass(formula, Shipped());
    const RuleVerdicts v = JudgeFormula(formula, Shipped(), mass);
    for (std::size_t r = 0; r < kRuleCount; ++r) {
      EXPECT_EQ(v.passed[r], c.verdicts[r]) << c.formula << " rule " << kRuleNames[r];
    }
  }
}

TEST(FormulaRules, RuleLists) {
  std::string error;
  const auto set = ParseRuleList("nitrogen,hc", error);
  ASSERT_TRUE(set);
  EXPECT_TRUE(set->required[static_cast<std::size_t>(Rule::Nitrogen)]);
  EXPECT_TRUE(set->required[static_cast<std::size_t>(Rule::HydrogenCarbon)]);
  EXPECT_FALSE(set->required[static_cast<std::size_t>(Rule::Golden)]);
  EXPECT_FALSE(set->empty());
  RuleVerdicts v;
  v.passed[static_cast<std::size_t>(Rule::Nitrogen)] = true;
  // One of the two required rules is not enough; rules outside the list, never set here, do not
  // hold the verdicts back.
  EXPECT_FALSE(set->admits(v));
  v.passed[static_cast<std::size_t>(Rule::HydrogenCarbon)] = true;
  EXPECT_TRUE(set->admits(v));
  EXPECT_TRUE(RuleSet{}.empty());
  // One bad name refuses the whole list. Names are case-sensitive, and an empty text or a trailing
  // comma counts as an unknown, empty name.
  for (const char* bad : {"", "nitrogen,", "golden,silver", "Nitrogen"}) {
    EXPECT_FALSE(ParseRuleList(bad, error)) << bad;
    EXPECT_NE(error.find("unknown rule"), std::string::npos);
  }
}

}  // namespace
}  // namespace formivex
