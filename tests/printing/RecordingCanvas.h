#pragma once

#include <QStringList>
#include <functional>
#include <ostream>

#include "printing/PrintCanvas.h"

/// Readable texts in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace formivex::test {

/// A canvas that writes every drawing call as one line of text, in the order of the calls:
///   "page N"
///   "text L,T,R,B left|centre|right @FACE/HEIGHT <text>"   (R and B just outside the rectangle)
///   "line X1,Y1-X2,Y2 wW"
///   "fill L,T,R,B #rrggbb"
///   "frame L,T,R,B"
/// Every character is 10 device units wide.
class RecordingCanvas : public PrintCanvas {
 public:
  QSize page{1000, 2000};
  int dpi = 192;        ///< twice the offscreen screen's 96: sizes double
  int failingPage = 0;  ///< beginPage of this page (1-based) fails; 0 never
  int maxPages = 1000;  ///< a run that starts more pages than this is a runaway
  bool begun = false;
  bool ended = false;
  int pages = 0;
  QString documentName;
  QStringList calls;
  std::function<void(int)> onPage;  ///< called with the page number as each page starts

  bool beginDocument(const QString& title) override {
    begun = true;
    documentName = title;
    return true;
  }
  bool beginPage() override {
    if (pages + 1 == failingPage || pages >= maxPages) return false;
    ++pages;
    calls << QStringLiteral("page %1").arg(pages);
    if (onPage) onPage(pages);
    return true;
  }
  void endDocument() override { ended = true; }
  QSize pageSize() const override { return page; }
  int logicalDpiY() const override { return dpi; }
  int textWidth(const QFont&, const QString& text) const override {
    return 10 * static_cast<int>(text.size());
  }
  void drawText(const QRect& rect, Qt::Alignment alignment, const QString& text,
                const QFont& font) override {
    const char* side = alignment & Qt::AlignHCenter ? "centre"
                       : alignment & Qt::AlignRight ? "right"
                                                    : "left";
    calls << QStringLiteral("text %1 %2 @%3/%4 %5")
                 .arg(Edges(rect), QLatin1String(side), font.family())
                 .arg(font.pixelSize())
                 .arg(text);
  }
  void drawLine(const QPoint& from, const QPoint& to, int width) override {
    calls << QStringLiteral("line %1,%2-%3,%4 w%5")
                 .arg(from.x())
                 .arg(from.y())
                 .arg(to.x())
                 .arg(to.y())
                 .arg(width);
  }
  void fillRect(const QRect& rect, const QColor& colour) override {
    calls << QStringLiteral("fill %1 %2").arg(Edges(rect), colour.name());
  }
  void frameRect(const QRect& rect) override {
    calls << QStringLiteral("frame %1").arg(Edges(rect));
  }

  /// The calls between "page n" and the next page.
  QStringList pageCalls(int n) const {
    QStringList result;
    bool inside = false;
    for (const QString& call : calls) {
      if (call.startsWith(QLatin1String("page ")))
        inside = call == QStringLiteral("page %1").arg(n);
      else if (inside)
        result << call;
    }
    return result;
  }

  static QString Edges(const QRect& rect) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.left() + rect.width())
        .arg(rect.top() + rect.height());
  }
};

}  // namespace formivex::test
