#include "finderui/WhyNotPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "text/NumberText.h"

namespace formivex {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }
QString Whole(double value) { return QString::number(std::llround(value)); }
// An RDB box's value as typed there; an open end is the empty box, "no limit".
QString RdbBox(double value) {
  return std::isfinite(value) ? Text(ShortestText(value)) : QStringLiteral("no limit");
}
QString RdbRange(const WhyRange& range) {
  return QStringLiteral("%1 to %2").arg(RdbBox(range.low), RdbBox(range.high));
}

// The figure and what to change in the window.
QString Advice(const WhyLine& line) {
  using Kind = WhyLine::Kind;
  const QString figure = Text(line.figure);
  const QString symbol = Text(line.symbol);
  switch (line.kind) {
    case Kind::Element:
      return QStringLiteral("%1 is not in the Elements table; add %1 with 0 to %2")
          .arg(symbol, Whole(line.admits.high));
    case Kind::Count:
      return QStringLiteral("%1 outside %2 %3 to %4 in the Elements table; set %2 from %5 to %6")
          .arg(figure, symbol, Whole(line.now.low), Whole(line.now.high), Whole(line.admits.low),
               Whole(line.admits.high));
    case Kind::NegativeCount:
      return figure + QStringLiteral("; choose another adduct");
    case Kind::Window:
      if (line.edge) return figure + QStringLiteral("; widen the Tolerance a little");
      if (line.far)
        return figure + QStringLiteral(
                            "; its ion lies far from this m/z: check the formula, "
                            "the adducts and the m/z");
      return figure + QStringLiteral("; widen the Tolerance to at least %1 ppm or %2 mDa")
                          .arg(Text(FixedText(line.admits.low, 1, ZeroSign::Dropped)),
                               Text(FixedText(line.admits.high, 2, ZeroSign::Dropped)));
    case Kind::Rdb:
      return QStringLiteral("%1 outside RDB %2; set RDB from %3")
          .arg(figure, RdbRange(line.now), RdbRange(line.admits));
    case Kind::Parity:
      return figure +
             (line.whole ? QStringLiteral(", Parity odd (radical) asks for half-integer")
                         : QStringLiteral(", Parity even (closed shell) asks for whole")) +
             QStringLiteral("; set Parity to any");
    case Kind::Rule:
      return QStringLiteral("%1 asked for under Rules; clear its %2 box").arg(figure, symbol);
    case Kind::Overflow:
      return figure + QStringLiteral("; narrow the Tolerance or the Elements table");
    case Kind::Limit:
      return QStringLiteral("%1, beyond the limit of %2; raise it to at least %3")
          .arg(figure, Whole(line.now.high), Whole(line.admits.low));
    case Kind::Listed:
    case Kind::Outranked:
      break;
  }
  return figure;
}

}  // namespace

QString WhyNotPanel::lineText(const WhyLine& line) {
  QString text = Text(line.formula);
  if (!line.adduct.empty()) text += u' ' + Text(line.adduct);
  text += QStringLiteral(": ");
  if (line.setting != WhySetting::None) text += QStringLiteral("not listed: ");
  return text + Advice(line);
}

WhyNotPanel::WhyNotPanel(std::shared_ptr<const ElementTable> elements, QWidget* parent)
    : QWidget(parent), elements_(std::move(elements)) {
  formulaEdit_ = new QLineEdit(this);
  formulaEdit_->setObjectName(QStringLiteral("whyNotFormula"));
  formulaEdit_->setPlaceholderText(QStringLiteral("A formula not listed, e.g. C8H10N4O2"));
  formulaEdit_->setClearButtonEnabled(true);
  auto* label = new QLabel(QStringLiteral("W&hy not:"), this);
  label->setBuddy(formulaEdit_);
  askButton_ = new QPushButton(QStringLiteral("&Why not?"), this);
  askButton_->setAutoDefault(false);
  answerView_ = new QPlainTextEdit(this);
  answerView_->setObjectName(QStringLiteral("whyNotAnswer"));
  answerView_->setReadOnly(true);
  answerView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  answerView_->setMaximumHeight(answerView_->fontMetrics().height() * 6 + 12);
  answerView_->setVisible(false);
  connect(askButton_, &QPushButton::clicked, this, &WhyNotPanel::ask);
  connect(formulaEdit_, &QLineEdit::returnPressed, this, &WhyNotPanel::ask);

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(formulaEdit_, 1);
  row->addWidget(askButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(row);
  layout->addWidget(answerView_);
}

void WhyNotPanel::setQuery(std::shared_ptr<const FormulaFinder> finder, const FindQuery* query,
                           const QueryResult* ranked) {
  finder_ = std::move(finder);
  query_ = query;
  ranked_ = ranked;
}

QString WhyNotPanel::ask() {
  const QString typed = formulaEdit_->text().trimmed();
  QString answer;
  const ParsedFormula formula = ParseFormula(typed.toStdString(), elements_.get());
  if (typed.isEmpty()) {
    answer = QStringLiteral("Type a formula, e.g. C8H10N4O2, to learn why it is not listed.");
  } else if (!formula.formula) {
    answer = QStringLiteral("\"%1\" does not read as a formula %2.")
                 .arg(typed, QString::fromStdString(formula.message()));
  } else if (formula.formula->empty()) {
    answer = QStringLiteral("\"%1\" holds no atoms.").arg(typed);
  } else if (!finder_ || !query_ || !ranked_) {
    answer = QStringLiteral("Search first: the answer is about the query searched.");
  } else {
    FindSettings settings = finder_->settings();
    settings.limit.reset();  // the window lists every candidate
    settings.sort = SortKey::Score;
    QStringList lines;
    for (const WhyLine& line :
         WhyNotListed(*formula.formula, *query_, *ranked_, finder_->box(), settings, *elements_))
      lines << lineText(line);
    answer = lines.join(u'\n');
  }
  answerView_->setPlainText(answer);
  answerView_->setVisible(true);
  return answer;
}

QString WhyNotPanel::answer() const { return answerView_->toPlainText(); }

}  // namespace formivex
