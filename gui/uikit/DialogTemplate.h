#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace formivex {

/// Places controls at dialog-template positions. Dialog units are converted with the dialog
/// font's metrics (a horizontal unit is a quarter of the average character width, a vertical
/// unit an eighth of the font height), so layouts scale with the font and nothing is clipped.
class DialogTemplate {
 public:
  /// `dialog` is the window the controls belong to; its font sets the units.
  explicit DialogTemplate(QWidget* dialog);

  QRect toPixels(int x, int y, int width, int height) const;
  QSize toPixels(int width, int height) const;

  /// Makes `control` a child of the dialog at the template rectangle, with its numeric control
  /// id findable through ControlById(); chains the tab order in the order of the calls.
  /// Returns `control`. An id of -1 marks a control without id (labels).
  template <typename W>
  W* place(W* control, int id, int x, int y, int width, int height) {
    placeWidget(control, id, x, y, width, height);
    return control;
  }

  /// Resizes the dialog's client area to the template size.
  void setClientSize(int width, int height);

  /// The control of `dialog` with numeric id `id`, or nullptr.
  static QWidget* ControlById(const QWidget* dialog, int id);
  /// The numeric id of a control placed by a DialogTemplate, or -1.
  static int ControlId(const QWidget* control);

 private:
  void placeWidget(QWidget* control, int id, int x, int y, int width, int height);

  QWidget* dialog_;
  double unitX_;
  double unitY_;
  QWidget* lastInTabOrder_ = nullptr;
};

}  // namespace formivex
