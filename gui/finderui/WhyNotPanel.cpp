#include "finderui/WhyNotPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "scoring/WhyNotListed.h"

namespace formivex {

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
      lines << QString::fromStdString(line.text);
    answer = lines.join(u'\n');
  }
  answerView_->setPlainText(answer);
  answerView_->setVisible(true);
  return answer;
}

QString WhyNotPanel::answer() const { return answerView_->toPlainText(); }

}  // namespace formivex
