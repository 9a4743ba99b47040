#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "uikit/UserPrompts.h"

namespace formivex::test {

/// Answers the program's file, message and print questions from a script and records what was
/// asked; installed as the current prompts for its lifetime.
class ScriptedPrompts : public UserPrompts {
 public:
  ScriptedPrompts() { UserPrompts::Install(this); }
  ~ScriptedPrompts() override { UserPrompts::Install(nullptr); }

  struct SaveQuestion {
    QString initialName;
    QString filter;
    QString defaultSuffix;
  };
  struct Message {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
  };

  /// The file name the save dialog answers with; nothing means Cancel.
  std::optional<QString> saveAnswer;
  bool printDialogAnswer = false;

  std::vector<SaveQuestion> saveQuestions;
  std::vector<Message> messages;
  int printDialogs = 0;

  std::optional<QString> saveFileName(QWidget*, const QString& initialName, const QString& filter,
                                      const QString& defaultSuffix) override {
    saveQuestions.push_back({initialName, filter, defaultSuffix});
    return saveAnswer;
  }
  QMessageBox::StandardButton message(QWidget*, const QString& caption, const QString& text,
                                      QMessageBox::Icon icon,
                                      QMessageBox::StandardButtons) override {
    messages.push_back({caption, text, icon});
    return QMessageBox::Ok;
  }
  bool runPrintDialog(QPrintDialog&) override {
    ++printDialogs;
    return printDialogAnswer;
  }
  std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
};

}  // namespace formivex::test
