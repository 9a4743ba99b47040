#include "cli/PdfOutput.h"

#include <QGuiApplication>
#include <memory>

#include "printing/PrintTableToPdf.h"
#include "uikit/SettingsTable.h"

namespace formivex::cli {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

bool PrintListingToPdf(const PdfListing& listing, std::string& error) {
  // A QGuiApplication, not a QApplication: the PDF is printed without any widget (creating one
  // here would stop the program).
  std::unique_ptr<QGuiApplication> app;
  if (!QCoreApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "formivex";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  // The print options are the window's: same organisation, same application name.
  QCoreApplication::setOrganizationName(QString::fromUtf8(
      settings::kOrganization.data(), static_cast<qsizetype>(settings::kOrganization.size())));
  QCoreApplication::setApplicationName(QStringLiteral("formivex"));

  // The table is built from the listing's rows directly: no model, view or list widget.
  PrintedTable table;
  QStringList headerLines;
  for (const auto& line : listing.headerLines) headerLines << Text(line);
  table.headerLines = headerLines;
  for (const auto& title : listing.columnTitles) table.columns.push_back({Text(title)});
  table.rows.reserve(static_cast<qsizetype>(listing.rows.size()));
  for (const auto& row : listing.rows) {
    QStringList cells;
    for (const auto& cell : row) cells << Text(cell);
    table.rows << cells;
  }
  QString why;
  const bool printed = PrintTableToPdf(Text(listing.path), Text(listing.title), table, &why);
  if (!printed) error = why.toStdString();
  return printed;
}

}  // namespace formivex::cli
