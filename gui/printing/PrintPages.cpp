/*
 * Lays a table out as pages on a PrintCanvas. PrintPages() makes one PageRun for the call; run()
 * turns point sizes into canvas units, builds the fonts and sizes the columns, then walks the
 * rows, opening a page whenever the last one is full. The drawing methods read those fields, so
 * they work only after run() has set them. The header, title and row methods take a y and hand
 * back the y for what follows; drawRow() answers -1 to ask for a new page.
 */
#include "printing/PrintPages.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "printing/PrintCanvas.h"

namespace formivex {
namespace {

// PrintedTable.cpp caps measured lengths at the same value; a larger limit here alone would print
// texts wider than their column was sized for.
constexpr int kMaxTextLength = 254;    // a text field holds 254 characters and its terminator
constexpr int kMaxFontHeight = 32767;  // taller fonts are refused, as by the platform rasterisers

/// The rectangle with these edges; right and bottom lie just outside it.
QRect Edges(int left, int top, int right, int bottom) {
  // Passes a width because QRect's own right() is inclusive: edges 0 and 100 give a width of 100
  // and a right() of 99.
  return QRect(left, top, right - left, bottom - top);
}

QString Cut(const QString& text, int length) {
  return text.size() > length ? text.left(length) : text;
}

/// A print font of `height` device units, or nothing when no such font can be had.
std::optional<QFont> MakeFont(const QString& face, int height) {
  // Also refuses the -1 that ScaleToDpi() returns, so that failure surfaces as a missing font.
  if (height < 1 || height > kMaxFontHeight) return std::nullopt;
  QFont font(face);
  font.setPixelSize(height);
  font.setWeight(QFont::Normal);
  return font;
}

QString PageText(int page) { return QStringLiteral("Page : %1").arg(page); }

QString TimeStampText(const QDateTime& time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  return QString::asprintf("%02d/%02d/%04d  %02d:%02d:%02d", date.day(), date.month(), date.year(),
                           clock.hour(), clock.minute(), clock.second());
}

/// One run of the engine: the inputs, the fonts and heights in canvas units, the page size.
class PageRun {
 public:
  PageRun(PrintCanvas& canvas, const PrintOptions& options, const PrintedTable& table)
      : canvas_(canvas), options_(options), table_(table) {}

  PrintOutcome run(const QString& title);

 private:
  // Returns false so that a caller can record the reason and leave, or clear its success flag, in
  // one statement.
  bool fail(const QString& why) {
    outcome_.failureText = why;
    return false;
  }
  // drawFooter() draws a band of this same height; change both together, or the band leaves the
  // page bottom or runs past it.
  int bandHeight() const { return footerHeight_ + 4; }
  int drawPageHeader(int y, int page);
  int drawColumnTitles(int y);
  int drawRow(int row, int y, int bottom);
  void drawCells(int y, int cellWidthAdjust, int separatorLength,
                 const std::function<QString(int column)>& cellText);
  void drawFooter(int y, int page);

  struct Column {
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString title;
  };

  PrintCanvas& canvas_;
  const PrintOptions& options_;
  const PrintedTable& table_;
  PrintOutcome outcome_;
  QFont headerFont_;
  QFont listFont_;
  QFont footerFont_;
  int headerHeight_ = 0;
  int listHeight_ = 0;
  int footerHeight_ = 0;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  QString title_;
  QString timeStamp_;
  std::vector<Column> columns_;
};

// The lambda lets a failure return early while the outcome still leaves from one place. A table
// with columns but no rows begins and ends the document without a page and counts as printed.
PrintOutcome PageRun::run(const QString& title) {
  outcome_.printed = [&] {
    if (table_.columns.empty()) return fail(QStringLiteral("There is no list to print."));
    // Taken once, so the pages of a run all carry the same time, equal to the one reported.
    outcome_.printTime = QDateTime::currentDateTimeUtc();
    timeStamp_ = TimeStampText(outcome_.printTime);
    title_ = title;

    const int dpi = canvas_.logicalDpiY();
    headerHeight_ = ScaleToDpi(options_.headerPointSize, dpi);
    listHeight_ = ScaleToDpi(options_.listPointSize, dpi);
    footerHeight_ = ScaleToDpi(options_.footerPointSize, dpi);
    const auto headerFont = MakeFont(options_.headerFace, headerHeight_);
    const auto listFont = MakeFont(options_.listFace, listHeight_);
    const auto footerFont = MakeFont(options_.footerFace, footerHeight_);
    // The title font is twice the header font.
    if (!headerFont || !listFont || !footerFont || headerHeight_ > kMaxFontHeight / 2)
      return fail(QStringLiteral("The print fonts cannot be had at the sizes %1, %2 and %3.")
                      .arg(options_.headerPointSize)
                      .arg(options_.listPointSize)
                      .arg(options_.footerPointSize));
    headerFont_ = *headerFont;
    listFont_ = *listFont;
    footerFont_ = *footerFont;

    // A column is as wide as its widest text plus one, in widths of "X" in the list font.
    const int unit = canvas_.textWidth(listFont_, QStringLiteral("X"));
    const int columnCount = static_cast<int>(table_.columns.size());
    columns_.resize(table_.columns.size());
    for (int i = 0; i < columnCount; ++i) {
      const PrintedColumn& printed = table_.columns[static_cast<size_t>(i)];
      Column& column = columns_[static_cast<size_t>(i)];
      // With a widest text of 7 characters and an "X" 50 units wide, the column gets (7 + 1) * 50
      // = 400. Width 0 tells drawCells() to skip it.
      column.width = printed.visible ? (ColumnTextLength(table_, i) + 1) * unit : 0;
      column.alignment = printed.alignment;
      column.title = Cut(printed.title, kMaxTextLength);
    }

    // Columns and fonts are checked before this, so those failures start no document. Past this
    // point a failure must break out of the loop, not return, to reach endDocument().
    if (!canvas_.beginDocument(title))
      return fail(QStringLiteral("The printer cannot start the document."));
    bool complete = true;
    int page = 0;
    int y = 0;
    int bottom = 0;
    bool newPage = true;
    bool freshPage = false;
    const int rowCount = static_cast<int>(table_.rows.size());
    // The row advances only after it is drawn, so one that found the page full is tried again on
    // the next.
    for (int row = 0; row < rowCount;) {
      if (newPage) {
        if (!canvas_.beginPage()) {
          complete = fail(QStringLiteral("The printer cannot start page %1.").arg(page + 1));
          break;
        }
        ++page;
        newPage = false;
        freshPage = true;
        pageWidth_ = canvas_.pageSize().width();
        pageHeight_ = canvas_.pageSize().height();
        bottom = pageHeight_;
        y = options_.printHeader ? drawPageHeader(0, page) : 0;
        y = drawColumnTitles(y);
        if (options_.printFooter) {
          drawFooter(bottom - bandHeight(), page);
          // Rows stop 10 units above the footer. With a footer height of 50 on a page of 3300, the
          // band starts at 3246 and the rows end at 3236.
          bottom -= bandHeight() + 10;
        }
      }
      const int next = drawRow(row, y, bottom);
      if (next < 0) {
        // A row that does not fit on an empty page never will: stop with what is printed.
        if (freshPage) {
          complete = fail(QStringLiteral("Row %1 does not fit on a page below the page header: "
                                         "the print fonts are too large for the page.")
                              .arg(row + 1));
          break;
        }
        newPage = true;
        continue;
      }
      freshPage = false;
      y = next;
      ++row;
    }
    canvas_.endDocument();
    return complete;
  }();
  return outcome_;
}

// Stacks the header in steps of h. For y = 0 and h = 50 the box spans 0 to 200 and the title 50 to
// 150. Without header lines the time stamp takes 150 to 200 and the result is 220; with two lines
// they fill 250 to 450, the stamp follows to 500 and the result is 520.
int PageRun::drawPageHeader(int y, int page) {
  const int h = headerHeight_;
  const int width = pageWidth_;
  QFont titleFont = headerFont_;
  titleFont.setPixelSize(2 * h);

  const QRect box = Edges(0, y, width - 1, y + 4 * h);
  if (options_.headerBackground) canvas_.fillRect(box, options_.headerBackColour);
  // Page number and time stamp appear here only when there is no footer, which otherwise carries
  // both.
  if (!options_.printFooter)
    canvas_.drawText(Edges(0, y, width, y + h), Qt::AlignRight, PageText(page), headerFont_);
  canvas_.drawText(Edges(0, y + h, width, y + 3 * h), Qt::AlignHCenter, title_, titleFont);
  int y2 = y + 3 * h;
  if (table_.headerLines) {
    y2 = y + 5 * h;
    for (const QString& line : *table_.headerLines) {
      // Lines below the page are not drawn; the rows then cannot fit either.
      if (y2 > pageHeight_) break;
      canvas_.drawText(Edges(0, y2, width, y2 + 2 * h), Qt::AlignLeft, Cut(line, kMaxTextLength),
                       titleFont);
      y2 += 2 * h;
    }
  }
  if (!options_.printFooter)
    canvas_.drawText(Edges(0, y2, width, y2 + h), Qt::AlignRight, timeStamp_, headerFont_);
  canvas_.frameRect(box);
  return y2 + h + 20;
}

// One line of cells in column order: a column that would pass the page width ends the line when
// truncating (a column starting beyond it always does), a 0-wide column takes no room, and every
// printed column but the table's first gets a separator at its left edge.
void PageRun::drawCells(int y, int cellWidthAdjust, int separatorLength,
                        const std::function<QString(int column)>& cellText) {
  const int h = listHeight_;
  const int width = pageWidth_;
  int x = 0;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    // On a width of 1000 with columns of 400, truncating ends the line before the third, which
    // would reach 1200. Otherwise the third is drawn from 800, and a fourth, starting at 1200, is
    // not.
    if ((options_.truncateColumns && x + column.width > width) || x > width) break;
    if (column.width == 0) continue;
    canvas_.drawText(Edges(x, y, x + column.width + cellWidthAdjust, y + h), column.alignment,
                     cellText(static_cast<int>(i)), listFont_);
    const int left = x;
    x += column.width;
    if (options_.columnSeparator && i != 0)
      canvas_.drawLine(QPoint(left - 2, y), QPoint(left - 2, y + h + separatorLength), 1);
  }
}

int PageRun::drawColumnTitles(int y) {
  const int h = listHeight_;
  // The separator runs 10 units past the text, exactly to the y returned below, so it meets the
  // first row's separators; drawRow() does the same with 6.
  drawCells(y, -1, 10, [&](int column) { return columns_[static_cast<size_t>(column)].title; });
  canvas_.drawLine(QPoint(0, y + h), QPoint(pageWidth_, y + h), 3);
  return y + h + 10;
}

int PageRun::drawRow(int row, int y, int bottom) {
  const int h = listHeight_;
  // Tested before anything is drawn, so a refused row leaves no trace. Only the text height must
  // fit: with bottom 3236 and h = 50, a row may start at 3186 at the latest.
  if (y > bottom - h) return -1;
  const QStringList& cells = table_.rows[row];
  drawCells(y, 0, 6, [&](int column) {
    return column < cells.size() ? Cut(cells[column], kMaxTextLength) : QString();
  });
  y += h;
  if (options_.lineSeparator) canvas_.drawLine(QPoint(0, y + 3), QPoint(pageWidth_, y + 3), 1);
  return y + 6;
}

void PageRun::drawFooter(int y, int page) {
  const int h = footerHeight_;
  const int width = pageWidth_;
  const QRect band = Edges(0, y, width - 1, y + h + 4);
  if (options_.footerBackground) canvas_.fillRect(band, options_.footerBackColour);
  canvas_.drawText(Edges(2, y, width / 2, y + h + 4), Qt::AlignLeft, PageText(page), footerFont_);
  canvas_.drawText(Edges(width / 2, y, width - 3, y + h + 4), Qt::AlignRight, timeStamp_,
                   footerFont_);
  canvas_.frameRect(band);
}

}  // namespace

int ScaleToDpi(int size, int dpi) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return -1;
  const int screenDpi = static_cast<int>(screen->logicalDotsPerInchY());
  if (screenDpi <= 0) return -1;
  // Multiplies in 64 bits before dividing, which keeps precision and avoids int overflow: size 12
  // at 600 dpi on a 96 dpi screen gives 7200 / 96 = 75.
  const long long scaled = static_cast<long long>(size) * dpi / screenDpi;
  if (scaled > std::numeric_limits<int>::max() || scaled < std::numeric_limits<int>::min())
    return -1;
  return static_cast<int>(scaled);
}

PrintOutcome PrintPages(PrintCanvas& canvas, const PrintOptions& options, const PrintedTable& table,
                        const QString& title) {
  return PageRun(canvas, options, table).run(title);
}

}  // namespace formivex
