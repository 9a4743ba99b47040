#include "details/DetailsWidget.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "finder/CandidateOutput.h"
#include "isotopes/IsotopeScore.h"
#include "isotopes/MeasuredPeaks.h"
#include "isotopes/PatternOutput.h"
#include "report/TargetFile.h"
#include "scoring/IsotopeSimilarity.h"
#include "text/NumberText.h"
#include "uikit/UserPrompts.h"

namespace formivex {
namespace {

// The resolutions offered, as ParseResolution() reads them.
const char* const kResolutions[] = {"unit",   "10000",  "30000",  "60000",
                                    "120000", "240000", "1000000"};

// Sticks of a peak list: (m, 0), (m, intensity), (m, 0) for each peak, intensities scaled so
// that the largest is 100 (-100 for `down`).
QList<QPointF> Sticks(const std::vector<IsotopePeak>& peaks, bool down = false) {
  double largest = 0;
  for (const IsotopePeak& peak : peaks) largest = std::max(largest, peak.intensity);
  QList<QPointF> points;
  for (const IsotopePeak& peak : peaks) {
    const double height = (largest > 0 ? peak.intensity / largest * 100.0 : 0.0) * (down ? -1 : 1);
    points << QPointF(peak.mz, 0) << QPointF(peak.mz, height) << QPointF(peak.mz, 0);
  }
  return points;
}

}  // namespace

DetailsWidget::DetailsWidget(FormulaDetails details, std::shared_ptr<const IsotopeTable> table,
                             QWidget* parent)
    : QWidget(parent), details_(std::move(details)), table_(std::move(table)) {
  auto* form = new QFormLayout;
  if (details_.rows.empty()) {
    const double difference = details_.measured - details_.calculated;
    form->addRow(tr("Formula:"), new QLabel(QString::fromStdString(details_.title)));
    form->addRow(tr("Calculated mass:"), new QLabel(QString::number(details_.calculated, 'f', 6)));
    const QString ppm = details_.calculated != 0
                            ? QString::number(difference / details_.calculated * 1e6, 'f', 2)
                            : QStringLiteral("-");
    form->addRow(
        tr("Deviation:"),
        new QLabel(tr("%1 mmu, %2 ppm").arg(QString::number(difference * 1000, 'f', 3), ppm)));
    form->addRow(tr("RDB:"), new QLabel(QString::number(details_.rdb, 'f', 1)));
  }
  for (const auto& [label, text] : details_.rows) {
    form->addRow(QString::fromStdString(label), new QLabel(QString::fromStdString(text)));
  }
  QStringList verdicts;
  for (const auto& [rule, passed] : details_.rules) {
    verdicts << QStringLiteral("%1 %2").arg(QString::fromStdString(rule),
                                            passed ? tr("pass") : tr("fail"));
  }
  if (!verdicts.isEmpty())
    form->addRow(tr("Rules:"), new QLabel(verdicts.join(QStringLiteral(", "))));
  for (int row = 0; row < form->rowCount(); ++row) {
    if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget())) {
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      label->setWordWrap(true);  // a long rule list wraps in a narrow dock
    }
  }

  resolutionBox_ = new QComboBox;
  resolutionBox_->setObjectName(QStringLiteral("resolution"));
  for (const char* text : kResolutions) resolutionBox_->addItem(QString::fromLatin1(text));
  resolutionBox_->setCurrentText(QString::fromStdString(ResolutionText(resolution_)));
  connect(resolutionBox_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (const std::optional<Resolution> r = ParseResolution(text.toStdString())) setResolution(*r);
  });
  auto* pasteButton = pasteButton_ = new QPushButton(tr("Paste peaks"));
  auto* copyButton = new QPushButton(tr("Copy"));
  auto* saveButton = new QPushButton(tr("Save..."));
  pasteButton->setObjectName(QStringLiteral("pastePeaks"));
  copyButton->setObjectName(QStringLiteral("copy"));
  saveButton->setObjectName(QStringLiteral("save"));
  connect(pasteButton, &QPushButton::clicked, this, &DetailsWidget::pastePeaks);
  connect(copyButton, &QPushButton::clicked, this, &DetailsWidget::copyPattern);
  connect(saveButton, &QPushButton::clicked, this, &DetailsWidget::savePattern);
  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(tr("Resolution:")));
  controls->addWidget(resolutionBox_);
  controls->addStretch();
  controls->addWidget(pasteButton);
  controls->addWidget(copyButton);
  controls->addWidget(saveButton);

  chart_ = new QChart;
  patternSeries_ = new QLineSeries;
  patternSeries_->setName(tr("Calculated"));
  measuredSeries_ = new QLineSeries;
  measuredSeries_->setName(tr("Measured"));
  // Alone, the calculated sticks point up; with measured peaks they point down, a mirror
  // below the measured ones, so that both stay visible.
  patternSeries_->setPen(QPen(QColor(0x30, 0x70, 0xc0), 3));
  measuredSeries_->setPen(QPen(QColor(0xd0, 0x30, 0x20), 3));
  connect(measuredSeries_, &QLineSeries::hovered, this, [this](const QPointF& point, bool state) {
    if (!state) return QToolTip::hideText();
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < measured_.size(); ++i) {
      if (std::abs(measured_[i].mz - point.x()) < std::abs(measured_[nearest].mz - point.x()))
        nearest = i;
    }
    QToolTip::showText(QCursor::pos(), measuredPeakText(nearest), chartView_);
  });
  chart_->addSeries(patternSeries_);
  chart_->addSeries(measuredSeries_);
  xAxis_ = new QValueAxis;
  xAxis_->setTitleText(details_.charge == 0 ? tr("Mass (u)") : tr("m/z"));
  xAxis_->setLabelFormat(QStringLiteral("%.2f"));
  yAxis_ = new QValueAxis;
  yAxis_->setTitleText(tr("Intensity (%)"));
  yAxis_->setRange(0, 105);
  yAxis_->setTickType(QValueAxis::TicksDynamic);
  yAxis_->setTickAnchor(0);
  yAxis_->setTickInterval(20);
  yAxis_->setLabelFormat(QStringLiteral("%.0f"));
  xAxis_->setTickType(QValueAxis::TicksDynamic);
  chart_->addAxis(xAxis_, Qt::AlignBottom);
  chart_->addAxis(yAxis_, Qt::AlignLeft);
  for (QLineSeries* series : {patternSeries_, measuredSeries_}) {
    series->attachAxis(xAxis_);
    series->attachAxis(yAxis_);
  }
  chart_->legend()->setAlignment(Qt::AlignBottom);
  // The plot takes the room in a narrow dock.
  chart_->setMargins(QMargins(2, 2, 2, 2));
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chart_->setBackgroundRoundness(0);
  connect(chart_, &QChart::plotAreaChanged, this, &DetailsWidget::fitIntensityAxis);
  chartView_ = new QChartView(chart_);
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartView_->setMinimumSize(300, 180);

  statusLabel_ = new QLabel;
  statusLabel_->setObjectName(QStringLiteral("status"));
  statusLabel_->setWordWrap(true);
  statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(controls);
  layout->addWidget(chartView_, 1);
  layout->addWidget(statusLabel_);
  recompute();
}

void DetailsWidget::setResolution(const Resolution& resolution) {
  resolution_ = resolution;
  const QString text = QString::fromStdString(ResolutionText(resolution));
  if (resolutionBox_->currentText() != text) {
    const QSignalBlocker blocker(resolutionBox_);
    resolutionBox_->setCurrentText(text);
  }
  recompute();
}

void DetailsWidget::setMeasuredPeaks(std::vector<IsotopePeak> peaks) {
  measured_ = std::move(peaks);
  std::sort(measured_.begin(), measured_.end(),
            [](const IsotopePeak& a, const IsotopePeak& b) { return a.mz < b.mz; });
  redraw();
}

void DetailsWidget::hidePasteButton() { pasteButton_->hide(); }

QString DetailsWidget::measuredPeakText(std::size_t index) const {
  if (index >= measured_.size()) return {};
  const IsotopePeak& peak = measured_[index];
  double largest = 0;
  for (const IsotopePeak& p : measured_) largest = std::max(largest, p.intensity);
  QString text = tr("Measured m/z %1, %2 %")
                     .arg(QString::fromStdString(MeasuredMzText(peak.mz)))
                     .arg(largest > 0 ? peak.intensity / largest * 100 : 0.0, 0, 'f', 1);
  if (pattern_.empty()) return text;
  const auto nearest = std::min_element(
      pattern_.begin(), pattern_.end(), [&peak](const IsotopePeak& a, const IsotopePeak& b) {
        return std::abs(a.mz - peak.mz) < std::abs(b.mz - peak.mz);
      });
  const double mDa = (peak.mz - nearest->mz) * 1000.0;
  const double ppm = nearest->mz != 0 ? mDa / nearest->mz * 1000.0 : 0.0;
  // A hair below zero reads "0.00", as `find` writes it.
  auto fixed = [](double value) {
    return QString::fromStdString(FixedText(value, 2, ZeroSign::Dropped));
  };
  return text + tr("; calculated %1: error %2 ppm, %3 mDa")
                    .arg(QString::number(nearest->mz, 'f', 5), fixed(ppm), fixed(mDa));
}

void DetailsWidget::recompute() {
  pattern_.clear();
  if (table_) {
    const IsotopePattern pattern = ComputeIsotopePattern(*table_, details_.formula, details_.charge,
                                                         {.resolution = resolution_});
    if (!pattern.error.empty()) {
      statusLabel_->setText(
          tr("No isotope pattern: %1").arg(QString::fromStdString(pattern.error)));
      redraw();
      return;
    }
    pattern_ = pattern.peaks;
    for (IsotopePeak& peak : pattern_) peak.mz += details_.positionOffset;
  }
  redraw();
}

void DetailsWidget::fitIntensityAxis() {
  const bool mirror = !measured_.empty();
  const double span = mirror ? 210.0 : 105.0;
  // Not laid out yet: as a plot of the usual height.
  const double height = chart_->plotArea().height() > 0 ? chart_->plotArea().height() : 1e6;
  // A number needs its line and a little more between ticks; the title its length.
  const double line = QFontMetricsF(yAxis_->labelsFont()).height() * 1.4;
  double interval = 100.0;
  for (const double step : {20.0, 50.0, 100.0}) {
    if (mirror && step < 50.0) continue;
    interval = step;
    if (height * step / span >= line) break;
  }
  if (yAxis_->tickInterval() != interval) yAxis_->setTickInterval(interval);
  // Short in a mirror plot or a low one, so that it stays whole.
  const QString title = tr("Intensity (%)");
  const bool fits = QFontMetricsF(yAxis_->titleFont()).horizontalAdvance(title) + 8 <= height;
  const QString shown = !mirror && fits ? title : tr("%");
  if (yAxis_->titleText() != shown) yAxis_->setTitleText(shown);
}

void DetailsWidget::redraw() {
  const bool mirror = !measured_.empty();
  patternSeries_->replace(Sticks(pattern_, mirror));
  measuredSeries_->replace(Sticks(measured_));
  yAxis_->setRange(mirror ? -105 : 0, 105);
  fitIntensityAxis();
  double low = INFINITY;
  double high = -INFINITY;
  for (const auto* peaks : {&pattern_, &measured_}) {
    for (const IsotopePeak& peak : *peaks) {
      low = std::min(low, peak.mz);
      high = std::max(high, peak.mz);
    }
  }
  if (std::isfinite(low)) {
    // Ticks at a round interval giving at most 8 steps over the peaks.
    const double span = high - low;
    double interval = 0.1;
    for (const double step :
         {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0}) {
      interval = step;
      if (span / step <= 8) break;
    }
    const double margin = std::max(interval / 2, span * 0.05);
    xAxis_->setRange(low - margin, high + margin);
    xAxis_->setTickAnchor(std::floor(low));
    xAxis_->setTickInterval(interval);
    xAxis_->setLabelFormat(interval >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
  }
  if (pattern_.empty()) return;
  if (measured_.empty()) {
    statusLabel_->setText(
        tr("%n peak(s) at resolution %1.", nullptr, static_cast<int>(pattern_.size()))
            .arg(QString::fromStdString(ResolutionText(resolution_))));
    return;
  }
  IsotopeScoreSettings settings = details_.isotopeScoring;
  settings.resolution = resolution_;
  const IsotopeMatch match =
      ScoreIsotopePattern(pattern_, measured_, std::max(1, std::abs(details_.charge)), settings);
  QStringList errors;
  for (std::size_t i = 0; i < measured_.size(); ++i)
    errors << measuredPeakText(i).section(u';', 1).trimmed();
  statusLabel_->setText(
      tr("Isotope score: %1 (%2 similar over %n measured peak(s))", nullptr,
         static_cast<int>(measured_.size()))
          .arg(QString::number(match.score, 'f', 2),
               QString::fromStdString(IsotopeSimilarityText(match.score, measured_.size()))));
  statusLabel_->setToolTip(errors.join(u'\n'));
}

QString DetailsWidget::patternText() const {
  return QString::fromStdString(
      FormatIsotopePattern(details_.title, details_.title, pattern_, OutputFormat::Tsv));
}

void DetailsWidget::pastePeaks() {
  const QString text = QGuiApplication::clipboard()->text();
  const MeasuredPeaks read = ParseMeasuredPeaks(text.toStdString());
  if (!read.error.empty()) {
    statusLabel_->setText(
        tr("The clipboard holds no peak list: %1").arg(QString::fromStdString(read.error)));
    return;
  }
  setMeasuredPeaks(read.peaks);
}

void DetailsWidget::copyPattern() { QGuiApplication::clipboard()->setText(patternText()); }

void DetailsWidget::savePattern() {
  QString initial = QString::fromStdString(details_.title);
  initial.replace(QLatin1Char('/'), QLatin1Char('_'));
  const std::optional<QString> name = UserPrompts::Current().saveFileName(
      this, initial + QStringLiteral(".csv"), tr("CSV files (*.csv);;PNG images (*.png)"),
      QStringLiteral("csv"));
  if (!name) return;
  // The bytes first, then one safe write (the target replaced all or nothing).
  std::string bytes;
  QString reason;
  if (name->endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
    QByteArray image;
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    if (chartView_->grab().save(&buffer, "PNG")) {
      bytes.assign(image.constData(), static_cast<std::size_t>(image.size()));
    } else {
      reason = tr("the picture could not be made");
    }
  } else {
    bytes = FormatIsotopePattern(details_.title, details_.title, pattern_, OutputFormat::Csv);
  }
  if (reason.isEmpty()) {
    const TargetFileResult result = WriteTargetFile(QFile::encodeName(*name).toStdString(), bytes);
    if (!result.written) reason = QString::fromStdString(result.error);
  }
  if (!reason.isEmpty()) {
    UserPrompts::Current().message(this, tr("Save"), tr("Cannot write %1: %2").arg(*name, reason),
                                   QMessageBox::Warning, QMessageBox::Ok);
  }
}

}  // namespace formivex
