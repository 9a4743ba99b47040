#include "finderui/SpectraFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <new>

#include "spectra/SpectrumFileReader.h"

namespace formivex {
namespace {

// Spectrum files larger than this are refused before they are read into memory.
constexpr qint64 kLargestSpectraFile = 512LL * 1024 * 1024;

// At most this many of the reader's messages are quoted in an error.
constexpr qsizetype kMessagesInError = 3;

}  // namespace

SpectraFile ReadSpectraFile(const QString& path) {
  SpectraFile file;
  const QString name = QDir::toNativeSeparators(path);
  const QFileInfo info(path);
  if (info.isDir()) {
    file.error = QStringLiteral("Cannot read %1: a folder.").arg(name);
    return file;
  }
  QFile probe(path);
  if (!probe.open(QIODevice::ReadOnly)) {
    file.error = QStringLiteral("Cannot read %1: %2.").arg(name, probe.errorString());
    return file;
  }
  probe.close();
  std::ifstream in(std::filesystem::path(path.toStdU16String()), std::ios::binary);
  if (!in) {
    file.error = QStringLiteral("Cannot read %1.").arg(name);
    return file;
  }
  try {
    SpectrumFileReader reader(in, name.toStdString());
    // An LC-MS run is streamed into one record per precursor: its size is not held.
    if (info.size() > kLargestSpectraFile && !reader.readsRun()) {
      file.error = QStringLiteral("Cannot read %1: larger than 512 MB.").arg(name);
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
  if (in.bad()) {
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
