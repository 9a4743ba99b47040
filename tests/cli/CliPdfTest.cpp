#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <sstream>

#include "cli/CliRun.h"
#include "cli/PdfOutput.h"

namespace formivex::cli {
namespace {

QString PdfText(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
  pdftotext.waitForFinished();
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

TEST(CliPdf, ListingHoldsTitleSummaryLinesAndEveryRow) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.pdf"));
  std::ostringstream out, err;
  const int status =
      RunCli({"--mass", "138.0552", "--tolerance", "10", "--pdf", path.toStdString()}, out, err, {},
             PrintListingToPdf);
  ASSERT_EQ(status, 0) << err.str();
  const QString text = PdfText(path);
  const char* expected[] = {"Vudizeroz Composition Listing",
                            "Possible Composition",
                            "C:0-11 H:0-50 N:0-5 O:0-8",
                            "Tolerance (mmu)",
                            "10.0",
                            "138.05520",
                            "+0.0",
                            "Calc Mass",
                            "Deviation mmu",
                            "CH8N5O3",
                            "C2H8N3O4",
                            "C3H10N2O4",
                            "C4H10O5",
                            "C5H6N4O",
                            "C7H8NO2",
                            "C11H6",
                            "138.046950",
                            "8.250",
                            "Page : 1"};
  for (const char* e : expected)
    EXPECT_TRUE(text.contains(QLatin1String(e))) << e << "\n" << text.toStdString();
}

// The real tool prints its PDF under a QGuiApplication: a widget created on the way would stop
// it ("Must construct a QApplication before a QWidget").
TEST(CliPdf, TheToolPrintsWithoutAnyWidget) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tool.pdf"));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), dir.path());  // an empty profile, never the user's
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral(FORMIVEX_CLI),
             {QStringLiteral("--mass"), QStringLiteral("138.0552"), QStringLiteral("--pdf"), path});
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  const QString text = PdfText(path);
  for (const char* e : {"Vudizeroz Composition Listing", "Calc Mass", "C11H6", "Page : 1"})
    EXPECT_TRUE(text.contains(QLatin1String(e))) << e << "\n" << text.toStdString();
}

TEST(CliPdf, UnwritablePathFailsWithReason) {
  std::ostringstream out, err;
  const int status = RunCli({"--mass", "138.0552", "--pdf", "/nonexistent-folder/out.pdf"}, out,
                            err, {}, PrintListingToPdf);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.str().find("cannot write /nonexistent-folder/out.pdf"), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace formivex::cli
