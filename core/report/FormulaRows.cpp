#include "report/FormulaRows.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace formivex {
namespace {

// Mass, deviation and RDB in their bytes, then the counts.
constexpr std::size_t kValueBytes = sizeof(double) + sizeof(double) + sizeof(float);
// Longest encoding: the values and 5 bytes a count.
constexpr std::size_t kLongestRow = kValueBytes + 5 * kSlotCount;

// Zigzag (0, -1, 1, -2, ... as 0, 1, 2, 3, ...), 7 bits a byte, low bits first.
char* PutCount(char* out, std::int32_t count) {
  std::uint32_t value =
      (static_cast<std::uint32_t>(count) << 1) ^ static_cast<std::uint32_t>(count >> 31);
  for (;; value >>= 7) {
    *out++ = static_cast<char>((value & 0x7f) | (value > 0x7f ? 0x80 : 0));
    if (value <= 0x7f) return out;
  }
}

std::int32_t GetCount(const char*& in) {
  std::uint32_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*in++);
    value |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) break;
  }
  return static_cast<std::int32_t>((value >> 1) ^ (~(value & 1) + 1));
}

FormulaRow Decode(std::string_view cell) {
  FormulaRow row;
  const char* in = cell.data();
  std::memcpy(&row.mass, in, sizeof row.mass);
  std::memcpy(&row.deviationMmu, in + sizeof(double), sizeof row.deviationMmu);
  std::memcpy(&row.rdb, in + 2 * sizeof(double), sizeof row.rdb);
  in += kValueBytes;
  for (std::int32_t& count : row.counts) count = GetCount(in);
  return row;
}

}  // namespace

void FormulaRows::Append(const FormulaRow& row) {
  char buffer[kLongestRow];
  std::memcpy(buffer, &row.mass, sizeof row.mass);
  std::memcpy(buffer + sizeof(double), &row.deviationMmu, sizeof row.deviationMmu);
  std::memcpy(buffer + 2 * sizeof(double), &row.rdb, sizeof row.rdb);
  char* out = buffer + kValueBytes;
  for (const std::int32_t count : row.counts) out = PutCount(out, count);
  const std::string_view cell(buffer, static_cast<std::size_t>(out - buffer));
  rows_.append(&cell, 1);
}

void FormulaRows::AppendNoMatches() {
  const std::string_view cell;
  rows_.append(&cell, 1);
}

std::optional<FormulaRow> FormulaRows::row(std::size_t row) const {
  const std::string_view cell = rows_.cell(row, 0);
  if (cell.empty()) return std::nullopt;
  return Decode(cell);
}

void FormulaRows::AppendCell(std::size_t row, int column, std::string& out) const {
  const std::optional<FormulaRow> values = this->row(row);
  if (!values) {
    if (column == kRowFormulaColumn) out += kNoMatchesText;
    return;
  }
  AppendRowCell(*values, column, format_, out);
}

double FormulaRows::shownValue(std::size_t row, int column) const {
  const std::optional<FormulaRow> values = this->row(row);
  return values ? ShownValue(*values, column) : 0.0;
}

}  // namespace formivex
