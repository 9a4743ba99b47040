#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/AppIcon.h"
#include "formivex/Version.h"
#include "uikit/DialogTemplate.h"

namespace formivex {

const char* const AboutDlg::kSubstitutionText =
    "To use an element that is not listed just click on a element button for example the button "
    "labeled Br (Bromine) a popup list box appears with a list of all other possible elements "
    "just select the one you want. The element you choose then takes the place of the element "
    "on that button, Bromine in this example, until you choose another one.";

namespace {

QLabel* SunkenText(const QString& text) {
  auto* label = new QLabel(text);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setMargin(2);
  return label;
}

// Lets a wrapped text grow downwards when the template's height would cut its last lines.
void FitHeight(QLabel* label) {
  const int needed = label->heightForWidth(label->width());
  if (needed > label->height()) label->resize(label->width(), needed);
}

}  // namespace

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Formivex"));
  setWindowIcon(AppIcon::Create());
  DialogTemplate layout(this);
  layout.setClientSize(235, 198);

  auto* icon = new QLabel;
  const QRect iconRect = layout.toPixels(11, 17, 21, 20);
  icon->setPixmap(AppIcon::Draw(qMin(iconRect.width(), iconRect.height())));
  layout.place(icon, -1, 11, 17, 21, 20);

  auto* version = new QLabel(QStringLiteral("Formivex Version ") + QLatin1String(kVersion));
  version->setTextFormat(Qt::PlainText);
  layout.place(version, -1, 40, 10, 119, 8);

  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  layout.place(ok, 1, 178, 7, 50, 16);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* purpose = layout.place(
      SunkenText(QStringLiteral(
          "This program is a simple Formivex. Just enter in an accurate mass, select the elements "
          "that you want to use and then press the calculate button. You will get a listing of "
          "all the possible formula which fall within the tolerance set")),
      -1, 7, 57, 221, 39);
  auto* substitution =
      layout.place(SunkenText(QString::fromUtf8(kSubstitutionText)), -1, 7, 103, 221, 34);
  // With a large font the wrapped texts may need more lines than the template gives them: they
  // grow downwards, keeping the template's gap, and the dialog grows with them.
  const int gap = layout.toPixels(0, 0, 0, 7).height();
  FitHeight(purpose);
  if (substitution->y() < purpose->geometry().bottom() + gap)
    substitution->move(substitution->x(), purpose->geometry().bottom() + gap);
  FitHeight(substitution);
  if (substitution->geometry().bottom() + gap > height())
    resize(width(), substitution->geometry().bottom() + gap);

  setSizeGripEnabled(false);
  ok->setFocus();
}

}  // namespace formivex
