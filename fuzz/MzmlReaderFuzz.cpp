// libFuzzer target: the LC-MS run reader (mzML, mzXML, gzip), through SpectrumFileReader as
// find --input reads runs. The first byte picks what the rest is: the whole file (damaged XML,
// mzXML, gzip), or the bytes of one binary array put in a small mzML run as base64 or as its
// text, with the encoding the byte names (zlib, Numpress linear, pic, slof, 32/64-bit).
// Promises checked: the reader ends; every record has a label and a precursor above 0, finite
// peaks with m/z above 0 and intensity at least 0; the messages stay capped.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "spectra/Base64.h"
#include "spectra/SpectrumFileReader.h"

namespace {

void CheckPeaks(const std::vector<formivex::IsotopePeak>& peaks) {
  for (const auto& peak : peaks) {
    if (!std::isfinite(peak.mz) || !(peak.mz > 0)) std::abort();
    if (!std::isfinite(peak.intensity) || peak.intensity < 0) std::abort();
  }
}

const char* const kEncodings[] = {
    R"(<cvParam accession="MS:1000523"/><cvParam accession="MS:1000574"/>)",
    R"(<cvParam accession="MS:1000521"/>)",
    R"(<cvParam accession="MS:1002312"/>)",
    R"(<cvParam accession="MS:1002313"/>)",
    R"(<cvParam accession="MS:1002314"/>)",
    R"(<cvParam accession="MS:1002746"/>)",
    R"(<cvParam accession="MS:1000519"/>)",
    R"(<cvParam accession="MS:1000523"/>)",
};

// A run of a survey and an MS/MS scan whose m/z array is `array` (base64 text), its intensity
// array the same text read with another encoding.
std::string RunAround(const std::string& array, unsigned pick) {
  const std::string mzEncoding = kEncodings[pick % 8];
  const std::string intensityEncoding = kEncodings[(pick / 8) % 8];
  std::string run = "<?xml version=\"1.0\"?>\n<mzML><run><spectrumList>\n";
  for (int level = 1; level <= 2; ++level) {
    run += "<spectrum index=\"0\" id=\"scan=" + std::to_string(level) + "\">";
    run += "<cvParam accession=\"MS:1000511\" value=\"" + std::to_string(level) + "\"/>";
    run += (pick & 0x40) ? "<cvParam accession=\"MS:1000128\"/>" : "";
    run += "<scanList><scan><cvParam accession=\"MS:1000016\" value=\"1\"/></scan></scanList>";
    if (level == 2)
      run +=
          "<precursorList><precursor><selectedIonList><selectedIon><cvParam "
          "accession=\"MS:1000744\" value=\"300\"/></selectedIon></selectedIonList>"
          "</precursor></precursorList>";
    run += "<binaryDataArrayList><binaryDataArray>" + mzEncoding +
           "<cvParam accession=\"MS:1000514\"/><binary>" + array +
           "</binary></binaryDataArray><binaryDataArray>" + intensityEncoding +
           "<cvParam accession=\"MS:1000515\"/><binary>" + array +
           "</binary></binaryDataArray></binaryDataArrayList></spectrum>\n";
  }
  return run + "</spectrumList></run></mzML>\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned pick = data[0];
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string text;
  if ((pick & 0x80) == 0) {
    text = rest;
  } else if (pick & 0x20) {
    text = RunAround(rest, pick);
  } else {
    text = RunAround(formivex::EncodeBase64(data + 1, size - 1), pick);
  }
  std::istringstream in(text);
  formivex::SpectrumReadOptions options;
  options.run.rtWindowS = (pick & 0x10) ? 0.0 : 20.0;
  formivex::SpectrumFileReader reader(in, "fuzz", options);
  std::size_t records = 0;
  while (std::optional<formivex::SpectrumRecord> record = reader.next()) {
    if (++records > text.size()) std::abort();
    if (record->label.empty()) std::abort();
    if (!record->precursorMz || !std::isfinite(*record->precursorMz) || !(*record->precursorMz > 0))
      std::abort();
    CheckPeaks(record->msms);
    CheckPeaks(record->ms1);
  }
  if (reader.messages().size() > formivex::SpectrumFileReader::kMaxMessages + 1) std::abort();
  return 0;
}
