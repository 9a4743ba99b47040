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
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "chemistry/Formula.h"
#include "finder/CandidateOutput.h"
#include "finderui/LabelPlacement.h"
#include "text/NumberText.h"

namespace formivex {
namespace {

const QColor kUnexplained(0xa0, 0xa0, 0xa0);
// Measured explained peaks and their calculated mirror: two print-safe colours that differ for
// colour-blind readers too (blue and vermilion of the Okabe-Ito palette).
const QColor kExplained(0x00, 0x72, 0xb2), kCalculated(0xd5, 0x5e, 0x00);
const QColor kLabel(0x20, 0x20, 0x20);

// The plot area assumed before the chart is laid out, pixels.
constexpr double kAssumedPlotWidth = 360.0, kAssumedPlotHeight = 160.0;

// The intensity axis (%): calculated peaks reach -100; room for a label above the highest.
constexpr double kBottom = -110.0, kTop = 130.0;

// An explained peak's measured m/z is the scored peak's own.
constexpr double kSamePeakMz = 1e-9;

// A hover finds the nearest peak within this many pixels.
constexpr double kHoverPixels = 8.0;

double CalculatedMz(const ExplainedPeak& peak) { return peak.mz - peak.mDa / 1000.0; }

QString Fixed(double value, int decimals) {
  return QString::fromStdString(FixedText(value, decimals, ZeroSign::Dropped));
}

}  // namespace

FragmentPlot::FragmentPlot(QWidget* parent) : QWidget(parent) {
  chart_ = new QChart;
  chart_->setMargins(QMargins(2, 2, 2, 2));
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  // The legend is a line of text above the plot, which wraps in a narrow dock where the chart's
  // own legend would cut its names to "...".
  chart_->legend()->setVisible(false);
  xAxis_ = new QValueAxis;
  xAxis_->setTitleText(tr("m/z"));
  xAxis_->setTickType(QValueAxis::TicksDynamic);
  yAxis_ = new QValueAxis;
  yAxis_->setTitleText(tr("Intensity (%)"));
  yAxis_->setTickType(QValueAxis::TicksDynamic);
  yAxis_->setTickAnchor(0);
  yAxis_->setTickInterval(50);
  yAxis_->setRange(kBottom, kTop);
  yAxis_->setLabelFormat(QStringLiteral("%.0f"));
  chart_->addAxis(xAxis_, Qt::AlignBottom);
  chart_->addAxis(yAxis_, Qt::AlignLeft);
  connect(chart_, &QChart::plotAreaChanged, this, &FragmentPlot::placeLabels);
  chartView_ = new QChartView(chart_, this);
  chartView_->setObjectName(QStringLiteral("fragmentChart"));
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartView_->setMinimumSize(240, 200);
  chartView_->setMouseTracking(true);
  chartView_->viewport()->setMouseTracking(true);
  chartView_->viewport()->installEventFilter(this);

  lossList_ = new QTreeWidget(this);
  lossList_->setObjectName(QStringLiteral("lossList"));
  lossList_->setRootIsDecorated(false);
  lossList_->setHeaderLabels({tr("Fragment"), tr("Loss"), tr("ppm")});
  lossList_->setToolTip(
      tr("The explained peaks, most intense first: fragment ion, what the "
         "precursor ion lost, m/z error in ppm"));
  lossList_->setMinimumWidth(120);
  lossList_->setMaximumWidth(240);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("fragmentSplitter"));
  split->addWidget(chartView_);
  split->addWidget(lossList_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);

  summary_ = new QLabel(this);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary_->setWordWrap(true);
  auto* copy = new QPushButton(tr("Copy peaks"), this);
  copy->setAutoDefault(false);
  connect(copy, &QPushButton::clicked, this, &FragmentPlot::copyPeaks);
  auto* row = new QHBoxLayout;
  row->addWidget(summary_, 1);
  row->addWidget(copy);
  legend_ = new QLabel(this);
  legend_->setObjectName(QStringLiteral("fragmentLegend"));
  legend_->setWordWrap(true);
  legend_->setTextFormat(Qt::RichText);
  const auto key = [](const QColor& colour, const QString& name) {
    return QStringLiteral("<span style=\"color:%1\">&#9632;</span>&nbsp;%2")
        .arg(colour.name(), name.toHtmlEscaped());
  };
  legend_->setText(key(kUnexplained, tr("Unexplained")) + QStringLiteral(" &nbsp; ") +
                   key(kExplained, tr("Explained, measured")) + QStringLiteral(" &nbsp; ") +
                   key(kCalculated, tr("Calculated")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(legend_);
  layout->addWidget(split, 1);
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
  };
  auto* unexplained = new QLineSeries;
  unexplained->setName(tr("Unexplained"));
  unexplained->setPen(QPen(kUnexplained, 1.5));
  auto* measured = new QLineSeries;
  measured->setName(tr("Explained, measured"));
  measured->setPen(QPen(kExplained, 2));
  auto* calculated = new QLineSeries;
  calculated->setName(tr("Calculated"));
  calculated->setPen(QPen(kCalculated, 2));
  std::vector<const ShownPeak*> explained;
  for (const ShownPeak& peak : shown_) {
    if (!peak.explained) {
      unexplained->append({{peak.mz, 0}, {peak.mz, peak.intensity}, {peak.mz, 0}});
      continue;
    }
    const double at = CalculatedMz(*peak.explained);
    measured->append({{peak.mz, 0}, {peak.mz, peak.intensity}, {peak.mz, 0}});
    calculated->append({{at, 0}, {at, -peak.intensity}, {at, 0}});
    explained.push_back(&peak);
  }
  std::stable_sort(explained.begin(), explained.end(), [](const ShownPeak* a, const ShownPeak* b) {
    return a->intensity > b->intensity;
  });
  // Grey first, so the coloured peaks are drawn over it.
  attach(unexplained);
  attach(measured);
  attach(calculated);
  lossList_->clear();
  for (const ShownPeak* peak : explained) {
    const QString fragment =
        QString::fromStdString(IonText(peak->explained->fragment, candidate_.charge));
    auto* label = new QScatterSeries;
    label->setName(fragment);
    label->setMarkerSize(1);
    label->setColor(Qt::transparent);
    label->setBorderColor(Qt::transparent);
    label->setPointLabelsFormat(fragment);
    label->setPointLabelsColor(kLabel);
    label->setPointLabelsVisible(true);
    label->setPointLabelsClipping(false);
    label->append(peak->mz, peak->intensity);
    labels_.push_back({label, QPointF(peak->mz, peak->intensity)});
    attach(label);
    auto* item = new QTreeWidgetItem(lossList_);
    item->setText(0, fragment);
    item->setText(1, peak->explained->loss.empty()
                         ? tr("none")
                         : QString::fromStdString(peak->explained->loss.hillText()));
    item->setText(2, Fixed(peak->explained->ppm, 2));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(0, peakText(peak->mz));
  }
  lossList_->setVisible(!explained.empty());
  for (int column = 0; column < 3; ++column) lossList_->resizeColumnToContents(column);

  double low = shown_.empty() ? 0.0 : shown_.front().mz;
  double high = shown_.empty() ? 100.0 : shown_.back().mz;
  const double margin = std::max(5.0, 0.05 * (high - low));
  low = std::max(0.0, low - margin);
  high += margin;
  xAxis_->setRange(low, high);
  // About four ticks a step of 1, 2 or 5 times a power of ten apart, so the numbers keep room.
  const double rough = (high - low) / 4;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double step = rough / power < 2 ? 2 * power : rough / power < 5 ? 5 * power : 10 * power;
  xAxis_->setTickInterval(step);
  xAxis_->setTickAnchor(std::ceil(low / step) * step);
  xAxis_->setLabelFormat(step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
  placeLabels();
  summary_->setText(summaryText());
}

QString FragmentPlot::summaryText() const {
  const std::size_t peaks = shown_.size();
  if (!candidate_.fragments) return tr("MS/MS: %1 peaks; no fragments scored").arg(peaks);
  const FragmentEvidence& f = *candidate_.fragments;
  return tr("Explained: %1 of the %2 peaks scored, %3 % of their intensity (%4 peaks shown, "
            "measured up, calculated down)")
      .arg(f.explained.size())
      .arg(f.peaks)
      .arg(Fixed(100.0 * f.explainedIntensity, 1))
      .arg(peaks);
}

void FragmentPlot::placeLabels() {
  if (placing_) return;
  placing_ = true;
  const QRectF area = chart_->plotArea();
  const double width = area.width() > 50 ? area.width() : kAssumedPlotWidth;
  const double height = area.height() > 50 ? area.height() : kAssumedPlotHeight;
  const double xSpan = std::max(xAxis_->max() - xAxis_->min(), 1e-9);
  const double unitsPerPixel = (kTop - kBottom) / height;
  const auto pixelX = [&](double mz) { return (mz - xAxis_->min()) / xSpan * width; };
  const auto pixelY = [&](double y) { return (kTop - y) / unitsPerPixel; };
  std::vector<LabelRequest> requests;
  for (const auto& [series, peak] : labels_) {
    const QFontMetricsF metrics(series->pointLabelsFont());
    requests.push_back(
        {QPointF(pixelX(peak.x()), pixelY(peak.y())),
         QSizeF(metrics.horizontalAdvance(series->pointLabelsFormat()) + 4, metrics.height()),
         peak.y()});
  }
  // Labels stay above the zero line, inside the plot.
  const std::vector<std::optional<QRectF>> boxes =
      PlaceLabels(requests, QRectF(0, 0, width, pixelY(0)));
  labelBoxes_.clear();
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    QScatterSeries* series = labels_[i].series;
    series->setPointLabelsVisible(boxes[i].has_value());
    if (!boxes[i]) continue;
    labelBoxes_.push_back(*boxes[i]);
    // A point's label is drawn centred above it.
    series->replace(0, QPointF(xAxis_->min() + boxes[i]->center().x() / width * xSpan,
                               kTop - boxes[i]->bottom() * unitsPerPixel));
  }
  placing_ = false;
}

bool FragmentPlot::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chartView_->viewport() && event->type() == QEvent::MouseMove) {
    const QPointF at = static_cast<QMouseEvent*>(event)->position();
    const QPointF value = chart_->mapToValue(chartView_->mapToScene(at.toPoint()));
    const double pixelsPerMz =
        chart_->plotArea().width() / std::max(xAxis_->max() - xAxis_->min(), 1e-9);
    const bool near = std::any_of(shown_.begin(), shown_.end(), [&](const ShownPeak& peak) {
      return std::abs(peak.mz - value.x()) * pixelsPerMz < kHoverPixels ||
             (peak.explained &&
              std::abs(CalculatedMz(*peak.explained) - value.x()) * pixelsPerMz < kHoverPixels);
    });
    // The text only near a peak: most moves pass none.
    const QString text = near ? peakText(value.x()) : QString();
    if (!text.isEmpty())
      QToolTip::showText(chartView_->viewport()->mapToGlobal(at.toPoint()), text, chartView_);
    else
      QToolTip::hideText();
  }
  return QWidget::eventFilter(watched, event);
}

QString FragmentPlot::peakText(double mz) const {
  const ShownPeak* nearest = nullptr;
  double nearestDistance = 0.0;
  for (const ShownPeak& peak : shown_) {
    // A point of a calculated stick stands for the measured peak it explains.
    double distance = std::abs(peak.mz - mz);
    if (peak.explained) distance = std::min(distance, std::abs(CalculatedMz(*peak.explained) - mz));
    if (!nearest || distance < nearestDistance) {
      nearest = &peak;
      nearestDistance = distance;
    }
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
