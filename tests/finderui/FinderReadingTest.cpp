// The finder window read at first sight: labels show no stray "&" and their mnemonics reach
// their fields; the details dock words a candidate as the table and the tool do.
#include <QAbstractButton>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <map>

#include "details/DetailsWidget.h"
#include "finderui/CandidateDetailsPanel.h"
#include "tests/finderui/FinderFixture.h"

namespace formivex::test {
namespace {

using FinderReadingTest = FinderFixture;

// The mnemonic letter of a text ("&Tolerance:" gives 't'), 0 when it has none ("&&" is an "&").
QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return text[i + 1].toLower();
    ++i;
  }
  return QChar();
}

// Label and text of each row of the details widget's form, "Ion m/z:" -> "195.08765".
std::map<QString, QString> FormRows(const DetailsWidget& widget) {
  std::map<QString, QString> rows;
  const auto* form = widget.findChild<QFormLayout*>();
  for (int row = 0; form && row < form->rowCount(); ++row) {
    const QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
    const QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
    if (!label || !field) continue;
    const auto* labelWidget = qobject_cast<QLabel*>(label->widget());
    const auto* fieldWidget = qobject_cast<QLabel*>(field->widget());
    if (labelWidget && fieldWidget) rows[labelWidget->text()] = fieldWidget->text();
  }
  return rows;
}

TEST_F(FinderReadingTest, NoLabelShowsAnAmpersandAndEachMnemonicReachesItsField) {
  auto window = OpenWindow();
  // A candidate in the dock, so that its labels are walked too.
  QTest::keyClicks(window->queryPanel()->mzEdit(), QStringLiteral("195.0879"));
  QTest::keyClick(window->queryPanel()->mzEdit(), Qt::Key_Enter);
  ASSERT_TRUE(WaitForRun(*window));
  ASSERT_NE(window->detailsPanel()->detailsWidget(), nullptr);

  const QList<QLabel*> labels = window->findChildren<QLabel*>();
  ASSERT_GT(labels.size(), 10);
  std::vector<QLabel*> withMnemonic;
  for (QLabel* label : labels) {
    if (label->textFormat() == Qt::RichText || !label->text().contains(u'&')) continue;
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_NE(label->buddy(), nullptr) << "shows a literal &";
    if (label->buddy()) withMnemonic.push_back(label);
  }
  ASSERT_FALSE(withMnemonic.empty());

  // No two mnemonics of the window share a letter: labels, buttons, menus.
  std::map<QChar, QString> used;
  auto claim = [&used](const QString& text, bool visible) {
    const QChar letter = Mnemonic(text);
    if (letter.isNull() || !visible) return;
    EXPECT_TRUE(used.emplace(letter, text).second)
        << text.toStdString() << " and " << used[letter].toStdString();
  };
  for (const QLabel* label : withMnemonic) claim(label->text(), label->isVisibleTo(window.get()));
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
    claim(button->text(), button->isVisibleTo(window.get()));
  for (const QAction* menu : window->menuBar()->actions()) claim(menu->text(), menu->isVisible());

  // Alt and the letter put the focus in the label's field.
  for (QLabel* label : withMnemonic) {
    if (!label->isVisibleTo(window.get())) continue;
    SCOPED_TRACE(label->text().toStdString());
    window->resultsView()->setFocus();
    const QChar letter = Mnemonic(label->text());
    QTest::keyClick(window.get(), static_cast<Qt::Key>(letter.toUpper().unicode()),
                    Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), label->buddy());
  }
}

TEST_F(FinderReadingTest, TheDockWordsACandidateAsTheTableAndTheTool) {
  // Caffeine [M+H]+ measured 0.25 mDa above its ion; C8H18OS2 is a second candidate.
  auto window = OpenWindow();
  QTest::keyClicks(window->queryPanel()->mzEdit(), QStringLiteral("195.0879"));
  QTest::keyClick(window->queryPanel()->mzEdit(), Qt::Key_Enter);
  ASSERT_TRUE(WaitForRun(*window));
  const DetailsWidget* widget = window->detailsPanel()->detailsWidget();
  ASSERT_NE(widget, nullptr);
  ASSERT_EQ(widget->details().title, "C8H10N4O2");

  QString toolScore;
  for (const QString& line : RunTool({"--mz", "195.0879"}).split(u'\n')) {
    const QStringList fields = line.split(u'\t');
    if (fields.size() > 12 && fields[4] == u"C8H10N4O2")
      toolScore = fields[11] + QStringLiteral(" (share ") + fields[12] + QStringLiteral(" %)");
  }
  const std::map<QString, QString> expected = {
      {"Formula:", "C8H10N4O2"},
      {"Ion:", "C8H11N4O2+ ([M+H]+)"},
      {"Neutral mass:", "194.08038 u"},
      {"Ion m/z:", "195.08765"},
      {"Measured m/z:", "195.0879"},
      {"Deviation:", "0.25 mDa, 1.27 ppm"},
      {"RDB:", "6.0"},
      {"Score:", toolScore},
  };
  std::map<QString, QString> shown = FormRows(*widget);
  shown.erase(QStringLiteral("Rules:"));
  EXPECT_EQ(shown, expected);
}

TEST_F(FinderReadingTest, ADeviationThatRoundsToZeroHasNoSign) {
  // Measured a hair below the ion's m/z: -0.0003 mDa, -0.0015 ppm.
  Candidate c;
  c.formula = *ParseFormula("C8H10N4O2").formula;
  c.ion = *ParseFormula("C8H11N4O2").formula;
  c.charge = 1;
  c.adduct = "[M+H]+";
  c.mass = 194.080376;
  c.mz = 195.087652;
  c.ppm = -0.0015;
  c.mDa = -0.0003;
  c.rdb = 6.0;
  c.score = -0.0001;
  c.share = 1.0;
  const FormulaDetails details = CandidateDetailsPanel::DetailsOf(c, 195.0876517);
  for (const auto& [label, text] : details.rows) {
    SCOPED_TRACE(label);
    EXPECT_FALSE(QString::fromStdString(text).contains(QRegularExpression("-0\\.0*(\\D|$)")))
        << text;
  }
  EXPECT_NE(std::find(details.rows.begin(), details.rows.end(),
                      std::pair<std::string, std::string>{"Deviation:", "0.00 mDa, 0.00 ppm"}),
            details.rows.end());
}

}  // namespace
}  // namespace formivex::test
