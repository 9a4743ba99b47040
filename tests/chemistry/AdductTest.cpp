/*
 * Checks how ion-type notation such as [M+H]+ is read and how it turns a neutral mass into an
 * ion's mass and m/z. Table rows go through ParseAdduct with the shipped catalogue, and the result
 * is compared field by field, or by its error text when the input is faulty. The last test passes
 * parsed adducts on to IonMz, IonMass and IonFormula, so it relies on the reading that the earlier
 * tests pin down.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "chemistry/Adduct.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

// Masses are compared as text rounded to five decimals, so floating-point noise below that does
// not fail a test.
std::string Fixed5(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5f", value);
  return text;
}

// Both results are dereferenced unchecked, so the formula must parse and its elements must be in
// the catalogue.
double Mass(std::string_view formula) {
  return *MonoisotopicMass(*ParseFormula(formula).formula, Shipped());
}

// The change is the net sum of all groups in Hill order. [M+2ACN+2H]2+ adds two C2H3N and two H,
// giving C4H8N2; [M+FA-H]- adds CH2O2 and takes one H, giving the same CHO2 as [M+HCOO]-. In the
// last row the bracket closing [13] must not end the adduct.
TEST(Adduct, ReadsTheGeneralNotation) {
  const struct {
    const char* text;
    int multiplier;
    const char* change;
    int charge;
  } cases[] = {
      {"[M+H]+", 1, "H", 1},
      {"[M+Na]+", 1, "Na", 1},
      {"[M+K]+", 1, "K", 1},
      {"[M+NH4]+", 1, "H4N", 1},
      {"[M-H]-", 1, "H-1", -1},
      {"[M+Cl]-", 1, "Cl", -1},
      {"[M+HCOO]-", 1, "CHO2", -1},
      {"[M+CH3COO]-", 1, "C2H3O2", -1},
      {"[M+2H]2+", 1, "H2", 2},
      {"[M+H+Na]2+", 1, "HNa", 2},
      {"[M+3H]3+", 1, "H3", 3},
      {"[2M+H]+", 2, "H", 1},
      {"[M-H2O+H]+", 1, "H-1O-1", 1},
      {"[M]+", 1, "", 1},
      {"[M]-", 1, "", -1},
      {"[M]", 1, "", 0},
      {"[M+ACN+H]+", 1, "C2H4N", 1},
      {"[M+FA-H]-", 1, "CHO2", -1},
      {"[M+MeOH+H]+", 1, "CH5O", 1},
      {"[M+DMSO+H]+", 1, "C2H7OS", 1},
      {"[M+TFA-H]-", 1, "C2F3O2", -1},
      {"[M+2ACN+2H]2+", 1, "C4H8N2", 2},
      {"[M+[13]CH3]+", 1, "H3[13]C", 1},
  };
  for (const auto& c : cases) {
    const ParsedAdduct parsed = ParseAdduct(c.text, Shipped());
    // The lines below dereference the adduct, so a row that fails to parse has to end the test
    // here.
    ASSERT_TRUE(parsed.adduct) << c.text << ": " << parsed.error;
    EXPECT_EQ(parsed.adduct->text, c.text);
    EXPECT_EQ(parsed.adduct->multiplier, c.multiplier) << c.text;
    EXPECT_EQ(parsed.adduct->change.hillText(), c.change) << c.text;
    EXPECT_EQ(parsed.adduct->charge, c.charge) << c.text;
  }
}

// The electron state: an [M]+ carries its own charge and is judged as M - H, a radical is not.
TEST(Adduct, RadicalMarksAndTheJudgedNeutral) {
  // Without a radical mark, a bare [M] shifts by minus its charge: [M]2+ gives -2 and [M]- gives
  // 1. A mark, written as a dot or a UTF-8 bullet, or an added or removed group brings the shift
  // to 0.
  const struct {
    const char* text;
    bool radical;
    int shift;
  } cases[] = {
      {"[M]+", false, -1},  {"[M]-", false, 1},    {"[M]2+", false, -2},
      {"[M]+.", true, 0},   {"[M]-.", true, 0},    {"[M]+\xE2\x80\xA2", true, 0},
      {"[M+H]+", false, 0}, {"[M+Na]+", false, 0}, {"[M-H]-", false, 0},
      {"[M]", false, 0},    {"[M+H]+.", true, 0},
  };
  for (const auto& c : cases) {
    const ParsedAdduct parsed = ParseAdduct(c.text, Shipped());
    ASSERT_TRUE(parsed.adduct) << c.text << ": " << parsed.error;
    EXPECT_EQ(parsed.adduct->radical, c.radical) << c.text;
    EXPECT_EQ(parsed.adduct->judgedHydrogenShift(), c.shift) << c.text;
  }
  // A radical mark is accepted only after a charge, and only once.
  EXPECT_FALSE(ParseAdduct("[M].", Shipped()).adduct);
  EXPECT_FALSE(ParseAdduct("[M]+..", Shipped()).adduct);
}

TEST(Adduct, FaultsNameTheirPosition) {
  // Positions count from 1 and may lie one past the end: "[M+H" has four characters and its
  // missing bracket is reported at 5. A number out of range is reported where it starts, so 100 in
  // "[M+H]100+" is at 6, not at the sign.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"M+H", "at position 1: expected '[' as in [M+H]+"},
      {"[X+H]+", "at position 2: expected 'M'"},
      {"[M+Xx]+", "at position 4: unknown element \"Xx\""},
      {"[M+H2Xx]+", "at position 6: unknown element \"Xx\""},
      {"[M+]+", "at position 4: expected a formula after the sign"},
      {"[M+H", "at position 5: missing ']'"},
      {"[M+H]2", "at position 7: expected the charge sign '+' or '-'"},
      {"[M+H]+x", "at position 7: unexpected text after the charge"},
      {"[0M+H]+", "at position 2: the number of molecules must be 1 to 999"},
      {"[M+H]100+", "at position 6: the charge must be 1 to 99"},
      {"[M+0H]+", "at position 4: a group count must be 1 to 999"},
      {"", "at position 1: expected '[' as in [M+H]+"},
  };
  for (const auto& c : cases) {
    const ParsedAdduct parsed = ParseAdduct(c.text, Shipped());
    EXPECT_FALSE(parsed.adduct) << c.text;
    EXPECT_EQ(parsed.error, "adduct \"" + std::string(c.text) + "\" " + c.error) << c.text;
  }
}

TEST(Adduct, IonMassAndMz) {
  const double caffeine = Mass("C8H10N4O2");
  auto adduct = [](const char* text) { return *ParseAdduct(text, Shipped()).adduct; };
  // m/z = (n·M + groups − z·mₑ) / |z|, mₑ = 0.000548579909 u.
  EXPECT_EQ(Fixed5(IonMz(adduct("[M+H]+"), caffeine)), "195.08765");
  // With charge 0 there is nothing to divide by, and the neutral mass comes back unchanged.
  EXPECT_EQ(Fixed5(IonMz(adduct("[M]"), caffeine)), "194.08038");
  EXPECT_EQ(Fixed5(IonMz(adduct("[M]+"), caffeine)), Fixed5(caffeine - 0.000548579909));
  // A negative charge adds electron mass, hence the plus sign here.
  EXPECT_EQ(Fixed5(IonMz(adduct("[M-H]-"), caffeine)),
            Fixed5(caffeine - Mass("H") + 0.000548579909));
  // Worked through: (194.08038 + 2.01565 - 0.00110) / 2 is about 98.0475.
  EXPECT_EQ(Fixed5(IonMz(adduct("[M+2H]2+"), caffeine)),
            Fixed5((caffeine + 2 * Mass("H") - 2 * 0.000548579909) / 2));
  EXPECT_EQ(Fixed5(IonMz(adduct("[2M+Na]+"), caffeine)),
            Fixed5(2 * caffeine + Mass("Na") - 0.000548579909));
  // The ion mass has the same numerator as the m/z but is not divided by the charge.
  EXPECT_EQ(Fixed5(IonMass(adduct("[M+2H]2+"), caffeine)),
            Fixed5(caffeine + 2 * Mass("H") - 2 * 0.000548579909));
  // The ion formula holds n·M plus the change.
  const Formula ion = IonFormula(adduct("[2M-H2O+H]+"), *ParseFormula("C8H10N4O2").formula);
  // Twice C8H10N4O2 is C16H20N8O4; taking H2O and adding H leaves H 20 - 2 + 1 = 19 and O 3.
  EXPECT_EQ(ion.hillText(), "C16H19N8O3");
  // CCl4 has no hydrogen to lose. IonFormula still returns a formula, with H at -1, so a caller
  // must test for negative counts itself.
  EXPECT_TRUE(IonFormula(adduct("[M-H]-"), *ParseFormula("CCl4").formula).hasNegativeCount());
}

}  // namespace
}  // namespace formivex
