#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "isotopes/IsotopePattern.h"

namespace formivex {

/// Peaks read from one spectrum or peak list at most (16 MB of peaks): every reader of spectra
/// and peak lists refuses one with more, naming its line, so that no input grows memory beyond
/// it. Real spectra hold up to some 10^5 peaks, centroided ones far fewer.
inline constexpr std::size_t kMaxSpectrumPeaks = 1000000;

/// Measured peaks read from a text, or why the text is not a peak list.
struct MeasuredPeaks {
  std::vector<IsotopePeak> peaks;  ///< in the order of the text
  std::string error;               ///< "line N: ..." when the text is refused (peaks empty)
};

/// Reads a measured isotope cluster as copied from a spectrum viewer or saved as text, CSV or
/// TSV: one peak a line, m/z then intensity, separated by blanks, tabs or a comma (or by
/// semicolons alone, in a line that has one).
///   - "#" starts a comment to the end of the line; empty lines are skipped; CR LF line ends and
///     a UTF-8 byte order mark are accepted;
///   - the first line that is not empty may be a header ("mz,intensity", "m/z  Intensity"):
///     a line whose first field is not a number is skipped there;
///   - a header that names the m/z and the intensity column (text/PeakColumnNames.h) picks
///     them out of any number of columns ("#Point,X(Thomsons),Y(Counts)", "m/z Intensity
///     Relative"); it may be a comment, and title lines may come before it. A first field
///     ending in a colon labels the header and is no column (MassBank's "PK$PEAK: m/z int.
///     rel.int."). Every peak line then holds exactly as many fields as the header's columns;
///   - numbers use the decimal point ("195.0877", "1.2e6"): a decimal comma gives an error
///     that says so, never a misread number;
///   - m/z must be finite and > 0, intensity finite and >= 0, at least one intensity > 0;
///   - at most kMaxSpectrumPeaks peaks: a longer list is refused at the line past it.
/// Any other line, or a text without peaks, is refused with the first fault and its line.
/// Never throws; any input is safe.
/// @code
///   MeasuredPeaks read = ParseMeasuredPeaks("m/z\tintensity\n195.0877\t100\n196.0911\t9.8\n");
///   // read.peaks.size() == 2
/// @endcode
MeasuredPeaks ParseMeasuredPeaks(std::string_view text);

/// The lowest m/z of the peaks (the monoisotopic peak of a cluster), or 0 when there are none.
double MonoisotopicMz(const std::vector<IsotopePeak>& peaks);

}  // namespace formivex
