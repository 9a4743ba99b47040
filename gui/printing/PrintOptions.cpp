/*
 * Moves print options between the settings store and a PrintOptions value. Two tables tie settings
 * keys to members, and both LoadPrintOptions() and StorePrintFlags() walk the flag table, so a
 * flag added there is loaded and saved alike. Fonts are only loaded here.
 */
#include "printing/PrintOptions.h"

#include "uikit/SettingsStore.h"
#include "uikit/SettingsTable.h"

namespace formivex {
namespace {

constexpr int kPrinterFaceLength = 254;  // a text field holds 254 characters and its terminator
constexpr int kDialogFaceLength = 31;    // a logical font's face holds 31 characters
constexpr int kDialogPointSize = 12;     // the dialog hands over 12 for a font it did not change
const QColor kPureRed(255, 0, 0);

// The member pointer lets one loop reach a different bool of PrintOptions for each key.
struct FlagField {
  const settings::PrintIntKey& key;
  bool PrintOptions::*flag;
};

const FlagField kFlagFields[] = {
    {settings::kCheckRC, &PrintOptions::resizeColumns},
    {settings::kCheckTC, &PrintOptions::truncateColumns},
    {settings::kCheckCS, &PrintOptions::columnSeparator},
    {settings::kCheckLS, &PrintOptions::lineSeparator},
    {settings::kCheckPH, &PrintOptions::printHeader},
    {settings::kCheckPF, &PrintOptions::printFooter},
    {settings::kCheckPL, &PrintOptions::landscape},
    {settings::kCheckPHR, &PrintOptions::headerBackground},
    {settings::kCheckPFR, &PrintOptions::footerBackground},
};

struct FontField {
  const settings::PrintFontKeys& keys;
  QString PrintOptions::*face;
  int PrintOptions::*pointSize;
};

const FontField kFontFields[] = {
    {settings::kHeaderFont, &PrintOptions::headerFace, &PrintOptions::headerPointSize},
    {settings::kFooterFont, &PrintOptions::footerFace, &PrintOptions::footerPointSize},
    {settings::kListFont, &PrintOptions::listFace, &PrintOptions::listPointSize},
};

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PrintOptions LoadPrintOptions(PrintOptionsReader reader) {
  using namespace settings;
  const bool dialog = reader == PrintOptionsReader::Dialog;
  const SettingsStore store;
  PrintOptions options;
  for (const FlagField& field : kFlagFields) {
    // A skipped flag keeps the initial value from PrintOptions, which is how the footer stays on
    // for the printer.
    if (!dialog && !field.key.printerReads) continue;
    options.*field.flag =
        store.integer(kPrintSection, field.key.key,
                      dialog ? field.key.dialogDefault : field.key.printerDefault) != 0;
  }
  for (const FontField& field : kFontFields) {
    // The cut comes after the lookup, so it applies to stored and default faces alike.
    options.*field.face = store.text(kPrintSection, field.keys.face, Text(kDefaultFace))
                              .left(dialog ? kDialogFaceLength : kPrinterFaceLength);
    options.*field.pointSize =
        dialog ? kDialogPointSize
               : store.integer(kPrintSection, field.keys.pointSize, field.keys.pointSizeDefault);
  }
  // Replaces the white that PrintOptions starts with. The colours are set even when the background
  // flags are off; those flags are separate members.
  options.headerBackColour = kPureRed;
  options.footerBackColour = kPureRed;
  return options;
}

// Writes every row of the table, including flags that the printer's load skips.
void StorePrintFlags(const PrintOptions& options) {
  SettingsStore store;
  for (const FlagField& field : kFlagFields)
    store.setInteger(settings::kPrintSection, field.key.key, options.*field.flag ? 1 : 0);
  store.sync();
}

}  // namespace formivex
