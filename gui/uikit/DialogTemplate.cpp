/*
 * Converts dialog-template units to pixels and registers the controls placed with them. The
 * constructor measures the dialog's font once, so a font set later does not change the units. Each
 * placed control is then parented, positioned, tagged with its id and linked into the tab order.
 */
#include "uikit/DialogTemplate.h"

#include <QFontMetricsF>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace formivex {
namespace {
constexpr const char* kIdProperty = "controlId";
}

DialogTemplate::DialogTemplate(QWidget* dialog) : dialog_(dialog) {
  const QFontMetricsF metrics(dialog->font());
  // The average width of the 52 letters, as Windows measures dialog base units.
  const double average = metrics.horizontalAdvance(QStringLiteral(
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                         52.0;
  unitX_ = average / 4.0;
  unitY_ = metrics.height() / 8.0;
}

QRect DialogTemplate::toPixels(int x, int y, int width, int height) const {
  // Rounds edges rather than sizes, so controls that touch in units also touch in pixels: with
  // unitX_ 1.75, x = 1 and width 1 span 2 to 4, and a control at x = 2 starts at 4.
  const int left = static_cast<int>(std::lround(x * unitX_));
  const int top = static_cast<int>(std::lround(y * unitY_));
  const int right = static_cast<int>(std::lround((x + width) * unitX_));
  const int bottom = static_cast<int>(std::lround((y + height) * unitY_));
  return QRect(left, top, right - left, bottom - top);
}

QSize DialogTemplate::toPixels(int width, int height) const {
  return toPixels(0, 0, width, height).size();
}

void DialogTemplate::setClientSize(int width, int height) {
  dialog_->resize(toPixels(width, height));
}

void DialogTemplate::placeWidget(QWidget* control, int id, int x, int y, int width, int height) {
  // Must precede setTabOrder(), which needs both widgets in the same window.
  control->setParent(dialog_);
  control->setGeometry(toPixels(x, y, width, height));
  control->setProperty(kIdProperty, id);
  // A negative id gets no object name, so ControlById() cannot find that control.
  if (id >= 0) control->setObjectName(QStringLiteral("ctl%1").arg(id));
  if (control->focusPolicy() & Qt::TabFocus) {
    if (lastInTabOrder_) QWidget::setTabOrder(lastInTabOrder_, control);
    lastInTabOrder_ = control;
  }
}

QWidget* DialogTemplate::ControlById(const QWidget* dialog, int id) {
  return dialog->findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}

int DialogTemplate::ControlId(const QWidget* control) {
  const QVariant id = control->property(kIdProperty);
  return id.isValid() ? id.toInt() : -1;
}

}  // namespace formivex
