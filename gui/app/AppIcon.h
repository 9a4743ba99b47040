#pragma once

#include <QIcon>
#include <QPixmap>

namespace formivex {

/// The application's icon, drawn in code: a small mass spectrum (white peaks on a teal tile)
/// whose tallest peak, the measured ion, is marked in amber.
class AppIcon {
 public:
  /// The icon in the sizes window managers ask for (16 to 256 pixels).
  static QIcon Create();
  /// One square picture of `size` pixels.
  static QPixmap Draw(int size);
};

}  // namespace formivex
