/*
 * Lets the user edit print flags and three fonts beside a painted sample of the page. The
 * constructor loads the options, places the controls and ties each check box to its flag. Boxes
 * that affect the sample change options_ at the click, while the others are read only when the
 * dialog is accepted. Flags are written in done(), for OK and Cancel alike, or by the destructor
 * if a click is still unsaved. Fonts are stored as soon as they are chosen, so Cancel does not
 * take them back.
 */
#include "printing/PrintOptionsDialog.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QPainter>
#include <QPen>
#include <QPushButton>

#include "uikit/DialogTemplate.h"
#include "uikit/SettingsStore.h"
#include "uikit/SettingsTable.h"
#include "uikit/UserPrompts.h"

namespace formivex {
namespace {

constexpr int kMaxFaceLength = 31;  // a logical font's face holds 31 characters and its terminator
// Pixels by which each side of the sample moves, so switching orientation changes its width by 20.
constexpr int kLandscapeShift = 10;

// These numbers are given to the controls when placed and used by readCheckBoxes() to find them
// again, so each must be unique in the dialog.
enum ControlId {
  kOk = 1,
  kCancel = 2,
  kHeaderFontButton = 1094,
  kFooterFontButton = 1093,
  kListFontButton = 1098,
  kSampleBox = 1001,
  kPrintHeaderBox = 1088,
  kPrintFooterBox = 1095,
  kColumnSeparatorBox = 1091,
  kLineSeparatorBox = 1090,
  kResizeColumnsBox = 1089,
  kTruncateColumnsBox = 1087,
  kLandscapeBox = 1092,
  kHeaderBackgroundBox = 1096,
  kFooterBackgroundBox = 1097,
};

// An id other than the header or footer button selects the list font's keys.
const settings::PrintFontKeys& KeysOf(int which) {
  switch (which) {
    case kHeaderFontButton:
      return settings::kHeaderFont;
    case kFooterFontButton:
      return settings::kFooterFont;
    default:
      return settings::kListFont;
  }
}

/// The stored height of a logical font: negative for a character height in screen pixels.
int LogicalHeight(const QFont& font, int screenDpi) {
  // QFont reports -1 for pixelSize() when the font was set in points, so a positive value means
  // pixels were given.
  if (font.pixelSize() > 0) return -font.pixelSize();
  // Adding 0.5 before the cast rounds to the nearest pixel: 10 points at 96 dpi is 13.33 and is
  // stored as -13.
  return -static_cast<int>(font.pointSizeF() * screenDpi / 72.0 + 0.5);
}

/// Whole points of `font`, truncated.
int WholePoints(const QFont& font, int screenDpi) {
  if (font.pointSizeF() > 0) return static_cast<int>(font.pointSizeF());
  // For fonts set in pixels: 16 pixels at 96 dpi give 12 points, and 15 pixels give 11.25, cut to
  // 11.
  if (font.pixelSize() > 0 && screenDpi > 0) return font.pixelSize() * 72 / screenDpi;
  return 0;
}

/// The sample font: the system font with `face` and the stored logical height.
QFont SampleFont(const QString& face, const settings::PrintFontKeys& keys) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setFamily(face);
  // The height is read from the store here because PrintOptions carries only point sizes. Stored
  // values of -13 and 13 both give a 13-pixel sample font.
  const int height =
      SettingsStore().integer(settings::kPrintSection, keys.height, keys.heightDefault);
  // Positive heights ask for a cell height, negative ones for a character height; both come
  // close enough to a pixel size for the sample. Absurd heights keep the system size.
  if (height != 0 && height > -1000 && height < 1000)
    font.setPixelSize(height < 0 ? -height : height);
  return font;
}

}  // namespace

// options_ is filled before the body runs, since the check boxes take their starting state from
// it.
PrintOptionsDialog::PrintOptionsDialog(QWidget* parent)
    : QDialog(parent), options_(LoadPrintOptions(PrintOptionsReader::Dialog)) {
  setWindowTitle(QStringLiteral("Dialog"));
  // The template's 8-point "MS Shell Dlg"; where it is absent, fonts of the same widths.
  QFont dialogFont(QStringLiteral("MS Shell Dlg"), 8);
  dialogFont.setFamilies({QStringLiteral("MS Shell Dlg"), QStringLiteral("Tahoma"),
                          QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  setFont(dialogFont);
  DialogTemplate layout(this);
  auto* ok = layout.place(new QPushButton(QStringLiteral("OK")), kOk, 208, 7, 50, 14);
  ok->setDefault(true);
  auto* cancel = layout.place(new QPushButton(QStringLiteral("Cancel")), kCancel, 208, 24, 50, 14);
  auto* headerButton = layout.place(new QPushButton(QStringLiteral("Header Font")),
                                    kHeaderFontButton, 62, 7, 49, 17);
  auto* footerButton = layout.place(new QPushButton(QStringLiteral("Footer Font")),
                                    kFooterFontButton, 33, 162, 48, 17);
  auto* listButton =
      layout.place(new QPushButton(QStringLiteral("List Font")), kListFontButton, 111, 162, 42, 17);
  sampleBox = layout.place(new QGroupBox(QStringLiteral("Sample")), kSampleBox, 4, 21, 156, 139);
  // One row per check box: id, label, place and the flag it edits. The flag pointers lead into
  // options_, a member, so they stay valid as long as the dialog does.
  struct Box {
    int id;
    const char* text;
    int x, y, width, height;
    bool* flag;
  };
  const Box boxes[] = {
      {kPrintHeaderBox, "Print Header", 167, 50, 58, 11, &options_.printHeader},
      {kPrintFooterBox, "Print Footer", 167, 63, 63, 11, &options_.printFooter},
      {kColumnSeparatorBox, "Print column seperator", 167, 79, 87, 11, &options_.columnSeparator},
      {kLineSeparatorBox, "Print line seperator", 167, 93, 74, 11, &options_.lineSeparator},
      {kResizeColumnsBox, "Resize columns", 167, 106, 68, 11, &options_.resizeColumns},
      {kTruncateColumnsBox, "Truncate Columns", 167, 119, 87, 11, &options_.truncateColumns},
      {kLandscapeBox, "Print in Landscape", 167, 135, 83, 11, &options_.landscape},
      {kHeaderBackgroundBox, "Print Header Bkgd (red)", 167, 149, 87, 11,
       &options_.headerBackground},
      {kFooterBackgroundBox, "Print Footer Bkgd (Red)", 167, 162, 88, 11,
       &options_.footerBackground},
  };
  for (const Box& box : boxes) {
    auto* check = layout.place(new QCheckBox(QString::fromLatin1(box.text)), box.id, box.x, box.y,
                               box.width, box.height);
    check->setChecked(*box.flag);
    // Copied out of the row because the table is gone when the constructor returns, while the
    // click handler lives on.
    bool* target = box.flag;
    switch (box.id) {
      case kPrintHeaderBox:
      case kPrintFooterBox:
      case kColumnSeparatorBox:
      case kLineSeparatorBox:
        // The handler flips the flag instead of reading the box; the two stay in step because the
        // box started from the same flag. clicked is not emitted by setChecked(), so only the
        // user's clicks count.
        connect(check, &QCheckBox::clicked, this, [this, target] {
          *target = !*target;
          // Tells the destructor that options_ holds a change not yet written.
          checksStored_ = false;
          update();
        });
        break;
      case kLandscapeBox:
        connect(check, &QCheckBox::clicked, this, [this] { OnLandscape(); });
        break;
      // The remaining boxes do not alter the sample, so their flags wait for readCheckBoxes().
      default:
        break;
    }
  }
  layout.setClientSize(275, 196);
  // The group box overlaps the lower edge of the header font button; keep the button clickable.
  headerButton->raise();

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(headerButton, &QPushButton::clicked, this, [this] { OnHeaderFont(); });
  connect(footerButton, &QPushButton::clicked, this, [this] { OnFooterFont(); });
  connect(listButton, &QPushButton::clicked, this, [this] { OnListFont(); });

  // Read after the box has been placed. This size is the starting point whichever orientation was
  // loaded; OnLandscape() moves the edges relative to it.
  sampleRect = sampleBox->geometry();
  headerFont = SampleFont(options_.headerFace, settings::kHeaderFont);
  footerFont = SampleFont(options_.footerFace, settings::kFooterFont);
  listFont = SampleFont(options_.listFace, settings::kListFont);
  ok->setFocus();
}

PrintOptionsDialog::~PrintOptionsDialog() {
  // Covers a dialog destroyed without passing through done(). After done() the mark is set, so
  // nothing is written a second time.
  if (!checksStored_) storeChecks();
}

// accept() and reject() both end here. On Cancel the boxes are not read, but options_ is still
// stored with the clicks already applied to it. Storing comes before the base call, so the
// settings are in place when finished() is emitted.
void PrintOptionsDialog::done(int result) {
  if (result == QDialog::Accepted) readCheckBoxes();
  storeChecks();
  QDialog::done(result);
}

void PrintOptionsDialog::readCheckBoxes() {
  const auto read = [this](int id, bool& flag) {
    // If no check box has the id, the flag keeps its value.
    if (const auto* box = qobject_cast<QCheckBox*>(DialogTemplate::ControlById(this, id)))
      flag = box->isChecked();
  };
  read(kPrintHeaderBox, options_.printHeader);
  read(kPrintFooterBox, options_.printFooter);
  read(kColumnSeparatorBox, options_.columnSeparator);
  read(kLineSeparatorBox, options_.lineSeparator);
  read(kResizeColumnsBox, options_.resizeColumns);
  read(kTruncateColumnsBox, options_.truncateColumns);
  read(kLandscapeBox, options_.landscape);
  read(kHeaderBackgroundBox, options_.headerBackground);
  read(kFooterBackgroundBox, options_.footerBackground);
}

void PrintOptionsDialog::storeChecks() {
  StorePrintFlags(options_);
  checksStored_ = true;
}

void PrintOptionsDialog::OnHeaderFont() {
  chooseFont(headerFont, options_.headerFace, options_.headerPointSize, kHeaderFontButton);
}
void PrintOptionsDialog::OnFooterFont() {
  chooseFont(footerFont, options_.footerFace, options_.footerPointSize, kFooterFontButton);
}
void PrintOptionsDialog::OnListFont() {
  chooseFont(listFont, options_.listFace, options_.listPointSize, kListFontButton);
}

// The references point at the sample font and the matching option fields, so one call keeps
// sample, options and store in agreement. If the user cancels, nothing is touched.
void PrintOptionsDialog::chooseFont(QFont& font, QString& face, int& pointSize, int which) {
  const std::optional<QFont> chosen = UserPrompts::Current().chooseFont(this, font);
  if (!chosen) return;
  font = *chosen;
  // Shortened before it is copied and stored, so that all three places hold the same name.
  font.setFamily(font.family().left(kMaxFaceLength));
  face = font.family();
  const int screenDpi = logicalDpiY();
  pointSize = WholePoints(font, screenDpi);
  const settings::PrintFontKeys& keys = KeysOf(which);
  SettingsStore store;
  store.setText(settings::kPrintSection, keys.face, font.family());
  // Height and point size are both kept: SampleFont() reads the height when the dialog next opens,
  // while the printer's load reads the point size.
  store.setInteger(settings::kPrintSection, keys.height, LogicalHeight(font, screenDpi));
  store.setInteger(settings::kPrintSection, keys.pointSize, pointSize);
  store.sync();
  update();
}

void PrintOptionsDialog::OnLandscape() {
  int left = sampleRect.left();
  // Left plus width, one more than QRect::right(), so that right - left below is the full width.
  // From left 40 and width 300, switching to landscape gives left 30 and width 320, and switching
  // back restores both.
  int right = sampleRect.left() + sampleRect.width();
  if (options_.landscape) {
    options_.landscape = false;
    left += kLandscapeShift;
    right -= kLandscapeShift;
  } else {
    options_.landscape = true;
    left -= kLandscapeShift;
    right += kLandscapeShift;
  }
  sampleRect = QRect(left, sampleRect.top(), right - left, sampleRect.height());
  // The group box and sampleRect must move together, as paintEvent() places the sample by
  // sampleRect alone.
  sampleBox->setGeometry(sampleRect);
  checksStored_ = false;
  update();
}

void PrintOptionsDialog::paintEvent(QPaintEvent* event) {
  // The sample is painted on the dialog itself; the group box is a child widget and is drawn on
  // top afterwards.
  QDialog::paintEvent(event);
  const int left = sampleRect.left();
  const int top = sampleRect.top();
  const int right = left + sampleRect.width();
  const int bottom = top + sampleRect.height();
  const int cx = left + (right - left) / 2;
  const int mid = top + (bottom - top) / 2;
  // The wide box centres text on cx even when it is broader than the sample: with cx at 200 it
  // runs from -3800 to 4200.
  constexpr int kReach = 4000;  // half width of the box a centred text is laid out in

  QPainter painter(this);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setPen(QPen(Qt::black, 2));
  const auto topCentred = [&](int y, const QString& text) {
    painter.drawText(QRect(cx - kReach, y, 2 * kReach, kReach), Qt::AlignHCenter | Qt::AlignTop,
                     text);
  };
  if (options_.printHeader) {
    painter.setFont(headerFont);
    topCentred(top + 10, QStringLiteral("Vudizeroz Composition"));
    topCentred(top + 20, QStringLiteral("Possible Comp"));
  }
  if (options_.printFooter) {
    painter.setFont(footerFont);
    // The box ends 10 pixels above the sample's bottom, and the text sits on that edge: with
    // bottom at 300 it starts at -3710 and ends at 290.
    painter.drawText(QRect(cx - kReach, bottom - 10 - kReach, 2 * kReach, kReach),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("Page :          1/1/2005"));
  }
  painter.setFont(listFont);
  // The list row starts one pixel below the middle, just under the upper separator line when that
  // is drawn.
  topCentred(mid + 1, options_.columnSeparator ? QStringLiteral("| C6H6 | 200 | 0.11111 |")
                                               : QStringLiteral(" C6H6  200  0.11111 "));
  // The lines stop 5 pixels short of each side and lie 30 pixels apart whatever the list font:
  // with mid at 150 they are at 150 and 180.
  if (options_.lineSeparator) {
    painter.drawLine(left + 5, mid, right - 5, mid);
    painter.drawLine(left + 5, mid + 30, right - 5, mid + 30);
  }
}

}  // namespace formivex
