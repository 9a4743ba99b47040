#include "printing/PrintTableToPdf.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <cerrno>
#include <system_error>

#include "printing/PrintPages.h"
#include "printing/PrinterCanvas.h"
#include "report/TargetFile.h"

namespace formivex {
namespace {

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool PrintTableToPdf(const QString& path, const QString& title, const PrintedTable& table,
                     QString* error) {
  if (table.rows.isEmpty())
    return Fail(error, QStringLiteral("The table has no rows; no PDF written."));

  // The print goes to a scratch file in the temporary folder (the target may be a pipe, a
  // device or standard output), then to the target in one checked write.
  QTemporaryFile scratch(QDir(QDir::tempPath()).filePath(QStringLiteral("formivex-XXXXXX.pdf")));
  if (!scratch.open())
    return Fail(error, QStringLiteral("Cannot write to %1: %2").arg(path, scratch.errorString()));
  scratch.close();

  const PrintOptions options = LoadPrintOptions(PrintOptionsReader::Printer);
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(scratch.fileName());
  pdf.setPageOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  {
    PrinterCanvas canvas(pdf);  // the PDF is complete when the canvas ends
    const PrintOutcome outcome = PrintPages(canvas, options, table, title);
    if (!outcome.printed)
      return Fail(error, QStringLiteral("Cannot print to %1: %2").arg(path, outcome.failureText));
  }

  if (!scratch.open())
    return Fail(
        error,
        QStringLiteral("Cannot read back the PDF for %1: %2").arg(path, scratch.errorString()));
  const QByteArray bytes = scratch.readAll();
  if (scratch.error() != QFileDevice::NoError)
    return Fail(
        error,
        QStringLiteral("Cannot read back the PDF for %1: %2").arg(path, scratch.errorString()));
  // "-": standard output. Anything else: a file, pipe or device, never replacing what cannot be.
  if (path == QStringLiteral("-")) {
    for (qsizetype done = 0; done < bytes.size();) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done,
                                static_cast<std::size_t>(bytes.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        return Fail(
            error,
            QStringLiteral("Cannot write the PDF to standard output: %1")
                .arg(QString::fromStdString(std::generic_category().message(n < 0 ? errno : EIO))));
      done += n;
    }
    return true;
  }
  const TargetFileResult written = WriteTargetFile(
      QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
  if (!written.written)
    return Fail(
        error,
        QStringLiteral("Cannot write to %1: %2").arg(path, QString::fromStdString(written.error)));
  return true;
}

}  // namespace formivex
