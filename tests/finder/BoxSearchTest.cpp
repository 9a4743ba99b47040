// The shared partial-sum search against a literal walk over every formula of generated boxes.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "finder/BoxSearch.h"
#include "tests/finder/ShippedElements.h"

namespace formivex {
namespace {

// "counts mass" with the mass as "%.17g": exact, so order and arithmetic are both compared.
std::string Line(const BoxSearch::Counts& counts, std::size_t used, double mass) {
  std::string line;
  for (std::size_t i = 0; i < used; ++i) line += std::to_string(counts[i]) + " ";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", mass);
  return line + text;
}

// Every formula within lo..hi in enumeration order (first element outermost), its mass summed
// in box order with counts of 0 left out, kept when inside [lower, upper].
std::vector<std::string> Literal(const ElementBox& box, const BoxSearch::Counts& lo,
                                 const BoxSearch::Counts& hi, double lower, double upper) {
  std::vector<std::string> out;
  const std::size_t used = box.elements.size();
  BoxSearch::Counts counts{};
  auto walk = [&](auto& self, std::size_t slot) -> void {
    if (slot == used) {
      double mass = 0.0;
      for (std::size_t i = 0; i < used; ++i) {
        if (counts[i] != 0) mass += counts[i] * box.elements[i].element.exactMass;
      }
      if (mass >= lower && mass <= upper) out.push_back(Line(counts, used, mass));
      return;
    }
    for (counts[slot] = lo[slot]; counts[slot] <= hi[slot]; ++counts[slot]) self(self, slot + 1);
  };
  walk(walk, 0);
  return out;
}

TEST(BoxSearch, EveryTableSizeFindsWhatTheLiteralWalkFinds) {
  const char* pool[] = {"C", "H", "N", "O", "P", "S", "Cl", "Br", "F", "Na", "[13]C", "D", "Si"};
  std::mt19937 random(1217);
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  int nonEmpty = 0;
  for (int round = 0; round < 120; ++round) {
    std::vector<std::string> symbols(std::begin(pool), std::end(pool));
    std::shuffle(symbols.begin(), symbols.end(), random);
    const int elements = pick(1, 6);
    std::string ranges;
    for (int i = 0; i < elements; ++i) {
      const int lo = pick(0, 3) == 0 ? pick(0, 2) : 0;
      ranges += symbols[static_cast<std::size_t>(i)] + std::to_string(lo) + "-" +
                std::to_string(lo + pick(0, elements <= 3 ? 25 : 6)) + " ";
    }
    const ElementBox box = *ParseElementRanges(ranges, ShippedElements()).box;
    const std::size_t used = box.elements.size();
    double top = 0.0;
    for (const ElementRange& r : box.elements) top += r.maxCount * r.element.exactMass;
    const double highest = top * std::uniform_real_distribution<double>(0.3, 1.1)(random);
    // Tables of one entry (everything walked), a few, and all (nothing walked).
    for (const std::size_t cap :
         {std::size_t{1}, std::size_t{5}, std::size_t{60}, std::size_t{1} << 22}) {
      const std::optional<BoxSearch> search = BoxSearch::Create(box, highest, cap);
      ASSERT_TRUE(search.has_value()) << ranges;
      for (int window = 0; window < 4; ++window) {
        BoxSearch::Counts lo{}, hi{};
        for (std::size_t i = 0; i < used; ++i) {
          lo[i] = box.elements[i].minCount;
          hi[i] = box.elements[i].maxCount;
          if (window == 3 && hi[i] > lo[i]) ++lo[i];  // a query's narrower ranges
        }
        const double centre = std::uniform_real_distribution<double>(0.0, highest)(random);
        const double half =
            window == 0 ? 0.0 : std::uniform_real_distribution<double>(0, 3)(random);
        const double lower = centre - half, upper = std::min(centre + half, highest);
        std::vector<std::string> found;
        search->ForEachInWindow(lo, hi, lower, upper,
                                [&](const BoxSearch::Counts& counts, double mass) {
                                  found.push_back(Line(counts, used, mass));
                                });
        const std::vector<std::string> literal = Literal(box, lo, hi, lower, upper);
        EXPECT_EQ(found, literal) << ranges << " cap " << cap << " [" << lower << ", " << upper
                                  << "] split " << search->split();
        if (!literal.empty()) ++nonEmpty;
      }
    }
  }
  EXPECT_GT(nonEmpty, 100);
}

// A formula exactly on a bound is inside; every formula of the box lies in a window over all.
TEST(BoxSearch, BoundsAreInclusive) {
  const ElementBox box = *ParseElementRanges("C0-12 H0-24 O0-6", ShippedElements()).box;
  const std::optional<BoxSearch> search = BoxSearch::Create(box, 400.0, 8);
  ASSERT_TRUE(search.has_value());
  BoxSearch::Counts lo{}, hi{};
  for (std::size_t i = 0; i < 3; ++i) hi[i] = box.elements[i].maxCount;
  double glucose = 0.0;
  glucose += 6 * box.elements[0].element.exactMass;
  glucose += 12 * box.elements[1].element.exactMass;
  glucose += 6 * box.elements[2].element.exactMass;
  std::vector<std::string> found;
  search->ForEachInWindow(lo, hi, glucose, glucose, [&](const auto& counts, double mass) {
    found.push_back(Line(counts, 3, mass));
  });
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].substr(0, 7), "6 12 6 ");
  // O's 7 counts fit a table of 8; C and H are walked.
  EXPECT_EQ(search->split(), 2u);
  EXPECT_EQ(search->walkedCombinations(), 13.0 * 25.0);
  std::size_t all = 0;
  search->ForEachInWindow(lo, hi, 0.0, 400.0, [&](const auto&, double) { ++all; });
  EXPECT_EQ(all, 13u * 25u * 7u);
}

// What the general search must take instead.
TEST(BoxSearch, RefusesBoxesItCannotOrder) {
  ElementBox box = *ParseElementRanges("C0-3 H0-4", ShippedElements()).box;
  EXPECT_FALSE(BoxSearch::Create(box, std::numeric_limits<double>::infinity()).has_value());
  box.elements[1].element.exactMass = 0.0;
  EXPECT_FALSE(BoxSearch::Create(box, 100.0).has_value());
  box.elements[1].element.exactMass = -1.0;
  EXPECT_FALSE(BoxSearch::Create(box, 100.0).has_value());
}

}  // namespace
}  // namespace formivex
