#pragma once

#include <optional>
#include <string>

class QWidget;

namespace formivex {

class FinderWindow;

/// Opens the Formula Finder window with its element search (ElementSearchDialog) as its element
/// chooser: from the calculator's context menu (as a window of the calculator, so the
/// calculator's modal loop does not block it) or alone (`formivex --finder`).
class FinderLauncher {
 public:
  /// Shows the finder window of `parent`, creating it on first use (it deletes itself when
  /// closed); a window already open is raised instead.
  static FinderWindow* Open(QWidget* parent);

  /// Runs the Finder's element search; the chosen symbol, nothing after Cancel.
  static std::optional<std::string> PickElement(QWidget* parent);
};

}  // namespace formivex
