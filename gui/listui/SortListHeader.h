#pragma once

#include <QHeaderView>
#include <QImage>
#include <QPalette>

namespace formivex {

/// The horizontal header of a SortListCtrl: movable, clickable sections, and the sort arrow drawn
/// at the right of one section's title (title and alignment untouched, the title kept clear of it).
class SortListHeader : public QHeaderView {
  Q_OBJECT

 public:
  /// Bitmap resource numbers of the two arrows.
  static constexpr int kDescendingArrow = 134;
  static constexpr int kAscendingArrow = 135;

  explicit SortListHeader(QWidget* parent = nullptr);

  /// Shows the arrow on a column (-1: none), up for ascending; the arrow leaves any other column.
  void setArrow(int column, bool ascending);
  int arrowColumn() const { return arrowColumn_; }
  bool arrowAscending() const { return arrowAscending_; }

  /// The 9 x 9 arrow bitmap 134 or 135 in the palette's current colours: face grey as the button
  /// colour, shadow grey as the dark (shadow) colour, white as white. Null for any other number.
  static QImage ArrowBitmap(int resource, const QPalette& palette);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;

 private:
  int arrowColumn_ = -1;
  bool arrowAscending_ = true;
};

}  // namespace formivex
