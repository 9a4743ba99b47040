#include "search/SumTable.h"

#include <algorithm>

namespace formivex {

SumTable::SumTable(const std::array<double, kSlotCount>& masses, const CountBox& box, int first)
    : first_(first) {
  std::size_t total = 1;
  for (int i = first; i < kSlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    lo_[k] = box.lo[k];
    length_[k] = box.length(i);
    total *= static_cast<std::size_t>(length_[k]);
  }
  entries_.reserve(total);
  std::uint32_t rank = 0;
  if (total > 0) Fill(masses, box, first, 0.0, rank);
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.sum < b.sum; });
}

void SumTable::Fill(const std::array<double, kSlotCount>& masses, const CountBox& box, int slot,
                    double sum, std::uint32_t& rank) {
  if (slot == kSlotCount) {
    entries_.push_back({sum, rank++});
    return;
  }
  const auto k = static_cast<std::size_t>(slot);
  for (std::int64_t c = box.lo[k]; c <= box.hi[k]; ++c) {
    Fill(masses, box, slot + 1, c != 0 ? sum + static_cast<double>(c) * masses[k] : sum, rank);
  }
}

std::size_t SumTable::LowerBound(double key) const {
  return static_cast<std::size_t>(
      std::partition_point(entries_.begin(), entries_.end(),
                           [key](const Entry& e) { return e.sum < key; }) -
      entries_.begin());
}

std::size_t SumTable::UpperBound(double key) const {
  return static_cast<std::size_t>(
      std::partition_point(entries_.begin(), entries_.end(),
                           [key](const Entry& e) { return e.sum <= key; }) -
      entries_.begin());
}

void SumTable::Decode(std::uint32_t rank, std::array<std::int32_t, kSlotCount>& counts) const {
  std::uint64_t rest = rank;
  for (int i = kSlotCount - 1; i >= first_; --i) {
    const auto k = static_cast<std::size_t>(i);
    const auto length = static_cast<std::uint64_t>(length_[k]);
    counts[k] = static_cast<std::int32_t>(lo_[k] + static_cast<std::int64_t>(rest % length));
    rest /= length;
  }
}

}  // namespace formivex
