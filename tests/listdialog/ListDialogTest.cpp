#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "listdialog/ListDialog.h"
#include "listui/SortListCtrl.h"
#include "printing/PrintOptionsDialog.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSettings.h"
#include "uikit/DialogTemplate.h"
#include "uikit/SettingsStore.h"
#include "uikit/SettingsTable.h"

namespace formivex {
namespace {

using test::ScriptedPrompts;

// A list dialog over a fixed table: an integer "count" column and a real "mass" column.
class TableDialog : public ListDialog {
 public:
  explicit TableDialog(ListingTable table) : ListDialog(nullptr), table_(std::move(table)) {
    setWindowTitle(QStringLiteral("Table caption"));
  }

 protected:
  void fillHeaderLines() override {
    for (const std::string& line : table_.headerLines)
      headerListBox->addItem(QString::fromStdString(line));
  }
  void insertColumns() override {
    for (std::size_t i = 0; i < table_.titles.size(); ++i)
      listCtrl->insertColumn(static_cast<int>(i), QString::fromStdString(table_.titles[i]), 80,
                             Qt::AlignRight);
    listCtrl->AddIntegerColumn(1);
    listCtrl->AddRealColumn(2);
  }
  void fillList() override { listCtrl->setRows(table_.rows); }

 private:
  ListingTable table_;
};

ListingTable SmallTable() {
  return {{";one", ";two"},
          {"name", "count", "mass"},
          {{"b,c", "10", " 2.500000"}, {"a", "9", "10.000000"}, {"say \"x\"", "-1", " 1.000000"}}};
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QByteArray ExpectedFile(const char* name) {
  return ReadAll(QStringLiteral(FORMIVEX_LISTDIALOG_DATA "/") + QLatin1String(name));
}

void ClickButton(QWidget* dialog, int id) {
  auto* button = qobject_cast<QPushButton*>(DialogTemplate::ControlById(dialog, id));
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

void ClickHeader(SortListCtrl* list, int column) {
  QHeaderView* header = list->horizontalHeader();
  const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                      header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

class ListDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ClearSettings();
    ASSERT_TRUE(folder.isValid());
    dialog.show();
  }

  QTemporaryDir folder;
  TableDialog dialog{SmallTable()};
  ScriptedPrompts prompts;
};

// What the dialog prints (its list and header lines) is checked on the real PDF below.
TEST_F(ListDialogTest, TemplateControls) {
  for (const int id : {1, 2, 1062, 1063, 1012, 1128, 1035, 1002})
    EXPECT_NE(DialogTemplate::ControlById(&dialog, id), nullptr) << id;
  EXPECT_EQ(DialogTemplate::ControlById(&dialog, 1012), dialog.listCtrl);
  EXPECT_EQ(DialogTemplate::ControlById(&dialog, 1035), dialog.headerListBox);
  EXPECT_TRUE(dialog.headerListBox->isVisible());
}

TEST(ListDialogSettings, OpeningLoadsPrintOptions) {
  test::ClearSettings();
  {
    SettingsStore store;
    store.setText(settings::kPrintSection, settings::kListFont.face, QStringLiteral("Courier"));
    store.setInteger(settings::kPrintSection, settings::kCheckLS.key, 1);
    store.sync();
  }
  TableDialog dialog(SmallTable());
  dialog.show();
  EXPECT_EQ(dialog.printOptions.listFace, QStringLiteral("Courier"));
  EXPECT_TRUE(dialog.printOptions.lineSeparator);
  test::ClearSettings();
}

// Save As after a sort by the integer column and a column drag: rows in sorted order, cells in
// column-index order, byte for byte.
TEST_F(ListDialogTest, SaveAsWritesSortedListingByteForByte) {
  ClickHeader(dialog.listCtrl, 1);
  dialog.listCtrl->horizontalHeader()->moveSection(2, 0);
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dotted.csv")));
  const struct {
    const char* fileName;
    const char* expected;
  } cases[] = {
      {"out.csv", "sorted.csv"},      {"out.CSV", "sorted.txt"},
      {"out.Csv", "sorted.txt"},      {"out.txt", "sorted.txt"},
      {"noextension", "sorted.txt"},  {"dotted.csv/plain", "sorted.txt"},
      {"existing.csv", "sorted.csv"},
  };
  QFile existing(folder.filePath(QStringLiteral("existing.csv")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write(QByteArray(5000, 'z'));
  existing.close();

  for (const auto& c : cases) {
    const QString path = folder.filePath(QLatin1String(c.fileName));
    prompts.saveAnswer = path;
    ClickButton(&dialog, 1062);
    EXPECT_EQ(ReadAll(path), ExpectedFile(c.expected)) << c.fileName;
  }
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_FALSE(prompts.saveQuestions.empty());
  EXPECT_EQ(prompts.saveQuestions[0].initialName, QStringLiteral("Listing"));
  EXPECT_EQ(prompts.saveQuestions[0].filter,
            QStringLiteral("Text files (*.txt);;Excel csv files (*.csv);;All Files (*.*)"));
  EXPECT_EQ(prompts.saveQuestions[0].defaultSuffix, QStringLiteral("txt"));
}

TEST_F(ListDialogTest, SaveAsFailuresReportAndWriteNothing) {
  const QString missingFolder = folder.filePath(QStringLiteral("missing/out.txt"));
  const QString aFolder = folder.filePath(QStringLiteral("sub"));
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  for (const QString& path : {missingFolder, aFolder}) {
    prompts.messages.clear();
    prompts.saveAnswer = path;
    ClickButton(&dialog, 1062);
    ASSERT_EQ(prompts.messages.size(), 1u) << path.toStdString();
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("File error"));
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Invalid drive or directory"));
    EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Question);
  }
  EXPECT_FALSE(QFile::exists(missingFolder));
  EXPECT_TRUE(QFileInfo(aFolder).isDir());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);

  prompts.messages.clear();
  prompts.saveAnswer.reset();
  ClickButton(&dialog, 1062);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ListDialogTest, CopyPutsTitlesAndSortedRowsOnClipboard) {
  ClickHeader(dialog.listCtrl, 2);  // real column, ascending
  ClickButton(&dialog, 1002);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("name      count      mass      \n"
                           "say \"x\"      -1       1.000000      \n"
                           "b,c      10       2.500000      \n"
                           "a      9      10.000000      \n"));
}

TEST(ListDialogCopy, EmptyListCopiesTitleLine) {
  TableDialog dialog({{}, {"only"}, {}});
  dialog.show();
  ClickButton(&dialog, 1002);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("only      \n"));
}

TEST_F(ListDialogTest, PrintToPdfWithTheCaptionAsTitle) {
  const QString pdf = folder.filePath(QStringLiteral("list.pdf"));
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  dialog.printer.holdPrinter(std::move(printer));
  ClickButton(&dialog, 1063);
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_TRUE(ReadAll(pdf).startsWith("%PDF-"));

  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(tool.waitForFinished(60000));
  const QString text = QString::fromUtf8(tool.readAllStandardOutput()).simplified();
  for (const char* expected :
       {"Table caption", ";one", ";two", "name", "count", "mass", "b,c", "10.000000", "say \"x\""})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
        << expected << " in " << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Integration Listing")));
}

TEST_F(ListDialogTest, PrintFailureNamesTheApplication) {
  prompts.printDialogAnswer = false;  // no printer chosen
  ClickButton(&dialog, 1063);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].caption, QCoreApplication::applicationName());
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Failed to Print List Control"));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::NoIcon);
}

// The options dialog starts line separators on (its default) while the printer loads them off:
// only OK carries the dialog's value over.
TEST_F(ListDialogTest, PrintSetupAppliesOptionsOnlyOnOk) {
  const struct {
    bool accept;
    bool lineSeparator;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    test::ClearSettings();
    dialog.printOptions = LoadPrintOptions(PrintOptionsReader::Printer);
    ASSERT_FALSE(dialog.printOptions.lineSeparator);
    bool answered = false;
    QTimer::singleShot(0, [&] {
      auto* setup = qobject_cast<PrintOptionsDialog*>(QApplication::activeModalWidget());
      if (!setup) return;
      answered = true;
      if (c.accept)
        setup->accept();
      else
        setup->reject();
    });
    ClickButton(&dialog, 1128);
    EXPECT_TRUE(answered);
    EXPECT_EQ(dialog.printOptions.lineSeparator, c.lineSeparator) << c.accept;
  }
}

TEST_F(ListDialogTest, OkAndCancelCloseWithTheirResults) {
  const struct {
    int button;
    int result;
  } cases[] = {{1, QDialog::Accepted}, {2, QDialog::Rejected}};
  for (const auto& c : cases) {
    TableDialog table(SmallTable());
    QTimer::singleShot(0, [&] { ClickButton(&table, c.button); });
    EXPECT_EQ(table.exec(), c.result);
  }
}

}  // namespace
}  // namespace formivex
