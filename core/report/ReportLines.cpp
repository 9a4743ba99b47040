#include "report/ReportLines.h"

#include <algorithm>
#include <cstdio>

namespace formivex {
namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// Appends `text` so that it ends at `end` when there is room; otherwise right after the line.
void AppendEndingAt(std::string& line, std::string_view text, std::size_t end) {
  if (line.size() + text.size() < end) line.append(end - line.size() - text.size(), ' ');
  line += text;
}

}  // namespace

std::vector<std::string> BuildReportLines(const SlotTable& slots, const ReportInputs& inputs) {
  std::size_t width = 0;
  for (const auto& row : inputs.rows) width = std::max(width, row[0].size());
  std::vector<std::string> lines = ReportHeadLines(slots, inputs, width);
  lines.reserve(lines.size() + inputs.rows.size());
  for (const auto& row : inputs.rows) lines.push_back(ReportRowLine(row, width));
  return lines;
}

std::vector<std::string> ReportHeadLines(const SlotTable& slots, const ReportInputs& inputs,
                                         std::size_t formulaWidth) {
  std::vector<std::string> lines;
  lines.reserve(7);
  lines.emplace_back();

  std::string ranges = "Possible Composition   ";
  for (int i = 0; i < inputs.slotCount && i < kSlotCount; ++i) {
    const ElementSlot& slot = slots[static_cast<std::size_t>(i)];
    if (slot.maxCount > 0)
      ranges += Format("%s:%d-%d ", slot.symbol.c_str(), slot.minCount, slot.maxCount);
  }
  lines.push_back(std::move(ranges));
  lines.push_back(Format("Tolerance (mmu)        %.1f", inputs.toleranceMmu));
  lines.push_back(Format("Measured Mass          %.5f", inputs.measuredMass));
  lines.push_back(Format("Charge                 %+.1f", inputs.charge));
  lines.emplace_back();

  std::string titles = "Formula:";
  if (titles.size() < formulaWidth + 2) titles.append(formulaWidth + 2 - titles.size(), ' ');
  titles += "    RDB:   Measured Mass:   Tolerance:";
  lines.push_back(std::move(titles));
  return lines;
}

std::string ReportRowLine(const std::array<std::string_view, 4>& row, std::size_t formulaWidth) {
  std::string line(row[0]);
  AppendEndingAt(line, row[1], formulaWidth + 13);
  AppendEndingAt(line, row[2], formulaWidth + 28);
  AppendEndingAt(line, row[3], formulaWidth + 42);
  return line;
}

std::string ReportRowLine(const std::array<std::string, 4>& row, std::size_t formulaWidth) {
  return ReportRowLine(std::array<std::string_view, 4>{row[0], row[1], row[2], row[3]},
                       formulaWidth);
}

std::vector<std::string> ReportSummaryLines(const std::vector<std::string>& reportLines) {
  if (reportLines.size() < 5) return {};
  return {reportLines.begin() + 1, reportLines.begin() + 5};
}

std::string ReportText(const std::vector<std::string>& reportLines) {
  std::string text;
  for (const auto& line : reportLines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace formivex
