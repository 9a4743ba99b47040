#pragma once

#include <QPainter>

#include "printing/PrintCanvas.h"

class QPrinter;

namespace formivex {

/// Paints a print run on a QPrinter with QPainter, in the printer's device pixels with the
/// origin at the top left of the printable area. The painter opens at the first page, so a
/// document without pages produces no output at all.
class PrinterCanvas : public PrintCanvas {
 public:
  explicit PrinterCanvas(QPrinter& printer);
  ~PrinterCanvas() override;

  bool beginDocument(const QString& title) override;
  bool beginPage() override;
  void endDocument() override;
  QSize pageSize() const override;
  int logicalDpiY() const override;
  int textWidth(const QFont& font, const QString& text) const override;
  void drawText(const QRect& rect, Qt::Alignment alignment, const QString& text,
                const QFont& font) override;
  void drawLine(const QPoint& from, const QPoint& to, int width) override;
  void fillRect(const QRect& rect, const QColor& colour) override;
  void frameRect(const QRect& rect) override;

 private:
  QPrinter& printer_;
  QPainter painter_;
  bool pageOpen_ = false;
};

}  // namespace formivex
