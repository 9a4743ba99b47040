#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace formivex {

/// Sorts `items` by the finite double `key(item)`, rising (ties in any order): one pass spreads
/// the items into buckets of equal key width, then each small bucket is sorted on its own.
/// Linear in practice for the smooth distributions of mass sums; `scratch` is reused memory.
template <typename T, typename Key>
void BucketSortByKey(std::vector<T>& items, std::vector<T>& scratch, Key key) {
  const std::size_t n = items.size();
  auto less = [&key](const T& a, const T& b) { return key(a) < key(b); };
  if (n < 256) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  double lowest = key(items[0]);
  double highest = lowest;
  for (const T& item : items) {
    lowest = std::min(lowest, key(item));
    highest = std::max(highest, key(item));
  }
  if (!(highest > lowest)) return;
  const std::size_t buckets = n / 2;
  const double scale = static_cast<double>(buckets) / (highest - lowest);
  auto bucketOf = [&](const T& item) {
    const double b = (key(item) - lowest) * scale;  // rises with the key
    return b >= static_cast<double>(buckets - 1) ? buckets - 1 : static_cast<std::size_t>(b);
  };
  std::vector<std::uint32_t> start(buckets + 1, 0);
  for (const T& item : items) ++start[bucketOf(item) + 1];
  for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  scratch.resize(n);
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  for (const T& item : items) scratch[next[bucketOf(item)]++] = item;
  for (std::size_t b = 0; b < buckets; ++b) {
    if (start[b + 1] - start[b] > 1) {
      std::sort(scratch.begin() + start[b], scratch.begin() + start[b + 1], less);
    }
  }
  items.swap(scratch);
}

}  // namespace formivex
