#include "cli/PdfListingCodec.h"

#include <cstddef>
#include <cstdint>

namespace formivex::cli {
namespace {

constexpr std::string_view kSignature = "formivex-pdf-listing 1\n";
// A cell or line is a few dozen bytes; a path at most PATH_MAX. Lists are bounded only by the
// rows a search may print, which memory bounds anyway; the cap guards against a corrupt count.
constexpr std::uint64_t kMaxText = 1 << 20;
constexpr std::uint64_t kMaxCount = std::uint64_t{1} << 32;

void WriteText(std::ostream& out, std::string_view text) {
  out << text.size() << ':';
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteCount(std::ostream& out, std::size_t count) { out << count << ':'; }

/// Reads "<digits>:" as WriteListing writes it (no leading zero); false on anything else or a
/// number above `limit`.
bool ReadNumber(std::istream& in, std::uint64_t limit, std::uint64_t& value) {
  value = 0;
  int digits = 0;
  for (int c = in.get(); c != ':'; c = in.get()) {
    if (c < '0' || c > '9' || ++digits > 19 || (digits == 2 && value == 0)) return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return digits > 0 && value <= limit;
}

bool ReadText(std::istream& in, std::string& text) {
  std::uint64_t size = 0;
  if (!ReadNumber(in, kMaxText, size)) return false;
  text.resize(size);
  in.read(text.data(), static_cast<std::streamsize>(size));
  return static_cast<std::uint64_t>(in.gcount()) == size;
}

bool ReadTexts(std::istream& in, std::vector<std::string>& texts) {
  std::uint64_t count = 0;
  if (!ReadNumber(in, kMaxCount, count)) return false;
  texts.clear();
  for (std::uint64_t i = 0; i < count; ++i)
    if (!ReadText(in, texts.emplace_back())) return false;
  return true;
}

}  // namespace

void WriteListing(std::ostream& out, const PdfListing& listing) {
  out << kSignature;
  WriteText(out, listing.path);
  WriteText(out, listing.title);
  WriteCount(out, listing.headerLines.size());
  for (const auto& line : listing.headerLines) WriteText(out, line);
  WriteCount(out, listing.columnTitles.size());
  for (const auto& title : listing.columnTitles) WriteText(out, title);
  WriteCount(out, listing.rows.size());
  for (const auto& row : listing.rows)
    for (const auto& cell : row) WriteText(out, cell);
}

std::optional<PdfListing> ReadListing(std::istream& in, std::string& error) {
  error = "the listing handed to the PDF writer is damaged";
  std::string signature(kSignature.size(), '\0');
  in.read(signature.data(), static_cast<std::streamsize>(signature.size()));
  if (signature != kSignature) return std::nullopt;
  PdfListing listing;
  if (!ReadText(in, listing.path) || !ReadText(in, listing.title) ||
      !ReadTexts(in, listing.headerLines) || !ReadTexts(in, listing.columnTitles))
    return std::nullopt;
  std::uint64_t rows = 0;
  if (!ReadNumber(in, kMaxCount, rows)) return std::nullopt;
  for (std::uint64_t i = 0; i < rows; ++i) {
    ResultRow& row = listing.rows.emplace_back();
    for (auto& cell : row)
      if (!ReadText(in, cell)) return std::nullopt;
  }
  if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  error.clear();
  return listing;
}

}  // namespace formivex::cli
