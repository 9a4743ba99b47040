// Calculate in the calculator window with about 100,000 result rows: the search on its worker
// thread plus filling the results list, and each of the two parts alone; and what the list holds
// a row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/BackgroundSearch.h"
#include "app/CompositionDlg.h"
#include "listui/SortListCtrl.h"
#include "report/FormulaRows.h"
#include "search/CollectedResults.h"
#include "search/RowSink.h"
#include "search/SlotTable.h"
#include "uikit/DialogTemplate.h"

namespace formivex {
namespace {

// C 0-30, H 0-50, N 0-5, O 0-10, S 0-2 in the window 0 to 400 u: 102,767 formulas.
constexpr const char* kMass = "200";
constexpr const char* kToleranceMmu = "200000";
constexpr int kSulfurMaxEdit = 1027;
constexpr std::size_t kExpectedRows = 102767;

void SetEdit(CompositionDlg& window, int id, const char* text) {
  qobject_cast<QLineEdit*>(DialogTemplate::ControlById(&window, id))->setText(text);
}

// The window shown with the inputs of the 102,767-row search typed in.
void TypeInputs(CompositionDlg& window) {
  window.show();
  SetEdit(window, 1000, kMass);
  SetEdit(window, 1001, kToleranceMmu);
  SetEdit(window, kSulfurMaxEdit, "2");
}

void BM_CalculateHundredThousandRows(benchmark::State& state) {
  CompositionDlg window;
  TypeInputs(window);
  for (auto _ : state) {
    window.OnCalculate();
    QApplication::processEvents();  // paint the filled list
  }
  if (static_cast<std::size_t>(window.resultsList->itemCount()) != kExpectedRows)
    state.SkipWithError("unexpected row count");
  state.counters["rows"] = window.resultsList->itemCount();
}
BENCHMARK(BM_CalculateHundredThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchAloneHundredThousandRows(benchmark::State& state) {
  SearchParameters parameters;
  parameters.measuredMass = 200;
  parameters.toleranceMmu = 200000;
  for (auto _ : state) {
    SlotTable table = BuiltInSlotTable();
    table[11].maxCount = 2;
    CollectedResults results;
    RunSearch(table, parameters, results, results);
    benchmark::DoNotOptimize(results.rows.data());
  }
}
BENCHMARK(BM_SearchAloneHundredThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkerSearchHundredThousandRows(benchmark::State& state) {
  SearchParameters parameters;
  parameters.measuredMass = 200;
  parameters.toleranceMmu = 200000;
  SlotTable table = BuiltInSlotTable();
  table[11].maxCount = 2;
  for (auto _ : state) {
    BackgroundSearch::Outcome outcome = BackgroundSearch::Run(table, parameters);
    benchmark::DoNotOptimize(outcome.rows.size());
  }
}
BENCHMARK(BM_WorkerSearchHundredThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on the mass header of the calculator's list of about 100,000 rows held as values.
void BM_SortMassColumnHundredThousandRows(benchmark::State& state) {
  CompositionDlg window;
  TypeInputs(window);
  window.OnCalculate();
  for (auto _ : state) {
    window.resultsList->OnHeaderItemClick(2);
    QApplication::processEvents();
  }
  if (static_cast<std::size_t>(window.resultsList->itemCount()) != kExpectedRows)
    state.SkipWithError("unexpected row count");
}
BENCHMARK(BM_SortMassColumnHundredThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the rows the search hands over as values.
class RowValues : public RowSink {
 public:
  void Clear() override { rows.clear(); }
  void Add(const FormulaRow& row) override { rows.push_back(row); }
  void AddNoMatches() override {}
  std::vector<FormulaRow> rows;
};

void BM_FillListHundredThousandRows(benchmark::State& state) {
  SlotTable table = BuiltInSlotTable();
  table[11].maxCount = 2;
  SearchParameters parameters;
  parameters.measuredMass = 200;
  parameters.toleranceMmu = 200000;
  RowValues results;
  CollectedResults display;
  RunSearch(table, parameters, results, display);

  CompositionDlg window;
  window.show();
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FormulaRows rows(RowFormat(table, parameters.slotCount));
    for (const FormulaRow& row : results.rows) rows.Append(row);
    bytes = rows.bytes();
    state.ResumeTiming();
    window.resultsList->setRows(std::move(rows));
    QApplication::processEvents();
  }
  state.counters["rows"] = window.resultsList->itemCount();
  // What the list holds a row: packed values and index, plus its 4-byte place in the order.
  state.counters["bytes_per_row"] =
      static_cast<double>(bytes) / static_cast<double>(results.rows.size()) + 4;
}
BENCHMARK(BM_FillListHundredThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace formivex

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window reads its inputs from the profile: keep the user's own out of reach.
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir settingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("formivex-bench"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
