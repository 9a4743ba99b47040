#pragma once

#include <QDateTime>
#include <QString>

#include "printing/PrintOptions.h"
#include "printing/PrintedTable.h"

namespace formivex {

class PrintCanvas;

/// How a print run ended.
struct PrintOutcome {
  bool printed = false;
  /// Why the run failed; empty after a run that succeeded.
  QString failureText;
  /// When the run started, in UTC (the time stamp printed on its pages).
  QDateTime printTime;
};

/// The page engine: prints `table` on `canvas` page by page under `options`, with `title` in the
/// page header and as the document name. Font sizes in points become canvas units through the
/// canvas's dpi. Fails (printed false, with the reason) when the table has no columns, a font
/// cannot be had, the canvas cannot start the document or a page, or a row cannot fit below the
/// page header even on a fresh page. A table without rows prints no page and succeeds.
PrintOutcome PrintPages(PrintCanvas& canvas, const PrintOptions& options, const PrintedTable& table,
                        const QString& title);

/// A font size on a device of `dpi`: size x dpi / screen dpi, truncated; -1 without a screen or
/// when the result does not fit an int.
int ScaleToDpi(int size, int dpi);

}  // namespace formivex
