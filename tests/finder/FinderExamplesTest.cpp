#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "finder/FormulaFinder.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

Adduct AdductOf(const char* text) {
  const ParsedAdduct parsed = ParseAdduct(text, Shipped());
  EXPECT_TRUE(parsed.adduct) << parsed.error;
  return *parsed.adduct;
}

ElementBox BoxOf(std::string_view text) {
  const ParsedElementBox parsed = ParseElementRanges(text, Shipped());
  EXPECT_TRUE(parsed.box) << parsed.error;
  return *parsed.box;
}

std::vector<std::string> Formulas(const CandidateList& list) {
  std::vector<std::string> out;
  for (const Candidate& c : list.candidates) out.push_back(c.formula.hillText());
  return out;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

constexpr const char* kWide = "C0-60 H0-120 N0-10 O0-20 P0-2 S0-3 Cl0-3 Br0-2 F0-6";

TEST(FinderExamples, CaffeineProtonated) {
  const FormulaFinder finder(BoxOf(kWide), {});
  const CandidateList list = finder.Find(195.0879, AdductOf("[M+H]+"));
  const std::vector<std::string> formulas = Formulas(list);
  EXPECT_EQ(formulas.size(), 8u);
  const auto caffeine = std::find(formulas.begin(), formulas.end(), "C8H10N4O2");
  ASSERT_NE(caffeine, formulas.end());
  const Candidate& c = list.candidates[static_cast<std::size_t>(caffeine - formulas.begin())];
  EXPECT_EQ(IonText(c.ion, c.charge), "C8H11N4O2+");
  EXPECT_EQ(c.adduct, "[M+H]+");
  EXPECT_EQ(Fixed(c.mass, 5), "194.08038");
  EXPECT_EQ(Fixed(c.mz, 5), "195.08765");
  EXPECT_EQ(Fixed(c.ppm, 2), "1.27");
  EXPECT_EQ(Fixed(c.mDa, 2), "0.25");
  EXPECT_EQ(Fixed(c.rdb, 1), "6.0");
  // Ranked by |ppm|.
  for (std::size_t i = 1; i < list.candidates.size(); ++i) {
    EXPECT_LE(std::abs(list.candidates[i - 1].ppm), std::abs(list.candidates[i].ppm));
  }
}

TEST(FinderExamples, KnownCompoundsUnderTheirAdducts) {
  const struct {
    const char* elements;
    double mz;
    const char* adduct;
    const char* formula;
    const char* ion;
  } cases[] = {
      {kWide, 203.0526, "[M+Na]+", "C6H12O6", "C6H12NaO6+"},
      {kWide, 205.1234, "[M-H]-", "C13H18O2", "C13H17O2-"},
      {"C0-60 H0-120 N0-20 O0-20 S0-3", 523.7747, "[M+2H]2+", "C50H71N13O12", "[C50H73N13O12]2+"},
      {"C0-60 H0-120 N0-10 O0-20", 609.2810, "[M+H]+", "C33H40N2O9", "C33H41N2O9+"},
      {kWide, 194.0804, "[M]", "C8H10N4O2", "C8H10N4O2"},
      {kWide, 389.1681, "[2M+H]+", "C8H10N4O2", "C16H21N8O4+"},
      {kWide, 177.0768, "[M-H2O+H]+", "C8H10N4O2", "C8H9N4O+"},
  };
  for (const auto& c : cases) {
    const FormulaFinder finder(BoxOf(c.elements), {});
    const CandidateList list = finder.Find(c.mz, AdductOf(c.adduct));
    const auto found =
        std::find_if(list.candidates.begin(), list.candidates.end(),
                     [&](const Candidate& k) { return k.formula.hillText() == c.formula; });
    ASSERT_NE(found, list.candidates.end()) << c.formula << " " << c.adduct;
    EXPECT_EQ(IonText(found->ion, found->charge), c.ion);
    EXPECT_LT(std::abs(found->ppm), 5.0);
  }
}

TEST(FinderExamples, IonsNeverHoldNegativeCounts) {
  // [M-H]- needs H in M, [M-H2O+H]+ needs O: CCl4-like and oxygen-free molecules drop out.
  FindSettings any;
  any.rdbMin = -100;
  const FormulaFinder finder(BoxOf("C0-10 H0-2 Cl0-4 O0-1"), any);
  for (const char* adduct : {"[M-H]-", "[M-H2O+H]+", "[2M-H]-"}) {
    for (double mz = 50; mz < 300; mz += 0.5) {
      const Adduct a = AdductOf(adduct);
      FindSettings wide;
      wide.tolerance = {0, 500};
      wide.rdbMin = -100;
      for (const Candidate& c : FormulaFinder(finder.box(), wide).Find(mz, a).candidates) {
        EXPECT_FALSE(c.ion.hasNegativeCount()) << c.formula.hillText() << " " << adduct;
      }
    }
  }
  // Without hydrogen in the box at all, [M-H]- has no candidate.
  FindSettings wide;
  wide.tolerance = {0, 1000};
  EXPECT_TRUE(
      FormulaFinder(BoxOf("C0-10 Cl0-4"), wide).Find(153.8, AdductOf("[M-H]-")).candidates.empty());
}

TEST(FinderExamples, FiltersAndRanking) {
  FindSettings settings;
  settings.parity = Parity::Even;
  settings.sort = SortKey::Mass;
  settings.limit = 3;
  const FormulaFinder finder(BoxOf(kWide), settings);
  const CandidateList list = finder.Find(195.0879, AdductOf("[M+H]+"));
  ASSERT_LE(list.candidates.size(), 3u);
  for (std::size_t i = 0; i < list.candidates.size(); ++i) {
    EXPECT_EQ(list.candidates[i].rdb, std::floor(list.candidates[i].rdb));
    if (i) {
      EXPECT_LE(list.candidates[i - 1].mass, list.candidates[i].mass);
    }
  }
  // RDB limits apply to the neutral molecule.
  FindSettings rdb;
  rdb.rdbMin = 5;
  rdb.rdbMax = 6;
  for (const Candidate& c :
       FormulaFinder(BoxOf(kWide), rdb).Find(195.0879, AdductOf("[M+H]+")).candidates) {
    EXPECT_GE(c.rdb, 5.0);
    EXPECT_LE(c.rdb, 6.0);
  }
  // Required rules filter; verdicts are there either way.
  FindSettings golden;
  std::string error;
  golden.rules = *ParseRuleList("golden", error);
  const CandidateList kept = FormulaFinder(BoxOf(kWide), golden).Find(195.0879, AdductOf("[M+H]+"));
  for (const Candidate& c : kept.candidates) EXPECT_TRUE(c.rules[Rule::Golden]);
  EXPECT_FALSE(Formulas(kept).empty());
}

// A limit keeps exactly the first N of the full ranked list, however many candidates pass by.
TEST(FinderExamples, ALimitKeepsTheBestOfTheFullList) {
  FindSettings all;
  all.tolerance = {0, 80};  // ±0.08 u: thousands of candidates near 600 u
  for (const SortKey key : {SortKey::AbsPpm, SortKey::Mass, SortKey::Formula, SortKey::Rdb}) {
    all.sort = key;
    FindSettings limited = all;
    limited.limit = 25;
    const Adduct adduct = AdductOf("[M+H]+");
    const CandidateList full = FormulaFinder(BoxOf(kWide), all).Find(609.2810, adduct);
    ASSERT_GT(full.candidates.size(), 4096u);
    std::vector<std::string> best = Formulas(full);
    best.resize(25);
    EXPECT_EQ(Formulas(FormulaFinder(BoxOf(kWide), limited).Find(609.2810, adduct)), best);
  }
}

// Without a limit, a list beyond maxCandidates is refused rather than held.
TEST(FinderExamples, TooManyCandidatesAreRefused) {
  FindSettings settings;
  settings.tolerance = {0, 300};
  settings.maxCandidates = 1000;
  const CandidateList list =
      FormulaFinder(BoxOf(kWide), settings).Find(609.2810, AdductOf("[M+H]+"));
  EXPECT_TRUE(list.overflowed);
  EXPECT_TRUE(list.candidates.empty());
  settings.limit = 5;
  const CandidateList limited =
      FormulaFinder(BoxOf(kWide), settings).Find(609.2810, AdductOf("[M+H]+"));
  EXPECT_FALSE(limited.overflowed);
  EXPECT_EQ(limited.candidates.size(), 5u);
}

TEST(FinderExamples, ToleranceIsTheWiderOfPpmAndMda) {
  const MzWindow ppm = ComputeMzWindow(200.0, {.ppm = 5, .mDa = 0.5});
  EXPECT_EQ(Fixed(ppm.upper - 200.0, 6), "0.001000");
  const MzWindow mda = ComputeMzWindow(200.0, {.ppm = 1, .mDa = 2});
  EXPECT_EQ(Fixed(mda.upper - 200.0, 6), "0.002000");
  EXPECT_EQ(Fixed(200.0 - mda.lower, 6), "0.002000");
}

TEST(FinderExamples, BatchKeepsInputOrderAndMatchesSingleRuns) {
  const FormulaFinder finder(BoxOf(kWide), {});
  std::vector<FindQuery> queries;
  for (int i = 0; i < 40; ++i) {
    queries.push_back({150.0 + 7.31 * i,
                       std::string("p").append(std::to_string(i)),
                       {AdductOf("[M+H]+"), AdductOf("[M+Na]+")}});
  }
  std::size_t calls = 0;
  BatchOptions options;
  options.threads = 4;
  options.progress = [&](std::size_t done, std::size_t total) {
    ++calls;
    EXPECT_LE(done, total);
  };
  const std::vector<QueryResult> results = finder.FindBatch(queries, options);
  EXPECT_EQ(calls, queries.size());
  ASSERT_EQ(results.size(), queries.size());
  for (std::size_t q = 0; q < queries.size(); ++q) {
    ASSERT_EQ(results[q].lists.size(), 2u);
    for (std::size_t a = 0; a < 2; ++a) {
      const CandidateList single = finder.Find(queries[q].mz, queries[q].adducts[a]);
      EXPECT_EQ(Formulas(results[q].lists[a]), Formulas(single)) << q;
      EXPECT_EQ(results[q].lists[a].adduct.text, queries[q].adducts[a].text);
    }
  }
}

// Results arrive in input order, each once; false stops the batch; a callback's exception
// ends it and comes back to the caller.
TEST(FinderExamples, BatchDeliversInOrderAndStops) {
  const FormulaFinder finder(BoxOf("C0-20 H0-40 N0-4 O0-8"), {});
  std::vector<FindQuery> queries;
  for (int i = 0; i < 60; ++i) queries.push_back({120.0 + 3.7 * i, "", {AdductOf("[M+H]+")}});
  for (const unsigned threads : {1u, 2u, 5u}) {
    BatchOptions options;
    options.threads = threads;
    std::vector<std::size_t> order;
    finder.FindBatch(
        queries,
        [&](std::size_t index, QueryResult& result) {
          order.push_back(index);
          EXPECT_EQ(Formulas(result.lists[0]),
                    Formulas(finder.Find(queries[index].mz, queries[index].adducts[0])));
          return true;
        },
        options);
    ASSERT_EQ(order.size(), queries.size()) << threads;
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);

    std::size_t delivered = 0;
    finder.FindBatch(
        queries, [&](std::size_t, QueryResult&) { return ++delivered < 7; }, options);
    EXPECT_EQ(delivered, 7u) << threads;

    EXPECT_THROW(finder.FindBatch(
                     queries,
                     [](std::size_t index, QueryResult&) {
                       if (index == 11) throw std::runtime_error("disk full");
                       return true;
                     },
                     options),
                 std::runtime_error);
  }
}

// A peak list shares one table over an ordinary box; a box so wide that every query would walk
// millions of combinations runs query by query, with the same answers.
TEST(FinderExamples, OnlyBoxesThatPayShareATable) {
  std::vector<FindQuery> queries;
  for (int i = 0; i < 3; ++i) queries.push_back({600.0 + 50.0 * i, "", {AdductOf("[M+H]+")}});
  EXPECT_NE(FormulaFinder(BoxOf(kWide), {}).ShareSearch(queries), nullptr);
  FindSettings settings;
  settings.tolerance.ppm = 0.5;
  settings.limit = 3;
  const FormulaFinder wide(BoxOf("C0-100 H0-200 N0-50 O0-50 S0-20 P0-20 F0-20 Cl0-20"), settings);
  EXPECT_EQ(wide.ShareSearch(queries), nullptr);
  const std::vector<QueryResult> results = wide.FindBatch(queries);
  for (std::size_t q = 0; q < queries.size(); ++q) {
    EXPECT_EQ(Formulas(results[q].lists[0]),
              Formulas(wide.Find(queries[q].mz, queries[q].adducts[0])));
    EXPECT_EQ(results[q].lists[0].candidates.size(), 3u);
  }
}

TEST(FinderExamples, UnusableMzGivesNoCandidates) {
  const FormulaFinder finder(BoxOf(kWide), {});
  for (double mz :
       {0.0, -5.0, std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 1e300, std::numeric_limits<double>::max()}) {
    EXPECT_TRUE(finder.Find(mz, AdductOf("[M+H]+")).candidates.empty()) << mz;
  }
}

// Cations that carry their own charge, measured as [M]+, pass the rules and the even parity as
// the closed-shell molecules they are; read as radical cations they do not.
TEST(FinderExamples, IntrinsicallyChargedCationsPassTheRules) {
  FindSettings strict;
  strict.parity = Parity::Even;
  std::string error;
  strict.rules = *ParseRuleList("golden,nitrogen", error);
  const struct {
    const char* name;
    double mz;
    const char* formula;
  } cases[] = {
      {"trospium (quaternary ammonium)", 392.22202, "C25H30NO3"},
      {"denatonium (quaternary ammonium)", 325.22744, "C21H29N2O"},
      {"cyanidin (flavylium)", 287.05501, "C15H11O6"},
      {"tetraphenylphosphonium", 339.12971, "C24H20P"},
  };
  const FormulaFinder finder(BoxOf("C0-40 H0-80 N0-4 O0-8 P0-1"), strict);
  for (const auto& c : cases) {
    const std::vector<std::string> cation = Formulas(finder.Find(c.mz, AdductOf("[M]+")));
    EXPECT_NE(std::find(cation.begin(), cation.end(), c.formula), cation.end()) << c.name;
    const std::vector<std::string> radical = Formulas(finder.Find(c.mz, AdductOf("[M]+.")));
    EXPECT_EQ(std::find(radical.begin(), radical.end(), c.formula), radical.end()) << c.name;
  }
}

}  // namespace
}  // namespace formivex
