// libFuzzer target: the reader of peak lists for find --peaks and the Finder (m/z, label,
// adduct, charge columns). Promises checked: a refused text has no peaks and names its line
// ("line N: ..." on one line, control bytes escaped) unless it holds no peak at all; every peak
// read has a finite m/z above 0,
// a finite intensity when it has one, and a line within the text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "finder/PeakList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const formivex::PeakListRead read = formivex::ParsePeakList(text);
  if (!read.error.empty()) {
    if (!read.peaks.empty()) std::abort();
    if (read.error.rfind("line ", 0) != 0 && read.error != "the peak list holds no peak")
      std::abort();
    for (const char c : read.error) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    }
  }
  std::size_t lines = 1;
  for (const char c : text) lines += c == '\n';
  for (const formivex::Peak& peak : read.peaks) {
    if (!std::isfinite(peak.mz) || !(peak.mz > 0)) std::abort();
    if (peak.intensity && !std::isfinite(*peak.intensity)) std::abort();
    if (peak.line == 0 || peak.line > lines) std::abort();
  }
  return 0;
}
