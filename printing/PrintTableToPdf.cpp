#include "printing/PrintTableToPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryFile>
#include <memory>

#include "printing/ListPrinter.h"

namespace formivex {
namespace {

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool PrintTableToPdf(const QString& path, const QString& title, const QStringList& headerLines,
                     const QStringList& columns, const QList<QStringList>& rows, QString* error,
                     const QList<int>& alignments) {
  if (rows.isEmpty()) return Fail(error, QStringLiteral("The table has no rows; no PDF written."));

  QStandardItemModel model(static_cast<int>(rows.size()), static_cast<int>(columns.size()));
  for (int column = 0; column < columns.size(); ++column) {
    model.setHeaderData(column, Qt::Horizontal, columns[column], Qt::DisplayRole);
    if (column < alignments.size())
      model.setHeaderData(column, Qt::Horizontal, alignments[column], Qt::TextAlignmentRole);
  }
  for (int row = 0; row < rows.size(); ++row) {
    const QStringList& cells = rows[row];
    for (int column = 0; column < columns.size() && column < cells.size(); ++column)
      model.setItem(row, column, new QStandardItem(cells[column]));
  }
  QTableView view;
  view.setModel(&model);
  QListWidget lines;
  lines.addItems(headerLines);

  // Print into a temporary file beside the target, then replace the target in one step.
  const QFileInfo target(path);
  QTemporaryFile scratch(target.absoluteDir().filePath(QStringLiteral(".formivex-XXXXXX.pdf")));
  if (!scratch.open())
    return Fail(error, QStringLiteral("Cannot write to %1: %2").arg(path, scratch.errorString()));
  scratch.close();

  ListPrinter printer;
  printer.listView = &view;
  printer.loadSettings();
  printer.headerLines = &lines;
  auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
  pdf->setOutputFormat(QPrinter::PdfFormat);
  pdf->setOutputFileName(scratch.fileName());
  pdf->setPageOrientation(printer.orientation());
  printer.holdPrinter(std::move(pdf));
  if (!printer.print(nullptr, title))
    return Fail(error, QStringLiteral("Cannot print to %1: %2").arg(path, printer.failureText()));

  if (!scratch.open())
    return Fail(
        error,
        QStringLiteral("Cannot read back the PDF for %1: %2").arg(path, scratch.errorString()));
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly))
    return Fail(error, QStringLiteral("Cannot write to %1: %2").arg(path, out.errorString()));
  while (!scratch.atEnd()) {
    const QByteArray block = scratch.read(1 << 20);
    if (block.isEmpty() || out.write(block) != block.size()) {
      out.cancelWriting();
      return Fail(error, QStringLiteral("Cannot write to %1: %2").arg(path, out.errorString()));
    }
  }
  if (!out.commit())
    return Fail(error, QStringLiteral("Cannot write to %1: %2").arg(path, out.errorString()));
  return true;
}

}  // namespace formivex
