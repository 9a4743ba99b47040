/*
 * Finds the guide by trying a fixed list of places near the program and opens the first file that
 * exists. Opening goes to the desktop unless another opener has been set, which then receives the
 * URL instead.
 */
#include "finderui/UserGuide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace formivex {
namespace {

// Built at its first use and shared by the whole program; it stays empty until setOpener() fills
// it.
UserGuide::Opener& CurrentOpener() {
  static UserGuide::Opener opener;
  return opener;
}

}  // namespace

// Relative to the program's own folder, not the working directory. The order matters, as
// location() takes the first hit.
QStringList UserGuide::places() {
  const QDir bin(QCoreApplication::applicationDirPath());
  return {QDir::cleanPath(bin.filePath(QStringLiteral("../share/doc/formivex/README.md"))),
          QDir::cleanPath(bin.filePath(QStringLiteral("../../README.md"))),
          QDir::cleanPath(bin.filePath(QStringLiteral("../README.md")))};
}

QString UserGuide::location() {
  for (const QString& place : places()) {
    // A folder of that name does not count.
    if (QFileInfo(place).isFile()) return place;
  }
  return {};
}

QString UserGuide::searched() { return places().join(QStringLiteral(", ")); }

// False means that no guide was found or that the opener reported failure.
bool UserGuide::open() {
  const QString path = location();
  if (path.isEmpty()) return false;
  const QUrl url = QUrl::fromLocalFile(path);
  const Opener& opener = CurrentOpener();
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}

// An empty opener brings back the desktop's.
void UserGuide::setOpener(Opener opener) { CurrentOpener() = std::move(opener); }

}  // namespace formivex
