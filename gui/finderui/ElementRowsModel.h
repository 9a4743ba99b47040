#pragma once

#include <QAbstractTableModel>
#include <map>
#include <string>
#include <vector>

#include "finderui/FinderInputs.h"

namespace formivex {

/// The element table of the query panel: one row per element, columns symbol, min and max, all
/// edited as text. Rows may carry a fault, shown as a tinted row with the reason as tool tip.
class ElementRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Symbol, Min, Max, ColumnCount };

  explicit ElementRowsModel(QObject* parent = nullptr);

  const std::vector<ElementRowText>& rows() const { return rows_; }
  /// Replaces every row; faults are cleared.
  void setRows(std::vector<ElementRowText> rows);
  /// Appends a row and returns its index.
  int appendRow(ElementRowText row);
  void removeRowAt(int row);
  void setSymbol(int row, const std::string& symbol);

  /// Marks rows with their fault texts (row index -> reason); an empty map clears the marks.
  void setFaults(std::map<int, QString> faults);
  QString fault(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  std::vector<ElementRowText> rows_;
  std::map<int, QString> faults_;
};

}  // namespace formivex
