#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>

#include "printing/PrintOptions.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace formivex {

/// The print options dialog: edits a PrintOptions (nine check boxes, the header, footer and list
/// fonts) and shows a live sample of a printed page in the "Sample" group box. Starts from the
/// options stored in "Rezevedo Globals" (LoadPrintOptions with the dialog's defaults), writes a
/// font's keys when that font is chosen and the nine check keys when it closes (OK or Cancel).
/// After OK the owner takes options().
class PrintOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PrintOptionsDialog(QWidget* parent);
  ~PrintOptionsDialog() override;

  /// The options as edited: after OK, what the check boxes show and the fonts chosen here. The
  /// point sizes are 12 for a font not chosen here.
  const PrintOptions& options() const { return options_; }

  /// The "Sample" group box in dialog client coordinates (pixels).
  QRect sampleRect;
  /// The sample's fonts and the font chooser's start values; face names at most 31 characters.
  QFont headerFont;
  QFont footerFont;
  QFont listFont;
  QGroupBox* sampleBox = nullptr;

  /// Closes the dialog; OK first takes the check boxes into the options. The nine check keys are
  /// written whichever way it closes.
  void done(int result) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnHeaderFont();
  void OnFooterFont();
  void OnListFont();
  void OnLandscape();
  void chooseFont(QFont& font, QString& face, int& pointSize, int which);
  void storeChecks();
  void readCheckBoxes();

  PrintOptions options_;
  bool checksStored_ = false;
};

}  // namespace formivex
