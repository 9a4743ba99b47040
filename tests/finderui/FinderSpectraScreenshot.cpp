// Takes a picture of the finder window with a spectrum file listed, one spectrum searched and the
// MS/MS plot of its best candidate, for the documentation. The records given (any format the
// reader tells) are written to one MGF, which the window opens; the first spectrum is chosen.
// Run under a virtual display, e.g.
//   xvfb-run -a -s "-screen 0 1400x900x24" build/tests/finder_spectra_screenshot docs/images
//     record1.txt record2.txt ...
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "finderui/FinderWindow.h"
#include "finderui/SpectraListPanel.h"
#include "spectra/SpectrumFileReader.h"
#include "spectra/SpectrumWriter.h"

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir settingsDir;  // never the user's profile
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fputs("usage: finder_spectra_screenshot OUTPUT-FOLDER RECORD...\n", stderr);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString outPath = out.absoluteFilePath(QStringLiteral("screenshot-finder-spectra.png"));

  // The records as one MGF, as a chemist's export gives them.
  QTemporaryDir work;
  const QString mgfPath = work.filePath(QStringLiteral("massbank-records.mgf"));
  {
    std::ofstream mgf(mgfPath.toStdString(), std::ios::binary);
    for (int i = 2; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      formivex::SpectrumFileReader reader(in, argv[i]);
      while (std::optional<formivex::SpectrumRecord> record = reader.next())
        formivex::WriteMgf(mgf, *record);
      for (const std::string& message : reader.messages())
        std::fprintf(stderr, "%s\n", message.c_str());
    }
  }
  QDir::setCurrent(QFileInfo(QStringLiteral(FORMIVEX_SHIPPED_CATALOGUE)).absolutePath());

  formivex::FinderWindow window;
  window.move(0, 0);
  window.resize(1800, 1000);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::fputs("window not exposed\n", stderr);
  if (!window.openSpectra(mgfPath)) return 1;
  window.resizeDocks({window.spectraDock(), window.detailsDock()}, {320, 560}, Qt::Horizontal);
  QSignalSpy ended(&window, &formivex::FinderWindow::runEnded);
  window.spectraPanel()->view()->selectRow(0);
  if (!ended.wait(60000)) std::fputs("search did not end\n", stderr);
  QTest::qWait(400);
  // The window itself, however much of it the screen shows.
  if (!window.grab().save(outPath)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(outPath));
    return 1;
  }
  std::printf("%s\n", qPrintable(outPath));
  return 0;
}
