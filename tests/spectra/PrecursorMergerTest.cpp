// Pairing and merging of a run's scans, and the centroiding of profile scans.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "spectra/PrecursorMerger.h"
#include "spectra/ProfileCentroider.h"

namespace formivex {
namespace {

// The counter is shared by all tests of this program, so scan numbers are unique and rising but
// depend on which tests ran before; compare counts, not numbers. A precursor of 0 leaves
// precursorMz unset, as the survey scans need.
RunScan Scan(int level, double rt, double precursor = 0, int polarity = 1, int charge = 1,
             std::vector<IsotopePeak> peaks = {}) {
  static long long number = 0;
  RunScan scan;
  scan.msLevel = level;
  scan.retentionTime = rt;
  scan.polarity = polarity;
  scan.scanNumber = ++number;
  scan.id = "scan=" + std::to_string(scan.scanNumber);
  if (precursor > 0) scan.precursorMz = precursor;
  scan.precursorCharge = charge;
  scan.peaks = std::move(peaks);
  return scan;
}

// Finish comes first because Take hands out closed groups only; without it, groups whose time
// window is still open would be missing from the result.
std::vector<SpectrumRecord> All(PrecursorMerger& merger) {
  merger.Finish();
  std::vector<SpectrumRecord> out;
  while (std::optional<SpectrumRecord> record = merger.Take()) out.push_back(std::move(*record));
  return out;
}

TEST(PrecursorMerger, MergesScansOfOnePrecursorWithinTheWindowOnly) {
  struct Case {
    std::string name;
    double rt2, mz2;
    int polarity2, charge2;
    std::size_t records;
  };
  // At m/z 300, 10 ppm is 0.003: 300.0015 lies 5 ppm away and merges, 300.004 lies 13 ppm away and
  // does not. The window runs from the first scan at 100 s, so 121 s is one second too late. A
  // charge of 0 is compatible with the stated charge 1, while 2 is not.
  const std::vector<Case> cases = {
      {"same precursor 10 s later", 110, 300.0015, 1, 1, 1},
      {"beyond the 20 s window", 121, 300.0, 1, 1, 2},
      {"beyond 10 ppm", 110, 300.004, 1, 1, 2},
      {"other polarity", 110, 300.0, -1, 1, 2},
      {"other charge", 110, 300.0, 1, 2, 2},
      {"charge not stated", 110, 300.0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrecursorMerger merger;
    merger.Add(Scan(2, 100, 300.0, 1, 1, {{100, 10}}));
    merger.Add(Scan(2, c.rt2, c.mz2, c.polarity2, c.charge2, {{100.0005, 30}}));
    const std::vector<SpectrumRecord> records = All(merger);
    ASSERT_EQ(records.size(), c.records);
    // The first scan gives the record its precursor m/z and time; merging 300.0015 at 110 s must
    // not shift either.
    EXPECT_EQ(*records[0].precursorMz, 300.0);
    EXPECT_EQ(records[0].retentionTime, 100.0);
    if (c.records == 1) {
      ASSERT_EQ(records[0].scans.size(), 2u);
      ASSERT_EQ(records[0].msms.size(), 1u);
      // (100 * 10 + 100.0005 * 30) / 40 = 100.000375.
      EXPECT_NEAR(records[0].msms[0].mz, 100.000375, 1e-9);  // intensity-weighted
      EXPECT_EQ(records[0].msms[0].intensity, 20.0);         // (10 + 30) / 2 scans
    }
  }
}

TEST(PrecursorMerger, GivesRecordsInOrderAndKeepsOnlyTheWindowOpen) {
  PrecursorMerger merger;
  merger.Add(Scan(2, 100, 200.0));
  merger.Add(Scan(2, 101, 300.0, -1));
  EXPECT_FALSE(merger.Take());  // both may still take scans
  // This scan is 30 s and 29 s after the other two, past the 20 s window, so both groups close
  // without a call to Finish.
  merger.Add(Scan(2, 130, 400.0));
  std::optional<SpectrumRecord> first = merger.Take(), second = merger.Take();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first->precursorMz, 200.0);
  EXPECT_EQ(*second->precursorMz, 300.0);
  // The scan was made with charge 1 and polarity -1: the record's charge takes its sign from the
  // polarity.
  EXPECT_EQ(second->charge, -1);
  EXPECT_EQ(second->ionMode, "negative");
  // The group of m/z 400 has just been opened and may still take scans.
  EXPECT_FALSE(merger.Take());
}

// The survey of a group is the one before its scans where its precursor is most intense; its
// peaks within 80 u of the precursor are the record's MS1 peaks.
TEST(PrecursorMerger, TakesTheSurveyWhereThePrecursorIsMostIntense) {
  // The three MS2 scans follow positive surveys in which m/z 300 has intensity 100, 400 and 50, so
  // the survey at 104 s wins. The negative survey's 1e6 would beat them all if polarity were not
  // compared.
  PrecursorMerger merger;
  merger.Add(Scan(1, 99, 0, 1, 0, {{150.0, 5}, {300.0, 100}, {301.0, 10}, {400.0, 1}}));
  merger.Add(Scan(1, 99.5, 0, -1, 0, {{300.0, 1e6}}));  // the other polarity's
  merger.Add(Scan(2, 100, 300.0));
  merger.Add(Scan(1, 104, 0, 1, 0, {{215.0, 9}, {230.0, 7}, {300.0, 400}, {301.0, 40}}));
  merger.Add(Scan(2, 105, 300.0));
  merger.Add(Scan(1, 109, 0, 1, 0, {{300.0, 50}}));
  merger.Add(Scan(2, 110, 300.0));
  const std::vector<SpectrumRecord> records = All(merger);
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records[0].ms1.size(), 3u);
  EXPECT_EQ(records[0].ms1[0].mz, 230.0);  // 215 lies 85 u below
  EXPECT_EQ(records[0].ms1[1].intensity, 400.0);
  EXPECT_EQ(records[0].scans.size(), 3u);
}

TEST(PrecursorMerger, MergesNothingWithAZeroWindow) {
  // With no window to wait for, a record is ready straight after Add. The two scans share their
  // precursor and lie 0.5 s apart, so the default window would have joined them.
  PrecursorMerger merger({.rtWindowS = 0, .ppm = 10});
  merger.Add(Scan(2, 100, 300.0));
  EXPECT_TRUE(merger.Take());
  merger.Add(Scan(2, 100.5, 300.0));
  EXPECT_TRUE(merger.Take());
}

TEST(MergeScanPeaks, JoinsPeaksWithinTheTolerance) {
  struct Case {
    std::vector<IsotopePeak> peaks;
    std::size_t scans;
    std::vector<IsotopePeak> merged;
  };
  // Summed intensities are divided by the number of scans, even for a peak found in one of them:
  // in the second case 200.0 goes from 4 to 4 / 2 = 2, and the pair 5 ppm apart becomes (2 + 2) /
  // 2 = 2. That case is also unsorted on input and sorted on output.
  const std::vector<Case> cases = {
      {{{100.0, 1}, {200.0, 4}}, 1, {{100.0, 1}, {200.0, 4}}},
      {{{200.0, 4}, {100.0, 2}, {100.0005, 2}}, 2, {{100.00025, 2}, {200.0, 2}}},
      {{{100.0, 2}, {100.0011, 2}}, 2, {{100.0, 1}, {100.0011, 1}}},  // 11 ppm apart
  };
  for (const Case& c : cases) {
    const std::vector<IsotopePeak> merged = MergeScanPeaks(c.peaks, c.scans, 10);
    ASSERT_EQ(merged.size(), c.merged.size());
    for (std::size_t i = 0; i < merged.size(); ++i) {
      EXPECT_NEAR(merged[i].mz, c.merged[i].mz, 1e-9);
      EXPECT_EQ(merged[i].intensity, c.merged[i].intensity);
    }
  }
}

// Two Gaussian peaks sampled every 1 mDa, the zeros between them left out as converters do:
// one centroid each, at the peak's m/z, with its apex height.
TEST(ProfileCentroider, CentroidsSampledPeaksAtTheirMz) {
  std::vector<IsotopePeak> points;
  for (const auto& [centre, height] : {std::pair{300.1234, 1000.0}, std::pair{301.1268, 200.0}}) {
    for (int k = -8; k <= 8; ++k) {
      // The offset of 0.3 mDa keeps any sample off the true centre, so returning the highest
      // point's m/z would miss by more than the 0.2 mDa allowed below. That point reaches about
      // 989 of 1000, within the tolerance of 30.
      const double mz = centre + k * 0.001 + 0.0003;
      const double d = (mz - centre) / 0.002;
      points.push_back({mz, height * std::exp(-d * d / 2)});
    }
  }
  ASSERT_FALSE(LooksCentroided(points));
  const std::vector<IsotopePeak> peaks = CentroidProfile(points);
  ASSERT_EQ(peaks.size(), 2u);
  EXPECT_NEAR(peaks[0].mz, 300.1234, 0.0002);
  EXPECT_NEAR(peaks[1].mz, 301.1268, 0.0002);
  EXPECT_NEAR(peaks[0].intensity, 1000.0, 30.0);
  EXPECT_GT(peaks[0].intensity, peaks[1].intensity);
}

// A damaged or hostile file may state m/z and intensities near the largest double: the
// centroids stay finite and within their points.
TEST(ProfileCentroider, HugeValuesGiveFiniteCentroids) {
  // Nine points 1 ppm apart form a triangle with its apex of 5e300 at k = 4. A plain product of
  // m/z and intensity, about 1e307 * 5e300, overflows a double, so the weighted mean has to be
  // scaled.
  std::vector<IsotopePeak> points;
  for (int k = 0; k < 9; ++k)
    points.push_back({1e307 * (1.0 + 1e-6 * k), 1e300 * (5.0 - std::abs(k - 4))});
  const std::vector<IsotopePeak> peaks = CentroidProfile(points);
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_TRUE(std::isfinite(peaks[0].mz));
  EXPECT_GE(peaks[0].mz, points.front().mz);
  EXPECT_LE(peaks[0].mz, points.back().mz);
  EXPECT_EQ(peaks[0].intensity, 5e300);
}

// The same of scans merged: intensities near the largest double sum to it at most.
TEST(PrecursorMerger, HugeValuesMergeIntoFinitePeaks) {
  // Three peaks of half the largest double sum to 1.5 times that limit, which is infinity unless
  // the sum is held back. They lie 0.1 ppm apart, well within the 5 ppm, so they must join.
  const double big = std::numeric_limits<double>::max() / 2;
  const std::vector<IsotopePeak> merged =
      MergeScanPeaks({{1e307, big}, {1e307 * (1 + 1e-7), big}, {1e307 * (1 + 2e-7), big}}, 2, 5);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_TRUE(std::isfinite(merged[0].mz));
  EXPECT_TRUE(std::isfinite(merged[0].intensity));
  EXPECT_GT(merged[0].mz, 1e307);
}

// Points 1 u or more apart cannot be samples of one peak, and a single point has no neighbour to
// tell by; both count as centroids, unlike the 1 mDa samples above.
TEST(ProfileCentroider, TellsCentroidsDeclaredProfile) {
  EXPECT_TRUE(LooksCentroided({{100.0, 1}, {101.0, 2}, {150.0, 3}, {151.0, 1}}));
  EXPECT_TRUE(LooksCentroided({{100.0, 1}}));
}

}  // namespace
}  // namespace formivex
