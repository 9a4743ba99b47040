#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <optional>

class QPrinter;
class QPrintDialog;
class QWidget;

namespace formivex {

/// Every modal question the program asks a person: a file name, a printer, a font, a message.
/// The desktop answers them with Qt's dialogs; tests install their own answers with Install().
class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  /// Asks for a file to save. `filter` uses Qt's ";;" form; `defaultSuffix` ("txt") is added to a
  /// name typed without extension; an existing file is only returned after the user confirmed.
  /// Nothing when cancelled.
  virtual std::optional<QString> saveFileName(QWidget* parent, const QString& initialName,
                                              const QString& filter,
                                              const QString& defaultSuffix) = 0;

  /// Asks for an existing file to open (`filter` in Qt's ";;" form); nothing when cancelled.
  /// Prompts that do not answer it (scripted ones of older tests) cancel.
  virtual std::optional<QString> openFileName(QWidget* parent, const QString& filter) {
    (void)parent;
    (void)filter;
    return std::nullopt;
  }

  /// Shows a message box and returns the button pressed.
  virtual QMessageBox::StandardButton message(QWidget* parent, const QString& caption,
                                              const QString& text, QMessageBox::Icon icon,
                                              QMessageBox::StandardButtons buttons) = 0;

  /// Runs the given, fully configured print dialog; true when the user accepted it, in which
  /// case the dialog's printer holds the choice.
  virtual bool runPrintDialog(QPrintDialog& dialog) = 0;

  /// Asks for a font starting from `initial`; nothing when cancelled.
  virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;

  /// The prompts in use: the desktop's unless a test installed others.
  static UserPrompts& Current();
  /// Installs `prompts` (not owned) as the current ones; nullptr restores the desktop's.
  static void Install(UserPrompts* prompts);
};

/// The real dialogs.
class DesktopPrompts : public UserPrompts {
 public:
  std::optional<QString> saveFileName(QWidget* parent, const QString& initialName,
                                      const QString& filter, const QString& defaultSuffix) override;
  std::optional<QString> openFileName(QWidget* parent, const QString& filter) override;
  QMessageBox::StandardButton message(QWidget* parent, const QString& caption, const QString& text,
                                      QMessageBox::Icon icon,
                                      QMessageBox::StandardButtons buttons) override;
  bool runPrintDialog(QPrintDialog& dialog) override;
  std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
};

}  // namespace formivex
