#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <csignal>

#include "tests/app/AppFixture.h"
#include "tests/support/WorkedExample.h"

namespace formivex::test {
namespace {

using ExportTest = AppFixture;

// The same rows as a saved listing.
constexpr const char* kExampleListing =
    "Formula\tRDB\tCalc Mass\tDeviation mmu\r\n"
    "C2H8N3O4\t0.5\t138.051481\t3.719\r\n"
    "C4H10O5\t0.0\t138.052823\t2.377\r\n"
    "C5H6N4O\t5.0\t138.054161\t1.039\r\n"
    "C7H8NO2\t4.5\t138.055504\t-0.304\r\n";

QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(missing)";
  return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents);
}

TEST_F(ExportTest, KeyboardOnlyCalculateAndCopyPutsTheReportOnTheClipboard) {
  auto window = OpenWindow();
  const auto press = [](Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), key);
  };
  const auto focusedId = [] { return DialogTemplate::ControlId(QApplication::focusWidget()); };

  ASSERT_EQ(focusedId(), kOk);
  press(Qt::Key_Tab, 2);
  ASSERT_EQ(focusedId(), kMassEdit);
  QTest::keyClicks(QApplication::focusWidget(), "138.0552");
  press(Qt::Key_Tab);
  ASSERT_EQ(focusedId(), kToleranceEdit);
  QTest::keyClicks(QApplication::focusWidget(), "5");
  press(Qt::Key_Tab, 30);  // 28 range edits, the results list, Calculate
  ASSERT_EQ(focusedId(), kCalculate);
  press(Qt::Key_Space);
  press(Qt::Key_Tab, 4);  // Print, SaveAs, charge, Copy
  ASSERT_EQ(focusedId(), kCopy);
  press(Qt::Key_Space);

  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kWorkedExampleReport);
  ASSERT_EQ(window->headerListBox->count(), 4);
  EXPECT_EQ(window->headerListBox->item(2)->text(), "Measured Mass          138.05520");
}

TEST_F(ExportTest, CopyBeforeCalculateAndTwiceGivesTheSameSevenLines) {
  auto window = OpenWindow();
  Click(*window, kCopy);
  const QString first = QGuiApplication::clipboard()->text();
  Click(*window, kCopy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), first);
  EXPECT_EQ(first.toStdString(),
            "\n"
            "Possible Composition   C:0-30 H:0-50 N:0-5 O:0-10 \n"
            "Tolerance (mmu)        5.0\n"
            "Measured Mass          138.05520\n"
            "Charge                 +0.0\n"
            "\n"
            "Formula:    RDB:   Measured Mass:   Tolerance:\n");
  EXPECT_EQ(window->headerListBox->count(), 4);
  EXPECT_EQ(window->reportLines.size(), 7u);
}

TEST_F(ExportTest, SaveAsWritesTheRowsInDisplayOrder) {
  QTemporaryDir folder;
  const QString path = folder.filePath("listing.txt");
  WriteFile(path, "old contents that must go\n");
  prompts.saveAnswer = path;

  auto window = OpenWindow();
  Type(*window, kToleranceEdit, "5");
  Click(*window, kCalculate);
  Type(*window, kMassEdit, "200");  // not calculated: the default name keeps the old mass
  Click(*window, kSaveAs);

  ASSERT_EQ(prompts.saveQuestions.size(), 1u);
  EXPECT_EQ(prompts.saveQuestions[0].initialName, "zedazu of 138.0552");
  EXPECT_EQ(prompts.saveQuestions[0].filter, "All Files (*.*);;Text files (*.txt)");
  EXPECT_EQ(prompts.saveQuestions[0].defaultSuffix, "txt");
  EXPECT_EQ(Contents(path).toStdString(), kExampleListing);
  EXPECT_TRUE(prompts.messages.empty());

  // Sorted by deviation (a click on its header), the file follows the list.
  QHeaderView* header = window->resultsList->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(3) + 4, header->height() / 2));
  Click(*window, kSaveAs);
  EXPECT_EQ(Contents(path).toStdString(),
            "Formula\tRDB\tCalc Mass\tDeviation mmu\r\n"
            "C7H8NO2\t4.5\t138.055504\t-0.304\r\n"
            "C5H6N4O\t5.0\t138.054161\t1.039\r\n"
            "C4H10O5\t0.0\t138.052823\t2.377\r\n"
            "C2H8N3O4\t0.5\t138.051481\t3.719\r\n");
}

TEST_F(ExportTest, SaveAsCancelledOrBeforeCalculate) {
  QTemporaryDir folder;
  auto window = OpenWindow();
  Click(*window, kSaveAs);  // cancelled
  EXPECT_EQ(prompts.saveQuestions.size(), 1u);
  EXPECT_TRUE(QDir(folder.path()).isEmpty());

  prompts.saveAnswer = folder.filePath("empty.txt");
  Click(*window, kSaveAs);  // an empty list gives the heading alone
  EXPECT_EQ(Contents(*prompts.saveAnswer), "Formula\tRDB\tCalc Mass\tDeviation mmu\r\n");
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ExportTest, AFileThatCannotBeCreatedGivesFileError) {
  QTemporaryDir folder;
  auto window = OpenWindow();
  Click(*window, kCalculate);
  for (const QString& path : {folder.filePath("no such folder/listing.txt"), folder.path()}) {
    SCOPED_TRACE(path.toStdString());
    prompts.messages.clear();
    prompts.saveAnswer = path;
    Click(*window, kSaveAs);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "File error");
    EXPECT_EQ(prompts.messages[0].text, "Invalid drive or directory");
    EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Question);
  }
  EXPECT_FALSE(QFile::exists(folder.filePath("no such folder")));
}

TEST_F(ExportTest, AWriteThatFailsKeepsThePreviousFileAndSaysWhy) {
  QTemporaryDir folder;
  const QString path = folder.filePath("listing.txt");
  WriteFile(path, "previous listing\n");
  auto window = OpenWindow();
  Click(*window, kCalculate);
  prompts.saveAnswer = path;

  // Files of this process may not grow beyond 64 bytes: the write fails part way.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Click(*window, kSaveAs);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(Contents(path), "previous listing\n") << Contents(path).size();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].caption, "File error");
  EXPECT_TRUE(prompts.messages[0].text.contains(path)) << prompts.messages[0].text.toStdString();
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"listing.txt"});
}

TEST_F(ExportTest, PrintWritesAPdfOrReportsTheFailure) {
  QTemporaryDir folder;
  auto window = OpenWindow();
  Type(*window, kToleranceEdit, "5");
  Click(*window, kCalculate);

  // No printer chosen: the failure message, captioned with the application's name.
  Click(*window, kPrint);
  EXPECT_EQ(prompts.printDialogs, 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Failed to Print List Control");
  EXPECT_EQ(prompts.messages[0].caption, QCoreApplication::applicationName());

  prompts.messages.clear();
  const QString pdf = folder.filePath("listing.pdf");
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  window->printer.holdPrinter(std::move(printer));
  Click(*window, kPrint);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(Contents(pdf).startsWith("%PDF"));
  ASSERT_EQ(window->headerListBox->count(), 4);
  EXPECT_EQ(window->headerListBox->item(1)->text(), "Tolerance (mmu)        5.0");
}

}  // namespace
}  // namespace formivex::test
