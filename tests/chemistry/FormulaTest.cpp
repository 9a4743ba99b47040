/*
 * Checks formula parsing, Hill-order output, arithmetic on counts, ion text and monoisotopic mass.
 * Most tests parse a text and compare what is written back, so reading and writing are checked
 * together; passing the catalogue to ParseFormula adds the check that each element is known.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "chemistry/Formula.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

// ASSERT_TRUE cannot be used in a function that returns a value, so a failed parse is recorded and
// an empty text returned, which lets the remaining rows run.
std::string Hill(std::string_view text) {
  const ParsedFormula parsed = ParseFormula(text, &Shipped());
  EXPECT_TRUE(parsed.formula) << text << ": " << parsed.message();
  return parsed.formula ? parsed.formula->hillText() : "";
}

TEST(Formula, ReadsAndWritesHillOrder) {
  const struct {
    const char* text;
    const char* hill;
  } cases[] = {
      {"C8H10N4O2", "C8H10N4O2"},
      {"O2N4H10C8", "C8H10N4O2"},
      {"CH3COO", "C2H3O2"},  // repeated symbols add up
      {"H2O", "H2O"},        // without carbon: byte order, H among the rest
      {"NaCl", "ClNa"},
      {"ClH", "ClH"},
      {"[13]C2H6", "H6[13]C2"},  // no plain C: byte order, isotopes after plain symbols
      {"C6[13]C2H10", "C6H10[13]C2"},
      {"D2O", "D2O"},
      {"CHBrClF", "CHBrClF"},
      {"C1H1", "CH"},
      {"C0H4", "H4"},  // a count of 0 leaves the symbol out
      {"Co", "Co"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hill(c.text), c.hill) << c.text;
}

// Positions count from 1. An incomplete bracket is reported at its opening, a count too large at
// its first digit, and a missing symbol after "[13]" at 5, one past the end.
TEST(Formula, FaultsNameTheirPosition) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "at position 1: empty formula"},
      {"C8H10x", "at position 6: unexpected character 'x'; expected an element symbol"},
      {"C8Xx2", "at position 3: unknown element \"Xx\""},
      {"CO 2", "at position 3: unexpected character ' '; expected an element symbol"},
      {"[13C", "at position 1: expected a mass number in brackets, as in [13]C"},
      {"[13]", "at position 5: expected an element symbol"},
      {"C99999999999", "at position 2: count too large"},
      {"2H", "at position 1: unexpected character '2'; expected an element symbol"},
  };
  for (const auto& c : cases) {
    const ParsedFormula parsed = ParseFormula(c.text, &Shipped());
    EXPECT_FALSE(parsed.formula) << c.text;
    EXPECT_EQ(parsed.message(), c.message) << c.text;
  }
  // Without a catalogue only the syntax is checked.
  EXPECT_TRUE(ParseFormula("Xx2").formula);
}

TEST(Formula, ArithmeticAndNegativeCounts) {
  Formula water = *ParseFormula("H2O").formula;
  Formula f = *ParseFormula("C2H5OH").formula;
  // C2H5OH is held as C2H6O. Taking H2O once brings O to 0, which drops it; taking it again leaves
  // H 2 and O -1, and the negative count is kept and written out.
  f -= water;
  EXPECT_EQ(f.hillText(), "C2H4");
  EXPECT_FALSE(f.hasNegativeCount());
  f -= water;
  EXPECT_TRUE(f.hasNegativeCount());
  EXPECT_EQ(f.hillText(), "C2H2O-1");
  EXPECT_EQ(water.times(3).hillText(), "H6O3");
  EXPECT_TRUE(water.times(0).empty());
  // A symbol that is not in the formula reads as 0 rather than as an error.
  EXPECT_EQ(f.count("N"), 0);
}

TEST(Formula, FromCountsSortsAndMerges) {
  // The two H entries merge to 10 and S with 0 disappears. Equality with a parsed formula depends
  // on this sorting and merging.
  const Formula f =
      Formula::FromCounts({{"O", 2}, {"C", 8}, {"H", 4}, {"N", 4}, {"H", 6}, {"S", 0}});
  EXPECT_EQ(f.hillText(), "C8H10N4O2");
  EXPECT_EQ(f, *ParseFormula("C8H10N4O2").formula);
  // Counts that cancel out are dropped too, so no entry with 0 remains.
  EXPECT_TRUE(Formula::FromCounts({{"H", 2}, {"H", -2}}).empty());
  const Formula::Counts expected = {{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}};
  EXPECT_EQ(f.counts(), expected);
}

TEST(Formula, IonTextCarriesTheCharge) {
  const Formula caffeineH = *ParseFormula("C8H11N4O2").formula;
  EXPECT_EQ(IonText(caffeineH, 1), "C8H11N4O2+");
  EXPECT_EQ(IonText(caffeineH, -1), "C8H11N4O2-");
  EXPECT_EQ(IonText(caffeineH, 0), "C8H11N4O2");
  // Beyond a single charge the formula is bracketed; without that, the 2 of 2+ would run into the
  // count before it and read as O22.
  EXPECT_EQ(IonText(caffeineH, 2), "[C8H11N4O2]2+");
  EXPECT_EQ(IonText(caffeineH, -3), "[C8H11N4O2]3-");
}

TEST(Formula, MonoisotopicMassFromTheCatalogue) {
  char text[32];
  const auto caffeine = MonoisotopicMass(*ParseFormula("C8H10N4O2").formula, Shipped());
  ASSERT_TRUE(caffeine);
  std::snprintf(text, sizeof text, "%.5f", *caffeine);
  EXPECT_STREQ(text, "194.08038");
  // Without a catalogue "Xx" parses, so the unknown element only shows here, as an empty result
  // instead of a mass.
  EXPECT_FALSE(MonoisotopicMass(*ParseFormula("Xx").formula, Shipped()));
}

}  // namespace
}  // namespace formivex
