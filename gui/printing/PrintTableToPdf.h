#pragma once

#include <QString>

#include "printing/PrintedTable.h"

namespace formivex {

/// Prints `table` to the PDF file `path` through the page engine (PrintPages), with the user's
/// print options (LoadPrintOptions for the printer) and `title` in every page header. The whole
/// PDF is made first, then written as WriteTargetFile does (a file replaced all or nothing
/// keeping its mode and owner; a pipe or device written in place); `path` "-" writes it to
/// standard output. Creates no widget; needs a QGuiApplication (the offscreen platform will do).
/// Returns true when the file is written; otherwise false with the reason in `error` (when
/// given): no rows, no columns, fonts that do not fit the page, or a file that cannot be written.
/// @code
///   PrintedTable table{summaryLines, {{"Formula"}, {"Mass", Qt::AlignRight}}, rows};
///   QString why;
///   if (!PrintTableToPdf("out.pdf", "Vudizeroz Composition Listing", table, &why)) ...
/// @endcode
bool PrintTableToPdf(const QString& path, const QString& title, const PrintedTable& table,
                     QString* error = nullptr);

}  // namespace formivex
