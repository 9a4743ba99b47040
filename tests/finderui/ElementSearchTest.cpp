// The Finder's element chooser: a search over the shipped catalogue, labelled by what each
// number is.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "elements/CatalogueReader.h"
#include "finderui/ElementSearchDialog.h"

namespace formivex::test {
namespace {

std::vector<CatalogueEntry> ShippedEntries() {
  return ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries;
}

QStringList ShownSymbols(const ElementSearchDialog& dialog) {
  QStringList symbols;
  const QSortFilterProxyModel* shown = dialog.shownRows();
  for (int row = 0; row < shown->rowCount(); ++row)
    symbols << shown->index(row, 0).data().toString();
  return symbols;
}

TEST(ElementSearch, TheColumnsSayWhatEachNumberIs) {
  ElementSearchDialog dialog(ShippedEntries());
  QStringList titles;
  for (int column = 0; column < dialog.shownRows()->columnCount(); ++column)
    titles << dialog.shownRows()->headerData(column, Qt::Horizontal).toString();
  EXPECT_EQ(titles,
            (QStringList{"Symbol", "Mass number", "Exact mass (u)", "Abundance (%)", "Valence"}));
}

TEST(ElementSearch, TheSearchKeepsMatchingSymbolsOrMassNumbers) {
  ElementSearchDialog dialog(ShippedEntries());
  const int all = dialog.shownRows()->rowCount();
  ASSERT_GT(all, 100);
  struct Case {
    const char* typed;
    QStringList holds;  // among the rows shown
    QStringList lacks;  // not shown
  };
  const Case cases[] = {
      {"cl", {"Cl", "[37]Cl"}, {"C", "Br"}},
      {"Br", {"Br", "[81]Br"}, {"Cl"}},
      {"37", {"[37]Cl"}, {"Cl"}},
      {"Xq", {}, {"C"}},
  };
  for (const Case& c : cases) {
    dialog.searchEdit()->clear();
    QTest::keyClicks(dialog.searchEdit(), QString::fromLatin1(c.typed));
    const QStringList shown = ShownSymbols(dialog);
    for (const QString& symbol : c.holds) EXPECT_TRUE(shown.contains(symbol)) << c.typed;
    for (const QString& symbol : c.lacks) EXPECT_FALSE(shown.contains(symbol)) << c.typed;
  }
  dialog.searchEdit()->clear();
  EXPECT_EQ(dialog.shownRows()->rowCount(), all);
}

TEST(ElementSearch, EnterTakesTheFirstRowShownAndADoubleClickTheRowClicked) {
  {
    ElementSearchDialog dialog(ShippedEntries());
    dialog.show();
    QTest::keyClicks(dialog.searchEdit(), QStringLiteral("Br"));
    QTest::keyClick(dialog.searchEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenSymbol(), ShownSymbols(dialog).front().toStdString());
    EXPECT_EQ(dialog.chosenSymbol(), "Br");
  }
  ElementSearchDialog dialog(ShippedEntries());
  dialog.show();
  QTest::keyClicks(dialog.searchEdit(), QStringLiteral("37"));
  QTableView* view = dialog.view();
  const int row = static_cast<int>(ShownSymbols(dialog).indexOf("[37]Cl"));
  ASSERT_GE(row, 0);
  const QRect cell = view->visualRect(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosenSymbol(), "[37]Cl");
}

}  // namespace
}  // namespace formivex::test
