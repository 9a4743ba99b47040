// Printing a long result listing to PDF through the list print engine; the goal is a few seconds
// at most for 10,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "printing/PrintTableToPdf.h"

namespace {

QList<QStringList> Rows(int count) {
  QList<QStringList> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i)
    rows << QStringList{
        QStringLiteral("C%1H%2N%3O%4").arg(i % 40).arg(i % 80).arg(i % 5).arg(i % 7),
        QString::asprintf("%.1f", (i % 30) - 0.5), QString::asprintf("%.6f", 138.0 + i * 1e-6),
        QString::asprintf("%.3f", (i % 2000) / 100.0 - 10.0)};
  return rows;
}

void BM_PrintRowsToPdf(benchmark::State& state) {
  formivex::PrintedTable table;
  table.rows = Rows(static_cast<int>(state.range(0)));
  table.headerLines =
      QStringList{QStringLiteral("Measured Mass = 138.0552"), QStringLiteral("Tolerance = 10 mmu"),
                  QStringLiteral("Charge = 0"), QStringLiteral("Ranges")};
  for (const QString& title : {QStringLiteral("Formula"), QStringLiteral("RDB"),
                               QStringLiteral("Calc Mass"), QStringLiteral("Mmu Dev")})
    table.columns.push_back({title});
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("listing.pdf"));
  for (auto _ : state) {
    QString error;
    if (!formivex::PrintTableToPdf(path, QStringLiteral("Vudizeroz Composition Listing"), table,
                                   &error)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_PrintRowsToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Offscreen, with a settings profile of its own: the user's print options stay untouched.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir settingsFolder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
