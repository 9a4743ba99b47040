#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/CountBox.h"

namespace formivex {

/// The partial mass sums of the trailing slots first..13 for the combinations of their counts
/// in a box whose sum is at most a cap, sorted by sum. Each entry keeps its rank in the box's
/// enumeration order (slot `first` most significant), from which its counts are recovered. The
/// sums are approximate (summed from 0 in slot order); callers decide exact questions themselves.
class SumTable {
 public:
  /// Every combination whose sum is at most `cap` is kept, and no combination whose sum is more
  /// than `cap` beyond the rounding of a sum of 14 products; subtrees surely above it are never
  /// visited. The box must hold fewer than 2^32 combinations in slots first..13 (32-bit ranks).
  /// A table that would hold more than `limit` entries is left empty and not complete().
  SumTable(const std::array<double, kSlotCount>& masses, const CountBox& box, int first,
           double cap = kNoCap, std::size_t limit = ~std::size_t{0});

  static constexpr double kNoCap = 0x1p1023;

  bool complete() const { return complete_; }

  /// Keeps only the entries whose slot-13 count lies in [lastLo, lastHi], still sorted; ranks
  /// and Decode stay as they were. The table must hold slot 13 (first <= 13).
  void KeepLast(std::int64_t lastLo, std::int64_t lastHi);

  int first() const { return first_; }
  std::size_t size() const { return size_; }
  double sum(std::size_t i) const { return sums_[i]; }
  std::uint32_t rank(std::size_t i) const { return ranks_[i]; }

  /// Index of the first entry whose sum is >= key (LowerBound) or > key (UpperBound): a
  /// bisection within the one bucket of equal sum width that can hold it.
  std::size_t LowerBound(double key) const;
  std::size_t UpperBound(double key) const;

  /// Writes the counts of slots first..13 of the combination with the given rank.
  void Decode(std::uint32_t rank, std::array<std::int32_t, kSlotCount>& counts) const;

 private:
  template <typename Take>
  bool Walk(int slot, double sum, std::uint32_t rank, Take& take) const;
  void PrepareDecode();
  void SortPart(std::size_t begin, std::size_t end);
  std::size_t BucketOf(double sum) const;

  int first_;
  std::array<double, kSlotCount> masses_{};
  std::array<double, kSlotCount + 1> minRest_{};    ///< least sum of slots k..13
  double cap_ = kNoCap;                             ///< with room for rounding
  std::array<std::uint32_t, kSlotCount> stride_{};  ///< rank step of one count of slot k
  std::array<std::int64_t, kSlotCount> lo_{};
  std::array<std::uint32_t, kSlotCount> length_{};
  // Buckets of equal sum width from lowest_: bucket b holds entries [end[b-1], end[b]).
  static constexpr std::size_t kCoarseBuckets = 4096;
  double lowest_ = 0.0;
  double scale_ = 0.0;  ///< buckets per u
  std::vector<std::uint32_t> bucketEnd_;
  std::unique_ptr<double[]> sums_;  ///< rising
  std::unique_ptr<std::uint32_t[]> ranks_;
  std::size_t size_ = 0;
  bool complete_ = true;
  // Decoding by lookup: rank = high * lowSize_ + low, the counts of slots first..middle_-1 listed
  // per high part, those of middle_..13 per low part. Empty when the parts would be too large.
  bool lookup_ = false;
  int middle_ = kSlotCount;
  std::uint32_t lowSize_ = 1;
  std::vector<std::int32_t> highCounts_;
  std::vector<std::int32_t> lowCounts_;
};

}  // namespace formivex
