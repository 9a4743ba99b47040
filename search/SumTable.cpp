#include "search/SumTable.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace formivex {

SumTable::SumTable(const std::array<double, kSlotCount>& masses, const CountBox& box, int first)
    : first_(first) {
  std::size_t total = 1;
  for (int i = first; i < kSlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    lo_[k] = box.lo[k];
    length_[k] = static_cast<std::uint32_t>(box.length(i));
    total *= static_cast<std::size_t>(length_[k]);
  }
  entries_.reserve(total);
  std::uint32_t rank = 0;
  if (total > 0) Fill(masses, box, first, 0.0, rank);
  SortBySum();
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

// Least-significant-digit radix sort on the sums' bits mapped to an unsigned order: stable,
// linear, and several times faster than comparison sorting on the large tables.
void SumTable::SortBySum() {
  const std::size_t n = entries_.size();
  if (n < 1024) {
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.sum < b.sum; });
    return;
  }
  auto key = [](double sum) {
    const auto bits = std::bit_cast<std::uint64_t>(sum);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
  };
  constexpr int kDigitBits = 11;
  constexpr int kPasses = (64 + kDigitBits - 1) / kDigitBits;
  constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
  std::vector<std::uint32_t> histogram(kPasses * kBuckets, 0);
  for (const Entry& e : entries_) {
    const std::uint64_t k = key(e.sum);
    for (int pass = 0; pass < kPasses; ++pass) {
      ++histogram[static_cast<std::size_t>(pass) * kBuckets + ((k >> (pass * kDigitBits)) & (kBuckets - 1))];
    }
  }
  std::vector<Entry> other(n);
  for (int pass = 0; pass < kPasses; ++pass) {
    std::uint32_t* offsets = histogram.data() + static_cast<std::size_t>(pass) * kBuckets;
    if (std::find(offsets, offsets + kBuckets, static_cast<std::uint32_t>(n)) != offsets + kBuckets) {
      continue;  // every key has the same digit here
    }
    std::uint32_t start = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) start += std::exchange(offsets[b], start);
    for (const Entry& e : entries_) {
      other[offsets[(key(e.sum) >> (pass * kDigitBits)) & (kBuckets - 1)]++] = e;
    }
    entries_.swap(other);
  }
}

void SumTable::KeepLast(std::int64_t lastLo, std::int64_t lastHi) {
  constexpr auto kLast = static_cast<std::size_t>(kSlotCount - 1);
  const std::uint32_t length = length_[kLast];
  std::erase_if(entries_, [&](const Entry& e) {
    const std::int64_t last = lo_[kLast] + e.rank % length;
    return last < lastLo || last > lastHi;
  });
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
