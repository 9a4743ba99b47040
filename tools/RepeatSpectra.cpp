// repeat_spectra: writes COUNT spectra as MGF by repeating those of the given spectrum files in
// turn, for timing `formivex-cli find --input` on a file of realistic spectra.
// Usage: repeat_spectra [--as-they-come] COUNT OUT.mgf FILE...
// --as-they-come writes what many exports hold of an unknown: the precursor m/z, the charge (its
// sign from the ion mode) and the peaks; no ion type, ion mode or formula.
// Spectra that cannot be searched (no precursor m/z ...) are left out with the reader's message
// on standard error. Labels get "#N" for the Nth repetition so each block stays apart.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "spectra/SpectrumFileReader.h"
#include "spectra/SpectrumWriter.h"
#include "text/StrictNumber.h"

int main(int argc, char** argv) {
  using namespace formivex;
  const bool asTheyCome = argc > 1 && std::string(argv[1]) == "--as-they-come";
  if (asTheyCome) {
    --argc;
    ++argv;
  }
  if (argc < 4) {
    std::cerr << "usage: repeat_spectra [--as-they-come] COUNT OUT.mgf FILE...\n";
    return 2;
  }
  const StrictInteger count = ParseStrictInteger(argv[1]);
  if (!count.value || *count.value < 1) {
    std::cerr << "repeat_spectra: COUNT must be a whole number of at least 1\n";
    return 2;
  }
  std::vector<SpectrumRecord> records;
  for (int i = 3; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << "repeat_spectra: cannot read " << argv[i] << "\n";
      return 1;
    }
    SpectrumFileReader reader(in, argv[i]);
    while (std::optional<SpectrumRecord> record = reader.next())
      records.push_back(std::move(*record));
    for (const std::string& message : reader.messages()) std::cerr << message << "\n";
  }
  if (records.empty()) {
    std::cerr << "repeat_spectra: no spectrum to repeat\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  for (int n = 0; n < *count.value; ++n) {
    SpectrumRecord record = records[static_cast<std::size_t>(n) % records.size()];
    record.label += '#';
    record.label += std::to_string(static_cast<std::size_t>(n) / records.size() + 1);
    if (asTheyCome) {
      if (record.charge == 0 && !record.ionMode.empty())
        record.charge = record.ionMode == "negative" ? -1 : 1;
      record.ionType.clear();
      record.ionMode.clear();
      record.knownFormula.clear();
    }
    WriteMgf(out, record);
  }
  out.flush();
  if (!out) {
    std::cerr << "repeat_spectra: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
