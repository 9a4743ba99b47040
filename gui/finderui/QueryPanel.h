#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "finderui/ElementTableWidget.h"
#include "finderui/FinderInputs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace formivex {

/// The query panel of the finder window: m/z, adduct check boxes and a free adduct text,
/// tolerance with its unit, the element table with presets, how spectra are searched (their
/// ion types and elements), and the filters (RDB range, parity, rules). It shows and hands out a
/// FinderInputs value and marks faults at their fields; it reads nothing itself. Enter in any of
/// its fields asks for a search (searchRequested()).
class QueryPanel : public QWidget {
  Q_OBJECT

 public:
  explicit QueryPanel(ElementChooser chooser, QWidget* parent = nullptr);

  /// The inputs as the fields show them now.
  FinderInputs inputs() const;
  /// Shows `inputs` in the fields; marks are cleared.
  void showInputs(const FinderInputs& inputs);

  /// Marks each fault at its field (tinted, reason as tool tip) and lists them under the panel;
  /// an empty list clears every mark.
  void showFaults(const std::vector<InputFault>& faults);
  /// The reason shown at a field, empty when it is not marked.
  QString faultAt(InputField field) const;

  QLineEdit* mzEdit() const { return mzEdit_; }
  QLineEdit* otherAdductsEdit() const { return otherAdductsEdit_; }
  QLineEdit* toleranceEdit() const { return toleranceEdit_; }
  QComboBox* toleranceUnitBox() const { return toleranceUnitBox_; }
  QLineEdit* rdbMinEdit() const { return rdbMinEdit_; }
  QLineEdit* rdbMaxEdit() const { return rdbMaxEdit_; }
  QComboBox* parityBox() const { return parityBox_; }
  QCheckBox* adductBox(std::size_t index) const { return adductBoxes_[index]; }
  QCheckBox* ruleBox(Rule rule) const { return ruleBoxes_[static_cast<std::size_t>(rule)]; }
  ElementTableWidget* elementTable() const { return elementTable_; }
  /// How spectra are searched: their ion types when they state none, and their elements.
  QComboBox* spectrumIonTypesBox() const { return spectrumIonTypesBox_; }
  QComboBox* spectrumElementsBox() const { return spectrumElementsBox_; }
  QPushButton* findButton() const { return findButton_; }
  QLabel* faultLabel() const { return faultLabel_; }

 signals:
  void searchRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* fieldOf(InputField field) const;
  void markField(QWidget* field, const QString& reason);

  QLineEdit* mzEdit_ = nullptr;
  std::array<QCheckBox*, kCommonAdducts.size()> adductBoxes_{};
  QLineEdit* otherAdductsEdit_ = nullptr;
  QLineEdit* toleranceEdit_ = nullptr;
  QComboBox* toleranceUnitBox_ = nullptr;
  ElementTableWidget* elementTable_ = nullptr;
  QComboBox* spectrumIonTypesBox_ = nullptr;
  QComboBox* spectrumElementsBox_ = nullptr;
  QLineEdit* rdbMinEdit_ = nullptr;
  QLineEdit* rdbMaxEdit_ = nullptr;
  QComboBox* parityBox_ = nullptr;
  std::array<QCheckBox*, kRuleCount> ruleBoxes_{};
  QPushButton* findButton_ = nullptr;
  QLabel* faultLabel_ = nullptr;
};

}  // namespace formivex
