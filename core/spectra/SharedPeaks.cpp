#include "spectra/SharedPeaks.h"

namespace formivex {

std::vector<IsotopePeak> SharedPeaks::take() {
  std::shared_ptr<std::vector<IsotopePeak>> held = std::move(peaks_);
  if (!held) return {};
  // Held by this record alone: nobody else sees the vector, so its peaks may be moved out.
  if (held.use_count() == 1) return std::move(*held);
  return *held;
}

const std::vector<IsotopePeak>& SharedPeaks::Empty() {
  static const std::vector<IsotopePeak> none;
  return none;
}

}  // namespace formivex
