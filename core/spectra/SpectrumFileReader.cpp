#include "spectra/SpectrumFileReader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "spectra/MzmlReader.h"
#include "text/QuotedField.h"
#include "text/StrictNumber.h"

namespace formivex {
namespace {

// An MGF feature group holds at most this many MS2 blocks, and peaks in all, while it waits for
// their MS1 block; past either they go on without it.
constexpr std::size_t kMaxHeldMs2 = 256;
constexpr std::size_t kMaxHeldPeaks = 4 * kMaxSpectrumPeaks;

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// A key compared without case, blanks and underscores: NIST writes "Num Peaks", MS-DIAL
// "NUM PEAKS" and "PRECURSORMZ", MoNA "PrecursorMZ" and "Precursor_type".
std::string KeyOf(std::string_view key) {
  std::string out;
  for (char c : Trim(key)) {
    if (c != ' ' && c != '_' && c != '\t') out += Lower(c);
  }
  return out;
}

// The one quoting of a field in a message (text/QuotedField.h).
std::string Quote(std::string_view text) { return QuotedField(text); }

// A number read strictly (decimal point; a decimal comma gets a hint), or why not.
std::optional<double> ReadNumber(std::string_view text, std::string& error) {
  StrictNumber read = ParseStrictNumber(text);
  if (read.value) return read.value;
  error = std::move(read.error);
  return std::nullopt;
}

// Whitespace-separated fields.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The largest |charge| an ion type carries (chemistry/Adduct.h): a spectrum of more cannot be
// searched.
constexpr int kMostCharge = 99;

// A charge as MGF and SIRIUS write it: "1+", "2-", "+1", "-2", "1"; 0 means unknown.
std::optional<int> ReadCharge(std::string_view text) {
  std::string_view digits = Trim(text);
  int sign = 1;
  if (!digits.empty() && (digits.back() == '+' || digits.back() == '-')) {
    sign = digits.back() == '-' ? -1 : 1;
    digits.remove_suffix(1);
  } else if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    sign = digits.front() == '-' ? -1 : 1;
    digits.remove_prefix(1);
  }
  if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits.front()))) return {};
  const StrictInteger read = ParseStrictInteger(digits);
  if (!read.value || *read.value > 1000) return {};
  return sign * *read.value;
}

// "positive" or "negative" from P/N, POS/NEG, Positive/Negative or +/-; "" for anything else.
std::string ReadIonMode(std::string_view text) {
  const std::string key = KeyOf(text);
  if (key == "p" || key == "pos" || key == "positive" || key == "+") return "positive";
  if (key == "n" || key == "neg" || key == "negative" || key == "-") return "negative";
  return "";
}

// Comment lines inside and between MGF blocks start with one of these (Mascot MGF format notes).
bool IsMgfComment(std::string_view line) {
  return !line.empty() && (line[0] == '#' || line[0] == ';' || line[0] == '!' || line[0] == '/');
}

// An MGF parameter line: KEY=value, the key a word (Mascot MGF format: "KEYWORD=value").
bool IsMgfParameter(std::string_view line) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  for (char c : line.substr(0, eq)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != ' ') return false;
  }
  return std::isalpha(static_cast<unsigned char>(line[0])) != 0;
}

std::string_view PrecursorField(SpectrumFormat format) {
  switch (format) {
    case SpectrumFormat::Mgf:
      return "PEPMASS";
    case SpectrumFormat::Msp:
      return "PrecursorMZ";
    case SpectrumFormat::MassBank:
      return "MS$FOCUSED_ION: PRECURSOR_M/Z";
    case SpectrumFormat::Sirius:
      return ">parentmass";
    case SpectrumFormat::Mzml:
    case SpectrumFormat::MzXml:
    case SpectrumFormat::Detect:
      break;
  }
  return "precursor";
}

// Whether an MGF MS1 block that no MS2 block takes is delivered alone: when asked, and with the
// precursor every record needs unless a missing one is allowed.
bool DeliveredAlone(const SpectrumReadOptions& options, const SpectrumRecord& block) {
  return options.keepLoneMs1 && (block.precursorMz || options.allowMissingPrecursor);
}

}  // namespace

SpectrumFormat FormatOfFirstLine(std::string_view line) {
  const std::string_view first = Trim(line);
  if (first.empty()) return SpectrumFormat::Detect;
  const bool keyed = first.find(':') != std::string_view::npos;
  const std::string_view key = first.substr(0, first.find(':'));
  if (SameText(first, "BEGIN IONS") || IsMgfParameter(first)) return SpectrumFormat::Mgf;
  if (keyed && KeyOf(key) == "name") return SpectrumFormat::Msp;
  if (keyed && SameText(Trim(key), "ACCESSION")) return SpectrumFormat::MassBank;
  if (first.front() == '>') return SpectrumFormat::Sirius;
  return SpectrumFormat::Detect;
}

std::optional<SpectrumFormat> ParseSpectrumFormat(std::string_view name) {
  const std::string key = KeyOf(name);
  if (key == "detect") return SpectrumFormat::Detect;
  if (key == "mgf") return SpectrumFormat::Mgf;
  if (key == "msp") return SpectrumFormat::Msp;
  if (key == "massbank") return SpectrumFormat::MassBank;
  if (key == "sirius" || key == "ms") return SpectrumFormat::Sirius;
  return std::nullopt;
}

std::string_view SpectrumFormatName(SpectrumFormat format) {
  switch (format) {
    case SpectrumFormat::Mgf:
      return "MGF";
    case SpectrumFormat::Msp:
      return "MSP";
    case SpectrumFormat::MassBank:
      return "MassBank";
    case SpectrumFormat::Sirius:
      return "SIRIUS .ms";
    case SpectrumFormat::Mzml:
      return "mzML";
    case SpectrumFormat::MzXml:
      return "mzXML";
    case SpectrumFormat::Detect:
      break;
  }
  return "unknown";
}

// The record being read.
struct SpectrumFileReader::Pending {
  SpectrumRecord record;
  std::string fault;                     // the first fault; the record is skipped at its end
  std::size_t ordinal = 0;               // 1-based among the file's records, for "spectrum N"
  std::vector<IsotopePeak> peaks;        // MGF, MSP, MassBank: to ms1 or msms at the end
  bool ms1Only = false;                  // MGF MSLEVEL=1, MassBank MS_TYPE MS
  std::string featureId;                 // MGF FEATURE_ID
  std::optional<long long> statedPeaks;  // MSP Num Peaks, MassBank PK$NUM_PEAK
  std::size_t statedLine = 0;
  std::string statedField;
  int section = 0;               // MSP 1: peaks; MassBank 1: PK$PEAK lines; SIRIUS 1: >ms1, 2: >ms2
  std::string zeroChargeMode;    // the polarity of a charge stated as "0-" or "0+"
  bool overCap = false;          // more than kMaxSpectrumPeaks peaks: none are kept
  std::size_t linesOverCap = 0;  // lines read since, looking for the record's end
};

// MGF blocks of one FEATURE_ID next to each other: MS2 records wait here for their MS1 block.
struct SpectrumFileReader::MgfGroup {
  std::string featureId;
  std::optional<SharedPeaks> ms1;          // shared by every MS2 block of the feature, not copied
  std::optional<SpectrumRecord> ms1Block;  // the MS1 block whole, kept for keepLoneMs1
  std::size_t ms1Line = 0;
  bool ms1Used = false;
  std::vector<SpectrumRecord> held;
  std::size_t heldPeaks = 0;  // peaks of the held records
};

// An LC-MS run being read: its scans, and the precursors they are merged into.
struct SpectrumFileReader::Run {
  Run(SpectrumInput& input, const std::string& fileName, RunMergeOptions options)
      : scans(input, fileName), merger(options) {}
  MzmlReader scans;
  PrecursorMerger merger;
  bool ended = false;
};

SpectrumFileReader::SpectrumFileReader(std::istream& in, std::string fileName,
                                       SpectrumReadOptions options)
    : input_(in),
      stream_(&input_),
      source_(stream_),
      fileName_(std::move(fileName)),
      options_(std::move(options)),
      format_(options_.format) {}

SpectrumFileReader::~SpectrumFileReader() = default;

bool SpectrumFileReader::readsRun() {
  detect();
  return run_ != nullptr;
}

// An XML file is a run; the text formats are told line by line (handleLine).
void SpectrumFileReader::detect() {
  if (detected_) return;
  detected_ = true;
  bool xml = format_ == SpectrumFormat::Mzml || format_ == SpectrumFormat::MzXml;
  if (format_ == SpectrumFormat::Detect) {
    std::string_view head = input_.head();
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    const auto first = head.find_first_not_of(" \t\r\n");
    xml = first != std::string_view::npos && head[first] == '<';
  }
  if (xml) run_ = std::make_unique<Run>(input_, fileName_, options_.run);
}

std::optional<SpectrumRecord> SpectrumFileReader::nextOfRun() {
  Run& run = *run_;
  std::optional<SpectrumRecord> record = run.merger.Take();
  while (!record && !run.ended) {
    if (std::optional<RunScan> scan = run.scans.next()) {
      run.merger.Add(std::move(*scan));
    } else {
      run.merger.Finish();
      run.ended = true;
    }
    record = run.merger.Take();
  }
  for (std::string& message : run.scans.takeMessages()) note(std::move(message));
  skipped_ = run.scans.skippedCount();
  if (run.scans.kind() == MzmlReader::Kind::Mzml) format_ = SpectrumFormat::Mzml;
  if (run.scans.kind() == MzmlReader::Kind::MzXml) format_ = SpectrumFormat::MzXml;
  if (run.scans.kind() == MzmlReader::Kind::Unknown) format_ = SpectrumFormat::Detect;
  if (record) ++recordCount_;
  return record;
}

std::vector<std::string> SpectrumFileReader::takeMessages() {
  messagesCut_ = false;
  return std::exchange(messages_, {});
}

std::optional<SpectrumRecord> SpectrumFileReader::next() {
  detect();
  if (run_) return nextOfRun();
  while (ready_.empty()) {
    if (finished_) return std::nullopt;
    if (!source_.next(line_)) {
      if (!source_.encodingError().empty()) {
        note(fileName_ + ": " + source_.encodingError());
      } else {
        finishFile();
      }
      if (!input_.error().empty()) note(fileName_ + ": " + input_.error());
      finished_ = true;
      continue;
    }
    if (source_.tooLong()) {
      handleTooLong(source_.lineNumber());
    } else {
      handleLine(line_, source_.lineNumber());
    }
  }
  SpectrumRecord record = std::move(ready_.front());
  ready_.pop_front();
  return record;
}

void SpectrumFileReader::note(std::string message) {
  if (messages_.size() < kMaxMessages) {
    messages_.push_back(std::move(message));
  } else if (!messagesCut_) {
    messagesCut_ = true;
    messages_.push_back(fileName_ + ": further messages are left out");
  }
}

void SpectrumFileReader::fault(std::size_t number, std::string_view field, std::string_view what) {
  std::string message = fileName_ + ": line " + std::to_string(number) + ": ";
  if (!field.empty()) {
    message.append(field);
    message += ": ";
  }
  message.append(what);
  if (!pending_) {
    note(std::move(message));
  } else if (pending_->fault.empty()) {
    pending_->fault = std::move(message);
  }
}

void SpectrumFileReader::deliver(SpectrumRecord record) { ready_.push_back(std::move(record)); }

bool SpectrumFileReader::wantsKnown(std::string_view key) const {
  std::string_view wanted = Trim(options_.knownFormulaField);
  if (!wanted.empty() && wanted.front() == '>') wanted.remove_prefix(1);
  if (wanted.empty()) return false;
  const std::string wantedKey = KeyOf(wanted);
  // The contributor's fragment formulas are never read, even when asked for.
  if (wantedKey == "pk$annotation") return false;
  return wantedKey == KeyOf(key);
}

void SpectrumFileReader::open(std::size_t number) {
  pending_ = std::make_unique<Pending>();
  pending_->record.line = number;
  pending_->ordinal = ++recordCount_;
  strayNoted_ = false;
}

void SpectrumFileReader::readPeak(std::string_view text, std::size_t number, std::string_view field,
                                  std::vector<IsotopePeak>& into) {
  if (pending_->overCap) return;
  if (pending_->peaks.size() + pending_->record.msms.size() >= kMaxSpectrumPeaks) {
    fault(number, field,
          "more than " + std::to_string(kMaxSpectrumPeaks) +
              " peaks; at most that many are read from one spectrum, which is skipped");
    pending_->overCap = true;
    std::vector<IsotopePeak>().swap(pending_->peaks);
    std::vector<IsotopePeak>().swap(pending_->record.msms);
    return;
  }
  const std::vector<std::string_view> fields = Fields(text);
  if (fields.size() < 2) {
    fault(number, field, "expected m/z and intensity, found " + Quote(Trim(text)));
    return;
  }
  std::string error;
  const std::optional<double> mz = ReadNumber(fields[0], error);
  if (!mz) return fault(number, field, "m/z " + error);
  const std::optional<double> intensity = ReadNumber(fields[1], error);
  if (!intensity) return fault(number, field, "intensity " + error);
  if (!(*mz > 0)) return fault(number, field, "m/z " + Quote(fields[0]) + " is not above 0");
  if (*intensity < 0) {
    return fault(number, field, "intensity " + Quote(fields[1]) + " is negative");
  }
  into.push_back({*mz, *intensity});
}

void SpectrumFileReader::readCharge(std::string_view value, std::size_t number,
                                    std::string_view field, std::string_view examples) {
  const std::optional<int> charge = ReadCharge(value);
  if (!charge) {
    return fault(number, field,
                 Quote(value) + " is not a charge (e.g. " + std::string(examples) + ")");
  }
  if (std::abs(*charge) > kMostCharge) {
    return fault(number, field,
                 Quote(value) + " is beyond " + std::to_string(kMostCharge) +
                     ", the highest charge an ion type may carry");
  }
  pending_->record.charge = *charge;
  // "0-" or "0+": no charge stated, but its polarity; taken as the ion mode when none is given.
  const std::string_view trimmed = Trim(value);
  if (*charge == 0 && !trimmed.empty()) {
    const char sign =
        trimmed.back() == '-' || trimmed.back() == '+' ? trimmed.back() : trimmed.front();
    if (sign == '-') pending_->zeroChargeMode = "negative";
    if (sign == '+') pending_->zeroChargeMode = "positive";
  }
}

void SpectrumFileReader::handleTooLong(std::size_t number) {
  fault(number, "", "the line is longer than 1 MB (1048576 bytes)");
}

void SpectrumFileReader::handleLine(std::string_view line, std::size_t number) {
  // A spectrum past the peak cap that does not end (a pipe of peaks without end): after as many
  // lines again the file is read no further, so that reading ends.
  if (pending_ && pending_->overCap && ++pending_->linesOverCap > kMaxSpectrumPeaks) {
    close();
    note(fileName_ + ": line " + std::to_string(number) + ": the spectrum past " +
         std::to_string(kMaxSpectrumPeaks) + " peaks does not end; the file is read no further");
    finished_ = true;
    return;
  }
  if (format_ == SpectrumFormat::Detect) {
    const std::string_view first = Trim(line);
    if (first.empty() || first.front() == '#') return;
    format_ = FormatOfFirstLine(first);
    if (format_ == SpectrumFormat::Detect) {
      // A file cut at its head starts inside a spectrum: its format shows at the next one.
      if (unknownStart_.empty()) {
        unknownStart_ = fileName_ + ": line " + std::to_string(number) +
                        ": unknown format: " + Quote(first) +
                        " starts no MGF (BEGIN IONS), MSP (Name:), MassBank (ACCESSION:) or "
                        "SIRIUS .ms (>compound) file";
        unknownLine_ = number;
      }
      if (++linesBeforeFormat_ > kMaxSpectrumPeaks) {
        note(unknownStart_);
        finished_ = true;
      }
      return;
    }
    if (!unknownStart_.empty()) {
      note(fileName_ + ": line " + std::to_string(unknownLine_) +
           ": the file starts inside a spectrum; read as " +
           std::string(SpectrumFormatName(format_)) + " from line " + std::to_string(number) +
           ", where its first spectrum starts");
      unknownStart_.clear();
      strayNoted_ = true;  // the rest of the cut spectrum is left out without more words
    }
  }
  switch (format_) {
    case SpectrumFormat::Mgf:
      return handleMgf(line, number);
    case SpectrumFormat::Msp:
      return handleMsp(line, number);
    case SpectrumFormat::MassBank:
      return handleMassBank(line, number);
    case SpectrumFormat::Sirius:
      return handleSirius(line, number);
    case SpectrumFormat::Mzml:
    case SpectrumFormat::MzXml:
    case SpectrumFormat::Detect:
      break;
  }
}

// MGF (Mascot generic format, Matrix Science "MGF file format"; feature-based exports of
// MZmine and SIRIUS add FEATURE_ID and MSLEVEL): BEGIN IONS, KEY=value lines, "m/z intensity"
// peak lines (a third column, the peak's charge, is not read), END IONS. Parameters before the
// first block are global defaults; they are not read.
void SpectrumFileReader::handleMgf(std::string_view line, std::size_t number) {
  const std::string_view text = Trim(line);
  if (text.empty()) return;
  if (!pending_) {
    if (SameText(text, "BEGIN IONS")) return open(number);
    if (IsMgfComment(text) || IsMgfParameter(text)) return;
    if (!strayNoted_) {
      strayNoted_ = true;
      fault(number, "", "text outside BEGIN IONS ... END IONS: " + Quote(text));
    }
    return;
  }
  if (SameText(text, "END IONS")) return close();
  if (SameText(text, "BEGIN IONS")) {
    fault(pending_->record.line, "END IONS",
          "missing before the next BEGIN IONS on line " + std::to_string(number));
    close();
    return open(number);
  }
  if (IsMgfComment(text)) return;
  const auto eq = text.find('=');
  if (eq == std::string_view::npos) return readPeak(text, number, "peak", pending_->peaks);
  const std::string key = KeyOf(text.substr(0, eq));
  const std::string_view value = Trim(text.substr(eq + 1));
  SpectrumRecord& record = pending_->record;
  if (wantsKnown(key)) record.knownFormula = value;
  if (key == "title") {
    record.label = value;
  } else if (key == "pepmass") {
    // PEPMASS=m/z [intensity] (Mascot MGF format).
    const std::vector<std::string_view> fields = Fields(value);
    if (fields.empty() || fields.size() > 2) {
      return fault(number, "PEPMASS",
                   "expected m/z and an optional intensity, found " + Quote(value));
    }
    std::string error;
    const std::optional<double> mz = ReadNumber(fields[0], error);
    if (!mz) return fault(number, "PEPMASS", error);
    if (!(*mz > 0)) return fault(number, "PEPMASS", Quote(fields[0]) + " is not above 0");
    if (fields.size() == 2 && !ReadNumber(fields[1], error)) {
      return fault(number, "PEPMASS", "intensity " + error);
    }
    record.precursorMz = mz;
  } else if (key == "charge") {
    readCharge(value, number, "CHARGE", "1+, 2-, 1");
  } else if (key == "ion" || key == "adduct" || key == "precursortype") {
    record.ionType = value;
  } else if (key == "ionmode") {
    record.ionMode = ReadIonMode(value);
  } else if (key == "rtinseconds") {
    // A retention time that does not read is left out; the spectrum stays usable.
    std::string error;
    const std::optional<double> seconds = ReadNumber(value, error);
    if (seconds && *seconds >= 0) record.retentionTime = seconds;
  } else if (key == "featureid") {
    pending_->featureId = value;
  } else if (key == "mslevel") {
    const StrictInteger level = ParseStrictInteger(value);
    if (!level.value || *level.value < 1) {
      return fault(number, "MSLEVEL", Quote(value) + " is not an MS level (1, 2, ...)");
    }
    pending_->ms1Only = *level.value == 1;
  }
}

// MSP (NIST MS Search text format, as NIST, MoNA, MassBank and MS-DIAL export it): "Name:"
// starts a record, "Key: value" lines, "Num Peaks: N", then N peaks "m/z intensity", several
// to a line separated by ";", each optionally followed by a quoted annotation; a blank line
// ends the record.
void SpectrumFileReader::handleMsp(std::string_view line, std::size_t number) {
  const std::string_view text = Trim(line);
  if (text.empty()) {
    if (pending_) close();
    return;
  }
  const auto colon = text.find(':');
  const bool isName = colon != std::string_view::npos && KeyOf(text.substr(0, colon)) == "name";
  if (isName) {
    if (pending_) close();
    open(number);
    pending_->record.label = Trim(text.substr(colon + 1));
    return;
  }
  if (!pending_) {
    if (text.front() == '#') return;
    if (!strayNoted_) {
      strayNoted_ = true;
      fault(number, "", "expected Name: to start a record, found " + Quote(text));
    }
    return;
  }
  if (pending_->section == 1) {
    // Peaks: pairs separated by ";", quoted annotations left out.
    std::string pair;
    bool quoted = false;
    const auto flush = [&] {
      if (!Trim(pair).empty()) readPeak(pair, number, "peak", pending_->peaks);
      pair.clear();
    };
    for (char c : text) {
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && c == ';') {
        flush();
      } else if (!quoted) {
        pair += c;
      }
    }
    flush();
    return;
  }
  if (colon == std::string_view::npos) {
    return fault(number, "", "expected Key: value, found " + Quote(text));
  }
  const std::string key = KeyOf(text.substr(0, colon));
  const std::string_view value = Trim(text.substr(colon + 1));
  SpectrumRecord& record = pending_->record;
  if (wantsKnown(key)) record.knownFormula = value;
  if (key == "precursormz") {
    std::string error;
    const std::optional<double> mz = ReadNumber(value, error);
    if (!mz) return fault(number, "PrecursorMZ", error);
    if (!(*mz > 0)) return fault(number, "PrecursorMZ", Quote(value) + " is not above 0");
    record.precursorMz = mz;
  } else if (key == "precursortype") {
    record.ionType = value;
  } else if (key == "ionmode") {
    record.ionMode = ReadIonMode(value);
  } else if (key == "charge") {
    readCharge(value, number, "Charge", "1+, 2-, 1");
  } else if (key == "numpeaks") {
    const StrictInteger count = ParseStrictInteger(value);
    if (!count.value || *count.value < 0) {
      return fault(number, "Num Peaks", Quote(value) + " is not a number of peaks");
    }
    pending_->statedPeaks = *count.value;
    pending_->statedLine = number;
    pending_->statedField = "Num Peaks";
    pending_->section = 1;
  }
}

// MassBank record format (MassBank consortium, "MassBank Record Format" 2.6): "TAG: value"
// lines, subtags as the value's first word (AC$MASS_SPECTROMETRY: MS_TYPE MS2), continuation
// lines indented by two spaces (PK$PEAK: "  m/z int. rel.int.", PK$ANNOTATION), "//" ends a
// record.
void SpectrumFileReader::handleMassBank(std::string_view line, std::size_t number) {
  const std::string_view text = Trim(line);
  if (text.empty()) return;
  if (text == "//") {
    if (pending_) return close();
    return;
  }
  if (!pending_) open(number);
  if (line.front() == ' ' || line.front() == '\t') {
    if (pending_->section == 1) readPeak(text, number, "PK$PEAK", pending_->peaks);
    return;
  }
  pending_->section = 0;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    return fault(number, "", "expected TAG: value, found " + Quote(text));
  }
  const std::string_view tag = Trim(text.substr(0, colon));
  const std::string_view value = Trim(text.substr(colon + 1));
  const auto blank = value.find_first_of(" \t");
  const std::string_view subtag = value.substr(0, blank);
  const std::string_view rest = blank == std::string_view::npos ? "" : Trim(value.substr(blank));
  SpectrumRecord& record = pending_->record;
  if (wantsKnown(tag)) record.knownFormula = value;
  if (SameText(tag, "ACCESSION")) {
    record.label = value;
  } else if (SameText(tag, "AC$MASS_SPECTROMETRY") && SameText(subtag, "ION_MODE")) {
    record.ionMode = ReadIonMode(rest);
  } else if (SameText(tag, "AC$MASS_SPECTROMETRY") && SameText(subtag, "MS_TYPE")) {
    pending_->ms1Only = SameText(rest, "MS");
  } else if (SameText(tag, "MS$FOCUSED_ION") && SameText(subtag, "PRECURSOR_M/Z")) {
    // A few records add text after the number: the first word is read, strictly.
    const std::string_view first = Fields(rest).empty() ? rest : Fields(rest).front();
    std::string error;
    const std::optional<double> mz = ReadNumber(first, error);
    if (!mz) return fault(number, "MS$FOCUSED_ION: PRECURSOR_M/Z", error);
    if (!(*mz > 0)) {
      return fault(number, "MS$FOCUSED_ION: PRECURSOR_M/Z", Quote(first) + " is not above 0");
    }
    record.precursorMz = mz;
  } else if (SameText(tag, "MS$FOCUSED_ION") && SameText(subtag, "PRECURSOR_TYPE")) {
    record.ionType = rest;
  } else if (SameText(tag, "PK$NUM_PEAK")) {
    const StrictInteger count = ParseStrictInteger(value);
    if (!count.value || *count.value < 0) {
      return fault(number, "PK$NUM_PEAK", Quote(value) + " is not a number of peaks");
    }
    pending_->statedPeaks = *count.value;
    pending_->statedLine = number;
    pending_->statedField = "PK$NUM_PEAK";
  } else if (SameText(tag, "PK$PEAK")) {
    pending_->section = 1;
  }
}

// SIRIUS .ms (SIRIUS documentation, "Input: .ms format"): ">key value" lines, a new
// >compound starts a spectrum, peaks "m/z intensity" follow >ms1, >ms2 or >collision, lines
// starting with # are comments.
void SpectrumFileReader::handleSirius(std::string_view line, std::size_t number) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() == '#') return;
  if (text.front() == '>') {
    const std::string_view body = text.substr(1);
    const auto blank = body.find_first_of(" \t");
    const std::string key = KeyOf(body.substr(0, blank));
    const std::string_view value = blank == std::string_view::npos ? "" : Trim(body.substr(blank));
    if (key == "compound") {
      if (pending_) close();
      open(number);
      pending_->record.label = value;
      return;
    }
    if (!pending_) open(number);
    SpectrumRecord& record = pending_->record;
    if (wantsKnown(key)) record.knownFormula = value;
    pending_->section = 0;
    if (key == "parentmass") {
      std::string error;
      const std::optional<double> mz = ReadNumber(value, error);
      if (!mz) return fault(number, ">parentmass", error);
      if (!(*mz > 0)) return fault(number, ">parentmass", Quote(value) + " is not above 0");
      record.precursorMz = mz;
    } else if (key == "ionization") {
      record.ionType = value;
    } else if (key == "charge") {
      readCharge(value, number, ">charge", "1, -1, 1+");
    } else if (key == "ms1" || key == "ms1merged") {
      pending_->section = 1;
    } else if (key == "ms2" || key == "ms2merged" || key == "collision") {
      pending_->section = 2;
    }
    return;
  }
  if (!pending_) {
    if (!strayNoted_) {
      strayNoted_ = true;
      fault(number, "", "expected >compound, found " + Quote(text));
    }
    return;
  }
  if (pending_->section == 1) return readPeak(text, number, ">ms1", pending_->peaks);
  if (pending_->section == 2) return readPeak(text, number, ">ms2", pending_->record.msms);
  fault(number, "", "a peak line outside >ms1, >ms2 or >collision: " + Quote(text));
}

void SpectrumFileReader::close() {
  std::unique_ptr<Pending> pending = std::move(pending_);
  const auto skip = [this](std::string message) {
    note(std::move(message));
    ++skipped_;
  };
  if (!pending->fault.empty()) return skip(std::move(pending->fault));
  SpectrumRecord& record = pending->record;
  if (pending->statedPeaks &&
      static_cast<std::size_t>(*pending->statedPeaks) != pending->peaks.size()) {
    return skip(fileName_ + ": line " + std::to_string(pending->statedLine) + ": " +
                pending->statedField + ": " + std::to_string(*pending->statedPeaks) +
                " peaks stated, " + std::to_string(pending->peaks.size()) + " read");
  }
  if (format_ == SpectrumFormat::Sirius || pending->ms1Only)
    record.ms1 = std::move(pending->peaks);
  else
    record.msms = std::move(pending->peaks);
  const bool mgf = format_ == SpectrumFormat::Mgf;
  const std::string start = fileName_ + ": line " + std::to_string(record.line) + ": ";
  if (!record.precursorMz && !options_.allowMissingPrecursor && !(mgf && pending->ms1Only)) {
    return skip(start + std::string(PrecursorField(format_)) + ": the precursor m/z is missing" +
                (pending->ms1Only ? " (an MS1 spectrum)" : ""));
  }
  if (record.ionMode.empty()) record.ionMode = pending->zeroChargeMode;
  if (record.label.empty()) record.label = pending->featureId;
  if (record.label.empty()) record.label = "spectrum " + std::to_string(pending->ordinal);
  if (!mgf) return deliver(std::move(record));

  // MGF feature groups: an MS1 block goes to the MS2 blocks of its FEATURE_ID next to it.
  const std::string& feature = pending->featureId;
  if (!group_ || feature.empty() || group_->featureId != feature) {
    endMgfGroup();
    if (!feature.empty()) {
      group_ = std::make_unique<MgfGroup>();
      group_->featureId = feature;
    }
  }
  if (pending->ms1Only) {
    if (feature.empty()) {
      if (DeliveredAlone(options_, record)) return deliver(std::move(record));
      return note(start +
                  "MSLEVEL=1 block without FEATURE_ID ignored: no MS2 spectrum to "
                  "attach it to");
    }
    group_->ms1Line = record.line;
    if (DeliveredAlone(options_, record)) {
      group_->ms1 = record.ms1;  // shared with the block, should no MS2 block take them
      group_->ms1Block = std::move(record);
    } else {
      group_->ms1 = std::move(record.ms1);
    }
    group_->ms1Used = !group_->held.empty();
    for (SpectrumRecord& held : group_->held) {
      held.ms1 = *group_->ms1;
      deliver(std::move(held));
    }
    group_->held.clear();
    return;
  }
  if (!group_) return deliver(std::move(record));
  if (group_->ms1) {
    record.ms1 = *group_->ms1;
    group_->ms1Used = true;
    return deliver(std::move(record));
  }
  group_->heldPeaks += record.msms.size();
  group_->held.push_back(std::move(record));
  if (group_->held.size() > kMaxHeldMs2 || group_->heldPeaks > kMaxHeldPeaks) {
    for (SpectrumRecord& held : group_->held) deliver(std::move(held));
    group_->held.clear();
    group_->heldPeaks = 0;
  }
}

void SpectrumFileReader::endMgfGroup() {
  if (!group_) return;
  for (SpectrumRecord& held : group_->held) deliver(std::move(held));
  if (group_->ms1 && !group_->ms1Used && group_->ms1Block) {
    deliver(std::move(*group_->ms1Block));
  } else if (group_->ms1 && !group_->ms1Used) {
    note(fileName_ + ": line " + std::to_string(group_->ms1Line) +
         ": MSLEVEL=1 block of FEATURE_ID " + Quote(group_->featureId) +
         " ignored: no MS2 block of that feature next to it");
  }
  group_.reset();
}

void SpectrumFileReader::finishFile() {
  if (pending_) {
    if (format_ == SpectrumFormat::Mgf) {
      fault(pending_->record.line, "END IONS", "missing; the file ends inside this block");
    } else if (format_ == SpectrumFormat::MassBank) {
      fault(pending_->record.line, "//", "missing; the file ends inside this record");
    }
    close();
  }
  endMgfGroup();
  if (format_ == SpectrumFormat::Detect && !unknownStart_.empty()) note(unknownStart_);
  if (recordCount_ == 0 && messages_.empty()) note(fileName_ + ": no spectra found");
}

}  // namespace formivex
