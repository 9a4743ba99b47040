#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace formivex {

class RunOverviewModel;

/// The run overview as the window shows it: a filter field (any column's text) over the
/// sortable table of RunOverviewModel. Choosing a row asks for its spectrum through
/// spectrumChosen(); the panel runs nothing itself.
class RunOverviewPanel : public QWidget {
  Q_OBJECT

 public:
  explicit RunOverviewPanel(QWidget* parent = nullptr);

  /// Makes the row of spectrum `row` current without asking for it (the list chose it).
  void highlight(int row);
  /// The spectrum row of the current table row, -1 when none.
  int currentSpectrum() const;

  RunOverviewModel* model() const { return model_; }
  QSortFilterProxyModel* shown() const { return proxy_; }
  QTableView* view() const { return view_; }
  QLineEdit* filterEdit() const { return filterEdit_; }

 signals:
  void spectrumChosen(int row);

 private:
  RunOverviewModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QTableView* view_ = nullptr;
  QLineEdit* filterEdit_ = nullptr;
  QLabel* empty_ = nullptr;
  bool quiet_ = false;  ///< a row made current by highlight() or a filter, not by the user
  int chosen_ = -1;     ///< the spectrum last chosen or highlighted
};

}  // namespace formivex
