#pragma once

#include <QWidget>
#include <memory>

#include "chemistry/ElementTable.h"
#include "finder/FormulaFinder.h"
#include "scoring/WhyNotListed.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace formivex {

/// "Why not ...?" in the finder window: a formula typed in its field is checked against the
/// query of the run shown by WhyNotListed, as `formivex-cli find --why` does, and every reason,
/// the most decisive first with its deciding figure and what to change, is shown below it
/// (or where the formula stands when it is listed), naming the window's own fields and boxes.
/// A formula that does not read says where.
class WhyNotPanel : public QWidget {
  Q_OBJECT

 public:
  explicit WhyNotPanel(std::shared_ptr<const ElementTable> elements, QWidget* parent = nullptr);

  /// The query answers are about: `finder` searched it, `ranked` holds its candidates scored and
  /// ordered best first, uncut. Both pointers are the caller's and must live until the next
  /// call; null: no query yet.
  void setQuery(std::shared_ptr<const FormulaFinder> finder, const FindQuery* query,
                const QueryResult* ranked);

  /// Answers for the formula in the field; returns the answer shown.
  QString ask();

  QLineEdit* formulaEdit() const { return formulaEdit_; }
  QPushButton* askButton() const { return askButton_; }
  /// The answer shown, empty before the first.
  QString answer() const;

  /// One reason as the window says it, naming its fields as labelled ("Tolerance", "RDB" and
  /// its two boxes, "Parity", a rule's box under "Rules", the Elements table):
  /// "C8H10N4O2 [M+H]+: not listed: RDB 6.0 outside RDB 7 to no limit; set RDB from 6 to no
  /// limit".
  static QString lineText(const WhyLine& line);

 private:
  std::shared_ptr<const ElementTable> elements_;
  std::shared_ptr<const FormulaFinder> finder_;
  const FindQuery* query_ = nullptr;
  const QueryResult* ranked_ = nullptr;
  QLineEdit* formulaEdit_ = nullptr;
  QPushButton* askButton_ = nullptr;
  QPlainTextEdit* answerView_ = nullptr;
};

}  // namespace formivex
