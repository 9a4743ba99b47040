/*
 * Draws a header in which one section carries a small bitmap arrow. setArrow() records the column
 * and direction and asks for a repaint; paintSection() then draws that section piece by piece and
 * leaves the others to QHeaderView. sectionSizeFromContents() reserves the same room that
 * paintSection() takes away from the title, so the constants must serve both. Columns are logical
 * indices, so the arrow stays with its column when sections are dragged.
 */
#include "listui/SortListHeader.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <array>

namespace formivex {
namespace {

// Both tables below need this many strings of this many characters, since ArrowBitmap() reads each
// position without a length check.
constexpr int kArrowSize = 9;
constexpr int kArrowGap = 4;  // pixels between the title and the arrow, and after the arrow

// Pixel rows from the top: F face grey, S shadow grey, W white.
constexpr std::array<const char*, kArrowSize> kDescendingRows = {
    "SSSSSSSSS", "SFFFFFFFW", "FSFFFFFWF", "FSFFFFFWF", "FFSFFFWFF",
    "FFSFFFWFF", "FFFSFWFFF", "FFFSFWFFF", "FFFFSFFFF"};
constexpr std::array<const char*, kArrowSize> kAscendingRows = {
    "FFFFSFFFF", "FFFFSFFFF", "FFFSFWFFF", "FFFSFWFFF", "FFSFFFWFF",
    "FFSFFFWFF", "FSFFFFFWF", "FSFFFFFWF", "SWWWWWWWW"};

}  // namespace

SortListHeader::SortListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsMovable(true);
  setSectionsClickable(true);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void SortListHeader::setArrow(int column, bool ascending) {
  const int previous = arrowColumn_;
  arrowColumn_ = column;
  arrowAscending_ = ascending;
  // The old section needs a repaint to lose its arrow; when the column stays the same, one update
  // is enough.
  if (previous >= 0 && previous != column) updateSection(previous);
  if (column >= 0) updateSection(column);
}

QImage SortListHeader::ArrowBitmap(int resource, const QPalette& palette) {
  const auto* rows = resource == kDescendingArrow  ? &kDescendingRows
                     : resource == kAscendingArrow ? &kAscendingRows
                                                   : nullptr;
  if (rows == nullptr) return {};
  const QRgb face = palette.color(QPalette::Button).rgb();
  const QRgb shadow = palette.color(QPalette::Dark).rgb();
  const QRgb white = qRgb(255, 255, 255);
  QImage image(kArrowSize, kArrowSize, QImage::Format_RGB32);
  for (int y = 0; y < kArrowSize; ++y) {
    for (int x = 0; x < kArrowSize; ++x) {
      const char pixel = (*rows)[y][x];
      // Letters other than S and W come out in the face colour.
      image.setPixel(x, y, pixel == 'S' ? shadow : pixel == 'W' ? white : face);
    }
  }
  return image;
}

void SortListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (logicalIndex != arrowColumn_ || !rect.isValid()) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  QStyleOptionHeader option;
  initStyleOption(&option);
  initStyleOptionForIndex(&option, logicalIndex);
  option.rect = rect;
  // Keeps the style from adding an indicator of its own beside the bitmap.
  option.sortIndicator = QStyleOptionHeader::None;

  painter->save();
  style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
  // The title keeps its alignment inside the room left of the arrow.
  QStyleOptionHeader label = option;
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
  label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  // With a right edge of 99 and a margin of 4, the title ends at 78 and the arrow covers 87 to 95,
  // leaving four pixels after it.
  label.rect.setRight(rect.right() - margin - kArrowSize - 2 * kArrowGap);
  if (label.rect.width() > 0) style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);

  // The section's own palette, so that the arrow matches its face in inactive windows too.
  const QImage arrow =
      ArrowBitmap(arrowAscending_ ? kAscendingArrow : kDescendingArrow, option.palette);
  const QPoint topLeft(rect.right() - kArrowGap - kArrowSize + 1,
                       rect.top() + (rect.height() - kArrowSize) / 2);
  // In a section narrower than the arrow, the bitmap would otherwise spill over the neighbour on
  // the left.
  painter->setClipRect(rect);
  painter->drawImage(topLeft, arrow);
  painter->restore();
}

QSize SortListHeader::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  // Each section gets the extra 9 + 8 = 17 pixels, with or without the arrow, so a size hint does
  // not change when the arrow moves.
  size.rwidth() += kArrowSize + 2 * kArrowGap;
  size.setHeight(std::max(size.height(), kArrowSize + 4));
  return size;
}

}  // namespace formivex
