#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "finderui/CandidateTableModel.h"
#include "finderui/FinderWindow.h"
#include "finderui/QueryPanel.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSettings.h"

namespace formivex::test {

/// Writes `text` to the file `name` in `dir`; its path.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(text);
  return path;
}

/// The whole file at `path` as UTF-8 text.
inline QString ReadFile(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

/// Scripted prompts that also answer the open-file question.
class FinderPrompts : public ScriptedPrompts {
 public:
  std::optional<QString> openAnswer;
  int openQuestions = 0;
  std::optional<QString> openFileName(QWidget*, const QString&) override {
    ++openQuestions;
    return openAnswer;
  }
  /// The button every message answers with; nothing: OK.
  std::optional<QMessageBox::StandardButton> messageAnswer;
  QMessageBox::StandardButton message(QWidget* parent, const QString& caption, const QString& text,
                                      QMessageBox::Icon icon,
                                      QMessageBox::StandardButtons buttons) override {
    ScriptedPrompts::message(parent, caption, text, icon, buttons);
    return messageAnswer.value_or(QMessageBox::Ok);
  }
};

/// A first run of the finder window: empty profile, the shipped catalogue in the working folder,
/// scripted prompts.
class FinderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettings();
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(QFileInfo(QStringLiteral(FORMIVEX_SHIPPED_CATALOGUE)).absolutePath());
  }
  void TearDown() override { QDir::setCurrent(previousFolder_); }

  /// A finder window, shown and active, as `formivex --finder` opens it.
  static std::unique_ptr<FinderWindow> OpenWindow(ElementChooser chooser = {}) {
    auto window = std::make_unique<FinderWindow>(std::move(chooser));
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
  }

  /// Replaces an edit's text by typing, as a user does after selecting all.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
  }

  /// Waits until the window's run has ended (finished, cancelled or failed).
  static bool WaitForRun(FinderWindow& window, int timeoutMs = 60000) {
    if (!window.running()) return true;
    QSignalSpy ended(&window, &FinderWindow::runEnded);
    return ended.wait(timeoutMs);
  }

  /// Clicks a row of a table as shown, as a chemist chooses it.
  static void ClickRow(QTableView* view, int row) {
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  }

  /// A cell of the candidate selected in the table.
  static QString SelectedCell(const FinderWindow& window, int column) {
    const QModelIndex current = window.resultsView()->currentIndex();
    return current.sibling(current.row(), column).data().toString();
  }

  /// Formula column of the table as shown, top to bottom.
  static QStringList ShownFormulas(const FinderWindow& window) {
    QStringList formulas;
    const QAbstractItemModel* shown = window.resultsView()->model();
    for (int row = 0; row < shown->rowCount(); ++row)
      formulas << shown->index(row, CandidateTableModel::Formula).data().toString();
    return formulas;
  }

  /// Runs the real `formivex-cli find` with `arguments` and the shipped catalogue; its output.
  static QString RunTool(QStringList arguments) {
    QProcess tool;
    arguments.prepend(QStringLiteral("find"));
    arguments << QStringLiteral("--catalogue") << QStringLiteral(FORMIVEX_SHIPPED_CATALOGUE);
    tool.start(QStringLiteral(FORMIVEX_CLI), arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
  }

  FinderPrompts prompts;

 private:
  QString previousFolder_;
};

}  // namespace formivex::test
