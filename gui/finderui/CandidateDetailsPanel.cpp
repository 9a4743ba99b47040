#include "finderui/CandidateDetailsPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>

#include "chemistry/FormulaRules.h"
#include "details/DetailsWidget.h"
#include "finder/CandidateOutput.h"
#include "finderui/FragmentPlot.h"
#include "scoring/IsotopeSimilarity.h"
#include "scoring/ScoreModel.h"
#include "spectra/SpectrumFilePeaks.h"

namespace formivex {
namespace {

// A note line takes room only while it says something.
void SetNote(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

}  // namespace

CandidateDetailsPanel::CandidateDetailsPanel(std::shared_ptr<const IsotopeTable> table,
                                             QWidget* parent)
    : QWidget(parent), table_(std::move(table)) {
  nothing_ = new QLabel(QStringLiteral("No candidate selected."), this);
  nothing_->setAlignment(Qt::AlignCenter);

  peaksEdit_ = new QPlainTextEdit(this);
  peaksEdit_->setObjectName(QStringLiteral("measuredPeaks"));
  peaksEdit_->setPlaceholderText(
      QStringLiteral("Measured peaks of the compound: m/z and intensity per line, or one "
                     "exported spectrum (MGF, MSP, MassBank record, SIRIUS .ms)"));
  peaksEdit_->setTabChangesFocus(true);
  peaksEdit_->setMaximumHeight(peaksEdit_->fontMetrics().height() * 5);
  auto* paste = new QPushButton(QStringLiteral("Paste pea&ks and score"), this);
  paste->setObjectName(QStringLiteral("pasteAndScore"));
  auto* score = new QPushButton(QStringLiteral("Score &all"), this);
  paste->setAutoDefault(false);
  score->setAutoDefault(false);
  connect(paste, &QPushButton::clicked, this, &CandidateDetailsPanel::pastePeaks);
  connect(score, &QPushButton::clicked, this, &CandidateDetailsPanel::scoreAll);
  peaksFault_ = new QLabel(this);
  peaksFault_->setObjectName(QStringLiteral("peaksFault"));
  peaksFault_->setStyleSheet(QStringLiteral("color: #b00000;"));
  peaksFault_->setWordWrap(true);
  peaksNote_ = new QLabel(this);
  peaksNote_->setObjectName(QStringLiteral("peaksNote"));
  peaksNote_->setStyleSheet(QStringLiteral("color: #8a4b00;"));
  peaksNote_->setWordWrap(true);
  peaksNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  peaksFault_->hide();
  peaksNote_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(paste);
  buttons->addWidget(score);
  buttons->addStretch(1);
  // The candidate's details scroll when the dock is short, rather than clip their wrapped lines.
  auto* detailsArea = detailsArea_ = new QScrollArea(this);
  detailsArea->setObjectName(QStringLiteral("candidateDetailsArea"));
  detailsArea->setWidgetResizable(true);
  detailsArea->setFrameShape(QFrame::NoFrame);
  detailsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* detailsHolder = new QWidget(detailsArea);
  widgetLayout_ = new QVBoxLayout(detailsHolder);
  widgetLayout_->setContentsMargins(0, 0, 0, 0);
  widgetLayout_->addWidget(nothing_);
  detailsArea->setWidget(detailsHolder);
  auto* layout = new QVBoxLayout(this);
  fragmentPlot_ = new FragmentPlot(this);
  fragmentPlot_->setObjectName(QStringLiteral("fragmentPlot"));
  fragmentPlot_->setVisible(false);
  // The candidate and the MS/MS plot share the height; the edge between them moves.
  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName(QStringLiteral("detailsSplitter"));
  split->setChildrenCollapsible(false);
  split->addWidget(detailsArea);
  split->addWidget(fragmentPlot_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  layout->addWidget(new QLabel(QStringLiteral("Measured peaks (scores every candidate):"), this));
  layout->addWidget(peaksEdit_);
  layout->addLayout(buttons);
  layout->addWidget(peaksFault_);
  layout->addWidget(peaksNote_);
  hintsNote_ = new QLabel(this);
  hintsNote_->setObjectName(QStringLiteral("elementHintsNote"));
  hintsNote_->setWordWrap(true);
  hintsNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  hintsNote_->hide();
  layout->addWidget(hintsNote_);
  addHints_ = new QPushButton(this);
  addHints_->setObjectName(QStringLiteral("addHintedElements"));
  addHints_->setAutoDefault(false);
  addHints_->hide();
  connect(addHints_, &QPushButton::clicked, this,
          &CandidateDetailsPanel::addHintedElementsRequested);
  layout->addWidget(addHints_);
}

void CandidateDetailsPanel::offerHintedElements(const QString& ranges) {
  addHints_->setText(QStringLiteral("Add %1 to the elements and search again").arg(ranges));
  addHints_->setVisible(!ranges.isEmpty());
}

FormulaDetails CandidateDetailsPanel::DetailsOf(const Candidate& candidate, double measuredMz,
                                                std::size_t clusterPeaks) {
  FormulaDetails details;
  const ScoreModel model;  // the window's
  details.isotopeScoring.relativeIntensitySigma = model.isotopeIntensitySigma;
  details.isotopeScoring.absoluteIntensitySigma = model.isotopeNoise;
  // The lowest peak pairs as the search paired it, however far the window let the m/z err.
  details.isotopeScoring.monoisotopicWindow = std::abs(candidate.mz - measuredMz);
  details.title = candidate.formula.hillText();
  details.formula = candidate.ion;
  details.charge = candidate.charge;
  details.calculated = candidate.mz;
  details.measured = measuredMz;
  details.rdb = candidate.rdb;
  for (std::size_t r = 0; r < kRuleCount; ++r)
    details.rules.emplace_back(std::string(kRuleNames[r]), candidate.rules.passed[r]);
  // The numbers as the candidate table and `find` write them, the ion's m/z named as such.
  const CandidateColumns columns{.isotope = true, .score = true};
  const std::vector<std::string> titles = CandidateColumnTitles(columns);
  const std::vector<std::string> cells = CandidateCellTexts(candidate, columns);
  const std::size_t first = titles.size() - cells.size();  // the query's columns come first
  auto cell = [&](std::string_view title) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (titles[first + i] == title) return cells[i];
    }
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
  if (candidate.isotopeScore) {
    details.rows.push_back(
        {"Isotopes:", IsotopeSimilarityText(*candidate.isotopeScore, clusterPeaks) +
                          " similar (isotope score " + cell("isotope_score") + ")"});
  }
  if (candidate.score)
    details.rows.push_back({"Score:", cell("score") + " (share " + cell("share") + " %)"});
  return details;
}

void CandidateDetailsPanel::showCandidate(const std::optional<CandidateRow>& row, double measuredMz,
                                          const std::vector<IsotopePeak>& fragmentPeaks) {
  delete widget_;
  widget_ = nullptr;
  nothing_->setVisible(!row);
  fragmentPlot_->setVisible(row && !fragmentPeaks.empty());
  if (row && !fragmentPeaks.empty()) fragmentPlot_->showSpectrum(fragmentPeaks, row->candidate);
  detailsArea_->setMinimumHeight(0);
  if (!row) return;
  widget_ =
      new DetailsWidget(DetailsOf(row->candidate, measuredMz, row->clusterPeaks), table_, this);
  widget_->setObjectName(QStringLiteral("candidateDetails"));
  // Its own paste would only draw; the dock's draws and scores every candidate.
  widget_->hidePasteButton();
  if (!measured_.empty()) widget_->setMeasuredPeaks(measured_);
  widgetLayout_->addWidget(widget_);
  // As tall as the details need at the least (the plot beside them takes the rest); a wrapped
  // line beyond that scrolls.
  detailsArea_->setMinimumHeight(widget_->minimumSizeHint().height());
}

void CandidateDetailsPanel::pastePeaks() {
  peaksEdit_->setPlainText(QApplication::clipboard()->text());
  scoreAll();
}

void CandidateDetailsPanel::scoreAll() {
  // A chemist pastes a peak list or a whole exported spectrum; its MS1 peaks are the cluster.
  const std::string name = "Measured peaks";
  SpectrumFilePeaks read =
      ReadGivenPeaks(peaksEdit_->toPlainText().toStdString(), name, PeakRole::Cluster);
  if (read.spectra > 1) read.error += " (File > Open spectra... lists each)";
  if (read.error.empty() && read.peaks.empty()) read.error = name + ": no MS1 peaks";
  SetNote(peaksFault_, QString::fromStdString(read.error));
  if (!read.error.empty()) return;
  measured_ = std::move(read.peaks);
  peaksQuery_ = query_;
  peaksQueryName_ = queryName_;
  cleared_.clear();
  SetNote(peaksNote_, clusterWarning_);
  if (widget_) widget_->setMeasuredPeaks(measured_);
  emit measuredPeaksChanged(measured_);
}

std::vector<IsotopePeak> CandidateDetailsPanel::peaksFor(const QString& key) const {
  if (peaksEdit_->toPlainText().trimmed().isEmpty()) return {};
  if (!peaksQuery_.isEmpty() && peaksQuery_ != key) return {};
  SpectrumFilePeaks read =
      ReadGivenPeaks(peaksEdit_->toPlainText().toStdString(), "Measured peaks", PeakRole::Cluster);
  if (!read.error.empty() || read.spectra > 1) return {};
  return std::move(read.peaks);
}

void CandidateDetailsPanel::setScoredPeaks(std::vector<IsotopePeak> peaks) {
  measured_ = std::move(peaks);
  if (widget_) widget_->setMeasuredPeaks(measured_);
}

QString CandidateDetailsPanel::peaksFault() const { return peaksFault_->text(); }

void CandidateDetailsPanel::setQuery(const QString& key, const QString& name) {
  measured_.clear();  // the new run was not scored with them
  if (peaksQuery_.isEmpty() || peaksQuery_ == key) {
    if (key != query_) cleared_.clear();
    peaksQuery_ = key;
    peaksQueryName_ = name;
  } else {
    if (!peaksEdit_->toPlainText().trimmed().isEmpty()) {
      cleared_ = QStringLiteral("The peaks given for %1 were cleared: a new query (%2).")
                     .arg(peaksQueryName_, name);
    }
    peaksEdit_->clear();
    SetNote(peaksFault_, QString());
    peaksQuery_.clear();
    peaksQueryName_.clear();
  }
  query_ = key;
  queryName_ = name;
  clusterWarning_.clear();
  SetNote(peaksNote_, cleared_);
}

void CandidateDetailsPanel::showClusterWarning(const QString& text) {
  clusterWarning_ = text;
  SetNote(peaksNote_, text.isEmpty() ? cleared_ : text);
}

QString CandidateDetailsPanel::peaksNote() const { return peaksNote_->text(); }

void CandidateDetailsPanel::showElementHints(const QString& text) {
  hintsNote_->setText(text);
  hintsNote_->setVisible(!text.isEmpty());
}

QString CandidateDetailsPanel::elementHintsNote() const { return hintsNote_->text(); }

}  // namespace formivex
