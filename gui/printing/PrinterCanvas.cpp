/*
 * Draws pages on a QPrinter through one QPainter that stays open across the document.
 * beginDocument() only names the job; the first beginPage() opens the painter, later ones ask the
 * printer for a new page, and endDocument() closes it. Drawing needs a successful beginPage()
 * first.
 */
#include "printing/PrinterCanvas.h"

#include <QFontMetrics>
#include <QPen>
#include <QPrinter>

namespace formivex {

PrinterCanvas::PrinterCanvas(QPrinter& printer) : printer_(printer) {}

// Harmless after an explicit endDocument(), which has already cleared pageOpen_.
PrinterCanvas::~PrinterCanvas() { endDocument(); }

bool PrinterCanvas::beginDocument(const QString& title) {
  printer_.setDocName(title);
  return true;
}

bool PrinterCanvas::beginPage() {
  if (!pageOpen_) {
    // Opening the painter already provides the first page; calling newPage() as well would leave a
    // blank one.
    pageOpen_ = painter_.begin(&printer_);
    if (pageOpen_) painter_.setBackgroundMode(Qt::TransparentMode);
    return pageOpen_;
  }
  return printer_.newPage();
}

void PrinterCanvas::endDocument() {
  if (pageOpen_) painter_.end();
  pageOpen_ = false;
}

QSize PrinterCanvas::pageSize() const { return QSize(printer_.width(), printer_.height()); }

int PrinterCanvas::logicalDpiY() const { return printer_.logicalDpiY(); }

int PrinterCanvas::textWidth(const QFont& font, const QString& text) const {
  return QFontMetrics(font, &printer_).horizontalAdvance(text);
}

void PrinterCanvas::drawText(const QRect& rect, Qt::Alignment alignment, const QString& text,
                             const QFont& font) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter_.setFont(font);
  painter_.setPen(Qt::black);
  // drawText cuts what does not fit at the rectangle (no Qt::TextDontClip).
  painter_.drawText(rect, static_cast<int>(alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                    text);
}

void PrinterCanvas::drawLine(const QPoint& from, const QPoint& to, int width) {
  painter_.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
  painter_.drawLine(from, to);
}

void PrinterCanvas::fillRect(const QRect& rect, const QColor& colour) {
  painter_.fillRect(rect, colour);
}

void PrinterCanvas::frameRect(const QRect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter_.setPen(QPen(Qt::black, 1));
  painter_.setBrush(Qt::NoBrush);
  // A one-unit outline covers one pixel more than the size given, so the shrunken rectangle keeps
  // the frame inside rect.
  painter_.drawRect(rect.adjusted(0, 0, -1, -1));
}

}  // namespace formivex
