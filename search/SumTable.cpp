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
                   double cap, std::size_t limit, std::size_t expected)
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

  // One walk gathers the entries under the cap, in enumeration order, into the table's own
  // arrays; they are then ordered in place (SortBySum), so no memory beyond the table's is used.
  const std::size_t room = std::min(expected, limit);
  sums_.reserve(room);
  ranks_.reserve(room);
  auto take = [this, limit](double sum, std::uint32_t rank) {
    if (sums_.size() >= limit) return false;
    sums_.push_back(sum);
    ranks_.push_back(rank);
    return true;
  };
  if (!Walk(first, 0.0, 0, take)) {
    complete_ = false;
    sums_ = {};
    ranks_ = {};
    return;
  }
  size_ = sums_.size();
  SortBySum(minRest_[static_cast<std::size_t>(first)], std::min(cap_, greatest));
}

// An in-place bucket sort of the parallel arrays (American flag sort): entries are counted per
// bucket of equal sum width between `lowest` and `highest`, moved into their buckets by cycles of
// swaps, then each bucket is sorted on its own. Sums outside the two bounds go to the end buckets.
void SumTable::SortBySum(double lowest, double highest) {
  if (size_ < 2) return;
  const std::size_t buckets = std::max<std::size_t>(size_ / 2, 1);
  const double scale = highest > lowest ? static_cast<double>(buckets) / (highest - lowest) : 0.0;
  auto bucketOf = [lowest, scale, buckets](double sum) {
    const double b = (sum - lowest) * scale;  // rises with the sum
    if (!(b > 0.0)) return std::size_t{0};
    return b >= static_cast<double>(buckets - 1) ? buckets - 1 : static_cast<std::size_t>(b);
  };
  std::vector<std::uint32_t> end(buckets, 0);
  for (std::size_t i = 0; i < size_; ++i) ++end[bucketOf(sums_[i])];
  std::uint32_t total = 0;
  for (std::uint32_t& e : end) e = total += e;
  // next[b]: the first place of bucket b not yet holding one of its own entries.
  std::vector<std::uint32_t> next(buckets);
  next[0] = 0;
  for (std::size_t b = 1; b < buckets; ++b) next[b] = end[b - 1];
  for (std::size_t b = 0; b < buckets; ++b) {
    while (next[b] < end[b]) {
      const std::uint32_t i = next[b];
      std::size_t home = bucketOf(sums_[i]);
      while (home != b) {
        // Swap the entry at i into its bucket; the entry taken out is placed next.
        const std::uint32_t j = next[home]++;
        std::swap(sums_[i], sums_[j]);
        std::swap(ranks_[i], ranks_[j]);
        home = bucketOf(sums_[i]);
      }
      ++next[b];
    }
  }
  std::vector<std::pair<double, std::uint32_t>> large;
  std::size_t begin = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::size_t stop = end[b];
    if (stop - begin > 16) {
      large.resize(stop - begin);
      for (std::size_t i = begin; i < stop; ++i) large[i - begin] = {sums_[i], ranks_[i]};
      std::sort(large.begin(), large.end());
      for (std::size_t i = begin; i < stop; ++i) std::tie(sums_[i], ranks_[i]) = large[i - begin];
    } else {
      for (std::size_t i = begin + 1; i < stop; ++i) {
        const double sum = sums_[i];
        const std::uint32_t rank = ranks_[i];
        std::size_t j = i;
        for (; j > begin && sums_[j - 1] > sum; --j) {
          sums_[j] = sums_[j - 1];
          ranks_[j] = ranks_[j - 1];
        }
        sums_[j] = sum;
        ranks_[j] = rank;
      }
    }
    begin = stop;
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
  for (std::size_t i = 0; i < size_; ++i) {
    const std::int64_t last = lo_[kLast] + ranks_[i] % length;
    if (last >= lastLo && last <= lastHi) {
      sums_[kept] = sums_[i];
      ranks_[kept] = ranks_[i];
      ++kept;
    }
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
  return static_cast<std::size_t>(std::lower_bound(sums_.data(), sums_.data() + size_, key) -
                                  sums_.data());
}

std::size_t SumTable::UpperBound(double key) const {
  return static_cast<std::size_t>(std::upper_bound(sums_.data(), sums_.data() + size_, key) -
                                  sums_.data());
}

// The first entry for which `before(sum)` is false (it holds for a leading run of entries),
// found by steps that double away from `hint`, then by bisection.
template <typename Before>
std::size_t SumTable::SearchFrom(std::size_t hint, Before before) const {
  const double* sums = sums_.data();
  hint = std::min(hint, size_);
  std::size_t from = 0;  // the answer lies in [from, to]
  std::size_t to = size_;
  if (hint < size_ && before(sums[hint])) {
    from = hint + 1;
    for (std::size_t step = 1; hint + step < size_; step *= 2) {
      if (!before(sums[hint + step])) {
        to = hint + step;
        break;
      }
      from = hint + step + 1;
    }
  } else {
    to = hint;
    for (std::size_t step = 1; step <= hint; step *= 2) {
      if (before(sums[hint - step])) {
        from = hint - step + 1;
        break;
      }
      to = hint - step;
    }
  }
  return static_cast<std::size_t>(
      std::partition_point(sums + from, sums + to, [&before](double sum) { return before(sum); }) -
      sums);
}

std::size_t SumTable::LowerBoundFrom(double key, std::size_t hint) const {
  return SearchFrom(hint, [key](double sum) { return sum < key; });
}

std::size_t SumTable::UpperBoundFrom(double key, std::size_t hint) const {
  return SearchFrom(hint, [key](double sum) { return !(sum > key); });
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
