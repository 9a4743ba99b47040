#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "elements/CatalogueEntry.h"

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace formivex {

/// The Finder's element chooser: the catalogue's elements and isotopes as a table (symbol, mass
/// number, exact mass, abundance, valence) under a search field that keeps the rows whose symbol
/// contains the text or whose mass number begins with it. Enter in the field takes the first
/// row shown, a double-click the row clicked. The calculator keeps its own picker.
class ElementSearchDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ElementSearchDialog(std::vector<CatalogueEntry> entries, QWidget* parent = nullptr);

  /// The symbol of the row chosen; empty before OK or without a row.
  std::string chosenSymbol() const { return chosen_; }

  /// Reads the catalogue as the Finder finds it and asks; the symbol, nothing after Cancel. A
  /// catalogue that cannot be read is said through UserPrompts.
  static std::optional<std::string> Choose(QWidget* parent);

  QLineEdit* searchEdit() const { return search_; }
  QTableView* view() const { return view_; }
  /// The rows shown, filtered and sorted.
  QSortFilterProxyModel* shownRows() const { return proxy_; }

  void accept() override;

 private:
  QLineEdit* search_ = nullptr;
  QTableView* view_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  std::string chosen_;
};

}  // namespace formivex
