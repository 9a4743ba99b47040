// Takes pictures of the finder window at 1200x720 and 1920x1080 with a spectrum file opened,
// Run all done, and the spectrum of the most MS/MS peaks chosen in the run overview with the
// mirror plot of its best candidate, for the documentation (finder-run-WxH.png). The records
// given (any format the reader tells) are written to one MGF, which the window opens. Run under
// a virtual display, e.g.
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/tests/finder_spectra_screenshot docs/images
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
#include "finderui/SpectrumListModel.h"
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

  for (const QSize size : {QSize(1200, 720), QSize(1920, 1080)}) {
    formivex::FinderWindow window;
    window.move(0, 0);
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) std::fputs("window not exposed\n", stderr);
    if (!window.openSpectra(mgfPath)) return 1;
    QSignalSpy ended(&window, &formivex::FinderWindow::runEnded);
    window.runAllSpectra();
    if (!ended.wait(120000)) std::fputs("Run all did not end\n", stderr);
    // The spectrum of the most MS/MS peaks, chosen in the overview.
    const auto& records = window.spectraPanel()->model()->records();
    int most = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (records[i].msms.size() > records[static_cast<std::size_t>(most)].msms.size())
        most = static_cast<int>(i);
    }
    window.spectraPanel()->view()->selectRow(most);
    if (!ended.wait(60000)) std::fputs("search did not end\n", stderr);
    QTest::qWait(500);
    const QString outPath = out.absoluteFilePath(
        QStringLiteral("finder-run-%1x%2.png").arg(size.width()).arg(size.height()));
    // The window itself, however much of it the screen shows.
    if (!window.grab().save(outPath)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(outPath));
      return 1;
    }
    std::printf("%s\n", qPrintable(outPath));
  }
  return 0;
}
