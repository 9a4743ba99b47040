/*
 * Shows one formula candidate in detail and hands on the measured peaks typed or pasted for the
 * compound. The constructor builds the fixed parts once; showCandidate() replaces only the details
 * widget, filled from DetailsOf(). Peaks go from the box through scoreAll() into measured_, then
 * to the widget on show and out by signal. Since measured_ outlives the widgets, the next
 * candidate shown gets the same peaks.
 */
#include "finderui/CandidateDetailsPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "details/DetailsWidget.h"
#include "finder/CandidateOutput.h"
#include "finder/FormulaRules.h"
#include "finderui/FragmentPlot.h"
#include "isotopes/MeasuredPeaks.h"

namespace formivex {

CandidateDetailsPanel::CandidateDetailsPanel(std::shared_ptr<const IsotopeTable> table,
                                             QWidget* parent)
    : QWidget(parent), table_(std::move(table)) {
  nothing_ = new QLabel(QStringLiteral("No candidate selected."), this);
  nothing_->setAlignment(Qt::AlignCenter);

  peaksEdit_ = new QPlainTextEdit(this);
  peaksEdit_->setObjectName(QStringLiteral("measuredPeaks"));
  peaksEdit_->setPlaceholderText(
      QStringLiteral("Measured peaks of the compound: m/z and intensity per line"));
  // Tab leaves the box for the next control instead of typing a tab; pasted text can still hold
  // tabs.
  peaksEdit_->setTabChangesFocus(true);
  peaksEdit_->setMaximumHeight(peaksEdit_->fontMetrics().height() * 7);
  auto* paste = new QPushButton(QStringLiteral("Paste pea&ks"), this);
  auto* score = new QPushButton(QStringLiteral("Score &all"), this);
  // In a dialog, Enter would otherwise be able to press one of these buttons.
  paste->setAutoDefault(false);
  score->setAutoDefault(false);
  connect(paste, &QPushButton::clicked, this, &CandidateDetailsPanel::pastePeaks);
  connect(score, &QPushButton::clicked, this, &CandidateDetailsPanel::scoreAll);
  peaksFault_ = new QLabel(this);
  peaksFault_->setObjectName(QStringLiteral("peaksFault"));
  peaksFault_->setStyleSheet(QStringLiteral("color: #b00000;"));
  peaksFault_->setWordWrap(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(paste);
  buttons->addWidget(score);
  buttons->addStretch(1);
  // A layout of its own keeps the place above the plot, where showCandidate() puts each new
  // details widget.
  widgetLayout_ = new QVBoxLayout;
  widgetLayout_->addWidget(nothing_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(widgetLayout_, 1);
  fragmentPlot_ = new FragmentPlot(this);
  fragmentPlot_->setObjectName(QStringLiteral("fragmentPlot"));
  fragmentPlot_->setVisible(false);
  layout->addWidget(fragmentPlot_, 2);
  layout->addWidget(new QLabel(QStringLiteral("Measured peaks (scores every candidate):"), this));
  layout->addWidget(peaksEdit_);
  layout->addLayout(buttons);
  layout->addWidget(peaksFault_);
}

FormulaDetails CandidateDetailsPanel::DetailsOf(const Candidate& candidate, double measuredMz) {
  FormulaDetails details;
  details.title = candidate.formula.hillText();
  details.formula = candidate.ion;
  details.charge = candidate.charge;
  details.calculated = candidate.mz;
  details.measured = measuredMz;
  details.rdb = candidate.rdb;
  for (std::size_t r = 0; r < kRuleCount; ++r)
    details.rules.emplace_back(std::string(kRuleNames[r]), candidate.rules.passed[r]);
  // The numbers as the candidate table and `find` write them, the ion's m/z named as such.
  const CandidateColumns columns{.score = true};
  const std::vector<std::string> titles = CandidateColumnTitles(columns);
  const std::vector<std::string> cells = CandidateCellTexts(candidate, columns);
  // The titles name the query's columns too, the cells only the candidate's. With 12 titles and 9
  // cells, first is 3, so titles[3] names cells[0].
  const std::size_t first = titles.size() - cells.size();  // the query's columns come first
  auto cell = [&](std::string_view title) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (titles[first + i] == title) return cells[i];
    }
    // A title that matches no column gives a blank row text, not a failure, so the names used
    // below must equal the column titles exactly.
    return std::string();
  };
  details.rows = {
      {"Formula:", details.title},
      {"Ion:", cell("ion") + " (" + candidate.adduct + ")"},
      {"Neutral mass:", cell("mass") + " u"},
      {"Ion m/z:", cell("mz")},
      {"Measured m/z:", MeasuredMzText(measuredMz)},
      {"Deviation:", cell("mda") + " mDa, " + cell("ppm") + " ppm"},
      {"RDB:", cell("rdb")},
  };
  if (candidate.score)
    details.rows.push_back({"Score:", cell("score") + " (share " + cell("share") + " %)"});
  return details;
}

void CandidateDetailsPanel::showCandidate(const std::optional<CandidateRow>& row, double measuredMz,
                                          const std::vector<IsotopePeak>& fragmentPeaks) {
  // Deleting the widget also takes it out of the layout. The pointer is cleared at once because
  // the return without a row leaves it null, which scoreAll() tests. A pointer got from
  // detailsWidget() is invalid after this call.
  delete widget_;
  widget_ = nullptr;
  nothing_->setVisible(!row);
  fragmentPlot_->setVisible(row && !fragmentPeaks.empty());
  if (row && !fragmentPeaks.empty()) fragmentPlot_->showSpectrum(fragmentPeaks, row->candidate);
  if (!row) return;
  widget_ = new DetailsWidget(DetailsOf(row->candidate, measuredMz), table_, this);
  widget_->setObjectName(QStringLiteral("candidateDetails"));
  // Peaks read earlier carry over to the new candidate; after forgetMeasuredPeaks() it starts
  // without them.
  if (!measured_.empty()) widget_->setMeasuredPeaks(measured_);
  widgetLayout_->addWidget(widget_);
}

void CandidateDetailsPanel::pastePeaks() {
  peaksEdit_->setPlainText(QApplication::clipboard()->text());
  scoreAll();
}

void CandidateDetailsPanel::scoreAll() {
  const MeasuredPeaks read = ParseMeasuredPeaks(peaksEdit_->toPlainText().toStdString());
  // Set on success too, so that an empty error clears the fault of an earlier reading.
  peaksFault_->setText(QString::fromStdString(read.error));
  // On a fault the previous peaks stay in use and no signal is sent.
  if (!read.error.empty()) return;
  measured_ = read.peaks;
  if (widget_) widget_->setMeasuredPeaks(measured_);
  // The signal passes measured_ by reference: a directly connected slot that calls
  // forgetMeasuredPeaks() must copy the peaks first. The slot may call showCandidate(), as widget_
  // is not used after this.
  emit measuredPeaksChanged(measured_);
}

QString CandidateDetailsPanel::peaksFault() const { return peaksFault_->text(); }

}  // namespace formivex
