/*
 * Reads the scans of an mzML or mzXML file as a stream, without holding the whole file. next()
 * pulls chunks from the input and feed() hands them to an expat parser, whose callbacks fill one
 * Scan at a time; finishScan() checks it and puts it in the ready_ queue, from which next() serves
 * the caller. A fault inside a scan is kept with that scan and costs just that scan. After
 * malformed XML, feed() searches the raw bytes for the next scan's start tag and goes on there
 * with a new parser.
 */
#include "spectra/MzmlReader.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "spectra/ProfileCentroider.h"
#include "text/QuotedField.h"
#include "text/StrictNumber.h"
#include "text/TrimBlanks.h"

namespace formivex {
namespace {

constexpr std::size_t kChunkBytes = 65536;

// The element's local name: "mzML" of "mzML" or of "x:mzML".
std::string_view LocalName(const char* name) {
  std::string_view text(name);
  const auto colon = text.rfind(':');
  return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// The value of the attribute `key`, when the tag has it.
std::optional<std::string_view> FindAttribute(const char** attributes, std::string_view key) {
  // Expat passes names and values in turn, ended by a null pointer, hence the step of two.
  for (const char** a = attributes; *a; a += 2) {
    if (LocalName(a[0]) == key) return a[1];
  }
  return std::nullopt;
}

// A missing attribute and an empty one look the same here; where the difference matters, as in
// countAttribute, FindAttribute is used.
std::string_view Attribute(const char** attributes, std::string_view key) {
  return FindAttribute(attributes, key).value_or(std::string_view());
}

// A decimal number, the whole text (blanks around allowed), within the double range.
std::optional<double> ReadDouble(std::string_view text) {
  const DecimalField read = ReadDecimalField(TrimBlanks(text));
  if (read.fault != DecimalFault::None) return std::nullopt;
  return read.value;
}

std::optional<long long> ReadInteger(std::string_view text) {
  text = TrimBlanks(text);
  // std::from_chars accepts a minus sign but no plus sign, so a leading "+" is taken off first.
  // Text left over after the digits, or a number too large for long long, gives nothing.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// xs:duration as mzXML writes retentionTime ("PT240.418S", "PT4M0.4S", "PT1H2M3S"), or a bare
// number of seconds; seconds.
std::optional<double> ReadDuration(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return std::nullopt;
  if (text.front() != 'P') return ReadDouble(text);
  text.remove_prefix(1);
  if (!text.empty() && text.front() == 'T') text.remove_prefix(1);
  double seconds = 0;
  bool any = false;
  // Each round takes one number and its unit letter: "PT1H2M3S" gives 3600 + 120 + 3 = 3723
  // seconds.
  while (!text.empty()) {
    std::size_t i = 0;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
      ++i;
    // Either no digits stand before the unit, or the text ends without one.
    if (i == 0 || i == text.size()) return std::nullopt;
    const std::optional<double> value = ReadDouble(text.substr(0, i));
    if (!value) return std::nullopt;
    const char unit = text[i];
    if (unit == 'H')
      seconds += *value * 3600;
    else if (unit == 'M')
      seconds += *value * 60;
    else if (unit == 'S')
      seconds += *value;
    else
      return std::nullopt;
    any = true;
    text.remove_prefix(i + 1);
  }
  if (!any) return std::nullopt;
  return seconds;
}

// The scan number of a nativeID: the digits after "scan=" at the start or after a blank.
std::optional<long long> ScanNumberOf(std::string_view id) {
  for (std::size_t at = id.find("scan="); at != std::string_view::npos;
       at = id.find("scan=", at + 1)) {
    // Keeps longer words that end in "scan=" from matching: "prescan=4 scan=15" gives 15.
    if (at > 0 && id[at - 1] != ' ') continue;
    std::string_view digits = id.substr(at + 5);
    digits = digits.substr(0, digits.find(' '));
    if (const std::optional<long long> n = ReadInteger(digits)) return n;
  }
  return std::nullopt;
}

// What a start tag needs to be found in a file after malformed XML, and what opens a document
// around it for a new parser.
struct Resume {
  std::string_view tag;
  std::string_view prefix;
};
// The prefix opens the elements that the scans' closing tags and the end of the list will later
// close. Without it the new parser would take the first scan for the root and report the next one
// as malformed.
Resume ResumeOf(MzmlReader::Kind kind) {
  if (kind == MzmlReader::Kind::MzXml) return {"<scan", "<mzXML><msRun>"};
  return {"<spectrum", "<mzML><run><spectrumList>"};
}

}  // namespace

// One binaryDataArray while it is open. Its cvParams fill in the encoding and the kind, then the
// text of its binary element is collected for finishArray().
struct MzmlReader::Array {
  ArrayEncoding encoding;
  int kind = 0;  // 1 m/z, 2 intensity, 0 another array, not read
  std::optional<long long> length;
  std::string text;
  bool textTooLong = false;
  bool inBinary = false;
};

// What is known of the scan being read, for both formats. The flags say which element the parser
// is inside, and the counters let just the first precursor, selected ion and scan element count.
// `fault` holds the first problem found; finishScan() then skips the scan.
struct MzmlReader::Scan {
  RunScan scan;
  std::string fault;
  bool profile = false;
  bool msnSpectrum = false;
  std::optional<long long> index;
  std::optional<long long> defaultLength;
  std::optional<double> selectedMz, isolationTarget;
  int precursors = 0, selectedIons = 0, scanElements = 0;
  bool inPrecursor = false, inSelectedIon = false, inIsolation = false, inScan = false;
  bool inProduct = false;
  std::optional<Array> array;
  std::vector<double> mz, intensity;
  // Tell an array that is missing from one that is there but empty.
  bool haveMz = false, haveIntensity = false;
  // mzXML
  bool finished = false;
  bool inPeaks = false, inPrecursorMz = false;
  std::string text;
  bool textTooLong = false;
  ArrayEncoding peaksEncoding;
  bool peaksSeen = false;
  std::optional<long long> peaksCount;
};

MzmlReader::MzmlReader(SpectrumInput& input, std::string fileName)
    : input_(input), fileName_(std::move(fileName)), chunk_(kChunkBytes) {
  newParser(false);
}

MzmlReader::~MzmlReader() {
  if (parser_) XML_ParserFree(static_cast<XML_Parser>(parser_));
}

// Sets up an empty parser in place of the current one, because expat cannot go on after an error.
// With `resumed`, the opening tags that surround a scan are fed first, so kind_ must be known and
// searching_ must be off by then.
void MzmlReader::newParser(bool resumed) {
  if (parser_) XML_ParserFree(static_cast<XML_Parser>(parser_));
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) throw std::bad_alloc();
  parser_ = parser;
  XML_SetUserData(parser, this);
  XML_SetElementHandler(parser, &MzmlReader::OnStart, &MzmlReader::OnEnd);
  XML_SetCharacterDataHandler(parser, &MzmlReader::OnText);
  // mzML and mzXML declare no entities: a file that does is refused, not expanded.
  XML_SetEntityDeclHandler(parser, &MzmlReader::OnEntity);
  // Both offsets count from the first byte given to this parser, the resume prefix included, to
  // match expat's own byte index.
  fedBytes_ = 0;
  eventByte_ = 0;
  stopped_ = false;
  if (resumed) {
    const Resume resume = ResumeOf(kind_);
    feed(resume.prefix.data(), resume.prefix.size(), false);
  }
}

std::vector<std::string> MzmlReader::takeMessages() {
  // With the list handed over, new messages are taken again up to the limit.
  messagesCut_ = false;
  return std::exchange(messages_, {});
}

// Keeps up to kMaxMessages messages and then one closing line, so a badly damaged file cannot fill
// the memory with them.
void MzmlReader::note(std::string message) {
  if (messages_.size() < kMaxMessages) {
    messages_.push_back(std::move(message));
  } else if (!messagesCut_) {
    messagesCut_ = true;
    messages_.push_back(fileName_ + ": further messages are left out");
  }
}

std::size_t MzmlReader::line() const {
  // A parser counts lines from 1. After a resume, lineOffset_ adds the lines before the tag where
  // it started.
  return lineOffset_ + XML_GetCurrentLineNumber(static_cast<XML_Parser>(parser_));
}

std::string MzmlReader::where() const {
  if (scan_ && !scan_->scan.id.empty())
    return fileName_ + ": scan " + QuotedField(scan_->scan.id) + ": ";
  if (scan_) return fileName_ + ": line " + std::to_string(scan_->scan.line) + ": scan: ";
  return fileName_ + ": line " + std::to_string(line()) + ": ";
}

void MzmlReader::fault(std::string what) {
  // The first fault wins, as later ones are often its consequences. Nothing is skipped yet:
  // parsing goes on, and finishScan() reports the fault. Without an open scan the call has no
  // effect.
  if (scan_ && scan_->fault.empty()) scan_->fault = std::move(what);
}

// A count (arrayLength, peaksCount, ...): nothing when the tag has none; one that is not a whole
// number of 0 or more is a fault of the scan.
std::optional<long long> MzmlReader::countAttribute(const char** attributes, std::string_view key) {
  const std::optional<std::string_view> text = FindAttribute(attributes, key);
  if (!text) return std::nullopt;
  const std::optional<long long> count = ReadInteger(*text);
  if (!count || *count < 0) {
    fault(std::string(key) + " " + QuotedField(*text) + " is not a count");
    return std::nullopt;
  }
  return count;
}

std::optional<RunScan> MzmlReader::next() {
  // One chunk may complete several scans or none, so reading goes on until the queue holds
  // something. Scans queued before done_ was set are still served.
  while (ready_.empty() && !done_) {
    const std::size_t got = static_cast<std::size_t>(
        input_.sgetn(chunk_.data(), static_cast<std::streamsize>(chunk_.size())));
    if (got == 0) {
      if (!input_.error().empty()) note(fileName_ + ": " + input_.error());
      // Telling expat that the text has ended brings out a document that was cut short. During a
      // search there is no open document to end.
      if (!searching_) feed(nullptr, 0, true);
      done_ = true;
      break;
    }
    feed(chunk_.data(), got, false);
  }
  if (ready_.empty()) return std::nullopt;
  RunScan scan = std::move(ready_.front());
  ready_.pop_front();
  return scan;
}

// Takes the next bytes of the file, either to parse them or, after malformed XML, to search them.
// Returns true when they were taken without a problem. It calls itself for the resume prefix and
// for the rest of a chunk after a fault or a found tag.
bool MzmlReader::feed(const char* data, std::size_t size, bool last) {
  if (done_) return false;
  if (searching_) {
    // Looking for the next scan's start tag after malformed XML.
    const Resume resume = ResumeOf(kind_);
    // The end of the previous chunk comes first, so that a tag split between two chunks is found.
    std::string window = carry_;
    window.append(data, size);
    std::size_t at = 0;
    while ((at = window.find(resume.tag, at)) != std::string::npos) {
      const std::size_t after = at + resume.tag.size();
      // The tag ends the window and the character after it is not known yet; it is kept and looked
      // at again with the next chunk.
      if (after >= window.size()) break;
      const char c = window[after];
      // A blank must follow, or "<spectrum" would also match the start of "<spectrumList".
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
      at = after;
    }
    const std::size_t stop =
        at == std::string::npos || at + resume.tag.size() >= window.size() ? window.size() : at;
    // Lines of what is passed over; the carried bytes were counted before.
    searchLine_ += static_cast<std::size_t>(
        std::count(window.begin() + static_cast<std::ptrdiff_t>(std::min(carry_.size(), stop)),
                   window.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
    if (stop == window.size()) {
      // One byte more than the tag: enough to hold a tag that has been read in part, or in full
      // without the character after it.
      const std::size_t keep = std::min<std::size_t>(window.size(), resume.tag.size() + 1);
      // Lines in the kept bytes are counted already; they are not counted again above.
      carry_ = window.substr(window.size() - keep);
      return true;
    }
    // Must come before newParser(), which feeds the prefix through this method; with the flag
    // still set, the prefix would be searched instead of parsed.
    searching_ = false;
    carry_.clear();
    lineOffset_ = searchLine_ - 1;
    newParser(true);
    const std::string rest = window.substr(stop);
    return feed(rest.data(), rest.size(), last);
  }
  XML_Parser parser = static_cast<XML_Parser>(parser_);
  const std::size_t before = fedBytes_;
  fedBytes_ += size;
  const XML_Status status = XML_Parse(parser, data, static_cast<int>(size), last ? 1 : 0);
  // An exception from a handler was kept while expat was on the stack; now that XML_Parse has
  // returned it can go on to the caller.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  // The parser was stopped on purpose, so its error status does not mean malformed XML.
  if (status == XML_STATUS_ERROR && stopped_) return false;  // done_, or a message given
  std::string problem;
  std::size_t errorAt = 0;  // offset in `data`
  if (status == XML_STATUS_ERROR) {
    problem = XML_ErrorString(XML_GetErrorCode(parser));
    const auto index =
        static_cast<std::size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser)));
    // Expat counts from the parser's first byte. With 65536 bytes fed before, an index of 65600 is
    // offset 64 of this chunk; a fault in a token begun in an earlier chunk counts as offset 0.
    errorAt = index > before ? std::min(index - before, size) : 0;
  } else if (fedBytes_ - eventByte_ > kMaxTokenBytes) {
    // No handler has run for the last kMaxTokenBytes bytes, as happens while expat gathers one
    // huge token in memory. Giving up here bounds that memory.
    problem = "an XML token (a tag, comment or declaration) longer than 16 MB";
    errorAt = size;
  }
  if (problem.empty()) return true;
  // Taken now, while parser_ is still the one that met the fault.
  const std::size_t at = line();
  // Before the root element the format is unknown, so there is no tag to search for and reading
  // ends.
  if (!rootSeen_) {
    note(fileName_ + ": not an mzML or mzXML file: line " + std::to_string(at) +
         ": malformed XML (" + problem + ")");
    done_ = true;
    return false;
  }
  // The open scan is lost with the parser and counts as skipped; between scans there is just the
  // message.
  if (scan_ && !scan_->finished) {
    note(where() + "malformed XML at line " + std::to_string(at) + " (" + problem +
         "); the scan is skipped");
    ++skipped_;
  } else {
    note(fileName_ + ": line " + std::to_string(at) + ": malformed XML (" + problem + ")");
  }
  scan_.reset();
  if (last) {
    done_ = true;
    return false;
  }
  // Reading goes on at the next scan's start tag after the fault.
  searching_ = true;
  searchLine_ = at;
  carry_.clear();
  // One byte past the fault, so that a start tag standing right at the fault is not found again
  // and again. The rest of this chunk is searched at once, since a whole scan may lie in it.
  const std::size_t from = std::min(size, errorAt + 1);
  if (from < size) feed(data + from, size - from, false);
  return false;
}

void MzmlReader::stopParser() {
  // Set before the stop, because XML_Parse then returns an error status and feed() needs the flag
  // to tell this from malformed XML.
  stopped_ = true;
  XML_StopParser(static_cast<XML_Parser>(parser_), XML_FALSE);
}

void MzmlReader::endReading() {
  // Makes next() read no more input and feed() take no more data; scans already queued stay
  // available.
  done_ = true;
  stopParser();
}

// A handler's work: where the event stands noted; an exception (std::bad_alloc) kept and
// rethrown outside the parser, which is C and must not be unwound.
template <typename Work>
void MzmlReader::Handle(void* self, Work work) {
  auto* reader = static_cast<MzmlReader*>(self);
  try {
    // Lets feed() see how many bytes have gone by since a handler last ran.
    reader->eventByte_ = static_cast<std::size_t>(
        std::max<XML_Index>(0, XML_GetCurrentByteIndex(static_cast<XML_Parser>(reader->parser_))));
    work(*reader);
  } catch (...) {
    reader->failure_ = std::current_exception();
    reader->stopParser();
  }
}

void MzmlReader::OnEntity(void* self, const char*, int, const char*, int, const char*, const char*,
                          const char*, const char*) {
  // Entity declarations stand before the root element, so no scan has been read when this ends the
  // reading.
  auto* reader = static_cast<MzmlReader*>(self);
  reader->note(reader->fileName_ + ": line " + std::to_string(reader->line()) +
               ": an entity declaration, which mzML and mzXML never hold; reading stops");
  reader->endReading();
}

void MzmlReader::OnStart(void* self, const char* name, const char** attributes) {
  Handle(self, [&](MzmlReader& reader) { reader.start(LocalName(name), attributes); });
}

void MzmlReader::OnEnd(void* self, const char* name) {
  Handle(self, [&](MzmlReader& reader) { reader.end(LocalName(name)); });
}

void MzmlReader::OnText(void* self, const char* text, int length) {
  Handle(self, [&](MzmlReader& reader) {
    reader.characters(std::string_view(text, static_cast<std::size_t>(length)));
  });
}

// Collects text for the element that needs it and drops the rest. Expat may deliver one element's
// text in several pieces, so they are appended, and the text is read at the end tag. For mzML the
// array's kind must be known by then: an array of kind 0 collects nothing.
void MzmlReader::characters(std::string_view text) {
  Scan* scan = scan_.get();
  if (!scan) return;
  std::string* into = nullptr;
  bool* tooLong = nullptr;
  if (scan->array && scan->array->inBinary && scan->array->kind != 0) {
    into = &scan->array->text;
    tooLong = &scan->array->textTooLong;
  } else if (scan->inPeaks || scan->inPrecursorMz) {
    into = &scan->text;
    tooLong = &scan->textTooLong;
  }
  if (!into || *tooLong) return;
  if (into->size() + text.size() > kMaxArrayTextBytes) {
    *tooLong = true;
    // The memory is given back at once, and the flag keeps later pieces out. The fault itself is
    // reported where the element ends.
    into->clear();
    into->shrink_to_fit();
    return;
  }
  into->append(text);
}

void MzmlReader::start(std::string_view name, const char** attributes) {
  // The first element of the file decides the format. rootSeen_ stays true when a new parser
  // resumes, so the root in the resume prefix goes on to startMzml() or startMzxml(), which ignore
  // it.
  if (!rootSeen_) {
    rootSeen_ = true;
    if (name == "mzML" || name == "indexedmzML") {
      kind_ = Kind::Mzml;
    } else if (name == "mzXML") {
      kind_ = Kind::MzXml;
    } else {
      note(fileName_ + ": not an mzML or mzXML file: its root element is " + QuotedField(name));
      endReading();
    }
    return;
  }
  if (kind_ == Kind::Mzml)
    startMzml(name, attributes);
  else
    startMzxml(name, attributes);
}

void MzmlReader::end(std::string_view name) {
  if (kind_ == Kind::Mzml)
    endMzml(name);
  else if (kind_ == Kind::MzXml)
    endMzxml(name);
}

// mzML 1.1.0 (HUPO-PSI, 2009), its terms named by the PSI-MS controlled vocabulary.
void MzmlReader::startMzml(std::string_view name, const char** attributes) {
  Scan* scan = scan_.get();
  if (name == "spectrum") {
    // The new scan must be in place before countAttribute() is called, since fault() writes to the
    // open scan.
    scan_ = std::make_unique<Scan>();
    scan = scan_.get();
    // Counts the spectrum tags met, skipped spectra included; it stands in for a missing index.
    ++ordinal_;
    scan->scan.line = line();
    scan->scan.id = Attribute(attributes, "id");
    scan->index = ReadInteger(Attribute(attributes, "index"));
    // Applies to the arrays that give no arrayLength of their own.
    scan->defaultLength = countAttribute(attributes, "defaultArrayLength");
    return;
  }
  if (name == "referenceableParamGroup") {
    inGroup_ = true;
    groupId_ = Attribute(attributes, "id");
    return;
  }
  if (name == "cvParam") {
    const std::string_view accession = Attribute(attributes, "accession");
    const std::string_view paramName = Attribute(attributes, "name");
    const std::string_view value = Attribute(attributes, "value");
    const std::string_view unitAccession = Attribute(attributes, "unitAccession");
    const std::string_view unitName = Attribute(attributes, "unitName");
    if (inGroup_) {
      // Once the limit is reached, new groups are dropped while known ones may still grow. A
      // spectrum that refers to a dropped group gets a fault rather than silently missing values.
      if (groups_.size() >= kMaxParamGroups && !groups_.count(groupId_)) return;
      std::vector<Param>& group = groups_[groupId_];
      // The strings are copied because expat's attribute text is valid just during the callback.
      if (group.size() < kMaxGroupParams)
        group.push_back({std::string(accession), std::string(paramName), std::string(value),
                         std::string(unitAccession), std::string(unitName)});
      return;
    }
    if (scan) param(accession, paramName, value, unitAccession, unitName);
    return;
  }
  if (name == "referenceableParamGroupRef") {
    if (!scan) return;
    const std::string_view ref = Attribute(attributes, "ref");
    const auto found = groups_.find(ref);
    if (found == groups_.end()) {
      fault("referenceableParamGroupRef " + QuotedField(ref) + " names no referenceableParamGroup");
      return;
    }
    // The stored parameters are applied as if they stood here, so their meaning follows the
    // element that holds the reference.
    for (const Param& p : found->second)
      param(p.accession, p.name, p.value, p.unitAccession, p.unitName);
    return;
  }
  if (!scan) return;
  if (name == "scan") {
    // A spectrum may combine several scans. The first one sets the flag, and a second one clears
    // it, so its start time is not used.
    scan->inScan = ++scan->scanElements == 1;
  } else if (name == "precursor") {
    scan->inPrecursor = ++scan->precursors == 1;
  } else if (name == "product") {
    scan->inProduct = true;
  } else if (name == "isolationWindow") {
    // A product has an isolation window too; its target must not pass for the precursor's.
    scan->inIsolation = scan->inPrecursor && !scan->inProduct;
  } else if (name == "selectedIon") {
    // The count goes up just inside the first precursor, so ions of later precursors are neither
    // used nor counted.
    scan->inSelectedIon = scan->inPrecursor && ++scan->selectedIons == 1;
  } else if (name == "binaryDataArray") {
    scan->array.emplace();
    scan->array->length = countAttribute(attributes, "arrayLength");
  } else if (name == "binary") {
    if (scan->array) scan->array->inBinary = true;
  }
}

void MzmlReader::endMzml(std::string_view name) {
  if (name == "referenceableParamGroup") {
    inGroup_ = false;
    return;
  }
  if (name == "spectrumList" || name == "run") {
    // The spectra are read; chromatograms and the index are not needed.
    endReading();
    return;
  }
  Scan* scan = scan_.get();
  if (!scan) return;
  if (name == "spectrum") {
    // The order matters: finishScan() works on scan_ and moves its contents into the queue before
    // the object is dropped.
    finishScan();
    scan_.reset();
  } else if (name == "scan") {
    scan->inScan = false;
  } else if (name == "precursor") {
    scan->inPrecursor = false;
  } else if (name == "product") {
    scan->inProduct = false;
  } else if (name == "isolationWindow") {
    scan->inIsolation = false;
  } else if (name == "selectedIon") {
    scan->inSelectedIon = false;
  } else if (name == "binary") {
    if (scan->array) scan->array->inBinary = false;
  } else if (name == "binaryDataArray") {
    finishArray();
  }
}

// A cvParam where it stands in the spectrum (PSI-MS accession numbers).
void MzmlReader::param(std::string_view accession, std::string_view name, std::string_view value,
                       std::string_view unitAccession, std::string_view unitName) {
  // The same accession means different things in different places, so the innermost element is
  // tested first: array, then precursor, then product, then the spectrum and its scan. Each of the
  // first three returns, so nothing inside them changes the spectrum's own values.
  Scan& scan = *scan_;
  if (scan.array) {
    // MS:1000576 has an empty branch below for a reason: its name, "no compression", contains the
    // word that the last branch looks for, and it would be refused as unknown.
    ArrayEncoding& e = scan.array->encoding;
    using Numpress = ArrayEncoding::Numpress;
    if (accession == "MS:1000514") {
      scan.array->kind = 1;
    } else if (accession == "MS:1000515") {
      scan.array->kind = 2;
    } else if (accession == "MS:1000521") {
      e.type = ArrayEncoding::Type::Float32;
    } else if (accession == "MS:1000523") {
      e.type = ArrayEncoding::Type::Float64;
    } else if (accession == "MS:1000519") {
      e.type = ArrayEncoding::Type::Int32;
    } else if (accession == "MS:1000522") {
      e.type = ArrayEncoding::Type::Int64;
    } else if (accession == "MS:1000576") {
    } else if (accession == "MS:1000574") {
      e.zlib = true;
    } else if (accession == "MS:1002312" || accession == "MS:1002746") {
      e.numpress = Numpress::Linear;
      // Keeps a zlib flag set by a separate MS:1000574, whichever of the two parameters comes
      // first.
      e.zlib = e.zlib || accession == "MS:1002746";
    } else if (accession == "MS:1002313" || accession == "MS:1002747") {
      e.numpress = Numpress::Pic;
      e.zlib = e.zlib || accession == "MS:1002747";
    } else if (accession == "MS:1002314" || accession == "MS:1002748") {
      e.numpress = Numpress::Slof;
      e.zlib = e.zlib || accession == "MS:1002748";
    } else if (name.find("compression") != std::string_view::npos) {
      // Another child of MS:1000572 "binary data compression type" (truncation, ...).
      e.unknown = std::string(name);
    }
    return;
  }
  if (scan.inPrecursor) {
    if (scan.inSelectedIon && accession == "MS:1000744") {
      scan.selectedMz = ReadDouble(value);
      if (!scan.selectedMz) fault("selected ion m/z " + QuotedField(value) + " is not a number");
    } else if (scan.inSelectedIon && accession == "MS:1000041") {
      const std::optional<long long> charge = ReadInteger(value);
      // The upper bound also makes the cast to int below exact.
      if (!charge || *charge < 0 || *charge > 1000)
        fault("charge state " + QuotedField(value) + " is not a charge");
      else
        scan.scan.precursorCharge = static_cast<int>(*charge);
    } else if (scan.inIsolation && accession == "MS:1000827") {
      scan.isolationTarget = ReadDouble(value);
      if (!scan.isolationTarget)
        fault("isolation window target m/z " + QuotedField(value) + " is not a number");
    }
    return;
  }
  // Parameters of a product describe neither the spectrum nor its precursor.
  if (scan.inProduct) return;
  if (accession == "MS:1000511") {
    const std::optional<long long> level = ReadInteger(value);
    if (!level || *level < 1 || *level > 100)
      fault("ms level " + QuotedField(value) + " is not an MS level");
    else
      scan.scan.msLevel = static_cast<int>(*level);
  } else if (accession == "MS:1000579") {
    // Only fills a gap: a level already given stays, and an "ms level" that comes later still
    // replaces this 1.
    if (scan.scan.msLevel == 0) scan.scan.msLevel = 1;
  } else if (accession == "MS:1000580") {
    // Says that the level is above 1 but not which one, so it is just noted; finishScan() assumes
    // 2 if no level turns up.
    scan.msnSpectrum = true;
  } else if (accession == "MS:1000130") {
    scan.scan.polarity = 1;
  } else if (accession == "MS:1000129") {
    scan.scan.polarity = -1;
  } else if (accession == "MS:1000128") {
    scan.profile = true;
  } else if (accession == "MS:1000127") {
    scan.profile = false;
  } else if (accession == "MS:1000016" && (scan.inScan || scan.scanElements == 0)) {
    const std::optional<double> time = ReadDouble(value);
    if (!time) {
      fault("scan start time " + QuotedField(value) + " is not a number");
      return;
    }
    // UO:0000031 minute, UO:0000010 second, UO:0000028 millisecond (Units of Measurement
    // ontology); no unit: seconds.
    double seconds = *time;
    // 2.5 minutes become 150 seconds, and 1500 milliseconds become 1.5.
    if (unitAccession == "UO:0000031" || unitName == "minute")
      seconds *= 60;
    else if (unitAccession == "UO:0000028" || unitName == "millisecond")
      seconds /= 1000;
    // The first time wins over later ones.
    if (!scan.scan.retentionTime) scan.scan.retentionTime = seconds;
  }
}

// Decodes the array that just ended and stores it in the scan. It is taken out of the scan first,
// so that parameters that follow are read as the spectrum's again.
void MzmlReader::finishArray() {
  Scan& scan = *scan_;
  Array array = std::move(*scan.array);
  scan.array.reset();
  // Other arrays are not needed, and a scan with a fault will be skipped, so the decoding is
  // saved.
  if (array.kind == 0 || !scan.fault.empty()) return;
  const char* what = array.kind == 1 ? "m/z array: " : "intensity array: ";
  if (array.textTooLong) return fault(std::string(what) + "its text is longer than 64 MB");
  DecodedArray decoded = DecodeBinaryArray(array.text, array.encoding, kMaxPointsPerScan);
  if (!decoded.error.empty()) return fault(what + decoded.error);
  // The array's own length goes before the spectrum's default. countAttribute() has refused
  // negative values, so the cast below keeps the number.
  const std::optional<long long> stated = array.length ? array.length : scan.defaultLength;
  if (stated && static_cast<std::size_t>(*stated) != decoded.values.size()) {
    return fault(what + std::to_string(decoded.values.size()) + " values where " +
                 (array.length ? "arrayLength" : "defaultArrayLength") + " says " +
                 std::to_string(*stated));
  }
  if (array.kind == 1) {
    scan.mz = std::move(decoded.values);
    scan.haveMz = true;
  } else {
    scan.intensity = std::move(decoded.values);
    scan.haveIntensity = true;
  }
}

// Checks the collected scan, fills in what can be derived and queues it. Each failed check leaves
// through skip(), which writes one message, counts the scan and queues nothing.
void MzmlReader::finishScan() {
  Scan& scan = *scan_;
  scan.finished = true;
  RunScan& out = scan.scan;
  const auto skip = [&](const std::string& what) {
    const std::string place = out.id.empty()
                                  ? fileName_ + ": line " + std::to_string(out.line) + ": scan: "
                                  : fileName_ + ": scan " + QuotedField(out.id) + ": ";
    note(place + what);
    ++skipped_;
  };
  if (!scan.fault.empty()) return skip(scan.fault);
  // One array without the other is a fault just when it holds values; a spectrum without peaks
  // passes as an empty scan.
  if (scan.haveMz != scan.haveIntensity && (scan.mz.size() + scan.intensity.size()) > 0)
    return skip(scan.haveMz ? "no intensity array" : "no m/z array");
  if (scan.mz.size() != scan.intensity.size()) {
    return skip("the m/z array holds " + std::to_string(scan.mz.size()) +
                " values, the intensity array " + std::to_string(scan.intensity.size()));
  }
  if (out.msLevel == 0 && scan.msnSpectrum) out.msLevel = 2;
  if (out.msLevel >= 2) {
    // The selected ion's m/z is preferred; the centre of the isolation window stands in when there
    // is none.
    out.precursorMz = scan.selectedMz ? scan.selectedMz : scan.isolationTarget;
    if (!out.precursorMz)
      return skip("no precursor m/z (neither a selected ion m/z nor an isolation window target)");
    if (!(*out.precursorMz > 0)) return skip("the precursor m/z is not above 0");
  }
  // Must come before the scan number is derived. With index 7 and no id, the id becomes "index=7",
  // which holds no "scan=", so the number is 7 + 1 = 8. Without an index the third spectrum counts
  // as index 2.
  if (out.id.empty())
    out.id = "index=" + std::to_string(scan.index.value_or(static_cast<long long>(ordinal_ - 1)));
  if (const std::optional<long long> number = ScanNumberOf(out.id))
    out.scanNumber = *number;
  else if (kind_ == Kind::Mzml)
    out.scanNumber = scan.index.value_or(static_cast<long long>(ordinal_ - 1)) + 1;
  out.peaks.resize(scan.mz.size());
  bool sorted = true;
  for (std::size_t i = 0; i < scan.mz.size(); ++i) {
    const double mz = scan.mz[i], intensity = scan.intensity[i];
    if (!std::isfinite(mz) || !(mz > 0))
      return skip("peak " + std::to_string(i + 1) + ": m/z " + std::to_string(mz) +
                  " is not above 0");
    if (!std::isfinite(intensity) || intensity < 0) {
      return skip("peak " + std::to_string(i + 1) + ": intensity " + std::to_string(intensity) +
                  " is not 0 or more");
    }
    out.peaks[i] = {mz, intensity};
    // Noted along the way, so that arrays already in order, equal neighbours included, are not
    // sorted.
    if (i > 0 && mz < scan.mz[i - 1]) sorted = false;
  }
  scan.mz = {};
  scan.intensity = {};
  if (!sorted) {
    // A stable sort keeps peaks of equal m/z in the order of the file.
    std::stable_sort(out.peaks.begin(), out.peaks.end(),
                     [](const IsotopePeak& a, const IsotopePeak& b) { return a.mz < b.mz; });
  }
  // The file's profile label is not enough: peaks that already look centroided are left as they
  // are.
  if (scan.profile && !LooksCentroided(out.peaks))
    out.peaks = CentroidProfile(std::move(out.peaks));
  ready_.push_back(std::move(out));
}

// mzXML (Pedrioli et al., Nat. Biotechnol. 2004, 22:1459; mzXML 3.2 schema).
void MzmlReader::startMzxml(std::string_view name, const char** attributes) {
  if (name == "scan") {
    // mzXML 2 nests MS/MS scans in their survey scan, after its peaks: the survey is done.
    if (scan_ && !scan_->finished) finishScan();
    // The survey scan is queued by now, so replacing it loses nothing. Its own end tag later finds
    // no open scan and is ignored.
    scan_ = std::make_unique<Scan>();
    Scan& scan = *scan_;
    ++ordinal_;
    RunScan& out = scan.scan;
    out.line = line();
    const std::string_view num = Attribute(attributes, "num");
    // Written in the form of an mzML id, so that ScanNumberOf() in finishScan() can read it too.
    out.id = "scan=" + std::string(num);
    if (const std::optional<long long> n = ReadInteger(num))
      out.scanNumber = *n;
    else
      fault("num " + QuotedField(num) + " is not a scan number");
    if (const std::string_view level = Attribute(attributes, "msLevel"); !level.empty()) {
      const std::optional<long long> n = ReadInteger(level);
      if (!n || *n < 1 || *n > 100)
        fault("msLevel " + QuotedField(level) + " is not an MS level");
      else
        out.msLevel = static_cast<int>(*n);
    }
    const std::string_view polarity = Attribute(attributes, "polarity");
    out.polarity = polarity == "+" ? 1 : polarity == "-" ? -1 : 0;
    if (const std::string_view rt = Attribute(attributes, "retentionTime"); !rt.empty()) {
      out.retentionTime = ReadDuration(rt);
      if (!out.retentionTime) fault("retentionTime " + QuotedField(rt) + " is not a duration");
    }
    // Only an explicit "0" means profile data; a missing attribute counts as centroided.
    scan.profile = Attribute(attributes, "centroided") == "0";
    scan.peaksCount = countAttribute(attributes, "peaksCount");
    return;
  }
  Scan* scan = scan_.get();
  if (!scan || scan->finished) return;
  if (name == "precursorMz") {
    scan->inPrecursorMz = ++scan->precursors == 1;
    // precursorMz and peaks share this text buffer, so each starts with it empty.
    scan->text.clear();
    if (scan->inPrecursorMz) {
      if (const std::string_view z = Attribute(attributes, "precursorCharge"); !z.empty()) {
        const std::optional<long long> charge = ReadInteger(z);
        if (!charge || *charge < 0 || *charge > 1000)
          fault("precursorCharge " + QuotedField(z) + " is not a charge");
        else
          scan->scan.precursorCharge = static_cast<int>(*charge);
      }
    }
  } else if (name == "peaks") {
    scan->inPeaks = true;
    scan->text.clear();
    ArrayEncoding& e = scan->peaksEncoding;
    const std::string_view precision = Attribute(attributes, "precision");
    // A missing precision is read as 32 bits.
    if (precision == "32" || precision.empty())
      e.type = ArrayEncoding::Type::Float32;
    else if (precision == "64")
      e.type = ArrayEncoding::Type::Float64;
    else
      fault("peaks precision " + QuotedField(precision) + " is neither 32 nor 64");
    const std::string_view order = Attribute(attributes, "byteOrder");
    // A missing byteOrder is read as network order, which is big-endian.
    e.bigEndian = order.empty() || order == "network";
    if (order == "little") e.bigEndian = false;
    const std::string_view compression = Attribute(attributes, "compressionType");
    if (compression == "zlib")
      e.zlib = true;
    else if (!compression.empty() && compression != "none")
      e.unknown = std::string(compression);
    std::string_view content = Attribute(attributes, "contentType");
    // pairOrder is the fallback name for the same statement; when both are missing, m/z-intensity
    // pairs are assumed.
    if (content.empty()) content = Attribute(attributes, "pairOrder");
    if (!content.empty() && content != "m/z-int")
      fault("peaks contentType " + QuotedField(content) + " is not m/z-int");
  }
}

void MzmlReader::endMzxml(std::string_view name) {
  if (name == "msRun") {
    if (scan_ && !scan_->finished) finishScan();
    endReading();
    return;
  }
  Scan* scan = scan_.get();
  // Reached when a nested scan has ended and the rest of its survey scan follows.
  if (!scan || scan->finished) {
    if (name == "scan") scan_.reset();
    return;
  }
  if (name == "scan") {
    finishScan();
    scan_.reset();
  } else if (name == "precursorMz" && scan->inPrecursorMz) {
    scan->inPrecursorMz = false;
    // The number is read at the end tag, when all pieces of its text have arrived.
    scan->selectedMz = ReadDouble(scan->text);
    if (!scan->selectedMz)
      fault("precursorMz " + QuotedField(TrimBlanks(scan->text)) + " is not a number");
    scan->text.clear();
  } else if (name == "peaks" && scan->inPeaks) {
    scan->inPeaks = false;
    if (scan->peaksSeen) {
      scan->text.clear();
      return;  // mzXML 3 may give further peaks elements; the first is the spectrum
    }
    // Set before the checks, so that a further peaks element cannot stand in for a first one that
    // failed.
    scan->peaksSeen = true;
    if (scan->textTooLong) return fault("peaks: the text is longer than 64 MB");
    if (!scan->fault.empty()) return;
    // The limit is doubled because each point takes two values.
    DecodedArray decoded =
        DecodeBinaryArray(scan->text, scan->peaksEncoding, kMaxPointsPerScan * 2);
    scan->text.clear();
    if (!decoded.error.empty()) return fault("peaks: " + decoded.error);
    if (decoded.values.size() % 2 != 0)
      return fault("peaks: " + std::to_string(decoded.values.size()) +
                   " values, not m/z-intensity pairs");
    const std::size_t pairs = decoded.values.size() / 2;
    if (scan->peaksCount && static_cast<std::size_t>(*scan->peaksCount) != pairs) {
      return fault("peaks: " + std::to_string(pairs) + " pairs where peaksCount says " +
                   std::to_string(*scan->peaksCount));
    }
    scan->mz.resize(pairs);
    scan->intensity.resize(pairs);
    // The values alternate: 100.5, 20, 200.5, 30 become m/z 100.5 and 200.5 with intensities 20
    // and 30.
    for (std::size_t i = 0; i < pairs; ++i) {
      scan->mz[i] = decoded.values[2 * i];
      scan->intensity[i] = decoded.values[2 * i + 1];
    }
    scan->haveMz = scan->haveIntensity = true;
  }
}

}  // namespace formivex
