#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "details/FormulaDetails.h"
#include "isotopes/IsotopePattern.h"
#include "isotopes/IsotopeTable.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;

namespace formivex {

/// The details of one formula: calculated mass, deviation (mmu, ppm) and RDB, or the rows its
/// lister gives (FormulaDetails::rows); rule verdicts; its isotope pattern as a stick plot at a
/// chosen resolution. "Paste peaks" puts a measured cluster from the clipboard in a mirror plot
/// (measured up, calculated down; each peak's m/z error in its tooltip) and shows its isotope
/// score with the similarity (scoring/IsotopeSimilarity.h); "Copy" puts the pattern on the
/// clipboard as text; "Save..." writes it as CSV or the plot as PNG. A plain widget: it lives in a
/// DetailsWindow or in a dock. It never blocks: errors show in its status line, file questions go
/// through UserPrompts.
class DetailsWidget : public QWidget {
  Q_OBJECT

 public:
  DetailsWidget(FormulaDetails details, std::shared_ptr<const IsotopeTable> table,
                QWidget* parent = nullptr);

  const FormulaDetails& details() const { return details_; }
  /// The pattern drawn now: ascending positions, intensities relative to the largest = 100.
  const std::vector<IsotopePeak>& pattern() const { return pattern_; }
  /// The measured peaks overlaid, as pasted (empty: none).
  const std::vector<IsotopePeak>& measuredPeaks() const { return measured_; }

  /// Draws the pattern at another resolution (as choosing it in the control does).
  void setResolution(const Resolution& resolution);
  /// Overlays measured peaks (any intensity unit) and shows their score; an empty list removes
  /// the overlay.
  void setMeasuredPeaks(std::vector<IsotopePeak> peaks);

  /// A measured peak as its tooltip words it: m/z, intensity, the calculated peak it pairs
  /// with and the m/z error in ppm and mDa. Empty when out of range.
  QString measuredPeakText(std::size_t index) const;
  /// Hides the paste button, for a window whose own paste also scores (the finder's dock).
  void hidePasteButton();

  void pastePeaks();
  void copyPattern();
  void savePattern();

 private:
  void recompute();
  void redraw();
  /// Tick interval and title of the intensity axis for the plot's height, so that Qt Charts
  /// never elides a number or the title to "...".
  void fitIntensityAxis();
  QString patternText() const;

  FormulaDetails details_;
  std::shared_ptr<const IsotopeTable> table_;
  Resolution resolution_;
  std::vector<IsotopePeak> pattern_;
  std::vector<IsotopePeak> measured_;

  QComboBox* resolutionBox_ = nullptr;
  QChartView* chartView_ = nullptr;
  QChart* chart_ = nullptr;
  QLineSeries* patternSeries_ = nullptr;
  QLineSeries* measuredSeries_ = nullptr;
  QValueAxis* xAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QPushButton* pasteButton_ = nullptr;
};

}  // namespace formivex
