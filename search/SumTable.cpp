#include "search/SumTable.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace formivex {

namespace {

// Counts c in [lo, hi] for which `sum + c * mass + rest` may be at most `cap` (a few more at the
// ends, never fewer); empty (from > to) when none can. Quotients are saturated, never converted
// unchecked.
std::pair<std::int64_t, std::int64_t> CountsUnder(std::int64_t lo, std::int64_t hi, double mass,
                                                  double room) {
  if (!(mass != 0.0)) return {lo, hi};
  const double q = room / mass;
  if (std::isnan(q)) return {lo, hi};
  constexpr double kFar = 0x1p62;
  if (mass > 0.0) {
    if (q >= kFar) return {lo, hi};
    if (q <= -kFar) return {lo, lo - 1};
    return {lo, std::min(hi, static_cast<std::int64_t>(std::floor(q)) + 2)};
  }
  if (q <= -kFar) return {lo, hi};
  if (q >= kFar) return {hi + 1, hi};
  return {std::max(lo, static_cast<std::int64_t>(std::ceil(q)) - 2), hi};
}

}  // namespace

SumTable::SumTable(const std::array<double, kSlotCount>& masses, const CountBox& box, int first,
                   double cap, std::size_t limit)
    : first_(first), masses_(masses) {
  std::size_t total = 1;
  double magnitude = cap < kNoCap ? std::abs(cap) : 0.0;
  double greatest = 0.0;  // greatest sum
  for (int i = kSlotCount - 1; i >= first; --i) {
    const auto k = static_cast<std::size_t>(i);
    lo_[k] = box.lo[k];
    length_[k] = static_cast<std::uint32_t>(box.length(i));
    stride_[k] = static_cast<std::uint32_t>(total);
    total *= static_cast<std::size_t>(length_[k]);
    const double a = static_cast<double>(box.lo[k]) * masses[k];
    const double z = static_cast<double>(box.hi[k]) * masses[k];
    minRest_[k] = minRest_[k + 1] + std::min(a, z);
    magnitude += std::max(std::abs(a), std::abs(z));
    greatest += std::max(a, z);
  }
  if (total == 0) return;
  PrepareDecode();
  // Room for the rounding of the sums and of the comparisons, far below any mass difference.
  cap_ = cap < kNoCap ? cap + magnitude * 0x1p-40 : kNoCap;

  // Two walks over the entries under the cap: the first counts them per coarse bucket of equal
  // sum width, the second puts each into its bucket's part of the table; then each bucket is
  // ordered on its own. The walks cost less than the memory a sort from a copy would touch.
  lowest_ = minRest_[static_cast<std::size_t>(first)];
  const double highest = std::min(cap_, greatest);
  scale_ = highest > lowest_ ? static_cast<double>(kCoarseBuckets) / (highest - lowest_) : 0.0;
  auto bucketOf = [this](double sum) { return BucketOf(sum); };
  std::vector<std::uint32_t> next(kCoarseBuckets + 1, 0);
  std::size_t n = 0;
  auto tally = [&n, &next, &bucketOf, limit](double sum, std::uint32_t) {
    if (++n > limit) return false;
    ++next[bucketOf(sum) + 1];
    return true;
  };
  if (!Walk(first, 0.0, 0, tally)) {
    complete_ = false;
    return;
  }
  for (std::size_t b = 0; b < kCoarseBuckets; ++b) next[b + 1] += next[b];
  size_ = n;
  sums_.reset(new double[size_]);
  ranks_.reset(new std::uint32_t[size_]);
  auto place = [this, &next, &bucketOf](double sum, std::uint32_t rank) {
    const std::uint32_t at = next[bucketOf(sum)]++;
    sums_[at] = sum;
    ranks_[at] = rank;
    return true;
  };
  Walk(first, 0.0, 0, place);
  // Bucket b now holds entries [next[b-1], next[b]).
  std::size_t begin = 0;
  for (std::size_t b = 0; b < kCoarseBuckets; ++b) {
    SortPart(begin, next[b]);
    begin = next[b];
  }
  next.pop_back();
  bucketEnd_ = std::move(next);
}

// The bucket of a sum; never falls as the sum rises, so an entry whose sum is below a key lies
// in the key's bucket or an earlier one.
std::size_t SumTable::BucketOf(double sum) const {
  const double b = (sum - lowest_) * scale_;
  if (!(b > 0.0)) return 0;
  return b >= static_cast<double>(kCoarseBuckets - 1) ? kCoarseBuckets - 1
                                                      : static_cast<std::size_t>(b);
}

// Orders entries [begin, end) by sum: a few by insertion, more by a bucket sort through a copy
// of just these entries, each small bucket then by insertion (a large one by std::sort).
void SumTable::SortPart(std::size_t begin, std::size_t end) {
  auto insertion = [this](std::size_t from, std::size_t to) {
    for (std::size_t i = from + 1; i < to; ++i) {
      const double sum = sums_[i];
      const std::uint32_t rank = ranks_[i];
      std::size_t j = i;
      for (; j > from && sums_[j - 1] > sum; --j) {
        sums_[j] = sums_[j - 1];
        ranks_[j] = ranks_[j - 1];
      }
      sums_[j] = sum;
      ranks_[j] = rank;
    }
  };
  constexpr std::size_t kFew = 24;
  const std::size_t n = end - begin;
  if (n <= kFew) return insertion(begin, end);
  double lowest = sums_[begin];
  double highest = lowest;
  for (std::size_t i = begin; i < end; ++i) {
    lowest = std::min(lowest, sums_[i]);
    highest = std::max(highest, sums_[i]);
  }
  if (!(highest > lowest)) return;  // all equal
  std::vector<std::pair<double, std::uint32_t>> copy(n);
  for (std::size_t i = 0; i < n; ++i) copy[i] = {sums_[begin + i], ranks_[begin + i]};
  const std::size_t buckets = n / 2;
  const double scale = static_cast<double>(buckets) / (highest - lowest);
  auto bucketOf = [lowest, scale, buckets](double sum) {
    const double b = (sum - lowest) * scale;  // rises with the sum, from 0
    return b >= static_cast<double>(buckets - 1) ? buckets - 1 : static_cast<std::size_t>(b);
  };
  std::vector<std::uint32_t> next(buckets + 1, 0);
  for (const auto& entry : copy) ++next[bucketOf(entry.first) + 1];
  for (std::size_t b = 0; b < buckets; ++b) next[b + 1] += next[b];
  for (const auto& entry : copy) {
    const std::size_t at = begin + next[bucketOf(entry.first)]++;
    sums_[at] = entry.first;
    ranks_[at] = entry.second;
  }
  std::size_t from = begin;
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::size_t to = begin + next[b];
    if (to - from <= kFew) {
      insertion(from, to);
    } else {
      copy.resize(to - from);
      for (std::size_t i = from; i < to; ++i) copy[i - from] = {sums_[i], ranks_[i]};
      std::sort(copy.begin(), copy.end());
      for (std::size_t i = from; i < to; ++i) std::tie(sums_[i], ranks_[i]) = copy[i - from];
    }
    from = to;
  }
}

void SumTable::PrepareDecode() {
  // The split whose larger part is smallest.
  std::uint64_t best = ~std::uint64_t{0};
  std::uint64_t total = 1;
  for (int i = first_; i < kSlotCount; ++i) total *= length_[static_cast<std::size_t>(i)];
  std::uint64_t low = 1;
  for (int middle = kSlotCount; middle >= first_; --middle) {
    if (middle < kSlotCount) low *= length_[static_cast<std::size_t>(middle)];
    const std::uint64_t larger = std::max(low, total / low);
    if (larger < best) {
      best = larger;
      middle_ = middle;
      lowSize_ = static_cast<std::uint32_t>(low);
    }
  }
  if (best > (std::uint64_t{1} << 16)) {
    middle_ = kSlotCount;
    lowSize_ = 1;
    return;
  }
  auto list = [this](int from, int to, std::uint64_t size, std::vector<std::int32_t>& out) {
    const auto width = static_cast<std::size_t>(to - from);
    out.assign(static_cast<std::size_t>(size) * width, 0);
    for (std::uint64_t r = 0; r < size; ++r) {
      std::uint64_t rest = r;
      for (int i = to - 1; i >= from; --i) {
        const auto k = static_cast<std::size_t>(i);
        out[static_cast<std::size_t>(r) * width + static_cast<std::size_t>(i - from)] =
            static_cast<std::int32_t>(lo_[k] + static_cast<std::int64_t>(rest % length_[k]));
        rest /= length_[k];
      }
    }
  };
  lookup_ = true;
  list(first_, middle_, total / lowSize_, highCounts_);
  list(middle_, kSlotCount, lowSize_, lowCounts_);
}

void SumTable::KeepLast(std::int64_t lastLo, std::int64_t lastHi) {
  constexpr auto kLast = static_cast<std::size_t>(kSlotCount - 1);
  const std::uint32_t length = length_[kLast];
  std::size_t kept = 0;
  std::size_t i = 0;
  for (std::uint32_t& end : bucketEnd_) {
    for (; i < end; ++i) {
      const std::int64_t last = lo_[kLast] + ranks_[i] % length;
      if (last >= lastLo && last <= lastHi) {
        sums_[kept] = sums_[i];
        ranks_[kept] = ranks_[i];
        ++kept;
      }
    }
    end = static_cast<std::uint32_t>(kept);
  }
  size_ = kept;
}

// Calls take(sum, rank) for every combination of slots `slot`..13 under the cap, in
// enumeration order; `sum` and `rank` are those of the slots before. False once `take` is.
template <typename Take>
bool SumTable::Walk(int slot, double sum, std::uint32_t rank, Take& take) const {
  const auto k = static_cast<std::size_t>(slot);
  const double m = masses_[k];
  const double rest = minRest_[k + 1];
  const auto [from, to] = CountsUnder(lo_[k], lo_[k] + length_[k] - 1, m, cap_ - sum - rest);
  for (std::int64_t c = from; c <= to; ++c) {
    const double next = c != 0 ? sum + static_cast<double>(c) * m : sum;
    if (next + rest > cap_) continue;
    const auto at = rank + static_cast<std::uint32_t>(c - lo_[k]) * stride_[k];
    if (!(slot == kSlotCount - 1 ? take(next, at) : Walk(slot + 1, next, at, take))) return false;
  }
  return true;
}

std::size_t SumTable::LowerBound(double key) const {
  if (bucketEnd_.empty()) return 0;
  const std::size_t b = BucketOf(key);
  const double* sums = sums_.get();
  const double* from = sums + (b == 0 ? 0 : bucketEnd_[b - 1]);
  return static_cast<std::size_t>(std::lower_bound(from, sums + bucketEnd_[b], key) - sums_.get());
}

std::size_t SumTable::UpperBound(double key) const {
  if (bucketEnd_.empty()) return 0;
  const std::size_t b = BucketOf(key);
  const double* sums = sums_.get();
  const double* from = sums + (b == 0 ? 0 : bucketEnd_[b - 1]);
  return static_cast<std::size_t>(std::upper_bound(from, sums + bucketEnd_[b], key) - sums_.get());
}

void SumTable::Decode(std::uint32_t rank, std::array<std::int32_t, kSlotCount>& counts) const {
  if (lookup_) {
    const auto highWidth = static_cast<std::size_t>(middle_ - first_);
    const auto lowWidth = static_cast<std::size_t>(kSlotCount - middle_);
    const std::int32_t* high = highCounts_.data() + (rank / lowSize_) * highWidth;
    const std::int32_t* low = lowCounts_.data() + (rank % lowSize_) * lowWidth;
    std::copy(high, high + highWidth, counts.begin() + first_);
    std::copy(low, low + lowWidth, counts.begin() + middle_);
    return;
  }
  for (int i = kSlotCount - 1; i >= first_; --i) {
    const auto k = static_cast<std::size_t>(i);
    if (length_[k] == 1) {
      counts[k] = static_cast<std::int32_t>(lo_[k]);
      continue;
    }
    counts[k] = static_cast<std::int32_t>(lo_[k] + rank % length_[k]);
    rank /= length_[k];
  }
}

}  // namespace formivex
