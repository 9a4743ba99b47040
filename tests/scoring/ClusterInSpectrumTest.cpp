#include <gtest/gtest.h>

#include <vector>

#include "scoring/ClusterInSpectrum.h"

namespace formivex {
namespace {

std::vector<double> MzOf(const std::vector<IsotopePeak>& peaks) {
  std::vector<double> mz;
  for (const IsotopePeak& peak : peaks) mz.push_back(peak.mz);
  return mz;
}

struct CutCase {
  const char* what;
  std::vector<IsotopePeak> peaks;
  double queryMz;
  int charge;
  Resolution resolution;
  std::vector<double> cluster;
};

class ClusterInSpectrum : public ::testing::TestWithParam<CutCase> {};

TEST_P(ClusterInSpectrum, CutsTheQuerysCluster) {
  const CutCase& c = GetParam();
  EXPECT_EQ(MzOf(IsotopeClusterAt(c.peaks, c.queryMz, {10.0, 0.0}, c.charge, c.resolution)),
            c.cluster)
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClusterInSpectrum,
    ::testing::Values(
        // A whole QTOF spectrum (MassBank MSJ00944): fragments below, a peak half a step up
        // (another ion), the sodium adduct far above; the cluster is M, M+1, M+2.
        CutCase{"whole spectrum",
                {{303.0499, 900},
                 {473.1116, 1297.7},
                 {473.6128, 81.66},
                 {474.1155, 332.99},
                 {475.1181, 65.63},
                 {495.0935, 400}},
                473.1119,
                1,
                {},
                {473.1116, 474.1155, 475.1181}},
        // Cl2: no M+1 above the threshold; the walk steps over it, and stops after two empty
        // steps, before a peak 7 u up.
        CutCase{"Cl2 without M+1",
                {{250.016, 194}, {252.013, 124}, {254.010, 20}, {257.020, 50}},
                250.016,
                1,
                {},
                {250.016, 252.013, 254.010}},
        // The most intense peak within the window is the monoisotopic one.
        CutCase{"most intense in the window",
                {{195.0860, 5}, {195.0877, 100}, {196.0911, 10}},
                195.0870,
                1,
                {},
                {195.0877, 196.0911}},
        // Doubly charged: steps of half a unit.
        CutCase{"z = 2",
                {{523.7745, 100}, {524.2762, 55}, {524.7778, 18}, {525.2795, 4}},
                523.7745,
                2,
                {},
                {523.7745, 524.2762, 524.7778, 525.2795}},
        // Unit resolution: nominal peaks a few tenths off the exact step.
        CutCase{"unit resolution",
                {{180.1, 100}, {181.2, 10}, {182.0, 1}, {190.0, 50}},
                180.1,
                1,
                {.unit = true},
                {180.1, 181.2, 182.0}},
        // No peak within the window: the peaks come back whole (the mismatch warning tells).
        CutCase{
            "no peak at the query", {{368.1, 100}, {369.1, 20}}, 376.1, 1, {}, {368.1, 369.1}}));

TEST(ClusterInSpectrumText, SaysHowManyPeaksOfTheSpectrumItReads) {
  EXPECT_EQ(ClusterCutText({{473.1116, 1}, {475.1181, 1}, {474.1155, 1}}, 38),
            "the isotope cluster is 3 of the spectrum's 38 peaks (m/z 473.1116 to 475.1181)");
  EXPECT_EQ(ClusterCutText({{447.1285, 1}}, 38),
            "the isotope cluster is 1 of the spectrum's 38 peaks (m/z 447.1285)");
}

}  // namespace
}  // namespace formivex
