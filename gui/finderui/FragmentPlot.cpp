#include "finderui/FragmentPlot.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "chemistry/Formula.h"
#include "finder/CandidateOutput.h"
#include "text/NumberText.h"

namespace formivex {
namespace {

const QColor kUnexplained(0xa0, 0xa0, 0xa0);

// Distinct, print-safe colours for the explained peaks, used in turn.
const QColor kExplainedColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                    QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd),
                                    QColor(0xff, 0x7f, 0x0e), QColor(0x8c, 0x56, 0x4b),
                                    QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};

// The plot area assumed before the chart is laid out, pixels.
constexpr double kAssumedPlotWidth = 360.0, kAssumedPlotHeight = 160.0;

// The intensity axis (%): calculated peaks reach -100, labels stack up to the highest top.
constexpr double kBottom = -110.0, kLowestTop = 120.0, kHighestTop = 170.0;

// An explained peak's measured m/z is the scored peak's own.
constexpr double kSamePeakMz = 1e-9;

double CalculatedMz(const ExplainedPeak& peak) { return peak.mz - peak.mDa / 1000.0; }

QString Fixed(double value, int decimals) {
  return QString::fromStdString(FixedText(value, decimals, ZeroSign::Dropped));
}

}  // namespace

FragmentPlot::FragmentPlot(QWidget* parent) : QWidget(parent) {
  chart_ = new QChart;
  chart_->setMargins(QMargins(2, 2, 2, 2));
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chart_->legend()->hide();
  xAxis_ = new QValueAxis;
  xAxis_->setTitleText(tr("m/z"));
  xAxis_->setTickType(QValueAxis::TicksDynamic);
  yAxis_ = new QValueAxis;
  yAxis_->setTitleText(tr("Intensity (%)"));
  yAxis_->setTickType(QValueAxis::TicksDynamic);
  yAxis_->setTickAnchor(0);
  yAxis_->setTickInterval(50);
  yAxis_->setRange(kBottom, kLowestTop);
  yAxis_->setLabelFormat(QStringLiteral("%.0f"));
  chart_->addAxis(xAxis_, Qt::AlignBottom);
  chart_->addAxis(yAxis_, Qt::AlignLeft);
  connect(chart_, &QChart::plotAreaChanged, this, &FragmentPlot::placeLabels);
  chartView_ = new QChartView(chart_, this);
  chartView_->setObjectName(QStringLiteral("fragmentChart"));
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartView_->setMinimumSize(320, 200);

  summary_ = new QLabel(this);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* copy = new QPushButton(tr("Copy peaks"), this);
  copy->setAutoDefault(false);
  connect(copy, &QPushButton::clicked, this, &FragmentPlot::copyPeaks);
  auto* row = new QHBoxLayout;
  row->addWidget(summary_, 1);
  row->addWidget(copy);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chartView_, 1);
  layout->addLayout(row);
}

void FragmentPlot::showSpectrum(const std::vector<IsotopePeak>& peaks, const Candidate& candidate) {
  candidate_ = candidate;
  shown_.clear();
  double largest = 0.0;
  for (const IsotopePeak& peak : peaks) largest = std::max(largest, peak.intensity);
  for (const IsotopePeak& peak : peaks) {
    if (!std::isfinite(peak.mz) || !(largest > 0.0)) continue;
    ShownPeak shown{peak.mz, 100.0 * peak.intensity / largest, nullptr};
    if (candidate_.fragments) {
      for (const ExplainedPeak& explained : candidate_.fragments->explained) {
        if (std::abs(explained.mz - peak.mz) < kSamePeakMz) shown.explained = &explained;
      }
    }
    shown_.push_back(shown);
  }
  std::sort(shown_.begin(), shown_.end(),
            [](const ShownPeak& a, const ShownPeak& b) { return a.mz < b.mz; });
  redraw();
}

void FragmentPlot::redraw() {
  labels_.clear();  // their series go with the chart's
  chart_->removeAllSeries();
  auto attach = [this](QXYSeries* series) {
    chart_->addSeries(series);
    series->attachAxis(xAxis_);
    series->attachAxis(yAxis_);
    connect(series, &QXYSeries::hovered, this, [this](const QPointF& point, bool state) {
      if (state)
        QToolTip::showText(QCursor::pos(), peakText(point.x()), chartView_);
      else
        QToolTip::hideText();
    });
  };
  auto* unexplained = new QLineSeries;
  unexplained->setName(tr("Unexplained"));
  unexplained->setPen(QPen(kUnexplained, 1.5));
  std::size_t explainedCount = 0;
  std::vector<QXYSeries*> explainedSeries;
  std::vector<QScatterSeries*> labels;
  for (const ShownPeak& peak : shown_) {
    if (!peak.explained) {
      unexplained->append({{peak.mz, 0}, {peak.mz, peak.intensity}, {peak.mz, 0}});
      continue;
    }
    const QColor colour = kExplainedColours[explainedCount++ % std::size(kExplainedColours)];
    const QString fragment =
        QString::fromStdString(IonText(peak.explained->fragment, candidate_.charge));
    const double calculated = CalculatedMz(*peak.explained);
    auto* sticks = new QLineSeries;
    sticks->setName(fragment);
    sticks->setPen(QPen(colour, 2));
    sticks->append({{peak.mz, 0},
                    {peak.mz, peak.intensity},
                    {peak.mz, 0},
                    {calculated, 0},
                    {calculated, -peak.intensity},
                    {calculated, 0}});
    auto* label = new QScatterSeries;
    label->setName(fragment);
    label->setMarkerSize(1);
    label->setColor(Qt::transparent);
    label->setBorderColor(Qt::transparent);
    label->setPointLabelsFormat(fragment);
    label->setPointLabelsColor(colour);
    label->setPointLabelsVisible(true);
    label->setPointLabelsClipping(false);
    label->append(peak.mz, peak.intensity);
    explainedSeries.push_back(sticks);
    labels.push_back(label);
  }
  std::sort(labels.begin(), labels.end(),
            [](QScatterSeries* a, QScatterSeries* b) { return a->at(0).y() > b->at(0).y(); });
  for (QScatterSeries* label : labels) {
    labels_.push_back({label, label->at(0)});
    explainedSeries.push_back(label);
  }
  // Grey first, so the coloured peaks are drawn over it.
  attach(unexplained);
  for (QXYSeries* series : explainedSeries) attach(series);

  double low = shown_.empty() ? 0.0 : shown_.front().mz;
  double high = shown_.empty() ? 100.0 : shown_.back().mz;
  const double margin = std::max(5.0, 0.05 * (high - low));
  low = std::max(0.0, low - margin);
  high += margin;
  xAxis_->setRange(low, high);
  // About five ticks a step of 1, 2 or 5 times a power of ten apart.
  const double rough = (high - low) / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double step = rough / power < 2 ? power : rough / power < 5 ? 2 * power : 5 * power;
  xAxis_->setTickInterval(step);
  xAxis_->setTickAnchor(std::ceil(low / step) * step);
  xAxis_->setLabelFormat(step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
  placeLabels();
  const std::size_t peaks = shown_.size();
  summary_->setText(candidate_.fragments
                        ? tr("MS/MS, measured up, calculated down: %1 of %2 peaks explained (%3 % "
                             "of the intensity scored)")
                              .arg(explainedCount)
                              .arg(peaks)
                              .arg(Fixed(100.0 * candidate_.fragments->explainedIntensity, 1))
                        : tr("MS/MS: %1 peaks; no fragments scored").arg(peaks));
}

void FragmentPlot::placeLabels() {
  if (placing_) return;
  placing_ = true;
  const QRectF area = chart_->plotArea();
  const double width = area.width() > 50 ? area.width() : kAssumedPlotWidth;
  const double height = area.height() > 50 ? area.height() : kAssumedPlotHeight;
  const double xSpan = std::max(xAxis_->max() - xAxis_->min(), 1e-9);
  const double unitsPerPixel = (kHighestTop - kBottom) / height;
  // Labels of neighbouring peaks are stacked upwards in pixels, the most intense peak's lowest;
  // one that finds no room below the highest top stays at its peak.
  std::vector<QRectF> placed;
  double highest = 0.0;
  for (const auto& [series, peak] : labels_) {
    const QFontMetricsF metrics(series->pointLabelsFont());
    const double labelWidth = metrics.horizontalAdvance(series->pointLabelsFormat()) + 4;
    const double labelHeight = metrics.height();
    const QRectF atPeak((peak.x() - xAxis_->min()) / xSpan * width - labelWidth / 2,
                        peak.y() / unitsPerPixel, labelWidth, labelHeight);
    QRectF box = atPeak;
    for (bool moved = true; moved;) {
      moved = false;
      for (const QRectF& other : placed) {
        if (box.intersects(other)) {
          box.moveTop(other.bottom());
          moved = true;
        }
      }
    }
    if (box.bottom() * unitsPerPixel > kHighestTop) box = atPeak;
    placed.push_back(box);
    series->replace(0, QPointF(peak.x(), box.top() * unitsPerPixel));
    highest = std::max(highest, box.bottom() * unitsPerPixel);
  }
  yAxis_->setRange(kBottom, std::clamp(std::ceil(highest / 10) * 10, kLowestTop, kHighestTop));
  placing_ = false;
}

QString FragmentPlot::peakText(double mz) const {
  const ShownPeak* nearest = nullptr;
  for (const ShownPeak& peak : shown_) {
    // A point of a calculated stick stands for the measured peak it explains.
    const double at =
        peak.explained && std::abs(CalculatedMz(*peak.explained) - mz) < std::abs(peak.mz - mz)
            ? CalculatedMz(*peak.explained)
            : peak.mz;
    if (!nearest || std::abs(at - mz) < std::abs(nearest->mz - mz)) nearest = &peak;
  }
  if (!nearest) return {};
  QString text =
      tr("m/z %1, intensity %2 %")
          .arg(QString::fromStdString(MeasuredMzText(nearest->mz)), Fixed(nearest->intensity, 1));
  if (const ExplainedPeak* e = nearest->explained) {
    text += tr("\nfragment %1, loss %2\ncalculated m/z %3, error %4 ppm")
                .arg(QString::fromStdString(IonText(e->fragment, candidate_.charge)),
                     e->loss.empty() ? tr("none") : QString::fromStdString(e->loss.hillText()),
                     Fixed(CalculatedMz(*e), 5), Fixed(e->ppm, 2));
  } else {
    text += tr("\nnot explained");
  }
  return text;
}

QString FragmentPlot::peaksText() const {
  QString text = QStringLiteral("mz\tintensity\tfragment\tloss\tcalculated_mz\tppm\n");
  for (const ShownPeak& peak : shown_) {
    text += QString::fromStdString(MeasuredMzText(peak.mz)) + u'\t' + Fixed(peak.intensity, 1);
    if (const ExplainedPeak* e = peak.explained) {
      text += u'\t' + QString::fromStdString(IonText(e->fragment, candidate_.charge)) + u'\t' +
              QString::fromStdString(e->loss.hillText()) + u'\t' + Fixed(CalculatedMz(*e), 5) +
              u'\t' + Fixed(e->ppm, 2);
    } else {
      text += QStringLiteral("\t\t\t\t");
    }
    text += u'\n';
  }
  return text;
}

void FragmentPlot::copyPeaks() { QApplication::clipboard()->setText(peaksText()); }

}  // namespace formivex
