#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace formivex {

/// What the list print engine draws on: a document of pages in device units. The printer's
/// canvas paints with QPainter on a QPrinter; tests record the calls instead.
class PrintCanvas {
 public:
  virtual ~PrintCanvas() = default;

  /// Starts the document named `title`; false when the device cannot be opened.
  virtual bool beginDocument(const QString& title) = 0;
  /// Starts the next page (the first call starts the first page); false when the device fails.
  virtual bool beginPage() = 0;
  /// Ends the document; the pages begun so far are the document.
  virtual void endDocument() = 0;

  /// Printable width and height of a page in device units, origin at its top left.
  virtual QSize pageSize() const = 0;
  /// Vertical dots per inch of the device.
  virtual int logicalDpiY() const = 0;
  /// Width of `text` in `font` on the device, in device units.
  virtual int textWidth(const QFont& font, const QString& text) const = 0;

  /// `text` on one line in `rect`, vertically centred, with the horizontal `alignment`
  /// (Qt::AlignLeft, AlignHCenter or AlignRight); whatever does not fit is cut at `rect`.
  virtual void drawText(const QRect& rect, Qt::Alignment alignment, const QString& text,
                        const QFont& font) = 0;
  /// A solid black line `width` device units wide.
  virtual void drawLine(const QPoint& from, const QPoint& to, int width) = 0;
  /// Fills `rect` (edges included) with `colour`.
  virtual void fillRect(const QRect& rect, const QColor& colour) = 0;
  /// A black frame one device unit wide on the edges of `rect`.
  virtual void frameRect(const QRect& rect) = 0;
};

}  // namespace formivex
