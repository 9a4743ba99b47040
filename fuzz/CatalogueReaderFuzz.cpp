// libFuzzer target for the catalogue reader and the substitution arithmetic. Any input must be
// read without a crash, sanitizer report or broken promise of the reader's header; the file
// reader must give exactly what the in-memory reader gives. Built by fuzz/CMakeLists.txt, run by
// tools/run-fuzz.sh.

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "elements/CatalogueReader.h"
#include "elements/ElementSubstitution.h"
#include "search/SlotTable.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

bool SameEntries(const formivex::CatalogueEntries& a, const formivex::CatalogueEntries& b) {
  if (a.entries.size() != b.entries.size()) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    const auto& x = a.entries[i];
    const auto& y = b.entries[i];
    if (x.atomicWeight != y.atomicWeight || x.symbol != y.symbol || x.valence != y.valence ||
        std::memcmp(&x.exactMass, &y.exactMass, sizeof(double)) != 0 ||
        std::memcmp(&x.relativeAbundance, &y.relativeAbundance, sizeof(double)) != 0) {
      return false;
    }
  }
  return true;
}

// The same bytes read through a file: an anonymous memory file named through /proc.
void CompareWithFileReader(std::string_view text, const formivex::CatalogueEntries& parsed,
                           const formivex::CatalogueComments& comments) {
  const int fd = memfd_create("elements.txt", 0);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  if (written == text.size()) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const formivex::CatalogueEntries fromFile = formivex::ReadCatalogueEntries(path);
    Require(SameEntries(fromFile, parsed), "file and text readers agree on entries");
    Require(fromFile.error.empty() == parsed.error.empty(),
            "file and text readers agree on faults");
    Require(formivex::ReadCatalogueComments(path).lines == comments.lines,
            "file and text readers agree on comments");
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const formivex::CatalogueComments comments = formivex::ParseCatalogueComments(text);
  for (const std::string& line : comments.lines) {
    Require(!line.empty() && line[0] == ';', "comment lines begin with ;");
    Require(line.find('\n') == std::string::npos, "comment lines hold no line feed");
  }

  const formivex::CatalogueEntries read = formivex::ParseCatalogueEntries(text);
  Require(read.entries.size() <= formivex::kCatalogueEntryCount, "at most 346 entries");
  Require(!read.error.empty() || read.entries.size() == formivex::kCatalogueEntryCount,
          "fewer than 346 entries come with an error text");
  const formivex::ElementSlot slot = formivex::BuiltInSlotTable()[13];
  for (const formivex::CatalogueEntry& entry : read.entries) {
    Require(!entry.symbol.empty() && entry.symbol.size() <= formivex::kCatalogueSymbolLimit,
            "symbols have 1 to 7 characters");
    Require(std::isfinite(entry.exactMass) && std::isfinite(entry.relativeAbundance),
            "numbers are finite");
    for (const char c : entry.symbol) {
      const auto u = static_cast<unsigned char>(c);
      Require(u > 0x20 && u != 0x7f, "symbols hold no blank or control character");
    }
    // Every entry read can be put into a slot through the picker's texts.
    const formivex::SubstitutionResult r = formivex::SubstituteCatalogueEntry(slot, entry);
    Require(r.slot.has_value() && r.slot->symbol == entry.symbol, "entries substitute");
  }

  // Substitution from arbitrary texts: the input cut in three.
  const std::size_t third = size / 3;
  const formivex::SubstitutionResult any = formivex::SubstituteElement(
      slot, text.substr(0, third), text.substr(third, third), text.substr(2 * third));
  Require(any.slot.has_value() != !any.error.empty(), "a substitution is accepted or explained");
  if (any.slot) Require(any.slot->minCount == slot.minCount, "ranges are kept");

  CompareWithFileReader(text, read, comments);
  return 0;
}
