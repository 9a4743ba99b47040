#include "report/PackedRows.h"

#include <cstring>

namespace formivex {
namespace {

constexpr std::size_t kLongestLength = 10;  // bytes of the longest 64-bit length prefix

// 7 bits a byte, low bits first; the high bit says another byte follows.
char* PutLength(char* out, std::uint64_t length) {
  for (;; length >>= 7) {
    *out++ = static_cast<char>((length & 0x7f) | (length > 0x7f ? 0x80 : 0));
    if (length <= 0x7f) return out;
  }
}

std::uint64_t GetLength(const char*& in) {
  std::uint64_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*in++);
    length |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return length;
  }
}

// Makes room for one more element, doubling the capacity when full.
template <typename Vector>
void Grow(Vector& vector) {
  if (vector.size() == vector.capacity())
    vector.reserve(vector.size() < 16 ? 16 : 2 * vector.size());
}

}  // namespace

std::size_t PackedRows::append(const std::string_view* cells, std::size_t count) {
  std::size_t size = kLongestLength;
  for (std::size_t i = 0; i < count; ++i) size += cells[i].size() + kLongestLength;
  // Room first, so that nothing is left half added when memory runs out.
  Grow(starts_);
  if (blocks_.empty() || used_ + size > blockSizes_.back()) {
    const std::size_t blockSize = size > kBlockSize ? size : kBlockSize;
    Grow(blocks_);
    Grow(blockSizes_);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    blockSizes_.push_back(blockSize);
    used_ = 0;
  }
  char* const start = blocks_.back().get() + used_;
  char* out = PutLength(start, count);
  for (std::size_t i = 0; i < count; ++i) {
    out = PutLength(out, cells[i].size());
    if (!cells[i].empty()) std::memcpy(out, cells[i].data(), cells[i].size());
    out += cells[i].size();
  }
  starts_.push_back(static_cast<std::uint64_t>(blocks_.size() - 1) << 32 | used_);
  used_ += static_cast<std::size_t>(out - start);
  return starts_.size() - 1;
}

const char* PackedRows::rowStart(std::size_t row) const {
  const std::uint64_t start = starts_[row];
  return blocks_[static_cast<std::size_t>(start >> 32)].get() + (start & 0xffffffffu);
}

std::size_t PackedRows::cellCount(std::size_t row) const {
  const char* in = rowStart(row);
  return static_cast<std::size_t>(GetLength(in));
}

std::string_view PackedRows::cell(std::size_t row, std::size_t column) const {
  const char* in = rowStart(row);
  const auto count = static_cast<std::size_t>(GetLength(in));
  if (column >= count) return {};
  for (std::size_t i = 0;; ++i) {
    const auto length = static_cast<std::size_t>(GetLength(in));
    if (i == column) return {in, length};
    in += length;
  }
}

std::vector<std::string_view> PackedRows::cells(std::size_t row) const {
  const char* in = rowStart(row);
  std::vector<std::string_view> cells(static_cast<std::size_t>(GetLength(in)));
  for (std::string_view& cell : cells) {
    const auto length = static_cast<std::size_t>(GetLength(in));
    cell = std::string_view(in, length);
    in += length;
  }
  return cells;
}

void PackedRows::clear() {
  blocks_.clear();
  blockSizes_.clear();
  starts_.clear();
  starts_.shrink_to_fit();
  used_ = 0;
}

std::size_t PackedRows::bytes() const {
  std::size_t total = starts_.capacity() * sizeof(std::uint64_t);
  for (const std::size_t size : blockSizes_) total += size;
  return total;
}

}  // namespace formivex
