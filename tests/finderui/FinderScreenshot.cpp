// Takes pictures of the finder window for the documentation: run under a virtual display, e.g.
//   xvfb-run -a -s "-screen 0 1400x900x24" build/tests/finder_window_screenshot docs/images
// writes finder-search.png (the opening size after a search), finder-cluster.png (with a pasted
// isotope cluster: the mirror plot) and finder-why-not.png (the "Why not" answer).
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "elements/CatalogueReader.h"
#include "finderui/CandidateDetailsPanel.h"
#include "finderui/FinderWindow.h"
#include "finderui/QueryPanel.h"
#include "finderui/WhyNotPanel.h"
#include "isotopes/IsotopePattern.h"
#include "isotopes/IsotopeTable.h"

namespace {

bool Save(formivex::FinderWindow& window, const QDir& out, const char* name) {
  QTest::qWait(400);
  const QString path = out.absoluteFilePath(QString::fromLatin1(name));
  const QRect frame = window.frameGeometry();
  const QPixmap picture =
      window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  const QPixmap shown = picture.isNull() || picture.width() < 10 ? window.grab() : picture;
  if (!shown.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

bool Wait(formivex::FinderWindow& window) {
  if (!window.running()) return true;
  QSignalSpy ended(&window, &formivex::FinderWindow::runEnded);
  if (ended.wait(60000)) return true;
  std::fputs("search did not end\n", stderr);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir settingsDir;  // never the user's profile
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QApplication app(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  QDir::setCurrent(QFileInfo(QStringLiteral(FORMIVEX_SHIPPED_CATALOGUE)).absolutePath());

  formivex::FinderWindow window;  // at its opening size
  window.move(0, 0);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::fputs("window not exposed\n", stderr);
  QTest::keyClicks(window.queryPanel()->mzEdit(), QStringLiteral("195.0877"));
  QTest::keyClick(window.queryPanel()->mzEdit(), Qt::Key_Return);
  bool ok = Wait(window) && Save(window, out, "finder-search.png");

  // A measured cluster of protonated caffeine, as copied from a spectrum viewer: its calculated
  // pattern, each peak 0.3 mDa and a few percent off.
  const formivex::IsotopePattern pattern = formivex::ComputeIsotopePattern(
      formivex::IsotopeTable(formivex::ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries),
      *formivex::ParseFormula("C8H11N4O2").formula, 1);
  QString cluster;
  double skew = 1.04;
  for (const formivex::IsotopePeak& peak : pattern.peaks) {
    if (peak.intensity < 0.3) continue;
    cluster += QString::number(peak.mz + 0.0003, 'f', 4) + u'\t' +
               QString::number(peak.intensity * (peak.intensity > 99 ? 1.0 : skew), 'f', 2) + u'\n';
    skew = 2.0 - skew;
  }
  QApplication::clipboard()->setText(cluster);
  window.detailsPanel()->pastePeaks();
  ok = Wait(window) && Save(window, out, "finder-cluster.png") && ok;

  // A formula 58 ppm away is not listed: ask why.
  formivex::WhyNotPanel* why = window.whyNotPanel();
  QTest::keyClicks(why->formulaEdit(), QStringLiteral("C9H10N2O3"));
  QTest::mouseClick(why->askButton(), Qt::LeftButton);
  ok = Save(window, out, "finder-why-not.png") && ok;
  return ok ? 0 : 1;
}
