#pragma once

#include <cstddef>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "isotopes/MeasuredPeaks.h"
#include "spectra/LineSource.h"
#include "spectra/PrecursorMerger.h"
#include "spectra/SpectrumInput.h"
#include "spectra/SpectrumRecord.h"

namespace formivex {

/// The file formats a SpectrumFileReader reads.
enum class SpectrumFormat { Detect, Mgf, Msp, MassBank, Sirius, Mzml, MzXml };

/// "mgf", "msp", "massbank", "sirius" (or "ms") without regard to case; anything else gives
/// nothing. "detect" gives Detect. Runs (Mzml, MzXml) are told by their content only.
std::optional<SpectrumFormat> ParseSpectrumFormat(std::string_view name);
/// The format a file's first line (not blank, not a # comment) starts: "BEGIN IONS" or
/// KEY=value (MGF), "Name:" (MSP), "ACCESSION:" (MassBank), ">..." (SIRIUS); Detect for any
/// other line, such as a peak list's.
SpectrumFormat FormatOfFirstLine(std::string_view line);
/// "MGF", "MSP", "MassBank", "SIRIUS .ms", "mzML", "mzXML", or "unknown" for Detect.
std::string_view SpectrumFormatName(SpectrumFormat format);

/// How a SpectrumFileReader reads.
struct SpectrumReadOptions {
  SpectrumFormat format = SpectrumFormat::Detect;  ///< Detect: told by the first lines
  /// Field whose text goes to SpectrumRecord::knownFormula, for checking a method only:
  /// "CH$FORMULA" (MassBank), "Formula" (MSP), "formula" (SIRIUS), any MGF key. Empty: no
  /// field that states an answer is ever read. PK$ANNOTATION is never read.
  std::string knownFormulaField;
  /// Keep records without a precursor m/z (e.g. MassBank MS_TYPE MS); the caller supplies it.
  bool allowMissingPrecursor = false;
  /// Deliver an MGF MSLEVEL=1 block that no MS2 block takes (no FEATURE_ID, or none of its
  /// feature next to it) as a record of its own, its peaks in `ms1`, instead of a note: a
  /// caller after one spectrum's MS1 peaks wants it.
  bool keepLoneMs1 = false;
  /// LC-MS runs (mzML, mzXML): how MS/MS scans of one precursor are merged.
  RunMergeOptions run;
};

/// Streams spectra out of an MGF, MSP, MassBank record or SIRIUS .ms text, one record per
/// next(), reading line by line (memory does not grow with the file; lines over 1 MB are
/// refused); or out of an LC-MS run in mzML or mzXML, one record per precursor (MzmlReader.h
/// reads the scans, PrecursorMerger.h pairs and merges them; their messages come here). A
/// gzip-compressed file is read inflated (SpectrumInput.h). A record that cannot be used (no
/// precursor m/z, a number or peak line that does not read, m/z not above 0, negative intensity, a
/// line over 1 MB, more than kMaxSpectrumPeaks peaks, a record cut off by the end of the file) is
/// skipped with one message "FILE: line N: FIELD: what is wrong"; fields are quoted as
/// QuotedField does (80 characters, control bytes escaped: \x1b). Never throws.
///
/// Memory is bounded whatever the input: a record keeps at most kMaxSpectrumPeaks peaks (16 MB;
/// past them none, and a record that still does not end after as many lines again ends the
/// reading, so that a pipe of peaks without end stops); an MGF feature group holds at most 256
/// MS2 blocks and 4 × kMaxSpectrumPeaks peaks while it waits for its MS1 block, whose peaks its
/// MS2 blocks share (SharedPeaks) instead of copying: in all some 6 × kMaxSpectrumPeaks peaks
/// (about 100 MB) at the very most, and the size of one spectrum for common files.
///
/// Format rules, each documented where it is read:
///   - a text whose first byte after a UTF-8 byte order mark and blanks is "<" is an XML file,
///     read as mzML or mzXML by its root element (any other says so in its first message);
///   - else the format is told by the first line that is not blank or a # comment: "BEGIN
///     IONS" or KEY=value (MGF), "Name:" (MSP), "ACCESSION:" (MassBank), a line starting with
///     ">" (SIRIUS); an explicit format in the options overrides. A file cut at its head (its
///     first lines inside a spectrum) is read from the first line that tells the format, with a
///     note naming the format and that line; none within kMaxSpectrumPeaks lines: unknown format;
///   - a charge above 99 (CHARGE=100+) is refused at its field; "0-" or "0+" states no charge
///     but the polarity, taken as the ion mode when the record names none;
///   - CR LF line ends and a UTF-8 byte order mark are read; UTF-16 or an unknown format give
///     one message and no records;
///   - fields that state an answer (CH$FORMULA, MSP Formula:, SIRIUS >formula,
///     PK$ANNOTATION) are never input; see SpectrumReadOptions::knownFormulaField;
///   - MGF MSLEVEL=1 blocks are attached as `ms1` to the MS2 blocks of the same FEATURE_ID
///     next to them (before or after, as feature-based exports write them); other MS1 blocks
///     are ignored with a note;
///   - SIRIUS: several >ms2 / >collision sections of one compound are concatenated in file
///     order (peaks are not merged), as are several >ms1 sections;
///   - MassBank MS_TYPE MS records put their peaks in `ms1` and have no precursor m/z: they
///     are kept only with allowMissingPrecursor.
/// @code
///   std::ifstream in("spectra.mgf", std::ios::binary);
///   SpectrumFileReader reader(in, "spectra.mgf");
///   while (std::optional<SpectrumRecord> record = reader.next()) {
///     // record->label, *record->precursorMz, record->ionType, record->msms ...
///   }
///   for (const std::string& message : reader.messages()) std::cerr << message << '\n';
/// @endcode
class SpectrumFileReader {
 public:
  /// Reads from `in`, which must outlive the reader; `fileName` opens every message.
  SpectrumFileReader(std::istream& in, std::string fileName, SpectrumReadOptions options = {});
  ~SpectrumFileReader();
  SpectrumFileReader(const SpectrumFileReader&) = delete;
  SpectrumFileReader& operator=(const SpectrumFileReader&) = delete;

  /// The next usable record, or nothing at the end of the file.
  std::optional<SpectrumRecord> next();

  /// Messages so far, oldest first (at most kMaxMessages are kept; the last then says so).
  const std::vector<std::string>& messages() const { return messages_; }
  /// Hands over the messages kept so far and forgets them, for a caller that prints as it goes.
  std::vector<std::string> takeMessages();
  /// Records skipped because they could not be used (notes about ignored blocks not counted).
  std::size_t skippedCount() const { return skipped_; }
  /// The format being read: the explicit one, the one detected, or Detect before the first
  /// line and for a file whose format is unknown.
  SpectrumFormat format() const { return format_; }
  /// Whether the file is read as an LC-MS run (mzML, mzXML), whose records carry retention
  /// times and scan numbers; reads the file's first bytes if nothing was read yet.
  bool readsRun();

  static constexpr std::size_t kMaxMessages = 1000;

 private:
  struct Pending;
  struct MgfGroup;
  struct Run;

  void detect();
  std::optional<SpectrumRecord> nextOfRun();

  void handleLine(std::string_view line, std::size_t number);
  void handleMgf(std::string_view line, std::size_t number);
  void handleMsp(std::string_view line, std::size_t number);
  void handleMassBank(std::string_view line, std::size_t number);
  void handleSirius(std::string_view line, std::size_t number);
  void handleTooLong(std::size_t number);
  void readCharge(std::string_view value, std::size_t number, std::string_view field,
                  std::string_view examples);
  void finishFile();

  void open(std::size_t number);
  void close();
  void fault(std::size_t number, std::string_view field, std::string_view what);
  void note(std::string message);
  void deliver(SpectrumRecord record);
  void endMgfGroup();
  void readPeak(std::string_view text, std::size_t number, std::string_view field,
                std::vector<IsotopePeak>& into);
  bool wantsKnown(std::string_view key) const;

  SpectrumInput input_;
  std::istream stream_;
  LineSource source_;
  std::string fileName_;
  SpectrumReadOptions options_;
  SpectrumFormat format_;
  std::unique_ptr<Pending> pending_;
  std::unique_ptr<MgfGroup> group_;
  std::unique_ptr<Run> run_;
  bool detected_ = false;
  std::deque<SpectrumRecord> ready_;
  std::vector<std::string> messages_;
  bool messagesCut_ = false;
  bool strayNoted_ = false;
  std::string unknownStart_;  // the message for a first line of no format, until one shows
  std::size_t unknownLine_ = 0;
  std::size_t linesBeforeFormat_ = 0;
  std::size_t skipped_ = 0;
  std::size_t recordCount_ = 0;
  bool finished_ = false;
  std::string line_;
};

}  // namespace formivex
