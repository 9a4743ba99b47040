#pragma once

#include <array>
#include <string_view>

namespace formivex::settings {

// Every key of the per-user profile, declared once. Sections are stored as written here.

inline constexpr std::string_view kOrganization = "Tarnwick Software Formivex";
inline constexpr std::string_view kCompSection = "Comp";
inline constexpr std::string_view kPrintSection = "Rezevedo Globals";

/// Which calculator input a "Comp" key belongs to.
enum class InputField { Mass, Tolerance, Charge, MaxCount, MinCount };

struct InputKey {
  std::string_view key;
  InputField field;
  int slot;  ///< slot index for MaxCount/MinCount, -1 otherwise
};

/// The 31 keys of "Comp", in the order they are read and written. Mass defaults to "138.0552",
/// Tolerance to "10", Charge to "0", ranges to the slot table's built-in counts.
inline constexpr std::array<InputKey, 31> kInputKeys = {{
    {"Mass", InputField::Mass, -1},       {"Tolerance", InputField::Tolerance, -1},
    {"Br_max", InputField::MaxCount, 13}, {"Br_min", InputField::MinCount, 13},
    {"C_max", InputField::MaxCount, 0},   {"C_min", InputField::MinCount, 0},
    {"C13_max", InputField::MaxCount, 1}, {"C13_min", InputField::MinCount, 1},
    {"Cl_max", InputField::MaxCount, 12}, {"Cl_min", InputField::MinCount, 12},
    {"D_max", InputField::MaxCount, 3},   {"D_min", InputField::MinCount, 3},
    {"F_max", InputField::MaxCount, 7},   {"F_min", InputField::MinCount, 7},
    {"H_max", InputField::MaxCount, 2},   {"H_min", InputField::MinCount, 2},
    {"N_max", InputField::MaxCount, 4},   {"N_min", InputField::MinCount, 4},
    {"N15_max", InputField::MaxCount, 5}, {"N15_min", InputField::MinCount, 5},
    {"Na_max", InputField::MaxCount, 8},  {"Na_min", InputField::MinCount, 8},
    {"O_max", InputField::MaxCount, 6},   {"O_min", InputField::MinCount, 6},
    {"P_max", InputField::MaxCount, 10},  {"P_min", InputField::MinCount, 10},
    {"S_max", InputField::MaxCount, 11},  {"S_min", InputField::MinCount, 11},
    {"Si_max", InputField::MaxCount, 9},  {"Si_min", InputField::MinCount, 9},
    {"Charge", InputField::Charge, -1},
}};

inline constexpr std::string_view kDefaultMass = "138.0552";
inline constexpr std::string_view kDefaultTolerance = "10";
inline constexpr std::string_view kDefaultCharge = "0";

/// A flag key of "Rezevedo Globals" with the default of each of its two readers
/// (printing/PrintOptions.h, LoadPrintOptions): the list printer's owners and the print options
/// dialog. A key the printer does not read keeps PrintOptions' own value there.
struct PrintIntKey {
  std::string_view key;
  int printerDefault;
  int dialogDefault;
  bool printerReads = true;
};

inline constexpr PrintIntKey kCheckRC{"CheckRC", 0, 1};
inline constexpr PrintIntKey kCheckTC{"CheckTC", 1, 1};
inline constexpr PrintIntKey kCheckCS{"CheckCS", 1, 1};
inline constexpr PrintIntKey kCheckLS{"CheckLS", 0, 1};
inline constexpr PrintIntKey kCheckPH{"CheckPH", 1, 1};
/// Not read for the printer: a print prints its footer until the options dialog turns it off.
inline constexpr PrintIntKey kCheckPF{"CheckPF", 1, 1, false};
inline constexpr PrintIntKey kCheckPL{"CheckPL", 0, 1};
inline constexpr PrintIntKey kCheckPHR{"CheckPHR", 0, 0};
inline constexpr PrintIntKey kCheckPFR{"CheckPFR", 0, 0};

/// The three keys of one print font; the face defaults to "Times New Roman" for both readers.
struct PrintFontKeys {
  std::string_view face;
  std::string_view pointSize;  ///< read for the printer only
  int pointSizeDefault;
  std::string_view height;  ///< read by the options dialog's preview
  int heightDefault;
};

inline constexpr std::string_view kDefaultFace = "Times New Roman";
inline constexpr PrintFontKeys kHeaderFont{"MIHeader Font Face", "MIHeader Font pointsize", 12,
                                           "MIHeader Font height", 12};
inline constexpr PrintFontKeys kFooterFont{"MIFooter Font Face", "MIFooter Font pointsize", 10,
                                           "MIFooter Font height", 12};
inline constexpr PrintFontKeys kListFont{"MIList Font Face", "MIList Font pointsize", 10,
                                         "MIList Font height", 12};

}  // namespace formivex::settings
