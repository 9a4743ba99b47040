// The candidate table: model checks, stable sorting, the formula filter and the copy texts.
#include <QAbstractItemModelTester>
#include <QHeaderView>

#include "tests/finderui/FinderFixture.h"

namespace formivex::test {
namespace {

using CandidateTableTest = FinderFixture;

// A window that searched 195.0879 with the wide element set of the find examples.
std::unique_ptr<FinderWindow> SearchedWindow() {
  auto window = std::make_unique<FinderWindow>();
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QueryPanel* panel = window->queryPanel();
  FinderInputs inputs = panel->inputs();
  inputs.mz = "195.0879";
  inputs.elements = ElementRowsOfRanges("C0-60 H0-120 N0-10 O0-20 P0-2 S0-3 Cl0-3 Br0-2 F0-6");
  inputs.tolerance = "20";
  panel->showInputs(inputs);
  EXPECT_TRUE(window->runSearch());
  QSignalSpy ended(window.get(), &FinderWindow::runEnded);
  EXPECT_TRUE(ended.wait(60000));
  return window;
}

TEST_F(CandidateTableTest, ModelPassesTheModelTester) {
  auto window = SearchedWindow();
  QAbstractItemModelTester tester(window->candidates(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester proxyTester(window->shownCandidates(),
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
  window->filterEdit()->setText(QStringLiteral("N"));
  window->resultsView()->sortByColumn(CandidateTableModel::Rdb, Qt::DescendingOrder);
  window->candidates()->setRows({});
}

TEST_F(CandidateTableTest, EveryColumnSortsStablyBothWays) {
  auto window = SearchedWindow();
  const int count = window->candidates()->rowCount();
  ASSERT_GT(count, 20);
  const QSortFilterProxyModel* shown = window->shownCandidates();
  for (int column = 0; column < CandidateTableModel::ColumnCount; ++column) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      // Where each candidate was shown before this sort.
      std::vector<int> shownAt(static_cast<std::size_t>(count));
      for (int row = 0; row < count; ++row)
        shownAt[static_cast<std::size_t>(shown->mapToSource(shown->index(row, 0)).row())] = row;
      window->resultsView()->sortByColumn(column, order);
      ASSERT_EQ(shown->rowCount(), count);
      for (int row = 1; row < count; ++row) {
        const QVariant a = shown->index(row - 1, column).data(CandidateTableModel::SortRole);
        const QVariant b = shown->index(row, column).data(CandidateTableModel::SortRole);
        const QPartialOrdering ordering = QVariant::compare(a, b);
        const int comparison = ordering == QPartialOrdering::Less      ? -1
                               : ordering == QPartialOrdering::Greater ? 1
                                                                       : 0;
        EXPECT_LE(order == Qt::AscendingOrder ? comparison : -comparison, 0)
            << "column " << column << " row " << row;
        // Equal values keep the order they were shown in: sorting by one column, then by
        // another, orders by the second and then the first.
        if (comparison == 0) {
          const auto before = [&](int shownRow) {
            return shownAt[static_cast<std::size_t>(
                shown->mapToSource(shown->index(shownRow, 0)).row())];
          };
          EXPECT_LT(before(row - 1), before(row)) << "column " << column << " row " << row;
        }
      }
    }
  }
}

TEST_F(CandidateTableTest, TheFilterKeepsFormulasHoldingTheText) {
  auto window = SearchedWindow();
  QTest::keyClicks(window->filterEdit(), QStringLiteral("n4"));
  const QStringList shown = ShownFormulas(*window);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(shown.contains(QStringLiteral("C8H10N4O2")));
  int expected = 0;
  for (const CandidateRow& row : window->candidates()->rows())
    expected += QString::fromStdString(row.candidate.formula.hillText()).contains("N4") ? 1 : 0;
  EXPECT_EQ(shown.size(), expected);
  for (const QString& formula : shown) EXPECT_TRUE(formula.contains(QStringLiteral("N4")));
  // Copy all rows copies the rows shown.
  window->copyAllRows();
  EXPECT_EQ(QApplication::clipboard()->text().count(u'\n'), expected + 1);
  window->filterEdit()->clear();
  EXPECT_EQ(ShownFormulas(*window).size(), window->candidates()->rowCount());
}

TEST_F(CandidateTableTest, CtrlCCopiesTheSelectedRowsInDisplayOrder) {
  auto window = SearchedWindow();
  QTableView* view = window->resultsView();
  view->sortByColumn(CandidateTableModel::Formula, Qt::AscendingOrder);
  view->setFocus();
  view->selectionModel()->clear();
  view->selectionModel()->select(view->model()->index(3, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view->selectionModel()->select(view->model()->index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QApplication::clipboard()->clear();
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  const CandidateTableModel* model = window->candidates();
  const int first = window->shownCandidates()->mapToSource(view->model()->index(1, 0)).row();
  const int second = window->shownCandidates()->mapToSource(view->model()->index(3, 0)).row();
  EXPECT_EQ(QApplication::clipboard()->text(), model->tabSeparatedText({first, second}));
  const QStringList lines = QApplication::clipboard()->text().split(u'\n');
  ASSERT_EQ(lines.size(), 4);  // header, two rows, nothing after the last line feed
  EXPECT_TRUE(lines[0].startsWith("Query\tFormula\tAdduct\t"));
  EXPECT_EQ(lines[1].split(u'\t')[CandidateTableModel::Formula],
            view->model()->index(1, CandidateTableModel::Formula).data().toString());
  EXPECT_EQ(lines[1].split(u'\t').size(), CandidateTableModel::ColumnCount);
  EXPECT_TRUE(lines[3].isEmpty());
}

}  // namespace
}  // namespace formivex::test
