#include "finder/FindSettings.h"

#include <algorithm>
#include <cmath>

namespace formivex {

MzWindow ComputeMzWindow(double measuredMz, const Tolerance& tolerance) {
  const double half = std::max(tolerance.ppm * 1e-6 * measuredMz, tolerance.mDa * 1e-3);
  return {measuredMz - half, measuredMz + half};
}

std::optional<SortKey> ParseSortKey(std::string_view text) {
  if (text == "abs-ppm") return SortKey::AbsPpm;
  if (text == "ppm") return SortKey::Ppm;
  if (text == "mass") return SortKey::Mass;
  if (text == "formula") return SortKey::Formula;
  if (text == "rdb") return SortKey::Rdb;
  if (text == "score") return SortKey::Score;
  return std::nullopt;
}

std::optional<Parity> ParseParity(std::string_view text) {
  if (text == "any") return Parity::Any;
  if (text == "even") return Parity::Even;
  if (text == "odd") return Parity::Odd;
  return std::nullopt;
}

}  // namespace formivex
