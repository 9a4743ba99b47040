#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/CountBox.h"

namespace formivex {

/// The partial mass sums of the trailing slots first..13 for every combination of their counts
/// in a box, sorted by sum. Each entry keeps its rank in enumeration order (slot `first` most
/// significant), from which its counts are recovered. The sums are approximate (summed from 0 in
/// slot order); callers decide exact questions themselves.
class SumTable {
 public:
  /// The box must hold at most 2^32 combinations in slots first..13 (the caller's memory bound).
  SumTable(const std::array<double, kSlotCount>& masses, const CountBox& box, int first);

  int first() const { return first_; }
  std::size_t size() const { return entries_.size(); }
  double sum(std::size_t i) const { return entries_[i].sum; }
  std::uint32_t rank(std::size_t i) const { return entries_[i].rank; }

  /// Index of the first entry whose sum is >= key (LowerBound) or > key (UpperBound).
  std::size_t LowerBound(double key) const;
  std::size_t UpperBound(double key) const;

  /// Writes the counts of slots first..13 of the combination with the given rank.
  void Decode(std::uint32_t rank, std::array<std::int32_t, kSlotCount>& counts) const;

 private:
  struct Entry {
    double sum;
    std::uint32_t rank;
  };
  void Fill(const std::array<double, kSlotCount>& masses, const CountBox& box, int slot,
            double sum, std::uint32_t& rank);

  int first_;
  std::array<std::int64_t, kSlotCount> lo_{};
  std::array<std::int64_t, kSlotCount> length_{};
  std::vector<Entry> entries_;
};

}  // namespace formivex
