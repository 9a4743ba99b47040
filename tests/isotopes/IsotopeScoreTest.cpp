#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "chemistry/Adduct.h"
#include "finder/FormulaFinder.h"
#include "isotopes/IsotopeScore.h"
#include "scoring/CandidateScoring.h"
#include "search/SlotTable.h"
#include "search/WindowSearch.h"
#include "tests/isotopes/ShippedTable.h"

namespace formivex {
namespace {

using testing::F;
using testing::ShippedTable;

const Formula kCaffeineH = F("C8H11N4O2");

std::vector<IsotopePeak> Pattern(const Formula& formula, int charge = 1) {
  return ComputeIsotopePattern(ShippedTable(), formula, charge).peaks;
}

// The peaks a spectrometer would list: those of at least 0.5 % of the largest.
std::vector<IsotopePeak> Listed(std::vector<IsotopePeak> peaks) {
  std::erase_if(peaks, [](const IsotopePeak& p) { return p.intensity < 0.5; });
  return peaks;
}

TEST(IsotopeScore, PerfectAgreementScoresZero) {
  const std::vector<IsotopePeak> pattern = Pattern(kCaffeineH);
  const IsotopeMatch match = ScoreIsotopePattern(pattern, pattern);
  EXPECT_NEAR(match.score, 0.0, 1e-12);
  ASSERT_EQ(match.lines.size(), pattern.size());
  for (const PeakMatch& line : match.lines) {
    EXPECT_TRUE(line.theoretical && line.measured);
  }
}

// The isotope score ignores units of intensity and where the whole cluster lies (within the
// tolerance): the monoisotopic error is the combined score's business.
TEST(IsotopeScore, IgnoresIntensityUnitsAndCommonShift) {
  const std::vector<IsotopePeak> pattern = Pattern(kCaffeineH);
  std::vector<IsotopePeak> measured = Listed(pattern);
  measured[1].intensity *= 1.04;
  const double reference = ScoreIsotopePattern(pattern, measured).score;
  EXPECT_LT(reference, 0);
  std::vector<IsotopePeak> scaled = measured;
  for (IsotopePeak& peak : scaled) {
    peak.intensity *= 3.7e6;
    peak.mz += 4e-6 * measured[0].mz;
  }
  EXPECT_NEAR(ScoreIsotopePattern(pattern, scaled).score, reference, 1e-9);
  std::reverse(scaled.begin(), scaled.end());
  EXPECT_NEAR(ScoreIsotopePattern(pattern, scaled).score, reference, 1e-9);
}

// Missing and unexplained peaks cost; each appears as a line with one side empty.
TEST(IsotopeScore, MissingAndUnexplainedPeaks) {
  const Formula dichloro = F("C14H12Cl2N1O2");
  const std::vector<IsotopePeak> pattern = Pattern(dichloro);
  const std::vector<IsotopePeak> listed = Listed(pattern);
  const double complete = ScoreIsotopePattern(pattern, listed).score;

  // Without the 37Cl peak (M+2, about 64 % of M).
  std::vector<IsotopePeak> missing = listed;
  const auto m2 = std::find_if(missing.begin(), missing.end(), [&](const IsotopePeak& p) {
    return std::abs(p.mz - listed[0].mz - 1.997) < 0.01;
  });
  ASSERT_NE(m2, missing.end());
  missing.erase(m2);
  const IsotopeMatch withoutM2 = ScoreIsotopePattern(pattern, missing);
  EXPECT_LT(withoutM2.score, complete - 10);
  EXPECT_EQ(std::count_if(withoutM2.lines.begin(), withoutM2.lines.end(),
                          [](const PeakMatch& l) { return !l.measured; }),
            1);

  // With a peak between the isotopes that no isotopologue explains.
  std::vector<IsotopePeak> extra = listed;
  extra.push_back({listed[0].mz + 0.5, 20});
  const IsotopeMatch unexplained = ScoreIsotopePattern(pattern, extra);
  EXPECT_LT(unexplained.score, complete - 10);
  ASSERT_EQ(std::count_if(unexplained.lines.begin(), unexplained.lines.end(),
                          [](const PeakMatch& l) { return !l.theoretical; }),
            1);
  EXPECT_TRUE(std::is_sorted(unexplained.lines.begin(), unexplained.lines.end(),
                             [](const PeakMatch& a, const PeakMatch& b) {
                               auto at = [](const PeakMatch& l) {
                                 return l.measured ? l.measured->mz : l.theoretical->mz;
                               };
                               return at(a) < at(b);
                             }));
}

// A theoretical peak below the smallest listed one may have fallen under the listing's
// threshold, somewhere below that peak: it costs the log of the chance that it did, nothing
// below the noise, and one above the smallest listed peak is simply missing.
TEST(IsotopeScore, APeakBelowTheSmallestListedCostsTheChanceItWasMissed) {
  const std::vector<IsotopePeak> measured = {{300.0, 100}, {301.0034, 30}};
  auto score = [&](double m2) {
    const std::vector<IsotopePeak> theoretical = {{300.0, 100}, {301.0034, 30}, {302.0, m2}};
    return ScoreIsotopePattern(theoretical, measured).score;
  };
  EXPECT_NEAR(score(9), std::log(1 - (9.0 / 139) / (30.0 / 130)), 1e-9);
  EXPECT_EQ(score(0.1), 0.0);
  EXPECT_LT(score(40), score(29));
  EXPECT_LT(score(29), score(9));
}

// A time-of-flight instrument lists one centroid per nominal mass where an Orbitrap resolves
// 34S beside 13C2: the theoretical fine structure is compared as one peak there, so the true
// formula still agrees (a measurement that resolves it keeps agreeing peak by peak: above).
TEST(IsotopeScore, ComparesUnresolvedFineStructureAsOnePeak) {
  const Formula sulfamethoxazole = F("C10H12N3O3S1");
  const std::vector<IsotopePeak> pattern = Pattern(sulfamethoxazole);
  std::vector<IsotopePeak> centroids;  // intensity-weighted, one per nominal offset
  for (const IsotopePeak& peak : pattern) {
    const long offset = std::lround(peak.mz - pattern.front().mz);
    if (centroids.size() <= static_cast<std::size_t>(offset)) centroids.push_back({0, 0});
    IsotopePeak& c = centroids[static_cast<std::size_t>(offset)];
    c.mz = (c.mz * c.intensity + peak.mz * peak.intensity) / (c.intensity + peak.intensity);
    c.intensity += peak.intensity;
  }
  const std::vector<IsotopePeak> listed = Listed(centroids);
  ASSERT_LT(listed.size(), Listed(pattern).size());
  const IsotopeMatch match = ScoreIsotopePattern(pattern, listed);
  EXPECT_GT(match.score, -0.1);
  EXPECT_TRUE(std::all_of(match.lines.begin(), match.lines.end(),
                          [](const PeakMatch& l) { return l.theoretical && l.measured; }));
}

// A wrong element shows: the Cl2 cluster measured, a candidate without chlorine scored.
TEST(IsotopeScore, WrongPatternScoresLow) {
  const std::vector<IsotopePeak> measured = Listed(Pattern(F("C14H12Cl2N1O2")));
  const double right = ScoreIsotopePattern(Pattern(F("C14H12Cl2N1O2")), measured).score;
  const double wrong = ScoreIsotopePattern(Pattern(F("C17H17N1O2S2")), measured).score;
  EXPECT_GT(right, wrong + 20);
}

// Unit resolution pairs peaks by nominal offset, 1/|z| apart, and compares no positions.
TEST(IsotopeScore, UnitResolutionAndCharge) {
  const Formula peptide = F("C50H73N13O12");
  const IsotopeScoreSettings unit{.resolution = {.unit = true}};
  const std::vector<IsotopePeak> pattern =
      ComputeIsotopePattern(ShippedTable(), peptide, 2, {.resolution = unit.resolution}).peaks;
  std::vector<IsotopePeak> measured = Listed(pattern);
  for (IsotopePeak& peak : measured) peak.mz += 0.05;  // a coarse instrument's centroids
  const IsotopeMatch match = ScoreIsotopePattern(pattern, measured, 2, unit);
  EXPECT_NEAR(match.score, 0.0, 1e-9);
  EXPECT_TRUE(std::all_of(match.lines.begin(), match.lines.end(),
                          [](const PeakMatch& l) { return l.theoretical && l.measured; }));
}

TEST(IsotopeScore, DegenerateInput) {
  const std::vector<IsotopePeak> pattern = Pattern(kCaffeineH);
  EXPECT_EQ(ScoreIsotopePattern(pattern, {}).score, 0.0);
  EXPECT_TRUE(ScoreIsotopePattern(pattern, {}).lines.empty());
  EXPECT_TRUE(ScoreIsotopePattern({}, pattern).lines.empty());
  const std::vector<IsotopePeak> odd = {{std::nan(""), 5}, {195.0877, 100}, {-3, 1}, {196, -1}};
  const IsotopeMatch match = ScoreIsotopePattern(pattern, odd);
  EXPECT_TRUE(std::isfinite(match.score));
  EXPECT_TRUE(ScoreIsotopePattern(pattern, std::vector<IsotopePeak>{{195.0877, 0}}).lines.empty());
}

TEST(IsotopeScore, CombinedScore) {
  EXPECT_NEAR(CombinedScore(0, -1.5, 2.5), -1.5, 1e-12);
  EXPECT_NEAR(CombinedScore(5, 0, 2.5), std::log(std::erfc(std::sqrt(2.0))), 1e-12);  // -3.09
  EXPECT_NEAR(CombinedScore(-5, 0, 2.5), CombinedScore(5, 0, 2.5), 1e-12);
  // Far outside: still finite, and still ordered.
  EXPECT_TRUE(std::isfinite(CombinedScore(1000, 0, 1)));
  EXPECT_LT(CombinedScore(1000, 0, 1), CombinedScore(100, 0, 1));
  EXPECT_LT(CombinedScore(100, 0, 1), CombinedScore(10, 0, 1));
}

// σ of the m/z term is half the window's half-width; candidates get both scores, and sorting
// by score puts the best first and unscored ones last.
TEST(IsotopeScore, ScoresAndSortsCandidates) {
  EXPECT_NEAR(ScoreSigmaPpm({.ppm = 5}, 195.0877), 2.5, 1e-9);
  EXPECT_NEAR(ScoreSigmaPpm({.ppm = 1, .mDa = 2}, 200.0), 5.0, 1e-9);  // 2 mDa = 10 ppm
  EXPECT_GT(ScoreSigmaPpm({.ppm = 0}, 200.0), 0);
  const std::vector<IsotopePeak> measured = Listed(Pattern(kCaffeineH));
  std::vector<Candidate> candidates(3);
  candidates[0].ion = F("C3H11N8O2");  // a poor pattern, small error
  candidates[0].charge = 1;
  candidates[0].ppm = 0.1;
  candidates[1].ion = kCaffeineH;
  candidates[1].charge = 1;
  candidates[1].ppm = 2.0;
  candidates[2].ion = F("Xx1");  // no pattern
  candidates[2].charge = 1;
  ScoreCandidates(candidates, ShippedTable(), measured, 2.5);
  ASSERT_TRUE(candidates[0].score && candidates[1].score);
  EXPECT_FALSE(candidates[2].score || candidates[2].isotopeScore);
  EXPECT_NEAR(*candidates[1].isotopeScore, 0.0, 1e-9);
  EXPECT_NEAR(*candidates[1].score, CombinedScore(2.0, 0.0, 2.5), 1e-12);
  SortCandidates(candidates, SortKey::Score);
  EXPECT_EQ(candidates[0].ion, kCaffeineH);
  EXPECT_FALSE(candidates[2].score.has_value());
}

// Synthetic clusters with a few ppm of mass error and a few percent of intensity error rank
// the true formula first among all ion formulas of a wide search (C0-60 H0-120 N0-10 O0-20
// F0-6 P0-2 S0-3 Cl0-3 Br0-2, 5 ppm, RDB >= -0.5), by the combined score at σ = 2.5 ppm.
TEST(IsotopeScore, RanksTheTrueFormulaFirstInAWideSearch) {
  struct Compound {
    const char* name;
    Formula ion;  // [M+H]+
  };
  const Compound compounds[] = {
      {"caffeine", kCaffeineH},           {"ibuprofen", F("C13H19O2")},
      {"tryptophan", F("C11H13N2O2")},    {"sulfamethoxazole", F("C10H12N3O3S1")},
      {"glutathione", F("C10H18N3O6S1")}, {"diclofenac", F("C14H12Cl2N1O2")},
      {"bromazepam", F("C14H11Br1N3O1")}, {"chloramphenicol", F("C11H13Cl2N2O5")},
      {"omeprazole", F("C17H20N3O3S1")},  {"verapamil", F("C27H39N2O4")},
  };
  SlotTable slots = BuiltInSlotTable();
  const int maxima[kSlotCount] = {60, 0, 120, 0, 10, 0, 20, 6, 0, 0, 2, 3, 3, 2};
  for (int i = 0; i < kSlotCount; ++i) {
    slots[i].minCount = 0;
    slots[i].maxCount = maxima[i];
  }
  for (const Compound& compound : compounds) {
    const std::vector<IsotopePeak> truth = Listed(Pattern(compound.ion));
    // Four error patterns: the cluster 1.5 ppm high or low, each further peak 1 ppm off and
    // each intensity 3 % off, alternating in sign, in two phases.
    for (int variant = 0; variant < 4; ++variant) {
      SCOPED_TRACE(::testing::Message() << compound.name << ", variant " << variant);
      std::vector<IsotopePeak> measured;
      const double shift = (variant % 2 == 0 ? 1.5 : -1.5) * 1e-6 * truth[0].mz;
      for (std::size_t k = 0; k < truth.size(); ++k) {
        const double sign = (k + variant / 2) % 2 == 0 ? 1 : -1;
        measured.push_back({truth[k].mz + shift + (k > 0 ? sign * 1e-6 * truth[k].mz : 0),
                            truth[k].intensity * (1 + 0.03 * sign)});
      }
      const double mz = measured[0].mz;
      const double toleranceMmu = 5e-6 * mz * 1e3;
      std::optional<WindowSearch> search = WindowSearch::Create(slots,
                                                                {.measuredMass = mz,
                                                                 .toleranceMmu = toleranceMmu,
                                                                 .charge = 1,
                                                                 .electronMass = kElectronMass},
                                                                ComputeWindow(mz, toleranceMmu));
      ASSERT_TRUE(search.has_value());
      double best = -INFINITY;
      std::string bestText;
      double trueScore = -INFINITY;
      int candidates = 0;
      search->ForEachInWindow([&](const WindowSearch::Counts& counts, double mass) {
        Formula formula;
        double rdb = 1;
        for (int i = 0; i < kSlotCount; ++i) {
          formula.add(slots[i].symbol, counts[i]);
          rdb += counts[i] * slots[i].rdbCoefficient / 2.0;
        }
        if (rdb < -0.5) return;
        ++candidates;
        const CandidateIsotopeScore isotopes =
            ScoreFormulaIsotopes(ShippedTable(), formula, 1, measured);
        ASSERT_TRUE(isotopes.score.has_value()) << isotopes.error;
        const double score = CombinedScore((mz - mass) / mass * 1e6, *isotopes.score, 2.5);
        const bool isTrue = formula == compound.ion;
        const std::string text = formula.hillText();
        if (isTrue) {
          trueScore = score;
        } else if (score > best) {
          best = score;
          bestText = text;
        }
      });
      EXPECT_GT(candidates, 5);
      EXPECT_GT(trueScore, best) << "best wrong candidate " << bestText << " of " << candidates;
    }
  }
}

}  // namespace
}  // namespace formivex
