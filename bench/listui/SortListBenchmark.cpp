// Speed of the sortable list: sorting 200,000 rows by a real column, filling 100,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "listui/SortListCtrl.h"
#include "report/RowSort.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Rows shaped like calculator results: formula, RDB, calculated mass, deviation in mmu.
Rows ResultRows(int count) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> mass(100.0, 900.0);
  std::uniform_real_distribution<double> deviation(-5.0, 5.0);
  std::uniform_int_distribution<int> atoms(0, 40);
  Rows rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    char formula[64];
    std::snprintf(formula, sizeof formula, "C%dH%dN%dO%d", atoms(random), atoms(random),
                  atoms(random), atoms(random));
    rows.push_back({formula, Format("%.1f", atoms(random) / 2.0), Format("%.6f", mass(random)),
                    Format("%.3f", deviation(random))});
  }
  return rows;
}

std::unique_ptr<formivex::SortListCtrl> ShownList() {
  auto list = std::make_unique<formivex::SortListCtrl>();
  list->insertColumn(0, "Formula", 120);
  list->insertColumn(1, "RDB", 60, Qt::AlignRight);
  list->insertColumn(2, "Mass", 110, Qt::AlignRight);
  list->insertColumn(3, "Deviation", 80, Qt::AlignRight);
  list->AddRealColumn(1);
  list->AddRealColumn(2);
  list->AddRealColumn(3);
  list->resize(500, 400);
  list->show();
  if (!QTest::qWaitForWindowExposed(list.get())) std::fprintf(stderr, "window not exposed\n");
  return list;
}

// The core procedure alone: keys, quicksort, permutation.
void BM_RowOrderRealColumn(benchmark::State& state) {
  const Rows rows = ResultRows(static_cast<int>(state.range(0)));
  bool ascending = true;
  for (auto _ : state) {
    auto order = formivex::SortRowOrder(rows, 4, 2, formivex::SortKind::Real, ascending);
    benchmark::DoNotOptimize(order);
    ascending = !ascending;
  }
}
BENCHMARK(BM_RowOrderRealColumn)->Arg(200000)->Unit(benchmark::kMillisecond);

// A column that rises and then falls: the shape that drives this quicksort into its longest
// scans, partition after partition.
void BM_RowOrderRiseThenFall(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Rows rows;
  for (int i = 0; i < count; ++i) rows.push_back({std::to_string(i < count / 2 ? i : count - i)});
  for (auto _ : state) {
    auto order = formivex::SortRowOrder(rows, 1, 0, formivex::SortKind::Real, true);
    benchmark::DoNotOptimize(order);
  }
}
BENCHMARK(BM_RowOrderRiseThenFall)->Arg(200000)->Unit(benchmark::kMillisecond);

// A header click on a real column of a shown list holding rows in calculation order, with a
// selected row: sort, rows permuted, view repainted.
void BM_HeaderClickRealColumn(benchmark::State& state) {
  auto list = ShownList();
  const Rows rows = ResultRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    list->setRows(rows);
    list->selectRow(1234);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    list->OnHeaderItemClick(2);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_HeaderClickRealColumn)->Arg(200000)->Unit(benchmark::kMillisecond);

// Filling a shown list with new rows at once and repainting it.
void BM_SetRows(benchmark::State& state) {
  auto list = ShownList();
  const Rows rows = ResultRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Rows copy = rows;  // the caller builds its rows; that is not the list's cost
    state.ResumeTiming();
    list->setRows(std::move(copy));
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SetRows)->Arg(100000)->Unit(benchmark::kMillisecond);

// Filling a shown list row by row and cell by cell, the way an owner adds rows one at a time.
void BM_InsertItems(benchmark::State& state) {
  auto list = ShownList();
  const Rows rows = ResultRows(static_cast<int>(state.range(0)));
  std::vector<std::vector<QString>> texts;
  for (const auto& row : rows) {
    texts.push_back({});
    for (const auto& cell : row) texts.back().push_back(QString::fromStdString(cell));
  }
  for (auto _ : state) {
    list->deleteAllItems();
    for (const auto& row : texts) {
      const int index = list->insertItem(list->itemCount(), row[0]);
      for (int column = 1; column < 4; ++column) list->setItemText(index, column, row[column]);
    }
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_InsertItems)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
