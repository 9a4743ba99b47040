#include "search/SumTable.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace formivex {

SumTable::SumTable(const std::array<double, kSlotCount>& masses, const CountBox& box, int first)
    : first_(first) {
  std::size_t total = 1;
  double lowest = 0.0;
  double highest = 0.0;
  for (int i = first; i < kSlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    lo_[k] = box.lo[k];
    length_[k] = static_cast<std::uint32_t>(box.length(i));
    total *= static_cast<std::size_t>(length_[k]);
    const double a = static_cast<double>(box.lo[k]) * masses[k];
    const double z = static_cast<double>(box.hi[k]) * masses[k];
    lowest += std::min(a, z);
    highest += std::max(a, z);
  }
  if (total == 0) return;

  // Bucket sort without a second copy: the sums are computed twice, once to size the buckets
  // (of equal width between the least and greatest possible sum), once to place each entry in
  // its bucket; then each small bucket is sorted on its own.
  const std::size_t buckets = std::max<std::size_t>(1, total / 4);
  const double scale = highest > lowest ? static_cast<double>(buckets) / (highest - lowest) : 0.0;
  auto bucketOf = [&](double sum) {
    const double b = (sum - lowest) * scale;  // rises with the sum
    if (!(b > 0.0)) return std::size_t{0};
    return b >= static_cast<double>(buckets - 1) ? buckets - 1 : static_cast<std::size_t>(b);
  };
  std::vector<std::uint32_t> start(buckets + 1, 0);
  std::uint32_t rank = 0;
  auto count = [&](double sum, std::uint32_t) { ++start[bucketOf(sum) + 1]; };
  Walk(masses, box, first, 0.0, rank, count);
  for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];

  sums_.reset(new double[total]);
  ranks_.reset(new std::uint32_t[total]);
  size_ = total;
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  rank = 0;
  auto place = [&](double sum, std::uint32_t r) {
    const std::uint32_t at = next[bucketOf(sum)]++;
    sums_[at] = sum;
    ranks_[at] = r;
  };
  Walk(masses, box, first, 0.0, rank, place);
  std::vector<std::pair<double, std::uint32_t>> bucket;
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::uint32_t from = start[b];
    const std::uint32_t to = start[b + 1];
    if (to - from < 2) continue;
    bucket.clear();
    for (std::uint32_t i = from; i < to; ++i) bucket.emplace_back(sums_[i], ranks_[i]);
    std::sort(bucket.begin(), bucket.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::uint32_t i = from; i < to; ++i) std::tie(sums_[i], ranks_[i]) = bucket[i - from];
  }
  PrepareDecode();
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

// Calls take(sum, rank) for every combination of slots `slot`..13, in enumeration order.
template <typename Take>
void SumTable::Walk(const std::array<double, kSlotCount>& masses, const CountBox& box, int slot,
                    double sum, std::uint32_t& rank, Take& take) const {
  const auto k = static_cast<std::size_t>(slot);
  if (slot == kSlotCount - 1) {
    for (std::int64_t c = box.lo[k]; c <= box.hi[k]; ++c) {
      take(c != 0 ? sum + static_cast<double>(c) * masses[k] : sum, rank++);
    }
    return;
  }
  if (slot == kSlotCount) {
    take(sum, rank++);
    return;
  }
  for (std::int64_t c = box.lo[k]; c <= box.hi[k]; ++c) {
    Walk(masses, box, slot + 1, c != 0 ? sum + static_cast<double>(c) * masses[k] : sum, rank,
         take);
  }
}

std::size_t SumTable::LowerBound(double key) const {
  return static_cast<std::size_t>(std::lower_bound(sums_.get(), sums_.get() + size_, key) -
                                  sums_.get());
}

std::size_t SumTable::UpperBound(double key) const {
  return static_cast<std::size_t>(std::upper_bound(sums_.get(), sums_.get() + size_, key) -
                                  sums_.get());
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
