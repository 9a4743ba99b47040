#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "elements/CatalogueReader.h"
#include "elements/ElementSubstitution.h"
#include "search/SlotTable.h"

namespace formivex {
namespace {

const char* const kShipped = FORMIVEX_SHIPPED_CATALOGUE;

std::string Shortest(double value) {
  std::array<char, 64> buffer{};
  return std::string(buffer.data(), std::to_chars(buffer.data(), buffer.data() + 64, value).ptr);
}

// The element an entry belongs to: "C" for "C", "[13]C"; "H" for "D".
std::string ElementOf(const std::string& symbol) {
  if (symbol == "D") return "H";
  const auto close = symbol.find(']');
  return close == std::string::npos ? symbol : symbol.substr(close + 1);
}

class ShippedCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    read_ = ReadCatalogueEntries(kShipped);
    comments_ = ReadCatalogueComments(kShipped);
  }
  CatalogueEntries read_;
  CatalogueComments comments_;
};

TEST_F(ShippedCatalogue, Has346WellFormedEntries) {
  EXPECT_EQ(read_.error, "");
  ASSERT_EQ(read_.entries.size(), 346u);
  // Nothing but the 346 entries follows the comment block.
  std::ifstream in(kShipped);
  std::string line;
  int entryLines = 0;
  while (std::getline(in, line)) entryLines += !line.empty() && line[0] != ';';
  EXPECT_EQ(entryLines, 346);
}

TEST_F(ShippedCatalogue, CommentBlockEndsInLinesThePickerMayHide) {
  EXPECT_EQ(comments_.error, "");
  ASSERT_GE(comments_.lines.size(), 5u);
  for (const std::string& comment : comments_.lines) {
    EXPECT_EQ(comment[0], ';');
    EXPECT_LE(comment.size(), 255u);
  }
  const auto n = comments_.lines.size();
  EXPECT_EQ(comments_.lines[n - 2], ";");
  EXPECT_NE(comments_.lines[n - 1].find("exact mass"), std::string::npos);  // the column ruler
  EXPECT_NE(comments_.lines[0].find("catalogue"), std::string::npos);
}

TEST_F(ShippedCatalogue, FieldForms) {
  const std::regex symbolForm(R"(D|[A-Z][a-z]?|\[(\d{1,3})\][A-Z][a-z]?)");
  std::set<std::string> symbols;
  std::set<std::string> plainElements;
  for (const CatalogueEntry& e : read_.entries) {
    SCOPED_TRACE(e.symbol);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(e.symbol, match, symbolForm));
    EXPECT_LE(e.symbol.size(), 7u);
    EXPECT_TRUE(symbols.insert(e.symbol).second) << "symbol twice";
    if (match[1].matched) {
      EXPECT_EQ(std::stoi(match[1].str()), e.atomicWeight);
    }
    if (e.symbol != "D" && !match[1].matched) plainElements.insert(e.symbol);
    EXPECT_GE(e.atomicWeight, 1);
    EXPECT_LE(e.atomicWeight, 270);
    EXPECT_LT(std::fabs(e.exactMass - e.atomicWeight), 0.15);  // mass defect stays small
    EXPECT_GE(e.relativeAbundance, 0.0);
    EXPECT_LE(e.relativeAbundance, 100.0);
    EXPECT_GE(e.valence, 0);
    EXPECT_LE(e.valence, 7);
  }
  // Every element appears once under its plain symbol (the isotope most abundant or longest-lived).
  std::set<std::string> elements;
  for (const CatalogueEntry& e : read_.entries) elements.insert(ElementOf(e.symbol));
  EXPECT_EQ(plainElements, elements);
  EXPECT_EQ(elements.size(), 103u);
}

TEST_F(ShippedCatalogue, AbundancesOfEachNaturalElementSumTo100) {
  std::map<std::string, double> sums;
  std::map<std::string, std::pair<double, std::string>> mostAbundant;
  for (const CatalogueEntry& e : read_.entries) {
    const std::string element = ElementOf(e.symbol);
    sums[element] += e.relativeAbundance;
    auto& top = mostAbundant[element];
    if (e.relativeAbundance > top.first) top = {e.relativeAbundance, e.symbol};
  }
  int natural = 0;
  for (const auto& [element, sum] : sums) {
    if (sum == 0.0) continue;
    ++natural;
    EXPECT_NEAR(sum, 100.0, 0.01) << element;
    EXPECT_EQ(mostAbundant[element].second, element == "H" ? "H" : element);
  }
  EXPECT_EQ(natural, 84);
}

// Natural isotopes carry their exact mass with at least ten significant digits in the file.
TEST_F(ShippedCatalogue, NaturalMassesHaveTenSignificantDigits) {
  std::ifstream in(kShipped);
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream fields(line);
    std::string weight, symbol, mass, abundance;
    fields >> weight >> symbol >> mass >> abundance;
    if (std::stod(abundance) == 0.0) continue;
    std::string digits;
    for (const char c : mass)
      if (c != '.') digits += c;
    digits.erase(0, digits.find_first_not_of('0'));
    EXPECT_GE(digits.size(), 10u) << symbol << " " << mass;
    ++checked;
  }
  EXPECT_EQ(checked, 288);
}

TEST_F(ShippedCatalogue, BuiltInSlotsAgreeWithTheFile) {
  for (const ElementSlot& slot : BuiltInSlotTable()) {
    SCOPED_TRACE(slot.symbol);
    const auto entry = FindCatalogueEntry(read_.entries, slot.symbol);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(Shortest(entry->exactMass), Shortest(slot.exactMass));
    EXPECT_EQ(static_cast<float>(entry->valence - 2), slot.rdbCoefficient);
  }
}

// Giving the bromine slot iodine from the shipped catalogue, as --element Br=I does.
TEST_F(ShippedCatalogue, BromineSlotTakesIodine) {
  const auto iodine = FindCatalogueEntry(read_.entries, "I");
  ASSERT_TRUE(iodine.has_value());
  const SubstitutionResult r = SubstituteCatalogueEntry(BuiltInSlotTable()[13], *iodine);
  ASSERT_TRUE(r.slot.has_value());
  EXPECT_EQ(r.slot->symbol, "I");
  EXPECT_EQ(Shortest(r.slot->exactMass), "126.904473");
  EXPECT_EQ(r.slot->rdbCoefficient, -1.0f);
  EXPECT_EQ(CatalogueRowTexts(*FindCatalogueEntry(read_.entries, "H"))[kMassColumn], " 1.007825");
}

}  // namespace
}  // namespace formivex
