#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "elements/ElementSubstitution.h"
#include "search/SlotTable.h"

namespace formivex {
namespace {

// The shortest text that reads back as exactly this double.
std::string Shortest(double value) {
  std::array<char, 64> buffer{};
  return std::string(buffer.data(), std::to_chars(buffer.data(), buffer.data() + 64, value).ptr);
}

struct RowCase {
  CatalogueEntry entry;
  std::array<std::string, kCatalogueColumnCount> texts;
};

TEST(CatalogueRowTexts, PickerColumnFormats) {
  const std::vector<RowCase> cases = {
      {{1, "H", 1.0078250321, 99.9885, 1}, {"1", "H", " 1.007825", "99.988500", "1"}},
      {{127, "I", 126.904472592, 100.0, 1}, {"127", "I", "126.904473", "100.000000", "1"}},
      {{2, "D", 2.014101778, 0.0115, 1}, {"2", "D", " 2.014102", " 0.011500", "1"}},
      {{0, "[0]X", 0.0, 0.0, 0}, {"0", "[0]X", " 0.000000", " 0.000000", "0"}},
      {{-5, "Neg", -1.5, -0.0000004, -3}, {"-5", "Neg", "-1.500000", "-0.000000", "-3"}},
      {{1, "Big", 1e20, 1234567.8912345, 7},
       {"1", "Big", "100000000000000000000.000000", "1234567.891235", "7"}},
  };
  for (const RowCase& c : cases) EXPECT_EQ(CatalogueRowTexts(c.entry), c.texts) << c.entry.symbol;
}

struct SubstitutionCase {
  const char* symbol;
  const char* mass;
  const char* valence;
  const char* expectedMass;  // as "%.6f" prints the slot's mass
  float expectedRdb;
};

TEST(SubstituteElement, SymbolMassAndRdbFromTexts) {
  const std::vector<SubstitutionCase> cases = {
      {"H", " 1.007825", "1", "1.007825", -1.0f},
      {"I", "126.904473", "1", "126.904473", -1.0f},
      {"C", "12.000000", "4", "12.000000", 2.0f},
      {"N", "14.003074", "3", "14.003074", 1.0f},
      {"O", "15.994915", "2", "15.994915", 0.0f},
      {"He", " 4.002603", "0", "4.002603", -2.0f},
      {"X", "  12.5xyz", " 7 and more", "12.500000", 5.0f},
      {"X", "", "", "0.000000", -2.0f},
      {"X", "abc", "abc", "0.000000", -2.0f},
      {"X", "-3.25", "-1", "-3.250000", -3.0f},
      {"[100]Mo", "99.907468", "6", "99.907468", 4.0f},
      {"X", "1", "-2147483648", "1.000000", -2147483650.0f},
  };
  ElementSlot slot = BuiltInSlotTable()[13];
  slot.minCount = 2;
  slot.maxCount = 9;
  for (const SubstitutionCase& c : cases) {
    const SubstitutionResult r = SubstituteElement(slot, c.symbol, c.mass, c.valence);
    ASSERT_TRUE(r.slot.has_value()) << c.symbol << " " << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.slot->symbol, c.symbol);
    EXPECT_EQ(std::to_string(r.slot->exactMass), c.expectedMass) << c.mass;
    EXPECT_EQ(r.slot->rdbCoefficient, c.expectedRdb) << c.valence;
    EXPECT_EQ(r.slot->minCount, 2);
    EXPECT_EQ(r.slot->maxCount, 9);
    EXPECT_EQ(r.slot->letterCode, slot.letterCode);
  }
}

TEST(SubstituteElement, RefusesBadSymbols) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "no element was chosen"},
      {"[1000]Xx", "the symbol \"[1000]Xx\" is longer than 7 characters"},
      {"A B", "the symbol \"A B\" contains a blank or a control character"},
      {"\t", "the symbol \"\\x09\" contains a blank or a control character"},
      {std::string("X\0", 2), "the symbol \"X\\x00\" contains a blank or a control character"},
  };
  const ElementSlot slot = BuiltInSlotTable()[0];
  for (const auto& [symbol, error] : cases) {
    const SubstitutionResult r = SubstituteElement(slot, symbol, "1.0", "4");
    EXPECT_FALSE(r.slot.has_value()) << symbol;
    EXPECT_EQ(r.error, error);
  }
}

TEST(SubstituteCatalogueEntry, GoesThroughThePickersSixDecimals) {
  const CatalogueEntry iodine{127, "I", 126.904472592, 100.0, 1};
  const SubstitutionResult r = SubstituteCatalogueEntry(BuiltInSlotTable()[13], iodine);
  ASSERT_TRUE(r.slot.has_value());
  EXPECT_EQ(r.slot->symbol, "I");
  EXPECT_EQ(Shortest(r.slot->exactMass), "126.904473");  // the picker's text, not the file's value
  EXPECT_EQ(r.slot->rdbCoefficient, -1.0f);
  EXPECT_EQ(r.slot->maxCount, BuiltInSlotTable()[13].maxCount);
}

TEST(FindCatalogueEntry, ExactCaseSensitiveFirstMatch) {
  const std::vector<CatalogueEntry> entries = {{59, "Co", 58.933193524, 100.0, 2},
                                               {60, "[60]Co", 59.933815536, 0.0, 2},
                                               {1, "CO", 1.0, 0.0, 0},
                                               {59, "Co", 1.0, 0.0, 9}};
  const auto co = FindCatalogueEntry(entries, "Co");
  ASSERT_TRUE(co.has_value());
  EXPECT_EQ(co->valence, 2);
  EXPECT_EQ(FindCatalogueEntry(entries, "CO")->atomicWeight, 1);
  EXPECT_EQ(FindCatalogueEntry(entries, "[60]Co")->atomicWeight, 60);
  EXPECT_FALSE(FindCatalogueEntry(entries, "co").has_value());
  EXPECT_FALSE(FindCatalogueEntry(entries, "C").has_value());
  EXPECT_FALSE(FindCatalogueEntry({}, "Co").has_value());
}

}  // namespace
}  // namespace formivex
