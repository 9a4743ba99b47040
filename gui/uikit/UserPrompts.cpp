#include "uikit/UserPrompts.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>

namespace formivex {
namespace {
UserPrompts* installed = nullptr;
}

UserPrompts& UserPrompts::Current() {
  static DesktopPrompts desktop;
  return installed ? *installed : desktop;
}

void UserPrompts::Install(UserPrompts* prompts) { installed = prompts; }

std::optional<QString> DesktopPrompts::saveFileName(QWidget* parent, const QString& initialName,
                                                    const QString& filter,
                                                    const QString& defaultSuffix) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.selectFile(initialName);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> DesktopPrompts::openFileName(QWidget* parent, const QString& filter) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(filter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

QMessageBox::StandardButton DesktopPrompts::message(QWidget* parent, const QString& caption,
                                                    const QString& text, QMessageBox::Icon icon,
                                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool DesktopPrompts::runPrintDialog(QPrintDialog& dialog) {
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> DesktopPrompts::chooseFont(QWidget* parent, const QFont& initial) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, parent);
  if (!ok) return std::nullopt;
  return font;
}

}  // namespace formivex
