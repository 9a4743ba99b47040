/*
 * Lets code that asks the user run in a test without a dialog on screen. A test sets the answers
 * first, runs the code, then reads the questions kept for saving and messages; print and font
 * questions are answered but not kept.
 */
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "uikit/UserPrompts.h"

namespace formivex::test {

/// Answers every modal question from a script and records what was asked; installed for its
/// lifetime.
class ScriptedPrompts : public UserPrompts {
 public:
  struct Message {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
  };
  struct SaveQuestion {
    QString initialName;
    QString filter;
    QString defaultSuffix;
  };

  ScriptedPrompts() { UserPrompts::Install(this); }
  // Installs null, not the object that was there before, so two of these must not overlap in
  // lifetime.
  ~ScriptedPrompts() override { UserPrompts::Install(nullptr); }

  std::optional<QString> saveAnswer;  ///< nothing: the save dialog is cancelled
  bool printDialogAnswer = false;
  std::vector<SaveQuestion> saveQuestions;
  std::vector<Message> messages;

  std::optional<QString> saveFileName(QWidget*, const QString& initialName, const QString& filter,
                                      const QString& defaultSuffix) override {
    saveQuestions.push_back({initialName, filter, defaultSuffix});
    return saveAnswer;
  }
  QMessageBox::StandardButton message(QWidget*, const QString& caption, const QString& text,
                                      QMessageBox::Icon icon,
                                      QMessageBox::StandardButtons) override {
    messages.push_back({caption, text, icon});
    // The answer is Ok whatever buttons were offered.
    return QMessageBox::Ok;
  }
  bool runPrintDialog(QPrintDialog&) override { return printDialogAnswer; }
  std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
};

}  // namespace formivex::test
