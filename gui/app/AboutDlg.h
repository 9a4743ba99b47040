#pragma once

#include <QDialog>

namespace formivex {

/// The about box: program name and version, what the calculator does and how an element button
/// substitutes an element. OK, Esc and the close box end it.
class AboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDlg(QWidget* parent = nullptr);

  static const char* const kSubstitutionText;
};

}  // namespace formivex
