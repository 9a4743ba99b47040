#include "finderui/SpectraFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <new>
#include <system_error>

#include "finderui/CancellableFileBuffer.h"
#include "spectra/SpectrumFileReader.h"
#include "text/BoundedText.h"

namespace formivex {
namespace {

// At most this many of the reader's messages are quoted in an error.
constexpr qsizetype kMessagesInError = 3;

}  // namespace

SpectraFile ReadSpectraFile(const QString& path, const std::atomic<bool>* cancel) {
  SpectraFile file;
  const QString name = QDir::toNativeSeparators(path);
  const QFileInfo info(path);
  if (info.isDir()) {
    file.error = QStringLiteral("Cannot read %1: a folder.").arg(name);
    return file;
  }
  static const std::atomic<bool> kNever{false};
  CancellableFileBuffer buffer(QFile::encodeName(path).toStdString(), cancel ? *cancel : kNever);
  if (buffer.openError() != 0) {
    file.error =
        QStringLiteral("Cannot read %1: %2.")
            .arg(name, QString::fromStdString(std::generic_category().message(buffer.openError())));
    return file;
  }
  std::istream in(&buffer);
  try {
    SpectrumFileReader reader(in, name.toStdString());
    // An LC-MS run is streamed into one record per precursor: its size is not held.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path.toStdU16String(), ec);
    if (!ec && size > kMaxTextBytes && !reader.readsRun()) {
      file.error = QStringLiteral("Cannot read %1: larger than %2.")
                       .arg(name, QString::fromStdString(SizeText(kMaxTextBytes)));
      return file;
    }
    while (std::optional<SpectrumRecord> record = reader.next())
      file.records.push_back(std::move(*record));
    for (const std::string& message : reader.messages())
      file.messages << QString::fromStdString(message);
    file.skipped = reader.skippedCount();
    file.unknownFormat = reader.format() == SpectrumFormat::Detect;
  } catch (const std::bad_alloc&) {
    file.records.clear();
    file.error = QStringLiteral("Cannot read %1: out of memory.").arg(name);
    return file;
  }
  if (buffer.cancelled()) {
    file = {};
    file.cancelled = true;
    file.error = QStringLiteral("Reading %1 was cancelled.").arg(name);
  } else if (in.bad() || buffer.readError() != 0) {
    file.records.clear();
    file.error = QStringLiteral("Cannot read %1: a read error.").arg(name);
  } else if (file.records.empty()) {
    file.error = QStringLiteral("%1 holds no spectrum that can be searched.").arg(name);
    if (!file.messages.isEmpty())
      file.error += u'\n' + file.messages.mid(0, kMessagesInError).join(u'\n');
  }
  return file;
}

}  // namespace formivex
