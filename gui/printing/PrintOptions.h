#pragma once

#include <QColor>
#include <QString>

namespace formivex {

/// Which reader's defaults a load of the print options follows (uikit/SettingsTable.h keeps
/// both per key). The list printer's owners load with Printer; the print options dialog with
/// Dialog.
enum class PrintOptionsReader { Printer, Dialog };

/// Everything a print run is told by the user: the nine flags of the print options dialog and
/// the header, footer and list fonts (face, whole points). A plain value: the owners (the
/// calculator window, each list dialog, the Finder, formivex-cli --pdf) hold one, the dialog
/// edits one, the page engine reads one.
struct PrintOptions {
  bool resizeColumns = false;     ///< "CheckRC": fit the list's columns to their texts first
  bool truncateColumns = true;    ///< "CheckTC": a column passing the page edge ends the line
  bool columnSeparator = true;    ///< "CheckCS": a line left of every column but the first
  bool lineSeparator = false;     ///< "CheckLS": a line under every row
  bool printHeader = true;        ///< "CheckPH": the header box on every page
  bool printFooter = true;        ///< "CheckPF": the footer band on every page
  bool landscape = false;         ///< "CheckPL": the orientation offered when a printer is chosen
  bool headerBackground = false;  ///< "CheckPHR": the header box filled with headerBackColour
  bool footerBackground = false;  ///< "CheckPFR": the footer band filled with footerBackColour
  QString headerFace = QStringLiteral("Arial");
  QString footerFace = QStringLiteral("Arial");
  QString listFace = QStringLiteral("Arial");
  int headerPointSize = 10;  ///< points
  int footerPointSize = 10;  ///< points
  int listPointSize = 10;    ///< points
  QColor headerBackColour = QColor(255, 255, 255);
  QColor footerBackColour = QColor(255, 255, 255);
};

/// The options stored in "Rezevedo Globals", each missing or non-numeric key giving `reader`'s
/// default; any non-zero flag is on. Printer: "CheckPF" is not read (the footer stays on), faces
/// are cut to 254 characters, sizes come from the pointsize keys. Dialog: every flag is read,
/// faces are cut to 31 characters, the three sizes are 12 (the pointsize keys are not read).
/// Both background colours are pure red.
PrintOptions LoadPrintOptions(PrintOptionsReader reader);

/// Writes the nine flags to their keys as 1 or 0 and syncs the store. Fonts are not written.
void StorePrintFlags(const PrintOptions& options);

}  // namespace formivex
