/*
 * Chooses a text box for each peak label by trying fixed positions around the peak's top, the
 * strongest peak first, and leaves out labels that find no room.
 */
#include "finderui/LabelPlacement.h"

#include <algorithm>
#include <numeric>

namespace formivex {
namespace {

// Room between a peak's top and its label, pixels.
constexpr double kGap = 2.0;

}  // namespace

std::vector<std::optional<QRectF>> PlaceLabels(const std::vector<LabelRequest>& requests,
                                               const QRectF& area) {
  std::vector<std::size_t> order(requests.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts indices, not requests, so answers can go back to their own slots; equal intensities keep
  // the requests' order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return requests[a].intensity > requests[b].intensity;
  });
  std::vector<std::optional<QRectF>> placed(requests.size());
  std::vector<QRectF> taken;
  for (const std::size_t i : order) {
    const LabelRequest& r = requests[i];
    const double w = r.size.width(), h = r.size.height();
    const double x = r.peak.x(), top = r.peak.y();
    // For a 40 x 10 label at peak (100, 50), the first box starts at (80, 38) and ends 2 pixels
    // above the peak; the second starts at (102, 45).
    const QRectF choices[] = {
        {x - w / 2, top - kGap - h, w, h},      // centred above
        {x + kGap, top - h / 2, w, h},          // right of the top
        {x - kGap - w, top - h / 2, w, h},      // left of the top
        {x - w / 2, top - kGap - 2 * h, w, h},  // one label higher
        {x + kGap, top - kGap - 1.5 * h, w, h}, {x - kGap - w, top - kGap - 1.5 * h, w, h},
        {x - w / 2, top - kGap - 3 * h, w, h},  // two higher
    };
    for (const QRectF& box : choices) {
      if (!area.contains(box)) continue;
      // Boxes that merely share an edge do not intersect, so labels may touch.
      const bool free = std::none_of(taken.begin(), taken.end(),
                                     [&](const QRectF& other) { return other.intersects(box); });
      if (!free) continue;
      taken.push_back(box);
      placed[i] = box;
      break;
    }
  }
  return placed;
}

}  // namespace formivex
