#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "chemistry/ElementTable.h"
#include "details/CalculatorRowDetails.h"
#include "details/FormulaDetails.h"
#include "isotopes/IsotopeTable.h"
#include "report/ResultColumns.h"
#include "search/FormulaRow.h"
#include "search/RowText.h"

namespace formivex {

class DetailsWidget;

/// A modeless top-level window around a DetailsWidget, titled with the formula. It deletes
/// itself when closed; any number may be open beside the window that opened them.
class DetailsWindow : public QWidget {
  Q_OBJECT

 public:
  DetailsWindow(FormulaDetails details, std::shared_ptr<const IsotopeTable> table,
                QWidget* parent = nullptr);

  DetailsWidget* detailsWidget() const { return widget_; }

  /// Opens and shows a window for a row of the calculator's results list (CalculatorRowDetails),
  /// over the catalogue the element picker reads. A row without a formula ("No matches") opens
  /// nothing; a catalogue that cannot be read is reported through UserPrompts. Returns the new
  /// window (owned by `parent`, deleted when closed) or nullptr.
  static DetailsWindow* openForCalculatorRow(const ResultRow& row, double measuredMass,
                                             double charge, double electronMass, QWidget* parent);
  /// The same for a row held as values, its formula written with `format`.
  static DetailsWindow* openForCalculatorRow(const FormulaRow& row, const RowFormat& format,
                                             double measuredMass, double charge,
                                             double electronMass, QWidget* parent);

 private:
  static DetailsWindow* openWith(const std::function<RowDetails(const ElementTable&)>& details,
                                 QWidget* parent);

  DetailsWidget* widget_ = nullptr;
};

}  // namespace formivex
