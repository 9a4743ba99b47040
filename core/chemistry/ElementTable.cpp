#include "chemistry/ElementTable.h"

namespace formivex {

ElementTable::ElementTable(std::vector<CatalogueEntry> entries) : entries_(std::move(entries)) {
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.try_emplace(entries_[i].symbol, i);
}

const CatalogueEntry* ElementTable::find(std::string_view symbol) const {
  const auto found = index_.find(symbol);
  return found == index_.end() ? nullptr : &entries_[found->second];
}

std::string_view ElementOfSymbol(std::string_view symbol) {
  if (symbol == "D" || symbol == "T") return "H";
  if (!symbol.empty() && symbol.front() == '[') {
    const auto close = symbol.find(']');
    if (close != std::string_view::npos) return symbol.substr(close + 1);
  }
  return symbol;
}

}  // namespace formivex
