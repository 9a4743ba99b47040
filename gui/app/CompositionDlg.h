#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/BackgroundSearch.h"
#include "printing/ListPrinter.h"
#include "report/ResultColumns.h"
#include "search/CompositionSearch.h"
#include "search/ElementSlot.h"
#include "search/SlotTable.h"
#include "uikit/SettingsTable.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace formivex {

class DialogTemplate;
class SortListCtrl;

/// The calculator window: the measured mass, tolerance, charge and the 14 slot ranges, the
/// results list with its "Searched" and "Hits" counters, and the commands Calculate, Print,
/// Save As, Copy, Print setup and the element buttons. Controls sit at the positions of the
/// calculator's dialog template and keep them when the window is resized.
///
/// The inputs travel as texts: settings -> members (construction), members -> edits (start,
/// showInputs), edits -> members (each Calculate, readInputs), members -> settings (OK only). So
/// OK saves what the last Calculate read, not what the edits show now; Esc, Cancel and the close
/// box save nothing. The window owns the slot table its searches, substitutions and reports use.
class CompositionDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CompositionDlg(QWidget* parent = nullptr);
  ~CompositionDlg() override;

  // Numbers parsed by the last Calculate; start values until then.
  double charge = 0.0;
  double toleranceMmu = 5.0;       ///< mmu
  double measuredMass = 138.0552;  ///< u
  int slotCount = kSlotCount;
  double electronMass = kCalculatorElectronMass;  ///< u

  /// The window's element slots: built-in at start, ranges from the edits at each Calculate
  /// (maximums as the search pruned them), elements as the element buttons substituted them.
  SlotTable slotTable = BuiltInSlotTable();

  /// Lines of the last result report (BuildReport).
  std::vector<std::string> reportLines;
  /// Prints the results list with the report's summary lines in its page header.
  ListPrinter printer;
  /// The options of the window's prints: loaded at start, the print options dialog's after OK.
  PrintOptions printOptions;
  /// Hidden list box 1035: the four summary lines of the last report.
  QListWidget* headerListBox = nullptr;
  /// The results list 1012: formula, RDB, calculated mass, deviation in mmu.
  SortListCtrl* resultsList = nullptr;

  // The inputs as texts, exactly as typed (edits 1000, 1001, the range edits and 1034).
  QString massText;
  QString toleranceText;
  std::array<QString, kSlotCount> maxText;  ///< by slot index
  std::array<QString, kSlotCount> minText;  ///< by slot index
  QString chargeText;

  QIcon appIcon;

  /// Reads the 31 texts from section "Comp"; a missing key gives its default, an empty value
  /// stays empty.
  void LoadInputs();
  /// Writes the 31 text members to section "Comp" as they stand.
  void SaveInputs();

  /// Takes the 31 edits' texts into the text members.
  void readInputs();
  /// Shows the 31 text members in the edits.
  void showInputs();
  /// Slot ranges from the range texts, read the way atoi reads (bad text gives 0).
  void CopyRangesToSlots();
  void SetupResultColumns();

  /// Runs the search for the current edits and shows its rows and counts. The window keeps
  /// repainting and shows the wait cursor while the search runs; user input is ignored then,
  /// except Esc and the close box, which stop the search (the rows found so far stay listed and
  /// the counters stand where it stopped; the close box then closes the window). An edit whose
  /// text was not read as typed (text after the number, no number, beyond the range of its type)
  /// is marked: kReadAsProperty holds the value used and the tooltip says it, until the next
  /// Calculate reads the field as typed or its text changes.
  void OnCalculate();
  void OnPrint();
  void OnSaveAs();
  void OnCopy();
  void OnPrintSetup();
  /// Element button `controlId` of slot `slot`: substitutes the slot's element.
  void OnElementButton(int controlId, int slot);
  /// Saves the inputs, takes the edits into the members and ends the dialog with OK.
  void OnOK();
  /// Command 16 (low four bits ignored) opens the about box.
  void OnSysCommand(unsigned command, long long parameter);
  /// Every help request (F1) shows the about box.
  void showHelp();

  /// Rebuilds reportLines and the four summary lines of headerListBox from the slot table, the
  /// parsed numbers and the results list in display order.
  void BuildReport();
  /// Writes the results list in display order to `path` (ResultListingText layout). A file that
  /// cannot be created gives "Invalid drive or directory"; a write that fails keeps the previous
  /// file and names the path and the reason. Returns whether the file was written.
  bool WriteResultListing(const QString& path);

  /// The text of the About item ("&About Formivex..."), in the window's context menu (the system
  /// menu on Windows).
  static const char* const kAboutMenuText;
  /// Property of an input edit that Calculate read differently from its text: the value used.
  static const char* const kReadAsProperty;

  /// True while a search runs.
  bool searching() const { return searching_; }

  void accept() override;
  void reject() override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
#ifdef Q_OS_WIN
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

 private:
  void createControls();
  /// Opens a details window for a row of the results list (nothing for "No matches").
  void openDetails(int row);
  void showResults(BackgroundSearch::Outcome& outcome);
  /// A field's value as Calculate reads it, marking the edit when that is not the text as typed.
  std::int32_t readInteger(QLineEdit* edit, const QString& text);
  double readReal(QLineEdit* edit, const QString& text);
  /// The results list's rows in display order.
  std::vector<ResultRow> shownRows() const;
  /// The text member that holds the input of one "Comp" key.
  QString& inputText(const settings::InputKey& key);
  void showCount(QLabel* counter, const QString& text);
  QLineEdit* addEdit(DialogTemplate& layout, int id, int x, int y, int width, int height);
  void addSystemMenuItem();

  QLineEdit* massEdit_ = nullptr;
  QLineEdit* toleranceEdit_ = nullptr;
  QLineEdit* chargeEdit_ = nullptr;
  std::array<QLineEdit*, kSlotCount> minEdits_{};
  std::array<QLineEdit*, kSlotCount> maxEdits_{};
  std::array<QPushButton*, kSlotCount> elementButtons_{};
  QPushButton* okButton_ = nullptr;
  QLabel* searchedCount_ = nullptr;
  QLabel* hitCount_ = nullptr;
  bool searching_ = false;
  bool closeAfterSearch_ = false;
  std::atomic<bool> stopSearch_{false};
};

}  // namespace formivex
