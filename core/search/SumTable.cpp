#include "search/SumTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

SumTable::SumTable(std::span<const double> masses, std::span<const std::int64_t> lo,
                   std::span<const std::int64_t> hi, int first, double cap, std::size_t limit)
    : first_(first), end_(static_cast<int>(masses.size())) {
  double magnitude = cap < kNoCap ? std::abs(cap) : 0.0;
  double greatest = 0.0;  // greatest sum
  unsigned bits = 0;
  for (int i = end_ - 1; i >= first; --i) {
    const auto k = static_cast<std::size_t>(i);
    if (hi[k] < lo[k]) return;  // no combination
    masses_[k] = masses[k];
    lo_[k] = lo[k];
    hi_[k] = hi[k];
    // Fewer than 2^32 combinations need at most 32 + 24 bits.
    const auto span = static_cast<std::uint64_t>(hi[k] - lo[k]);
    const auto width = static_cast<unsigned>(std::bit_width(span));
    shift_[k] = bits;
    mask_[k] = width == 0 ? 0 : (~std::uint64_t{0} >> (64 - width));
    bits += width;
    const double a = static_cast<double>(lo[k]) * masses[k];
    const double z = static_cast<double>(hi[k]) * masses[k];
    minRest_[k] = minRest_[k + 1] + std::min(a, z);
    magnitude += std::max(std::abs(a), std::abs(z));
    greatest += std::max(a, z);
  }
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
  auto tally = [&n, &next, &bucketOf, limit](double sum, std::uint64_t) {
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
  entries_.reset(new Entry[size_]);
  auto place = [this, &next, &bucketOf](double sum, std::uint64_t code) {
    entries_[next[bucketOf(sum)]++] = {sum, code};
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
  // A large table gets finer buckets, so that a look-up bisects only a few entries.
  if (size_ > kCoarseBuckets * kEntriesPerBucket) IndexBuckets();
}

// Buckets of about kEntriesPerBucket entries over the sums held.
void SumTable::IndexBuckets() {
  buckets_ = size_ / kEntriesPerBucket;
  lowest_ = entries_[0].sum;
  const double highest = entries_[size_ - 1].sum;
  scale_ = highest > lowest_ ? static_cast<double>(buckets_) / (highest - lowest_) : 0.0;
  bucketEnd_.assign(buckets_, 0);
  for (std::size_t i = 0; i < size_; ++i) ++bucketEnd_[BucketOf(entries_[i].sum)];
  for (std::size_t b = 1; b < buckets_; ++b) bucketEnd_[b] += bucketEnd_[b - 1];
}

// Orders entries [begin, end) by sum, then code: a few by insertion, more by a bucket sort
// through a copy of just these entries, each small bucket then by insertion (a large one by
// std::sort).
void SumTable::SortPart(std::size_t begin, std::size_t end) {
  auto before = [](const Entry& a, const Entry& b) {
    return a.sum < b.sum || (a.sum == b.sum && a.code < b.code);
  };
  auto insertion = [this, &before](std::size_t from, std::size_t to) {
    for (std::size_t i = from + 1; i < to; ++i) {
      const Entry entry = entries_[i];
      std::size_t j = i;
      for (; j > from && before(entry, entries_[j - 1]); --j) entries_[j] = entries_[j - 1];
      entries_[j] = entry;
    }
  };
  constexpr std::size_t kFew = 24;
  const std::size_t n = end - begin;
  if (n <= kFew) return insertion(begin, end);
  double lowest = entries_[begin].sum;
  double highest = lowest;
  for (std::size_t i = begin; i < end; ++i) {
    lowest = std::min(lowest, entries_[i].sum);
    highest = std::max(highest, entries_[i].sum);
  }
  if (!(highest > lowest)) return;  // all sums equal, placed in code order
  std::vector<Entry> copy(entries_.get() + begin, entries_.get() + end);
  const std::size_t buckets = n / 2;
  const double scale = static_cast<double>(buckets) / (highest - lowest);
  auto bucketOf = [lowest, scale, buckets](double sum) {
    const double b = (sum - lowest) * scale;  // rises with the sum, from 0
    return b >= static_cast<double>(buckets - 1) ? buckets - 1 : static_cast<std::size_t>(b);
  };
  std::vector<std::uint32_t> next(buckets + 1, 0);
  for (const Entry& entry : copy) ++next[bucketOf(entry.sum) + 1];
  for (std::size_t b = 0; b < buckets; ++b) next[b + 1] += next[b];
  for (const Entry& entry : copy) entries_[begin + next[bucketOf(entry.sum)]++] = entry;
  std::size_t from = begin;
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::size_t to = begin + next[b];
    if (to - from <= kFew) {
      insertion(from, to);
    } else {
      std::sort(entries_.get() + from, entries_.get() + to, before);
    }
    from = to;
  }
}

void SumTable::KeepLast(std::int64_t lastLo, std::int64_t lastHi) {
  const int last = end_ - 1;
  std::size_t kept = 0;
  std::size_t i = 0;
  for (std::uint32_t& end : bucketEnd_) {
    for (; i < end; ++i) {
      const std::int64_t count = CountOf(entries_[i].code, last);
      if (count >= lastLo && count <= lastHi) entries_[kept++] = entries_[i];
    }
    end = static_cast<std::uint32_t>(kept);
  }
  size_ = kept;
}

// Calls take(sum, code) for every combination of elements `element`..n-1 under the cap, in
// enumeration order; `sum` and `code` are those of the elements before. False once `take` is.
template <typename Take>
bool SumTable::Walk(int element, double sum, std::uint64_t code, Take& take) const {
  if (element == end_) return sum > cap_ || take(sum, code);
  const auto k = static_cast<std::size_t>(element);
  const double m = masses_[k];
  const double rest = minRest_[k + 1];
  const auto [from, to] = CountsUnder(lo_[k], hi_[k], m, cap_ - sum - rest);
  for (std::int64_t c = from; c <= to; ++c) {
    const double next = c != 0 ? sum + static_cast<double>(c) * m : sum;
    if (next + rest > cap_) continue;
    const std::uint64_t at = code | static_cast<std::uint64_t>(c - lo_[k]) << shift_[k];
    if (!(element == end_ - 1 ? take(next, at) : Walk(element + 1, next, at, take))) return false;
  }
  return true;
}

}  // namespace formivex
