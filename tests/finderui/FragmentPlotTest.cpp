// The MS/MS mirror plot with many peaks: labels only where they fit, never over one another,
// the most intense first, next to their peaks; the rest on hover and in the loss list.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>

#include "chemistry/Formula.h"
#include "finderui/FragmentPlot.h"
#include "finderui/LabelPlacement.h"

namespace formivex::test {
namespace {

// Greedy by intensity: the more intense of two neighbours takes the place above its peak; a
// label that finds no free box inside the area is left for the hover.
TEST(LabelPlacement, TheMostIntenseGoFirstAndNoBoxesIntersect) {
  const QRectF area(0, 0, 200, 100);
  const QSizeF size(40, 10);
  const std::vector<LabelRequest> requests = {
      {QPointF(100, 50), size, 40},  // placed beside or above the more intense one
      {QPointF(104, 50), size, 90},  // centred above its peak
      {QPointF(5, 50), size, 10},    // at the left edge: beside it, to the right
      {QPointF(100, 2), size, 5},    // at the top: no box inside the area
  };
  const std::vector<std::optional<QRectF>> boxes = PlaceLabels(requests, area);
  ASSERT_EQ(boxes.size(), 4u);
  ASSERT_TRUE(boxes[1]);
  EXPECT_EQ(*boxes[1], QRectF(84, 38, 40, 10));
  ASSERT_TRUE(boxes[0]);
  EXPECT_FALSE(boxes[0]->intersects(*boxes[1]));
  ASSERT_TRUE(boxes[2]);
  EXPECT_EQ(boxes[2]->left(), 7);
  EXPECT_FALSE(boxes[3]);
}

// 128 explained fragment peaks between m/z 60 and 440, as a lipid's MS/MS gives them.
Candidate ManyFragments(std::vector<IsotopePeak>& peaks) {
  Candidate candidate;
  candidate.charge = 1;
  candidate.fragments.emplace();
  for (int i = 0; i < 128; ++i) {
    const double mz = 60.0 + 3.0 * i + 0.01 * (i % 7);
    const double intensity = 1.0 + (i * 37) % 100;
    peaks.push_back({mz, intensity});
    ExplainedPeak explained;
    explained.mz = mz;
    explained.intensity = intensity;
    explained.fragment =
        *ParseFormula("C" + std::to_string(4 + i / 8) + "H" + std::to_string(7 + i % 20) + "O2")
             .formula;
    explained.loss = *ParseFormula("H2O").formula;
    explained.ppm = 0.1 * (i % 9) - 0.4;
    explained.mDa = explained.ppm * mz / 1000.0;
    candidate.fragments->explained.push_back(explained);
  }
  candidate.fragments->peaks = 128;
  candidate.fragments->explainedIntensity = 1.0;
  return candidate;
}

TEST(FragmentPlot, With128PeaksNoTwoLabelsIntersect) {
  std::vector<IsotopePeak> peaks;
  const Candidate candidate = ManyFragments(peaks);
  FragmentPlot plot;
  plot.resize(520, 320);
  plot.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
  plot.showSpectrum(peaks, candidate);
  QTest::qWait(20);
  const std::vector<QRectF>& boxes = plot.labelBoxes();
  ASSERT_GT(boxes.size(), 3u);
  EXPECT_LT(boxes.size(), 128u);  // the rest on hover
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    for (std::size_t b = a + 1; b < boxes.size(); ++b)
      EXPECT_FALSE(boxes[a].intersects(boxes[b])) << a << " and " << b;
  }
  // Every peak in the loss list, most intense first, with its loss and error.
  ASSERT_EQ(plot.lossList()->topLevelItemCount(), 128);
  EXPECT_EQ(plot.lossList()->topLevelItem(0)->text(1), "H2O");
  EXPECT_TRUE(plot.summaryText().startsWith("Explained: 128 of the 128 peaks scored, 100.0 %"))
      << plot.summaryText().toStdString();
}

// Hovering a calculated stick names the measured peak it explains, even where another
// measured peak lies nearer that peak's own m/z.
TEST(FragmentPlot, HoverNamesThePeakWhoseMeasuredOrCalculatedStickIsNearest) {
  const std::vector<IsotopePeak> peaks = {{100.000, 100.0}, {100.030, 50.0}};
  Candidate candidate;
  candidate.charge = 1;
  candidate.fragments.emplace();
  ExplainedPeak explained;
  explained.mz = 100.000;
  explained.intensity = 100.0;
  explained.fragment = *ParseFormula("C5H8O2").formula;
  explained.mDa = -20.0;  // calculated at m/z 100.020
  explained.ppm = -200.0;
  candidate.fragments->explained.push_back(explained);
  candidate.fragments->peaks = 2;
  FragmentPlot plot;
  plot.showSpectrum(peaks, candidate);
  EXPECT_TRUE(plot.peakText(100.021).startsWith("m/z 100, intensity 100.0 %\nfragment"))
      << plot.peakText(100.021).toStdString();
  EXPECT_TRUE(plot.peakText(100.029).endsWith("not explained"));
}

}  // namespace
}  // namespace formivex::test
