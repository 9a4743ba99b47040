#pragma once

#include <QString>
#include <QStringList>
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
  /// Why nothing of the file can be listed (cannot open, a folder, too large, no usable
  /// spectrum), naming the path; records empty then.
  QString error;
};

/// Reads every spectrum of an MGF, MSP, MassBank or SIRIUS .ms file, or every precursor of an
/// mzML or mzXML run (told by its content) with SpectrumFileReader. Files over kMaxTextBytes
/// (256 MiB) are refused, except runs, which are streamed. Never throws.
SpectraFile ReadSpectraFile(const QString& path);

}  // namespace formivex
