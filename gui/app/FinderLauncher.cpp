#include "app/FinderLauncher.h"

#include "finderui/ElementSearchDialog.h"
#include "finderui/FinderWindow.h"

namespace formivex {

FinderWindow* FinderLauncher::Open(QWidget* parent) {
  auto* window =
      parent ? parent->findChild<FinderWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!window) {
    window = new FinderWindow(&FinderLauncher::PickElement, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

std::optional<std::string> FinderLauncher::PickElement(QWidget* parent) {
  return ElementSearchDialog::Choose(parent);
}

}  // namespace formivex
