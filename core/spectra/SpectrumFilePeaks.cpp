#include "spectra/SpectrumFilePeaks.h"

#include <optional>
#include <sstream>
#include <utility>

#include "isotopes/MeasuredPeaks.h"
#include "spectra/SpectrumFileReader.h"

namespace formivex {
namespace {

// The first line that is not blank or a # comment, after a UTF-8 byte order mark.
std::string_view FirstLine(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const std::size_t first = line.find_first_not_of(" \t\r\f\v");
    if (first != std::string_view::npos && line[first] != '#') return line;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace

SpectrumFilePeaks ReadSpectrumFilePeaks(std::string_view text, const std::string& name,
                                        PeakRole role) {
  SpectrumFilePeaks result;
  if (FormatOfFirstLine(FirstLine(text)) == SpectrumFormat::Detect) return result;
  result.spectrumFile = true;
  std::istringstream in{std::string(text)};
  // An MS1 record states no precursor, and an MS1 block may stand alone: the query's m/z comes
  // from the command line.
  SpectrumFileReader reader(
      in, name,
      {.knownFormulaField = {}, .allowMissingPrecursor = true, .keepLoneMs1 = true, .run = {}});
  std::optional<SpectrumRecord> record = reader.next();
  result.spectra = record ? 1 : 0;
  while (reader.next()) ++result.spectra;
  if (result.spectra > 1) {
    result.error = name + ": " + std::to_string(result.spectra) + " spectra, where one is read";
    return result;
  }
  if (!record) {
    result.error = reader.messages().empty() ? name + ": no spectrum" : reader.messages().front();
    return result;
  }
  const bool fragments = role == PeakRole::Fragments;
  const bool wantedEmpty = fragments ? record->msms.empty() : record->ms1.empty();
  const bool otherEmpty = fragments ? record->ms1.empty() : record->msms.empty();
  if (wantedEmpty && !otherEmpty) {
    result.error = name + (fragments ? ": an MS1 spectrum, no MS/MS peaks"
                                     : ": MS/MS peaks only, no MS1 spectrum or isotope cluster");
    return result;
  }
  result.peaks = fragments ? std::move(record->msms) : record->ms1.take();
  return result;
}

SpectrumFilePeaks ReadGivenPeaks(std::string_view text, const std::string& name, PeakRole role) {
  SpectrumFilePeaks exported = ReadSpectrumFilePeaks(text, name, role);
  if (exported.spectrumFile && exported.error.empty()) return exported;
  MeasuredPeaks listed = ParseMeasuredPeaks(text);
  if (exported.spectrumFile && listed.peaks.empty()) return exported;
  SpectrumFilePeaks result;
  result.peaks = std::move(listed.peaks);
  // A list of no peak line at all is an empty list of fragments: one peak added reads as one.
  const bool emptyFragments = role == PeakRole::Fragments && !listed.error.empty() &&
                              ParseMeasuredPeaks(std::string(text) + "\n1 1\n").peaks.size() == 1;
  if (!listed.error.empty() && !emptyFragments) result.error = name + ": " + listed.error;
  return result;
}

}  // namespace formivex
