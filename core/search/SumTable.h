#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace formivex {

/// The partial mass sums of the trailing elements first..n-1 of a box (element i takes every
/// count from lo[i] to hi[i]) for the combinations whose sum is at most a cap, sorted by sum.
/// Each entry keeps its counts as a code: each count less its minimum in a field of bits, element
/// `first` in the highest, so that codes follow the box's enumeration order. The sums are
/// approximate (summed from 0 in element order); callers decide exact questions themselves. Once
/// built, only KeepLast changes it: any number of threads may read one table.
/// @code
///   SumTable table(masses, lo, hi, 2, 700.0);  // elements 2..n-1, sums up to 700 u
///   for (std::size_t i = table.LowerBound(600.0); i < table.UpperBound(601.0); ++i)
///     table.Decode(table.code(i), counts);        // counts[2..n-1]
/// @endcode
class SumTable {
 public:
  /// The most elements a box may hold.
  static constexpr int kMostElements = 24;
  static constexpr double kNoCap = 0x1p1023;

  /// Every combination whose sum is at most `cap` is kept, and no combination whose sum is more
  /// than `cap` beyond the rounding of a sum of n products; subtrees surely above it are never
  /// visited. masses, lo and hi have one entry per element, n <= kMostElements, lo[i] <= hi[i];
  /// first <= n (n: one entry of sum 0). Elements first..n-1 must hold fewer than 2^32
  /// combinations (their codes then fit 64 bits). A table that would hold more than `limit` entries
  /// is left empty and not complete().
  SumTable(std::span<const double> masses, std::span<const std::int64_t> lo,
           std::span<const std::int64_t> hi, int first, double cap = kNoCap,
           std::size_t limit = ~std::size_t{0});

  bool complete() const { return complete_; }

  /// Keeps only the entries whose last element's count lies in [lastLo, lastHi], still sorted;
  /// codes and Decode stay as they were. The table must hold the last element (first < n).
  void KeepLast(std::int64_t lastLo, std::int64_t lastHi);

  int first() const { return first_; }
  std::size_t size() const { return size_; }
  double sum(std::size_t i) const { return entries_[i].sum; }
  std::uint64_t code(std::size_t i) const { return entries_[i].code; }

  /// Index of the first entry whose sum is >= key (LowerBound) or > key (UpperBound): a
  /// bisection within the one bucket of equal sum width that can hold it (a few entries).
  std::size_t LowerBound(double key) const;
  std::size_t UpperBound(double key) const;

  /// Asks the processor early for the bucket of `key`, or for the entries LowerBound(key) reads
  /// first, ahead of a look-up; never changes a result.
  void PrefetchBucket(double key) const;
  void PrefetchEntries(double key) const;

  /// The count of element k (first <= k < n) in the combination with the given code.
  std::int32_t CountOf(std::uint64_t code, int k) const {
    const auto i = static_cast<std::size_t>(k);
    return static_cast<std::int32_t>(lo_[i] +
                                     static_cast<std::int64_t>((code >> shift_[i]) & mask_[i]));
  }

  /// Writes the counts of elements first..n-1 of the combination with the given code into
  /// counts[first..n-1]; counts holds at least n entries.
  void Decode(std::uint64_t code, std::span<std::int32_t> counts) const {
    for (int k = first_; k < end_; ++k) counts[static_cast<std::size_t>(k)] = CountOf(code, k);
  }

 private:
  /// A partial sum and its counts, side by side, so that a look-up touches one place in memory.
  struct Entry {
    double sum;
    std::uint64_t code;
  };

  template <typename Take>
  bool Walk(int element, double sum, std::uint64_t code, Take& take) const;
  void SortPart(std::size_t begin, std::size_t end);
  void IndexBuckets();
  std::size_t BucketOf(double sum) const;

  int first_;
  int end_;  ///< number of elements, n
  std::array<double, kMostElements> masses_{};
  std::array<double, kMostElements + 1> minRest_{};  ///< least sum of elements k..n-1
  double cap_ = kNoCap;                              ///< with room for rounding
  std::array<std::int64_t, kMostElements> lo_{};
  std::array<std::int64_t, kMostElements> hi_{};
  std::array<unsigned, kMostElements> shift_{};  ///< first bit of element k's field of a code
  std::array<std::uint64_t, kMostElements> mask_{};
  // Buckets of equal sum width from lowest_: bucket b holds entries [end[b-1], end[b]). Built
  // with kCoarseBuckets; a large table, once sorted, is indexed again with about
  // kEntriesPerBucket entries a bucket.
  static constexpr std::size_t kCoarseBuckets = 4096;
  static constexpr std::size_t kEntriesPerBucket = 8;
  std::size_t buckets_ = kCoarseBuckets;
  double lowest_ = 0.0;
  double scale_ = 0.0;  ///< buckets per u
  std::vector<std::uint32_t> bucketEnd_;
  std::unique_ptr<Entry[]> entries_;  ///< rising sums
  std::size_t size_ = 0;
  bool complete_ = true;
};

// The bucket of a sum; never falls as the sum rises, so an entry whose sum is below a key lies
// in the key's bucket or an earlier one.
inline std::size_t SumTable::BucketOf(double sum) const {
  const double b = (sum - lowest_) * scale_;
  if (!(b > 0.0)) return 0;
  return b >= static_cast<double>(buckets_ - 1) ? buckets_ - 1 : static_cast<std::size_t>(b);
}

inline std::size_t SumTable::LowerBound(double key) const {
  if (bucketEnd_.empty()) return 0;
  const std::size_t b = BucketOf(key);
  const Entry* entries = entries_.get();
  const Entry* from = entries + (b == 0 ? 0 : bucketEnd_[b - 1]);
  return static_cast<std::size_t>(
      std::lower_bound(from, entries + bucketEnd_[b], key,
                       [](const Entry& entry, double k) { return entry.sum < k; }) -
      entries);
}

inline std::size_t SumTable::UpperBound(double key) const {
  if (bucketEnd_.empty()) return 0;
  const std::size_t b = BucketOf(key);
  const Entry* entries = entries_.get();
  const Entry* from = entries + (b == 0 ? 0 : bucketEnd_[b - 1]);
  return static_cast<std::size_t>(
      std::upper_bound(from, entries + bucketEnd_[b], key,
                       [](double k, const Entry& entry) { return k < entry.sum; }) -
      entries);
}

inline void SumTable::PrefetchBucket(double key) const {
#if defined(__GNUC__)
  if (!bucketEnd_.empty()) __builtin_prefetch(&bucketEnd_[BucketOf(key)]);
#endif
}

inline void SumTable::PrefetchEntries(double key) const {
#if defined(__GNUC__)
  if (bucketEnd_.empty()) return;
  const std::size_t b = BucketOf(key);
  __builtin_prefetch(&entries_[b == 0 ? 0 : bucketEnd_[b - 1]]);
#endif
}

}  // namespace formivex
