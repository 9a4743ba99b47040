#pragma once

#include <QObject>
#include <cstddef>

#include "finderui/FinderInputStore.h"

class QMenu;
class QTableView;

namespace formivex {

/// Which columns of the candidate table are shown. Formula is always shown; Query only while the
/// table holds more than one query; the others through the header's context menu "Columns",
/// remembered in section "Finder" of the profile. At first start only formula, adduct, ppm,
/// share, isotopes and rules show, so that they fit beside the query panel and the details dock,
/// which gives the others.
class CandidateColumnChooser : public QObject {
  Q_OBJECT

 public:
  /// `view` shows a CandidateTableModel (through any proxy).
  explicit CandidateColumnChooser(QTableView* view);

  /// Shows the Query column when `queries` > 1.
  void setQueryCount(std::size_t queries);
  /// Shows or hides a column of the menu, as its action does, and remembers it.
  void setShown(int column, bool shown);
  /// The "Columns" menu the header offers.
  QMenu* menu() const { return menu_; }

 private:
  void save();

  QTableView* view_;
  QMenu* menu_;
  FinderInputStore store_;
};

}  // namespace formivex
