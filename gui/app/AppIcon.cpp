#include "app/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace formivex {

QPixmap AppIcon::Draw(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  const double s = size;
  const QRectF tile(0.04 * s, 0.04 * s, 0.92 * s, 0.92 * s);
  QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
  gradient.setColorAt(0.0, QColor(0x1f, 0x7a, 0x8c));
  gradient.setColorAt(1.0, QColor(0x0b, 0x3c, 0x49));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawRoundedRect(tile, 0.18 * s, 0.18 * s);

  // Base line of the spectrum.
  const double baseY = 0.80 * s;
  const double left = 0.16 * s;
  const double right = 0.84 * s;
  painter.setBrush(QColor(0xe8, 0xf4, 0xf6));
  painter.drawRect(QRectF(left, baseY, right - left, qMax(1.0, 0.04 * s)));

  // Peaks: relative position and height; the fourth is the measured ion.
  struct Peak {
    double x;
    double height;
  };
  constexpr std::array<Peak, 6> kPeaks = {
      {{0.10, 0.22}, {0.28, 0.40}, {0.44, 0.30}, {0.60, 0.62}, {0.76, 0.18}, {0.90, 0.10}}};
  const double barWidth = qMax(1.0, 0.075 * s);
  for (std::size_t i = 0; i < kPeaks.size(); ++i) {
    const double x = left + kPeaks[i].x * (right - left) - barWidth / 2;
    const double top = baseY - kPeaks[i].height * s;
    painter.setBrush(i == 3 ? QColor(0xff, 0xb3, 0x2e) : QColor(0xe8, 0xf4, 0xf6));
    painter.drawRect(QRectF(x, top, barWidth, baseY - top));
  }
  return pixmap;
}

QIcon AppIcon::Create() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(Draw(size));
  return icon;
}

}  // namespace formivex
