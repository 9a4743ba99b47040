#include <gtest/gtest.h>

#include "chemistry/Formula.h"
#include "finder/ElementBox.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

TEST(ElementBox, ReadsRangesWithCatalogueSymbols) {
  const struct {
    const char* text;
    const char* normalised;
  } cases[] = {
      {"C0-60 H0-120 N0-10 O0-20 S0-3 Cl0-3 Br0-2", "C0-60 H0-120 N0-10 O0-20 S0-3 Cl0-3 Br0-2"},
      {"  C1-5,H2-4\tNa1 ", "C1-5 H2-4 Na1-1"},
      {"[13]C0-2 D0-3 [81]Br0-1 [15]N0-1", "[13]C0-2 D0-3 [81]Br0-1 [15]N0-1"},
      {"C0-100000", "C0-100000"},
  };
  for (const auto& c : cases) {
    const ParsedElementBox parsed = ParseElementRanges(c.text, Shipped());
    ASSERT_TRUE(parsed.box) << c.text << ": " << parsed.error;
    EXPECT_EQ(ElementRangesText(*parsed.box), c.normalised);
  }
  const ElementBox box = *ParseElementRanges("[81]Br0-1 Cl2-3", Shipped()).box;
  EXPECT_EQ(box.elements[0].element.atomicWeight, 81);
  EXPECT_EQ(box.elements[1].element.valence, 1);
  EXPECT_EQ(box.elements[1].minCount, 2);
}

TEST(ElementBox, FaultsGiveOneLineMessages) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"C0-60 Xx0-2", "at position 7: unknown element \"Xx\""},
      {"C5-2", "at position 2: C: the minimum 5 is larger than the maximum 2"},
      {"C0-5 C0-2", "at position 6: element \"C\" is given twice"},
      {"C", "at position 2: expected a range after C, as in C0-60"},
      {"CHNOPS", "at position 2: expected a range after C, as in C0-60"},
      {"C0-", "at position 4: expected the largest count after '-'"},
      {"C0-5x", "at position 5: unexpected character 'x'"},
      {"C0-200000", "at position 2: counts may be at most 100000"},
      {"0-5", "at position 1: expected an element symbol such as C or [13]C"},
      {"C0-1 H0-1 N0-1 O0-1 P0-1 S0-1 F0-1 Cl0-1 Br0-1 I0-1 Na0-1 K0-1 Si0-1 B0-1 Se0-1 Li0-1 "
       "Mg0-1 Ca0-1 Fe0-1 Cu0-1 Zn0-1 Al0-1 As0-1 Sn0-1 Ag0-1",
       "at position 135: more than 24 elements; the search handles at most 24"},
  };
  for (const auto& c : cases) {
    const ParsedElementBox parsed = ParseElementRanges(c.text, Shipped());
    EXPECT_FALSE(parsed.box) << c.text;
    EXPECT_EQ(parsed.error, "element ranges \"" + std::string(c.text) + "\" " + c.error);
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
  EXPECT_EQ(ParseElementRanges(" , ", Shipped()).error, "element ranges \" , \" name no element");
}

TEST(ElementBox, TheDefaultBoxReads) {
  const ParsedElementBox parsed = ParseElementRanges(kDefaultElementRanges, Shipped());
  ASSERT_TRUE(parsed.box) << parsed.error;
  EXPECT_EQ(ElementRangesText(*parsed.box), kDefaultElementRanges);
}

}  // namespace
}  // namespace formivex
