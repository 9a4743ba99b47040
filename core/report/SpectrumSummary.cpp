/*
 * Builds a run summary as one delimited string. Rows first become plain text cells that know
 * nothing of the output format; separators and escaping are applied afterwards, as cells are
 * joined into lines. The header takes the same path as the rows.
 */
#include "report/SpectrumSummary.h"

#include <string_view>

#include "report/ListingText.h"
#include "text/NumberText.h"

namespace formivex {
namespace {

// `scale` counts only when `percent` is set: a share of 0.256 with scale 100 gives "25.6", while
// m/z and retention time ignore it.
std::string OptionalText(const std::optional<double>& value, double scale, bool percent) {
  if (!value) return {};
  return percent ? FixedText(*value * scale, 1, ZeroSign::Dropped) : ShortestText(*value);
}

void AppendField(std::string& out, SummaryFormat format, std::string_view text) {
  if (format == SummaryFormat::Csv) {
    out += CsvField(text);  // quoted only when it needs to be
    return;
  }
  // Tab-separated output has no quoting here, so a tab or line break left in would shift columns
  // or split the row.
  for (const char c : text) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

void AppendLine(std::string& out, const std::vector<std::string>& cells, SummaryFormat format) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += format == SummaryFormat::Csv ? ',' : '\t';
    AppendField(out, format, cells[i]);
  }
  out += '\n';
}

}  // namespace

std::vector<std::string> SpectrumSummaryTitles() {
  return {"label",
          "precursor_mz",
          "rt",
          "formula",
          "ion_type",
          "share",
          "explained_intensity",
          "isotope_similarity",
          "flags"};
}

// Cells match their titles by position alone, so a column added or moved here needs the same
// change in SpectrumSummaryTitles.
std::vector<std::string> SpectrumSummaryCells(const SpectrumSummaryRow& row) {
  std::string flags;
  for (const std::string& flag : row.flags) {
    if (!flags.empty()) flags += ';';
    flags += flag;
  }
  return {row.label,
          OptionalText(row.precursorMz, 1.0, false),
          OptionalText(row.retentionTime, 1.0, false),
          row.formula,
          row.ionType,
          OptionalText(row.share, 100.0, true),
          OptionalText(row.explainedIntensity, 100.0, true),
          OptionalText(row.isotopeSimilarity, 1.0, true),
          std::move(flags)};
}

std::string SpectrumSummaryText(const std::vector<SpectrumSummaryRow>& rows, SummaryFormat format) {
  std::string out;
  AppendLine(out, SpectrumSummaryTitles(), format);
  for (const SpectrumSummaryRow& row : rows) AppendLine(out, SpectrumSummaryCells(row), format);
  return out;
}

}  // namespace formivex
