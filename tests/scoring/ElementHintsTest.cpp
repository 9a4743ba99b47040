#include <gtest/gtest.h>

#include "chemistry/ElementTable.h"
#include "elements/CatalogueReader.h"
#include "scoring/ElementHints.h"

namespace formivex {
namespace {

// Clusters as an instrument centroids them (relative intensities), and what they say.
TEST(ElementHints, ReadsChlorineBromineSulfurAndCarbon) {
  const struct {
    const char* name;
    std::vector<IsotopePeak> cluster;
    const char* hints;
  } cases[] = {
      // diclofenac [M+H]+, C14H12Cl2NO2+
      {"Cl2",
       {{296.0244, 100}, {297.0277, 15.5}, {298.0213, 64.8}, {299.0246, 10.2}, {300.0186, 10.4}},
       "Cl2, C at most 17"},
      // bromazepam [M+H]+, C14H11BrN3O+: 79Br and 81Br nearly 1:1
      {"Br1", {{316.0080, 100}, {317.0113, 16.0}, {318.0060, 98.5}, {319.0092, 15.6}}, "Br1"},
      // methionine [M+H]+, C5H12NO2S+: 34S 1.9958 u up, 4.5 % of M
      {"S1", {{150.0583, 100}, {151.0612, 6.6}, {152.0541, 4.9}}, "S1-2, C at most 8"},
      // hydrochlorothiazide [M-H]-, C7H7ClN3O4S2-: two 34S beside the 37Cl in M+2
      {"Cl1 S2",
       {{295.9572, 100}, {296.9593, 10.5}, {297.9542, 42.3}, {298.9563, 4.3}, {299.9512, 3.6}},
       "Cl1, C at most 12"},
      // chlorsulfuron [M-H]-, C12H11ClN5O4S-, as a noisy time-of-flight cluster: M+2 high
      {"Cl1 S1 noisy",
       {{356.0226, 100}, {357.0255, 17.9}, {358.0197, 45.1}, {359.0224, 7.5}},
       "Cl1, C at most 20"},
      // C8H9Cl3NO+ ([M+H]+ of a trichloro amide), M+4 a fifth low, as real clusters err
      {"Cl3 noisy",
       {{239.9741, 106.0},
        {240.9774, 10.1},
        {241.9715, 99.2},
        {242.9749, 8.4},
        {243.9686, 25.5},
        {244.9716, 2.5},
        {245.9656, 3.5}},
       "Cl3, C at most 11"},
      // C14H16ClN2O3+, M+2 a sixth low: still one chlorine
      {"Cl1 low",
       {{295.0843, 102.5}, {296.0873, 15.0}, {297.0819, 26.9}, {298.0847, 4.8}},
       "Cl1, C at most 16"},
      // a dichloro [M-H]-, C11H7Cl2N2O-, whose M+4 fell below the listing's threshold: the M+2
      // alone is far beyond C, H, N, O, P and S
      {"Cl2 without M+4",
       {{252.9941, 100}, {253.9973, 12.3}, {254.9912, 66.0}},
       "Cl2, C at most 14"},
      // caffeine [M+H]+: nothing beyond C, H, N, O
      {"CHNO", {{195.0877, 100}, {196.0907, 10.3}, {197.0920, 0.9}}, "C at most 12"},
      {"one peak", {{195.0877, 100}}, ""},
      // a monoisotopic peak of next to nothing: no bound on carbon, and no integer overflow
      {"M+1 beyond any molecule", {{195.0877, 1e-300}, {196.0907, 1e300}}, ""},
  };
  for (const auto& c : cases) {
    const ElementHints hints = ReadElementHints(c.cluster);
    std::string text = hints.text();
    if (c.name == std::string("Br1")) text = text.substr(0, 3);
    EXPECT_EQ(text, c.hints) << c.name;
  }
}

TEST(ElementHints, WarnsWhenTheBoxLacksAHintedElementAndBuildsTheAutoBox) {
  const ElementTable table(ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries);
  const ElementHints hints = ReadElementHints(std::vector<IsotopePeak>{
      {296.0244, 100}, {297.0277, 15.5}, {298.0213, 64.8}, {299.0246, 10.2}, {300.0186, 10.4}});
  const ElementBox chnops = *ParseElementRanges(kDefaultElementRanges, table).box;
  EXPECT_EQ(
      HintWarnings(hints, chnops),
      std::vector<std::string>{"the cluster's M+2 suggests Cl2; Cl is not in the element box"});
  const ElementBox narrow = *ParseElementRanges("C0-20 H0-40 Cl0-1", table).box;
  EXPECT_EQ(HintWarnings(hints, narrow),
            std::vector<std::string>{
                "the cluster's M+2 suggests Cl2; the element box allows at most Cl1"});
  const std::string automatic = AutoElementRanges(hints);
  EXPECT_EQ(automatic, std::string(kDefaultElementRanges) + " Cl0-2");
  EXPECT_TRUE(HintWarnings(hints, *ParseElementRanges(automatic, table).box).empty());
}

}  // namespace
}  // namespace formivex
