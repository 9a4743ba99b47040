#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace formivex {

/// Rows of text cells held packed: each row's cell count and cells, each with a length of one
/// byte or few in front, in blocks of 1 MiB, plus 8 bytes of index a row. A typical result row
/// (formula, RDB, mass, deviation) takes about 40 bytes instead of four strings (over 150).
/// Rows are only appended; a cell's text never moves once held, so views of it stay valid until
/// clear() or destruction. Appending may throw std::bad_alloc, and then holds what it held.
class PackedRows {
 public:
  PackedRows() = default;
  PackedRows(PackedRows&&) noexcept = default;
  PackedRows& operator=(PackedRows&&) noexcept = default;

  /// Appends a row of `count` cells; returns its index.
  std::size_t append(const std::string_view* cells, std::size_t count);
  template <typename Cells>
  std::size_t append(const Cells& cells) {
    std::vector<std::string_view> views(std::begin(cells), std::end(cells));
    return append(views.data(), views.size());
  }

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  /// Cells of row `row` (which must be below size()).
  std::size_t cellCount(std::size_t row) const;
  /// The text of a cell; empty for a column the row does not have. `row` must be below size().
  std::string_view cell(std::size_t row, std::size_t column) const;
  /// All cells of a row.
  std::vector<std::string_view> cells(std::size_t row) const;

  void clear();
  /// Bytes held: blocks and index.
  std::size_t bytes() const;

 private:
  const char* rowStart(std::size_t row) const;

  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::size_t> blockSizes_;
  std::size_t used_ = 0;               ///< bytes used in the last block
  std::vector<std::uint64_t> starts_;  ///< block index << 32 | offset
};

}  // namespace formivex
