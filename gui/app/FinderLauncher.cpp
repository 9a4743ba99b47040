#include "app/FinderLauncher.h"

#include "app/ElementPicker.h"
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
  ElementPicker picker(parent);
  if (picker.exec() != QDialog::Accepted || picker.selectedSymbol.empty()) return std::nullopt;
  return picker.selectedSymbol;
}

}  // namespace formivex
