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

#include "finderui/CandidateDetailsPanel.h"
#include "finderui/FinderWindow.h"
#include "finderui/QueryPanel.h"
#include "finderui/WhyNotPanel.h"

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

  // A measured cluster of protonated caffeine, as copied from a spectrum viewer.
  QApplication::clipboard()->setText(
      QStringLiteral("195.0877\t100\n196.0906\t8.7\n196.0848\t1.5\n197.0920\t0.9\n"));
  window.detailsPanel()->pastePeaks();
  ok = Wait(window) && Save(window, out, "finder-cluster.png") && ok;

  // Theobromine's isomer with one N more is not listed: ask why.
  formivex::WhyNotPanel* why = window.whyNotPanel();
  QTest::keyClicks(why->formulaEdit(), QStringLiteral("C7H8N4O2"));
  QTest::mouseClick(why->askButton(), Qt::LeftButton);
  ok = Save(window, out, "finder-why-not.png") && ok;
  return ok ? 0 : 1;
}
