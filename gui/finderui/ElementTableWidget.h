#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "finderui/FinderInputs.h"

class QComboBox;
class QPushButton;
class QTableView;

namespace formivex {

class ElementRowsModel;

/// Asks the user for a catalogue symbol (the element picker); nothing when cancelled.
using ElementChooser = std::function<std::optional<std::string>(QWidget* parent)>;

/// The element table of the query panel: rows of symbol, min and max; "Add..." and a
/// double-click on a symbol choose the element through the chooser, "Remove" drops the current
/// row, the preset box replaces the rows or adds to them (kElementPresets). Symbols may also be
/// typed. Enter in the table (editing or not) asks for a search through searchRequested().
class ElementTableWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ElementTableWidget(ElementChooser chooser, QWidget* parent = nullptr);

  std::vector<ElementRowText> rows() const;
  void setRows(std::vector<ElementRowText> rows);
  /// Marks faulty rows (row index -> reason); an empty map clears them.
  void setFaults(std::map<int, QString> faults);

  /// Applies kElementPresets[index].
  void applyPreset(std::size_t index);
  /// Asks the chooser for an element and appends a row of it (0 to 10); nothing without a chooser.
  void addElement();
  void removeCurrentRow();

  QTableView* view() const { return view_; }
  ElementRowsModel* model() const { return model_; }
  QComboBox* presetBox() const { return presetBox_; }

 signals:
  void searchRequested();
  /// The user changed the rows: a cell, a preset, Add or Remove (not setRows()).
  void edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void chooseSymbol(int row);

  ElementChooser chooser_;
  ElementRowsModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  QComboBox* presetBox_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* removeButton_ = nullptr;
};

}  // namespace formivex
