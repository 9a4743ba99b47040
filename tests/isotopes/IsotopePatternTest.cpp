#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "chemistry/Adduct.h"
#include "isotopes/IsotopePattern.h"
#include "search/CompositionSearch.h"
#include "search/SlotTable.h"
#include "tests/isotopes/ShippedTable.h"

namespace formivex {
namespace {

using testing::F;
using testing::ShippedTable;

const Formula kCaffeine = F("C8H10N4O2");

// The literal way: the nominal pattern built atom by atom, each atom's isotopes placed at the
// whole-number offset of their mass from the element's first isotope.
std::map<int, double> LiteralNominalPattern(const Formula& formula) {
  std::map<int, double> pattern = {{0, 1.0}};
  for (const auto& [symbol, count] : formula.counts()) {
    const IsotopeDistribution* d = ShippedTable().Find(symbol);
    for (int atom = 0; atom < count; ++atom) {
      std::map<int, double> next;
      for (const auto& [offset, p] : pattern) {
        for (std::size_t i = 0; i < d->masses.size(); ++i) {
          const int shift = static_cast<int>(std::lround(d->masses[i] - d->masses[0]));
          next[offset + shift] += p * d->probabilities[i];
        }
      }
      pattern = std::move(next);
    }
  }
  return pattern;
}

std::vector<double> Intensities(const IsotopePattern& pattern) {
  std::vector<double> out;
  for (const IsotopePeak& peak : pattern.peaks) out.push_back(peak.intensity);
  return out;
}

// Nominal M+1 and M+2 of real formulas against the literal atom-by-atom convolution.
// Caffeine by hand, first order: 8·1.0816 + 10·0.0115 + 4·0.3694 + 2·0.0381 = 10.32 %.
TEST(IsotopePattern, NominalPatternsAgreeWithLiteralConvolution) {
  const Formula cases[] = {kCaffeine, F("C14H11Cl2N1O2"), F("C10H17N3O6S1"), F("C14H10Br1N3O1"),
                           F("C33H40N2O9")};
  for (const Formula& formula : cases) {
    const IsotopePattern pattern = ComputeIsotopePattern(
        ShippedTable(), formula, 0, {.coverage = 0.999999, .resolution = {.unit = true}});
    ASSERT_TRUE(pattern.error.empty()) << pattern.error;
    const std::map<int, double> literal = LiteralNominalPattern(formula);
    double largest = 0;
    for (const auto& entry : literal) largest = std::max(largest, entry.second);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(::testing::Message() << formula.hillText() << ", M+" << k);
      ASSERT_LT(k, static_cast<int>(pattern.peaks.size()));
      EXPECT_NEAR(pattern.peaks[k].intensity, literal.at(k) / largest * 100.0, 0.002);
    }
  }
  const IsotopePattern caffeine =
      ComputeIsotopePattern(ShippedTable(), kCaffeine, 0, {.resolution = {.unit = true}});
  ASSERT_GE(caffeine.peaks.size(), 3u);
  EXPECT_NEAR(caffeine.peaks[1].intensity, 10.32, 0.02);
  EXPECT_NEAR(caffeine.peaks[2].intensity, 0.87, 0.02);
}

// Two chlorines: 1 : 2r : r² with r = 24.22/75.78, about 100 : 64 : 10; one bromine: near 1 : 1.
TEST(IsotopePattern, HalogenClusters) {
  const double r = 24.22 / 75.78;
  const IsotopePattern cl2 =
      ComputeIsotopePattern(ShippedTable(), F("Cl2"), 0, {.resolution = {.unit = true}});
  ASSERT_EQ(cl2.peaks.size(), 3u);
  EXPECT_NEAR(cl2.peaks[0].intensity, 100.0, 1e-9);
  EXPECT_NEAR(cl2.peaks[1].intensity, 200 * r, 0.01);      // 63.9
  EXPECT_NEAR(cl2.peaks[2].intensity, 100 * r * r, 0.01);  // 10.2
  EXPECT_NEAR(cl2.peaks[1].mz - cl2.peaks[0].mz, 36.965902573 - 34.96885271, 1e-9);

  const IsotopePattern br = ComputeIsotopePattern(ShippedTable(), F("C1H3Br1"));
  const auto intensities = Intensities(br);
  ASSERT_GE(br.peaks.size(), 2u);
  // CH3Br: 79Br and 81Br nearly alike, the 13C peaks between them small.
  std::vector<IsotopePeak> big;
  std::copy_if(br.peaks.begin(), br.peaks.end(), std::back_inserter(big),
               [](const IsotopePeak& p) { return p.intensity > 5; });
  ASSERT_EQ(big.size(), 2u);
  EXPECT_NEAR(big[0].intensity, 100.0, 1e-9);
  EXPECT_NEAR(big[1].intensity, 49.31 / 50.69 * 100, 0.05);  // 97.3
}

// Labelled symbols are single isotopes: a formula of labels alone is one peak.
TEST(IsotopePattern, PureLabelsGiveSinglePeaks) {
  const Formula cases[] = {F("[13]C6"), F("[13]C2D3[15]N1"), F("[81]Br2"), F("D2[18]O1")};
  for (const Formula& formula : cases) {
    double mass = 0;
    for (const auto& [symbol, count] : formula.counts()) {
      mass += count * ShippedTable().Find(symbol)->masses[0];
    }
    for (const int charge : {0, 1, -2}) {
      const IsotopePattern pattern = ComputeIsotopePattern(ShippedTable(), formula, charge);
      ASSERT_TRUE(pattern.error.empty()) << pattern.error;
      ASSERT_EQ(pattern.peaks.size(), 1u);
      EXPECT_EQ(pattern.peaks[0].intensity, 100.0);
      EXPECT_NEAR(pattern.totalProbability, 1.0, 1e-12);
      const double z = charge == 0 ? 1 : std::abs(charge);
      EXPECT_NEAR(pattern.peaks[0].mz, (mass - charge * kElectronMass) / z, 1e-9);
    }
  }
}

// The fine structure holds the fewest isotopologues that reach the coverage; centroiding keeps
// the total.
TEST(IsotopePattern, ProbabilitiesSumToTheCoverage) {
  const Formula formulas[] = {kCaffeine, F("C90H140N24O28S2"), F("C6H4Cl6"), F("C254H377N65O75S6")};
  for (const Formula& formula : formulas) {
    for (const double coverage : {0.5, 0.9, 0.99, 0.999, 0.9999}) {
      SCOPED_TRACE(::testing::Message() << formula.hillText() << ", " << coverage);
      const FineStructure fine = ComputeFineStructure(ShippedTable(), formula, coverage);
      ASSERT_TRUE(fine.error.empty()) << fine.error;
      double sum = 0;
      double smallest = 1;
      for (const IsotopePeak& peak : fine.peaks) {
        sum += peak.intensity;
        smallest = std::min(smallest, peak.intensity);
      }
      EXPECT_NEAR(sum, fine.totalProbability, 1e-12);
      EXPECT_GE(sum, coverage - 1e-12);
      EXPECT_LT(sum - smallest, coverage);
      EXPECT_TRUE(std::is_sorted(fine.peaks.begin(), fine.peaks.end(),
                                 [](auto& a, auto& b) { return a.mz < b.mz; }));
      for (const Resolution resolution : {Resolution{}, Resolution{.unit = true}}) {
        double centroided = 0;
        for (const IsotopePeak& peak : CentroidPeaks(fine.peaks, resolution)) {
          centroided += peak.intensity;
        }
        EXPECT_NEAR(centroided, sum, 1e-12);
      }
    }
  }
}

// The monoisotopic peak lies exactly where the search puts the formula.
TEST(IsotopePattern, MonoisotopicPeakAgreesWithTheSearch) {
  const SlotTable slots = BuiltInSlotTable();
  SlotCounts counts{};
  counts[0] = 8;   // C
  counts[2] = 11;  // H
  counts[4] = 4;   // N
  counts[6] = 2;   // O
  const double searchMass = FormulaMass(slots, counts, 1.0, kElectronMass);
  const IsotopePattern pattern = ComputeIsotopePattern(ShippedTable(), F("C8H11N4O2"), 1);
  ASSERT_FALSE(pattern.peaks.empty());
  EXPECT_NEAR(pattern.peaks[0].mz, searchMass, 1e-9);
  EXPECT_NEAR(pattern.peaks[0].mz, 195.087652, 1e-6);
  EXPECT_EQ(pattern.peaks[0].intensity, 100.0);
}

// Ions: m/z = (mass - z·mₑ)/|z|; a doubly charged cluster has nominal peaks 0.5 apart.
TEST(IsotopePattern, ChargedPatterns) {
  const Formula peptide = F("C50H73N13O12");  // angiotensin II + 2H
  const IsotopePattern neutral =
      ComputeIsotopePattern(ShippedTable(), peptide, 0, {.resolution = {.unit = true}});
  const IsotopePattern ion =
      ComputeIsotopePattern(ShippedTable(), peptide, 2, {.resolution = {.unit = true}});
  const IsotopePattern anion =
      ComputeIsotopePattern(ShippedTable(), peptide, -1, {.resolution = {.unit = true}});
  ASSERT_EQ(neutral.peaks.size(), ion.peaks.size());
  ASSERT_EQ(neutral.peaks.size(), anion.peaks.size());
  for (std::size_t i = 0; i < ion.peaks.size(); ++i) {
    EXPECT_NEAR(ion.peaks[i].mz, (neutral.peaks[i].mz - 2 * kElectronMass) / 2, 1e-9);
    EXPECT_NEAR(anion.peaks[i].mz, neutral.peaks[i].mz + kElectronMass, 1e-9);
    EXPECT_EQ(ion.peaks[i].intensity, neutral.peaks[i].intensity);
  }
  EXPECT_NEAR(ion.peaks[0].mz, 523.7745, 1e-3);
  EXPECT_NEAR(ion.peaks[1].mz - ion.peaks[0].mz, 0.5, 0.003);
}

// Peaks closer than about m/R merge into their intensity-weighted mean; farther ones stay.
TEST(IsotopePattern, Centroiding) {
  struct Case {
    std::vector<IsotopePeak> peaks;
    Resolution resolution;
    std::vector<IsotopePeak> expected;
  };
  const Case cases[] = {
      // 0.010 apart at 1000: m/R = 0.0167 at R 60,000 merges, 0.005 at R 200,000 does not.
      {{{1000.0, 3}, {1000.01, 1}}, {}, {{1000.0025, 4}}},
      {{{1000.0, 3}, {1000.01, 1}}, {.resolvingPower = 200000}, {{1000.0, 3}, {1000.01, 1}}},
      // Distances count from the merged peak's mean: a chain merges while each next peak lies
      // within m/R of the mean so far ...
      {{{1000.0, 1}, {1000.015, 3}, {1000.027, 1}}, {}, {{1000.0144, 5}}},
      // ... and stops where one does not.
      {{{1000.0, 1}, {1000.015, 1}, {1000.03, 2}}, {}, {{1000.0075, 2}, {1000.03, 2}}},
      // Unit resolution: one peak per whole-number offset from the first.
      {{{100.0, 1}, {100.9, 1}, {101.1, 2}, {102.0, 1}},
       {.unit = true},
       {{100.0, 1}, {101.0333333333, 3}, {102.0, 1}}},
  };
  for (const Case& c : cases) {
    const std::vector<IsotopePeak> out = CentroidPeaks(c.peaks, c.resolution);
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_NEAR(out[i].mz, c.expected[i].mz, 1e-6);
      EXPECT_NEAR(out[i].intensity, c.expected[i].intensity, 1e-12);
    }
  }
  EXPECT_TRUE(CentroidPeaks({}, {}).empty());
}

// At R 60,000 caffeine's M+1 shows 15N and 13C apart (0.0064 u > 195/60000), and the 2H
// contribution merged into the 13C peak (0.0029 u).
TEST(IsotopePattern, CaffeineFineStructure) {
  const IsotopePattern pattern = ComputeIsotopePattern(ShippedTable(), kCaffeine);
  ASSERT_GE(pattern.peaks.size(), 3u);
  EXPECT_NEAR(pattern.peaks[1].mz, 194.080376 + 15.000108898 - 14.0030740052, 1e-5);
  EXPECT_NEAR(pattern.peaks[2].mz, 195.0838, 1e-4);
  EXPECT_NEAR(pattern.peaks[1].intensity + pattern.peaks[2].intensity, 10.32, 0.02);
}

TEST(IsotopePattern, RefusesBadInput) {
  struct Case {
    Formula formula;
    double coverage;
    const char* error;
  };
  const Case cases[] = {
      {F("Xx1"), 0.999, "unknown element symbol \"Xx\""},
      {[] {
         Formula f = F("C2");
         f.add("H", -1);
         return f;
       }(),
       0.999, "negative count of H"},
      {Formula(), 0.999, "the formula holds no atoms"},
      {F("C600000H600000"), 0.999, "more than 1,000,000 atoms"},
      // Tin has ten isotopes: a hundred atoms would need billions of isotopologues.
      {F("Sn100"), 0.999,
       "the pattern needs more than 2,000,000 isotopologues at this coverage; choose a lower "
       "coverage"},
      {F("C5000H8000N1400O1500S40"), 0.999,
       "the pattern needs more than 2,000,000 isotopologues at this coverage; choose a lower "
       "coverage"},
      {kCaffeine, 0.0, "the coverage must lie between 0 and 1 (e.g. 0.999)"},
      {kCaffeine, 1.0, "the coverage must lie between 0 and 1 (e.g. 0.999)"},
      {kCaffeine, std::nan(""), "the coverage must lie between 0 and 1 (e.g. 0.999)"},
  };
  for (const Case& c : cases) {
    const IsotopePattern pattern = ComputeIsotopePattern(
        ShippedTable(), c.formula, 1, {.coverage = c.coverage, .resolution = {}});
    EXPECT_EQ(pattern.error, c.error);
    EXPECT_TRUE(pattern.peaks.empty());
  }
}

TEST(IsotopePattern, ParseResolution) {
  EXPECT_TRUE(ParseResolution("unit")->unit);
  EXPECT_EQ(ParseResolution("60000")->resolvingPower, 60000);
  EXPECT_EQ(ParseResolution("1e5")->resolvingPower, 100000);
  EXPECT_EQ(ParseResolution("2500.5")->resolvingPower, 2500.5);
  for (const char* bad : {"", "0", "0.5", "-60000", "abc", "60000x", " 60000", "inf", "nan", "1e10",
                          "Unit", "0x100"}) {
    EXPECT_FALSE(ParseResolution(bad).has_value()) << bad;
  }
  EXPECT_EQ(ResolutionText({}), "60000");
  EXPECT_EQ(ResolutionText({.unit = true}), "unit");
}

}  // namespace
}  // namespace formivex
