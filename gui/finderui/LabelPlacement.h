#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace formivex {

/// A label that wants room next to its peak, in pixels (y grows downwards).
struct LabelRequest {
  QPointF peak;      ///< the top of its peak
  QSizeF size;       ///< of the label's text box
  double intensity;  ///< of its peak: the more intense are placed first
};

/// Places labels greedily by intensity, most intense first: each takes the first of a few boxes
/// next to its peak (centred above it, then beside its top to the right and to the left, then
/// one and two label heights higher) that lies inside `area` and intersects no box placed
/// before; a label with no such box is not placed (it shows on hover). The answer has one entry
/// per request, in the requests' order. No two placed boxes intersect.
std::vector<std::optional<QRectF>> PlaceLabels(const std::vector<LabelRequest>& requests,
                                               const QRectF& area);

}  // namespace formivex
