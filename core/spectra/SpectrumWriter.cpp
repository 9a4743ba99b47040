#include "spectra/SpectrumWriter.h"

#include <charconv>
#include <vector>

#include "text/NumberText.h"

namespace formivex {
namespace {

void WritePeaks(std::ostream& out, const std::vector<IsotopePeak>& peaks, const char* between) {
  for (const IsotopePeak& peak : peaks) {
    out << ShortestText(peak.mz) << between << ShortestText(peak.intensity) << '\n';
  }
}

// MGF charge: the number then its sign ("2+", "1-"), as Mascot writes it.
std::string MgfCharge(int charge) {
  return std::to_string(charge < 0 ? -charge : charge) + (charge < 0 ? "-" : "+");
}

}  // namespace

void WriteMgf(std::ostream& out, const SpectrumRecord& record) {
  const bool withMs1 = !record.ms1.empty();
  if (withMs1) {
    out << "BEGIN IONS\nFEATURE_ID=" << record.label << "\nMSLEVEL=1\n";
    WritePeaks(out, record.ms1, " ");
    out << "END IONS\n\n";
  }
  out << "BEGIN IONS\nTITLE=" << record.label << '\n';
  if (withMs1) out << "FEATURE_ID=" << record.label << "\nMSLEVEL=2\n";
  if (record.precursorMz) out << "PEPMASS=" << ShortestText(*record.precursorMz) << '\n';
  if (record.charge != 0) out << "CHARGE=" << MgfCharge(record.charge) << '\n';
  if (!record.ionType.empty()) out << "ION=" << record.ionType << '\n';
  if (!record.ionMode.empty()) out << "IONMODE=" << record.ionMode << '\n';
  WritePeaks(out, record.msms, " ");
  out << "END IONS\n\n";
}

void WriteMsp(std::ostream& out, const SpectrumRecord& record) {
  out << "Name: " << record.label << '\n';
  if (record.precursorMz) out << "PrecursorMZ: " << ShortestText(*record.precursorMz) << '\n';
  if (!record.ionType.empty()) out << "Precursor_type: " << record.ionType << '\n';
  if (!record.ionMode.empty()) out << "Ion_mode: " << record.ionMode << '\n';
  if (record.charge != 0) out << "Charge: " << record.charge << '\n';
  out << "Num Peaks: " << record.msms.size() << '\n';
  WritePeaks(out, record.msms, "\t");
  out << '\n';
}

}  // namespace formivex
