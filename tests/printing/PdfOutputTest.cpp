// Real PDF output of the print engine, read back with poppler's pdftotext and pdfinfo.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "printing/PrintTableToPdf.h"
#include "tests/support/TestSettings.h"
#include "uikit/SettingsStore.h"
#include "uikit/SettingsTable.h"

namespace formivex {
namespace {

// Prints tables to PDF files in a temporary folder and judges the result from outside, through
// poppler's command-line tools or by the files a failed run leaves behind. PrintRowsToPdf turns
// plain rows into a PrintedTable for PrintTableToPdf, which takes no options as arguments, so a
// test puts them in the settings store first. The fixture clears that store before and after a
// test and owns a new folder for each one. RunTool reports a tool that does not start, runs past
// 60 seconds or exits with an error as a test failure, then returns an empty text.
QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    // A fatal assertion needs a function that returns void, so the failure is added without
    // stopping and the caller goes on with the empty text.
    ADD_FAILURE() << program.toStdString()
                  << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

/// The command-line tool's way to print: a table built from rows, no widget.
bool PrintRowsToPdf(const QString& path, const QString& title, const QStringList& headerLines,
                    const QStringList& columns, const QList<QStringList>& rows,
                    QString* error = nullptr, const QList<Qt::Alignment>& alignments = {}) {
  PrintedTable table;
  table.headerLines = headerLines;
  // A column without an entry in alignments is left-aligned, so that list may be empty or shorter
  // than columns.
  for (qsizetype column = 0; column < columns.size(); ++column)
    table.columns.push_back(
        {columns[column], column < alignments.size() ? alignments[column] : Qt::AlignLeft});
  table.rows = rows;
  return PrintTableToPdf(path, title, table, error);
}

class PdfOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ClearSettings(); }
  void TearDown() override { test::ClearSettings(); }

  // Row 1 is C1H2N, -2.5, 100.001000, -0.990. The formula grows with i, so no two rows are alike
  // although the second text repeats after seven rows.
  static QList<QStringList> Rows(int count) {
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i)
      rows << QStringList{QStringLiteral("C%1H%2N").arg(i).arg(2 * i),
                          QString::number(i % 7 - 3.5, 'f', 1),
                          QString::asprintf("%.6f", 100.0 + i / 1000.0),
                          QString::asprintf("%.3f", i / 100.0 - 1.0)};
    return rows;
  }

  // Joins the name to the folder without creating anything, so a name with missing folders in it
  // gives a path that cannot be written.
  QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  QTemporaryDir folder;
  const QStringList header{QStringLiteral("Measured Mass = 138.0552"),
                           QStringLiteral("Tolerance = 10 mmu"), QStringLiteral("Charge = 0"),
                           QStringLiteral("C 0-20  H 0-40")};
  const QStringList columns{QStringLiteral("Formula"), QStringLiteral("RDB"),
                            QStringLiteral("Calc Mass"), QStringLiteral("Mmu Dev")};
};

TEST_F(PdfOutputTest, EveryRowAndEveryPageHeaderIsInThePdf) {
  const QList<QStringList> rows = Rows(250);
  QString error;
  ASSERT_TRUE(PrintRowsToPdf(path("list.pdf"), QStringLiteral("Vudizeroz Composition Listing"),
                             header, columns, rows, &error,
                             {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight}))
      << error.toStdString();
  EXPECT_TRUE(error.isEmpty());

  // With -layout the texts of a table row stay on one line, and "-" sends the result to standard
  // output. A form feed ends each page, so the empty piece after the last one is dropped.
  const QStringList pages =
      RunTool(QStringLiteral("pdftotext"),
              {QStringLiteral("-layout"), path("list.pdf"), QStringLiteral("-")})
          .split(QChar('\f'), Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 3);
  QString all;
  for (int n = 0; n < pages.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "page " << n + 1);
    const QString& page = pages[n];
    EXPECT_TRUE(page.contains(QLatin1String("Vudizeroz Composition Listing")));
    // pdftotext lays words out by position, so runs of blanks are compared as one.
    const QString words = page.simplified();
    for (const QString& line : header)
      EXPECT_TRUE(words.contains(line.simplified())) << line.toStdString();
    for (const QString& title : columns) EXPECT_TRUE(page.contains(title)) << title.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Page : %1").arg(n + 1)));
    // The time of printing is not known here, so just the shape of date and time is checked.
    EXPECT_TRUE(page.contains(
        QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4}\\s+\\d\\d:\\d\\d:\\d\\d"))));
    all += page;
  }
  // Every row once, in order, its four texts on one line.
  qsizetype from = 0;
  for (const QStringList& row : rows) {
    // The texts are escaped because their dots would match other characters, and the anchors,
    // which (?m) ties to line ends, keep foreign text off the row's line.
    const QRegularExpression line(
        QStringLiteral("(?m)^\\s*%1\\s+%2\\s+%3\\s+%4\\s*$")
            .arg(QRegularExpression::escape(row[0]), QRegularExpression::escape(row[1]),
                 QRegularExpression::escape(row[2]), QRegularExpression::escape(row[3])));
    const auto match = line.match(all, from);
    ASSERT_TRUE(match.hasMatch()) << row.join(' ').toStdString();
    // The next search starts behind this row, so a row printed ahead of its predecessor is not
    // found.
    from = match.capturedEnd();
  }
}

TEST_F(PdfOutputTest, UsersPrintOptionsApply) {
  {
    // The store is synced and gone before printing starts, as the print run reads the options from
    // the profile itself.
    SettingsStore store;
    store.setInteger(settings::kPrintSection, settings::kCheckPL.key, 1);
    store.setText(settings::kPrintSection, settings::kListFont.face, QStringLiteral("Courier New"));
    store.sync();
  }
  ASSERT_TRUE(
      PrintRowsToPdf(path("wide.pdf"), QStringLiteral("Listing"), header, columns, Rows(3)));
  const QString info = RunTool(QStringLiteral("pdfinfo"), {path("wide.pdf")});
  // pdfinfo gives the width first, so landscape shows as a first number larger than the second.
  const auto size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
  ASSERT_TRUE(size.hasMatch()) << info.toStdString();
  EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
  const QString fonts = RunTool(QStringLiteral("pdffonts"), {path("wide.pdf")});
  // The serif font comes from the header and footer, whose face stays at the default Times New
  // Roman, and the mono font from the stored list face. The Liberation fonts are the
  // metric-compatible replacements for both, so the test needs a machine that maps to them.
  EXPECT_TRUE(fonts.contains(QLatin1String("LiberationSerif"))) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(QLatin1String("LiberationMono"))) << fonts.toStdString();
}

TEST_F(PdfOutputTest, AFailedRunLeavesTheExistingFileAlone) {
  struct Case {
    const char* name;
    int headerPointSize;  // 0: leave the profile empty
    int rows;
  };
  const std::vector<Case> cases = {{"no rows", 0, 0}, {"header taller than the page", 400, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a header size stored by one case would still apply in the next.
    test::ClearSettings();
    if (c.headerPointSize) {
      SettingsStore store;
      store.setInteger(settings::kPrintSection, settings::kHeaderFont.pointSize, c.headerPointSize);
      store.sync();
    }
    QFile old(path("kept.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous listing");
    old.close();
    QString error;
    EXPECT_FALSE(PrintRowsToPdf(path("kept.pdf"), QStringLiteral("Listing"), header, columns,
                                Rows(c.rows), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous listing"));
    old.close();
    // Hidden files are listed too, so a temporary file left by the failed run would show up beside
    // kept.pdf.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});
  }
}

TEST_F(PdfOutputTest, UnwritableFolderIsReported) {
  QString error;
  EXPECT_FALSE(PrintRowsToPdf(path("missing/folder/list.pdf"), QStringLiteral("Listing"), header,
                              columns, Rows(2), &error));
  // The message has to name the target path, so that a user sees which file could not be written.
  EXPECT_TRUE(error.contains(QLatin1String("missing/folder/list.pdf"))) << error.toStdString();
}

}  // namespace
}  // namespace formivex
