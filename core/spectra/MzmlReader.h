#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spectra/BinaryArray.h"
#include "spectra/RunScan.h"
#include "spectra/SpectrumInput.h"

namespace formivex {

/// The scans of an LC-MS run in mzML (PSI mzML 1.1, plain or indexed) or mzXML (3.x, 2.x with
/// nested scans), read as a stream with the expat SAX parser: memory holds the scan being read
/// and the text of one binary array, whatever the file's size.
///   - mzML: the spectra of the first spectrumList; ms level (MS:1000511, or MS1/MSn spectrum),
///     polarity (MS:1000130/MS:1000129), profile or centroid (MS:1000128/MS:1000127), scan start
///     time (MS:1000016, minutes or seconds by its unit), the first precursor's first selected
///     ion m/z (MS:1000744) and charge (MS:1000041), else its isolation window target m/z
///     (MS:1000827); cvParams given through referenceableParamGroupRef count where they stand;
///     the m/z (MS:1000514) and intensity (MS:1000515) arrays, 32/64-bit float or integer, no
///     compression, zlib or MS-Numpress linear, pic, slof (also followed by zlib); the index,
///     chromatograms and everything after the spectrumList are not read;
///   - mzXML: scan num, msLevel, polarity, retentionTime (xs:duration "PT12.3S" or seconds),
///     centroided, precursorMz (its text; precursorCharge), peaks (precision 32/64, network
///     byte order, zlib or none, m/z-int pairs);
///   - profile scans are centroided (ProfileCentroider.h) unless their points are spaced as
///     centroids are (LooksCentroided); peaks come in m/z order.
/// A scan that cannot be used (damaged base64 or zlib, a Numpress block the library refuses, an
/// unknown compression, arrays of different lengths, a value that is not finite, m/z not above
/// 0 or a negative intensity, more than kMaxPointsPerScan points, an MS/MS scan without
/// precursor m/z) is skipped with one message "FILE: scan \"ID\": what is wrong" (the id quoted
/// up to 80 characters, control bytes escaped) and counted. Malformed XML gives "FILE: line N:
/// malformed XML (...)", skips the scan it cuts and reading goes on at the next scan's start
/// tag. A file whose root element is not mzML, indexedmzML or mzXML gives one message saying
/// so, first, and no scans. Never throws but std::bad_alloc.
class MzmlReader {
 public:
  /// Points (m/z-intensity pairs) of one scan at most: 2^22, 64 MB as doubles.
  static constexpr std::size_t kMaxPointsPerScan = std::size_t{1} << 22;
  /// Base64 text of one binary array at most: 64 MB (kMaxPointsPerScan 64-bit values fit).
  static constexpr std::size_t kMaxArrayTextBytes = std::size_t{64} << 20;
  /// Bytes the parser may take without one element or text between (a tag, a comment): 16 MB.
  static constexpr std::size_t kMaxTokenBytes = std::size_t{16} << 20;
  /// Named parameter groups (referenceableParamGroup) kept, and cvParams in each.
  static constexpr std::size_t kMaxParamGroups = 1024, kMaxGroupParams = 256;
  static constexpr std::size_t kMaxMessages = 1000;

  enum class Kind { Unknown, Mzml, MzXml };

  /// Reads from `input`, which must outlive the reader; `fileName` opens every message.
  MzmlReader(SpectrumInput& input, std::string fileName);
  ~MzmlReader();
  MzmlReader(const MzmlReader&) = delete;
  MzmlReader& operator=(const MzmlReader&) = delete;

  /// The next usable scan in file order, or nothing at the end.
  std::optional<RunScan> next();

  const std::vector<std::string>& messages() const { return messages_; }
  std::vector<std::string> takeMessages();
  /// Scans skipped because they could not be used.
  std::size_t skippedCount() const { return skipped_; }
  /// mzML or mzXML once the root element is read; Unknown before and for any other file.
  Kind kind() const { return kind_; }

 private:
  struct Param {
    std::string accession, name, value, unitAccession, unitName;
  };
  struct Array;
  struct Scan;

  static void OnStart(void* self, const char* name, const char** attributes);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);
  static void OnEntity(void* self, const char* name, int isParameter, const char* value,
                       int valueLength, const char* base, const char* systemId,
                       const char* publicId, const char* notation);

  template <typename Work>
  static void Handle(void* self, Work work);

  void start(std::string_view name, const char** attributes);
  void end(std::string_view name);
  void startMzml(std::string_view name, const char** attributes);
  void endMzml(std::string_view name);
  void startMzxml(std::string_view name, const char** attributes);
  void endMzxml(std::string_view name);
  void characters(std::string_view text);
  void param(std::string_view accession, std::string_view name, std::string_view value,
             std::string_view unitAccession, std::string_view unitName);
  void finishArray();
  void finishScan();
  void fault(std::string what);
  std::optional<long long> countAttribute(const char** attributes, std::string_view key);
  void note(std::string message);
  void stopParser();
  void endReading();  // the file is read no further
  void newParser(bool resumed);
  bool feed(const char* data, std::size_t size, bool last);
  void resynchronize(std::size_t from);
  std::size_t line() const;
  std::string where() const;

  SpectrumInput& input_;
  std::string fileName_;
  void* parser_ = nullptr;  // XML_Parser
  Kind kind_ = Kind::Unknown;
  bool rootSeen_ = false;
  bool done_ = false;
  bool stopped_ = false;        // the handlers asked the parser to stop
  bool searching_ = false;      // after malformed XML: looking for the next scan's start tag
  std::string carry_;           // while searching: the end of the last chunk, for a tag cut in two
  std::size_t searchLine_ = 0;  // while searching: the line the search has reached
  std::exception_ptr failure_;  // thrown inside a handler, rethrown outside the parser
  std::size_t lineOffset_ = 0;
  std::size_t eventByte_ = 0;  // parser byte index at the last element or text
  std::size_t fedBytes_ = 0;   // bytes fed to the current parser
  std::vector<char> chunk_;

  std::map<std::string, std::vector<Param>, std::less<>> groups_;
  std::string groupId_;  // inside referenceableParamGroup
  bool inGroup_ = false;
  std::unique_ptr<Scan> scan_;
  std::size_t ordinal_ = 0;
  std::deque<RunScan> ready_;
  std::vector<std::string> messages_;
  bool messagesCut_ = false;
  std::size_t skipped_ = 0;
};

}  // namespace formivex
