#pragma once

#include <QWidget>
#include <cstddef>

#include "finderui/SpectraFile.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace formivex {

class SpectrumListModel;

/// The spectra of the file opened in the finder window: a list (label, precursor m/z, ion type,
/// MS/MS and MS1 peak counts), the reader's messages under it, and "Run all". Choosing a
/// spectrum asks for its search through spectrumChosen(); the panel runs nothing itself.
class SpectraListPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SpectraListPanel(QWidget* parent = nullptr);

  /// Lists the spectra of `file` (read from `name`) in place of the ones shown, with its
  /// messages.
  void showFile(const QString& name, SpectraFile file);
  /// Adds lines to the messages shown (e.g. spectra a run could not search).
  void addMessages(const QStringList& messages);
  /// Makes row `row` current without asking for it (the overview chose it).
  void highlight(int row);
  /// The current row, -1 when none.
  int currentRow() const;

  /// The file listed, empty when none is.
  QString fileName() const { return fileName_; }
  SpectrumListModel* model() const { return model_; }
  QTableView* view() const { return view_; }
  QPlainTextEdit* messagesEdit() const { return messages_; }
  QPushButton* runAllButton() const { return runAll_; }

 signals:
  /// The user chose the spectrum of row `row` of the model.
  void spectrumChosen(int row);
  void runAllRequested();

 private:
  QString fileName_;
  SpectrumListModel* model_ = nullptr;
  QLabel* title_ = nullptr;
  QTableView* view_ = nullptr;
  QPlainTextEdit* messages_ = nullptr;
  QPushButton* runAll_ = nullptr;
  bool quiet_ = false;  ///< a row made current by highlight(), not by the user
};

}  // namespace formivex
