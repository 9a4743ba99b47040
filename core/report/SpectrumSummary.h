#pragma once

#include <optional>
#include <string>
#include <vector>

namespace formivex {

/// One spectrum of a run in one row: its best candidate and how well it fits. Plain values,
/// filled by scoring/RunSummary.h; the window's run overview and the command line share them.
struct SpectrumSummaryRow {
  std::string label;                         ///< the spectrum's label as the file gives it
  std::optional<double> precursorMz;         ///< measured m/z of the precursor ion
  std::optional<double> retentionTime;       ///< seconds, where the file states one
  std::string formula;                       ///< the best candidate's neutral formula; empty: none
  std::string ionType;                       ///< its ion type ("[M+H]+")
  std::optional<double> share;               ///< its share of the spectrum's candidates, 0 to 1
  std::optional<double> explainedIntensity;  ///< of the MS/MS intensity scored, 0 to 1
  std::optional<double> isotopeSimilarity;   ///< 0 to 100 % (scoring/IsotopeSimilarity.h)
  std::vector<std::string> flags;            ///< scoring/FitFlags.h's names, in their order
};

/// The texts a summary writes.
enum class SummaryFormat { Tsv, Csv };

/// The column titles, in order: "label", "precursor_mz", "rt", "formula", "ion_type", "share",
/// "explained_intensity", "isotope_similarity", "flags".
std::vector<std::string> SpectrumSummaryTitles();

/// The cells of a row, in the titles' order: m/z and rt as the shortest text that reads back
/// as the same number, share, explained intensity and isotope similarity as percentages
/// "%.1f", the flags joined by ";"; a missing value is an empty cell. "." as the decimal point
/// whatever the locale; never "-0.0".
std::vector<std::string> SpectrumSummaryCells(const SpectrumSummaryRow& row);

/// A header line and one line per row, in the given order, every line ending in a line feed.
/// csv quotes fields as needed; in tsv a tab or line break inside a field becomes a blank.
std::string SpectrumSummaryText(const std::vector<SpectrumSummaryRow>& rows, SummaryFormat format);

}  // namespace formivex
