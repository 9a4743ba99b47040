#pragma once

#include <string>
#include <vector>

#include "elements/CatalogueEntry.h"
#include "listdialog/ListDialog.h"

namespace formivex {

/// The element picker: the catalogue "elements.txt" as a sortable table, read afresh at every
/// opening. On OK it hands back the selected row's symbol, exact mass and valence texts as the
/// list shows them (columns 1, 2 and 4, whatever the on-screen column order); all three are empty
/// after Cancel or without a selected row. A catalogue that is missing or yields no entry is not
/// shown as an empty list: exec() says why (the file, line and fault) and does not open.
class ElementPicker : public ListDialog {
  Q_OBJECT

 public:
  explicit ElementPicker(QWidget* parent);
  ~ElementPicker() override;

  std::string selectedSymbol;
  std::string selectedMass;  ///< "%9.6f" as shown, e.g. " 1.007825"
  std::string selectedValence;

  /// Takes the selected row's texts, then closes with QDialog::Accepted.
  void accept() override;

  /// Reads the catalogue; when it gives no entry, says why through UserPrompts and returns
  /// QDialog::Rejected without opening. Otherwise runs the dialog.
  int exec() override;

 protected:
  void fillHeaderLines() override;
  void insertColumns() override;
  void fillList() override;

 private:
  /// Reads the catalogue once per opening: comment lines, entries and what was wrong.
  void readCatalogue();

  bool read_ = false;
  std::vector<std::string> comments_;
  std::vector<CatalogueEntry> entries_;
  std::string problem_;  ///< why no entry could be read, or empty
};

}  // namespace formivex
