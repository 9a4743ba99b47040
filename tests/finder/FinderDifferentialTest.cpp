// The finder against a literal enumeration of every formula in small generated boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "finder/FormulaFinder.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

// Every combination of the box, its mass summed in box order (zero counts skipped), its m/z by
// IonMz, then the same tests a candidate must pass, written out plainly.
std::vector<std::string> LiteralCandidates(const ElementBox& box, const FindSettings& s,
                                           double measuredMz, const Adduct& adduct) {
  std::vector<std::string> out;
  const MzWindow window = ComputeMzWindow(measuredMz, s.tolerance);
  const std::size_t k = box.elements.size();
  std::vector<std::int64_t> counts(k);
  for (std::size_t i = 0; i < k; ++i) counts[i] = box.elements[i].minCount;
  while (true) {
    double mass = 0.0;
    Formula formula;
    double twiceRdb = 2;
    for (std::size_t i = 0; i < k; ++i) {
      const CatalogueEntry& e = box.elements[i].element;
      if (counts[i] != 0) mass += static_cast<double>(counts[i]) * e.exactMass;
      formula.add(e.symbol, counts[i]);
      twiceRdb += static_cast<double>(counts[i] * (e.valence - 2));
    }
    const double mz = IonMz(adduct, mass);
    const double rdb = twiceRdb / 2;
    // RDB range, parity and rules judge the closed-shell neutral: M plus the adduct's hydrogen
    // shift (M - H for an [M]+ that carries its own charge); none exists without the hydrogens.
    const int shift = adduct.judgedHydrogenShift();
    Formula judged = formula;
    judged.add("H", shift);
    const double judgedRdb = (twiceRdb - shift) / 2;
    const bool whole = std::fmod(twiceRdb - shift, 2.0) == 0.0;
    const RuleVerdicts verdicts =
        judged.hasNegativeCount()
            ? RuleVerdicts{}
            : JudgeFormula(judged, Shipped(), mass + shift * Shipped().find("H")->exactMass);
    if (mz >= window.lower && mz <= window.upper &&
        !IonFormula(adduct, formula).hasNegativeCount() && judgedRdb >= s.rdbMin &&
        judgedRdb <= s.rdbMax && (s.parity == Parity::Any || (s.parity == Parity::Even) == whole) &&
        s.rules.admits(verdicts)) {
      char text[200];
      std::snprintf(text, sizeof text, "%s %.12g %.1f", formula.hillText().c_str(), mz, rdb);
      out.push_back(text);
    }
    std::size_t i = 0;
    while (i < k && counts[i] == box.elements[i].maxCount) {
      counts[i] = box.elements[i].minCount;
      ++i;
    }
    if (i == k) break;
    ++counts[i];
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> FinderCandidates(const FormulaFinder& finder, double measuredMz,
                                          const Adduct& adduct) {
  std::vector<std::string> out;
  for (const Candidate& c : finder.Find(measuredMz, adduct).candidates) {
    char text[200];
    std::snprintf(text, sizeof text, "%s %.12g %.1f", c.formula.hillText().c_str(), c.mz, c.rdb);
    out.push_back(text);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// An m/z aimed at a formula of the box: each count picked in its range, the adduct's ion of it,
// moved by up to `spread` u either way; a positive m/z of 50 to 450 where that is not above 0.
double AimedMz(const ElementBox& box, const Adduct& adduct, double spread, std::mt19937& random) {
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  double mass = 0.0;
  for (const ElementRange& r : box.elements) {
    const int n = pick(r.minCount, r.maxCount);
    if (n != 0) mass += n * r.element.exactMass;
  }
  const double mz =
      IonMz(adduct, mass) + std::uniform_real_distribution<double>(-spread, spread)(random);
  return mz > 0.0 ? mz : 50.0 + pick(0, 400);
}

TEST(FinderDifferential, GeneratedQueriesMatchTheLiteralEnumeration) {
  const char* pool[] = {"C", "H",  "N",     "O", "P",     "S",  "Cl", "Br",
                        "F", "Na", "[13]C", "D", "[15]N", "Si", "I",  "K"};
  const char* adducts[] = {"[M+H]+",     "[M-H]-",   "[M+Na]+", "[M+2H]2+",   "[M]",
                           "[M]+",       "[M+Cl]-",  "[2M+H]+", "[M-H2O+H]+", "[M+NH4]+",
                           "[M+H+Na]2+", "[M-2H]2-", "[3M+K]+", "[M+ACN+H]+"};
  const char* ruleLists[] = {"nitrogen", "senior", "lewis", "hc", "ratios", "golden"};
  std::mt19937 random(20261217);
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  int withCandidates = 0;
  for (int round = 0; round < 400; ++round) {
    // A box of 2 to 6 distinct elements with small ranges.
    std::vector<std::string> symbols(std::begin(pool), std::end(pool));
    std::shuffle(symbols.begin(), symbols.end(), random);
    const int elements = pick(2, 6);
    std::string ranges;
    for (int i = 0; i < elements; ++i) {
      const int lo = pick(0, 2) == 0 ? pick(0, 3) : 0;
      ranges += symbols[static_cast<std::size_t>(i)] + std::to_string(lo) + "-" +
                std::to_string(lo + pick(0, elements <= 3 ? 30 : 8)) + " ";
    }
    const ElementBox box = *ParseElementRanges(ranges, Shipped()).box;

    FindSettings settings;
    settings.tolerance = {pick(0, 3) == 0 ? 0.0 : pick(1, 50) * 1.0,
                          pick(0, 1) * pick(1, 300) * 0.1};
    if (pick(0, 3) == 0) settings.rdbMin = -100;
    if (pick(0, 4) == 0) settings.rdbMax = pick(0, 8);
    settings.parity = static_cast<Parity>(pick(0, 2));
    std::string error;
    if (pick(0, 3) == 0) settings.rules = *ParseRuleList(ruleLists[pick(0, 5)], error);
    const FormulaFinder finder(box, settings);

    const Adduct adduct = *ParseAdduct(adducts[pick(0, 13)], Shipped()).adduct;
    // Aim at a formula of the box: its ion's m/z, moved a little.
    Formula target;
    double mass = 0.0;
    for (const ElementRange& r : box.elements) {
      const int n = pick(r.minCount, r.maxCount);
      target.add(r.element.symbol, n);
      if (n != 0) mass += n * r.element.exactMass;
    }
    double mz = IonMz(adduct, mass) + std::uniform_real_distribution<double>(-0.01, 0.01)(random);
    if (!(mz > 0.0)) mz = 50.0 + pick(0, 400);

    const std::vector<std::string> literal = LiteralCandidates(box, settings, mz, adduct);
    EXPECT_EQ(FinderCandidates(finder, mz, adduct), literal)
        << "box " << ranges << " adduct " << adduct.text << " m/z " << mz;
    if (!literal.empty()) ++withCandidates;
  }
  // The generated queries reach candidates, not only empty windows.
  EXPECT_GT(withCandidates, 60);
}

// A batch shares one table over the box: each of its queries must still give exactly the
// literal candidates, and the single run's list in the single run's order.
TEST(FinderDifferential, BatchQueriesMatchSingleRunsAndTheLiteralEnumeration) {
  const char* pool[] = {"C", "H", "N", "O", "P", "S", "Cl", "Br", "F", "Na", "[13]C", "D"};
  const char* adducts[] = {"[M+H]+", "[M-H]-",  "[M+Na]+",    "[M+2H]2+",
                           "[M]",    "[2M+H]+", "[M-H2O+H]+", "[M+Cl]-"};
  std::mt19937 random(1712);
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  auto texts = [](const CandidateList& list) {
    std::vector<std::string> out;
    for (const Candidate& c : list.candidates) {
      char text[200];
      std::snprintf(text, sizeof text, "%s %.12g %.1f", c.formula.hillText().c_str(), c.mz, c.rdb);
      out.push_back(text);
    }
    return out;
  };
  int withCandidates = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> symbols(std::begin(pool), std::end(pool));
    std::shuffle(symbols.begin(), symbols.end(), random);
    const int elements = pick(2, 6);
    std::string ranges;
    for (int i = 0; i < elements; ++i) {
      const int lo = pick(0, 3) == 0 ? pick(0, 2) : 0;
      ranges += symbols[static_cast<std::size_t>(i)] + std::to_string(lo) + "-" +
                std::to_string(lo + pick(0, elements <= 3 ? 30 : 8)) + " ";
    }
    const ElementBox box = *ParseElementRanges(ranges, Shipped()).box;
    FindSettings settings;
    settings.tolerance = {pick(1, 50) * 1.0, pick(0, 1) * pick(1, 300) * 0.1};
    if (pick(0, 2) == 0) settings.limit = static_cast<std::size_t>(pick(1, 5));
    settings.sort = static_cast<SortKey>(pick(0, 4));
    const FormulaFinder finder(box, settings);

    // Queries aimed at formulas of the box, a few adducts each.
    std::vector<FindQuery> queries;
    for (int q = pick(2, 12); q > 0; --q) {
      FindQuery query;
      for (int a = pick(1, 3); a > 0; --a) {
        query.adducts.push_back(*ParseAdduct(adducts[pick(0, 7)], Shipped()).adduct);
      }
      query.mz = AimedMz(box, query.adducts.front(), 0.01, random);
      queries.push_back(std::move(query));
    }
    BatchOptions options;
    options.threads = static_cast<unsigned>(pick(1, 3));
    const std::vector<QueryResult> results = finder.FindBatch(queries, options);
    ASSERT_EQ(results.size(), queries.size());
    for (std::size_t q = 0; q < queries.size(); ++q) {
      ASSERT_EQ(results[q].lists.size(), queries[q].adducts.size());
      for (std::size_t a = 0; a < queries[q].adducts.size(); ++a) {
        const Adduct& adduct = queries[q].adducts[a];
        const std::vector<std::string> batch = texts(results[q].lists[a]);
        EXPECT_EQ(batch, texts(finder.Find(queries[q].mz, adduct)))
            << "box " << ranges << " adduct " << adduct.text << " m/z " << queries[q].mz;
        if (settings.limit) continue;
        std::vector<std::string> sorted = batch;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, LiteralCandidates(box, settings, queries[q].mz, adduct))
            << "box " << ranges << " adduct " << adduct.text << " m/z " << queries[q].mz;
        if (!sorted.empty()) ++withCandidates;
      }
    }
  }
  EXPECT_GT(withCandidates, 30);
}

// A measured m/z exactly on a candidate's window edge keeps it: both bounds are inclusive.
TEST(FinderDifferential, WindowEdgesAreInclusive) {
  const ElementBox box = *ParseElementRanges("C0-12 H0-24 O0-6", Shipped()).box;
  const Adduct adduct = *ParseAdduct("[M+H]+", Shipped()).adduct;
  FindSettings settings;
  settings.tolerance = {0.0, 0.0};
  const FormulaFinder finder(box, settings);
  const double mass = *MonoisotopicMass(*ParseFormula("C6H12O6").formula, Shipped());
  // Zero tolerance: the window is the single value; the same arithmetic finds the formula.
  double sum = 0.0;
  sum += 6 * box.elements[0].element.exactMass;
  sum += 12 * box.elements[1].element.exactMass;
  sum += 6 * box.elements[2].element.exactMass;
  const double mz = IonMz(adduct, sum);
  const CandidateList list = finder.Find(mz, adduct);
  ASSERT_EQ(list.candidates.size(), 1u);
  EXPECT_EQ(list.candidates[0].formula.hillText(), "C6H12O6");
  EXPECT_EQ(list.candidates[0].ppm, 0.0);
  EXPECT_NEAR(mass, sum, 1e-9);
}

// Boxes of 20 elements, more than the calculator's 14 slots: single queries (a table of their
// own) and batches (one shared table) give exactly the literal candidates.
TEST(FinderDifferential, TwentyElementBoxesMatchTheLiteralEnumeration) {
  const char* pool[] = {"C", "H",  "N", "O", "P", "S",  "Cl", "Br", "F",  "Na", "[13]C",
                        "D", "Si", "I", "K", "B", "Se", "Li", "Mg", "Ca", "Fe", "[15]N"};
  const char* adducts[] = {"[M+H]+", "[M-H]-", "[M+Na]+", "[M]+", "[M-H2O+H]+", "[2M+H]+"};
  std::mt19937 random(2020);
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  int withCandidates = 0;
  for (int round = 0; round < 8; ++round) {
    std::vector<std::string> symbols(std::begin(pool), std::end(pool));
    std::shuffle(symbols.begin(), symbols.end(), random);
    // Most ranges one or two counts wide, a few wider: about 3,000 combinations at most.
    std::string ranges;
    double combinations = 1.0;
    for (std::size_t i = 0; i < 20; ++i) {
      const int lo = pick(0, 5) == 0 ? 1 : 0;
      int width = pick(0, 4) == 0 ? pick(2, 5) : pick(0, 1);
      while (width > 0 && combinations * (width + 1) > 3000.0) --width;
      combinations *= width + 1;
      ranges += symbols[i] + std::to_string(lo) + "-" + std::to_string(lo + width) + " ";
    }
    const ParsedElementBox parsed = ParseElementRanges(ranges, Shipped());
    ASSERT_TRUE(parsed.box) << parsed.error;
    const ElementBox& box = *parsed.box;
    FindSettings settings;
    settings.tolerance = {pick(1, 20) * 1.0, pick(0, 1) * pick(1, 50) * 0.1};
    settings.rdbMin = -100;
    const FormulaFinder finder(box, settings);

    std::vector<FindQuery> queries;
    for (int q = 0; q < 3; ++q) {
      FindQuery query;
      query.adducts.push_back(*ParseAdduct(adducts[pick(0, 5)], Shipped()).adduct);
      query.mz = AimedMz(box, query.adducts.front(), 0.003, random);
      queries.push_back(std::move(query));
    }
    BatchOptions options;
    options.threads = 2;
    const std::vector<QueryResult> batch = finder.FindBatch(queries, options);
    ASSERT_EQ(batch.size(), queries.size());
    for (std::size_t q = 0; q < queries.size(); ++q) {
      const Adduct& adduct = queries[q].adducts.front();
      const std::vector<std::string> literal =
          LiteralCandidates(box, settings, queries[q].mz, adduct);
      EXPECT_EQ(FinderCandidates(finder, queries[q].mz, adduct), literal)
          << "box " << ranges << " adduct " << adduct.text << " m/z " << queries[q].mz;
      std::vector<std::string> shared;
      for (const Candidate& c : batch[q].lists.front().candidates) {
        char text[200];
        std::snprintf(text, sizeof text, "%s %.12g %.1f", c.formula.hillText().c_str(), c.mz,
                      c.rdb);
        shared.push_back(text);
      }
      std::sort(shared.begin(), shared.end());
      EXPECT_EQ(shared, literal) << "batch, box " << ranges << " m/z " << queries[q].mz;
      if (!literal.empty()) ++withCandidates;
    }
  }
  EXPECT_GT(withCandidates, 12);
}

}  // namespace
}  // namespace formivex
