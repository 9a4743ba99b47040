// Opens a spectrum file in the Finder window, picks an element preset, runs Run all, then
// chooses a few spectra in the run overview (each searched whole), as a chemist would; prints
// the figures and fails when the overview does not list every spectrum or loses them. Run with
// QT_QPA_PLATFORM=offscreen; scripts/finder-memory.sh measures its peak memory.
//   finder_run_all SPECTRA-FILE [PRESET]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <string_view>

#include "finderui/FinderWindow.h"
#include "finderui/KeptResults.h"
#include "finderui/QueryPanel.h"
#include "finderui/RunOverviewModel.h"
#include "finderui/RunOverviewPanel.h"

namespace {

// Waits for the window's run to end; false after `seconds`.
bool WaitForRun(formivex::FinderWindow& window, int seconds) {
  if (!window.running()) return true;
  QSignalSpy ended(&window, &formivex::FinderWindow::runEnded);
  return ended.wait(seconds * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir settingsDir;  // never the user's profile
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fputs("usage: finder_run_all SPECTRA-FILE [PRESET]\n", stderr);
    return 2;
  }
  const std::string_view presetName = argc > 2 ? argv[2] : "CHNOPS + halogens";
  formivex::FinderWindow window;
  window.resize(1200, 720);
  window.show();
  if (!presetName.empty()) {
    bool found = false;
    for (std::size_t i = 0; i < formivex::kElementPresets.size(); ++i) {
      if (formivex::kElementPresets[i].name != presetName) continue;
      window.queryPanel()->elementTable()->applyPreset(i);
      found = true;
    }
    if (!found) {
      std::fprintf(stderr, "no preset \"%s\"\n", argv[2]);
      return 2;
    }
  }
  if (!window.openSpectra(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "%s\n", qPrintable(window.statusLabel()->text()));
    return 1;
  }
  const formivex::RunOverviewModel* overview = window.overviewPanel()->model();
  const int spectra = overview->rowCount();
  QElapsedTimer timer;
  timer.start();
  if (!window.runAllSpectra() || !WaitForRun(window, 600)) {
    std::fprintf(stderr, "Run all did not finish: %s\n", qPrintable(window.statusLabel()->text()));
    return 1;
  }
  const double runSeconds = timer.elapsed() / 1000.0;
  const std::size_t searched = overview->searchedSummaries().size();
  // A few spectra chosen in the overview, each listed whole; the overview stays.
  timer.restart();
  for (const int row : {0, spectra / 2, spectra - 1}) {
    if (row < 0 || !window.runSpectrum(row) || !WaitForRun(window, 600)) {
      std::fprintf(stderr, "spectrum %d did not finish\n", row);
      return 1;
    }
  }
  const double chooseSeconds = timer.elapsed() / 1000.0;
  const std::size_t kept = overview->searchedSummaries().size();
  std::printf(
      "Run all of %d spectra (%s): %.1f s, %zu overview rows searched; 3 spectra chosen: %.1f s, "
      "%zu rows kept\n",
      spectra, std::string(presetName).c_str(), runSeconds, searched, chooseSeconds, kept);
  const bool whole = static_cast<int>(searched) == spectra && kept == searched &&
                     window.keptResults().count() == searched;
  return whole ? 0 : 1;
}
