#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace formivex {

/// The user's guide the Finder's Help opens (F1): the README installed with the program
/// (share/doc/formivex/README.md beside its bin folder), or the source tree's when the program
/// runs from its build folder. Opened by the desktop's viewer; tests replace the opener.
class UserGuide {
 public:
  using Opener = std::function<bool(const QUrl&)>;

  /// The guide's path, empty when none of the places holds it.
  static QString location();
  /// Where location() looks, in order.
  static QStringList places();
  /// Opens location() with the opener; false when no guide is found or the opener fails.
  static bool open();
  /// The places looked in, for a message.
  static QString searched();
  /// Replaces the opener (QDesktopServices::openUrl); empty restores it.
  static void setOpener(Opener opener);
};

}  // namespace formivex
