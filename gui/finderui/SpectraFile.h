#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <vector>

#include "spectra/SpectrumRecord.h"

namespace formivex {

/// The spectra of a file as the window lists them.
struct SpectraFile {
  std::vector<SpectrumRecord> records;  ///< the usable ones, in file order
  QStringList messages;                 ///< the reader's: "FILE: line N: FIELD: what is wrong"
  std::size_t skipped = 0;              ///< records that could not be used
  bool unknownFormat = false;           ///< not told as MGF, MSP, MassBank or SIRIUS .ms
  bool cancelled = false;               ///< the reading was stopped; nothing is listed
  /// Why nothing of the file can be listed (cannot open, a folder, too large, no usable
  /// spectrum), naming the path; records empty then.
  QString error;
};

/// Reads every spectrum of an MGF, MSP, MassBank or SIRIUS .ms file, or every precursor of an
/// mzML or mzXML run (told by its content) with SpectrumFileReader. Files over kMaxTextBytes
/// (256 MiB) are refused, except runs, which are streamed. A named pipe is waited on until its
/// writer ends; when `cancel` is given and becomes true the reading stops within a twentieth of
/// a second (`cancelled`). Never throws. For a worker thread: SpectraFileOpener runs it for the
/// window.
SpectraFile ReadSpectraFile(const QString& path, const std::atomic<bool>* cancel = nullptr);

}  // namespace formivex
