#include "cli/CatalogueListing.h"

#include <cstdio>

#include "cli/CliOutput.h"
#include "elements/ElementSubstitution.h"
#include "report/JsonString.h"
#include "report/ListingText.h"
#include "text/NumberText.h"

namespace formivex::cli {

std::string FormatCatalogue(const std::vector<CatalogueEntry>& entries, OutputFormat format) {
  std::string out;
  switch (format) {
    case OutputFormat::Json:
      out = "[";
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogueEntry& e = entries[i];
        out += i ? ",\n " : "";
        out += "{\"atomicWeight\": " + std::to_string(e.atomicWeight) +
               ", \"symbol\": " + JsonString(e.symbol, JsonControls::Short) +
               ", \"exactMass\": " + ShortestText(e.exactMass) +
               ", \"relativeAbundance\": " + ShortestText(e.relativeAbundance) +
               ", \"valence\": " + std::to_string(e.valence) + "}";
      }
      out += "]\n";
      break;
    case OutputFormat::Csv:
      out = "atomic weight,symbol,exact mass,relative abundance,valence\n";
      for (const CatalogueEntry& e : entries) {
        out += std::to_string(e.atomicWeight) + "," + CsvField(e.symbol) + "," +
               ShortestText(e.exactMass) + "," + ShortestText(e.relativeAbundance) + "," +
               std::to_string(e.valence) + "\n";
      }
      break;
    case OutputFormat::Tsv:  // --mass offers no tsv: its report
    case OutputFormat::Report: {
      char line[160];
      std::snprintf(line, sizeof line, "%13s  %-7s  %12s  %19s  %7s\n", "atomic weight", "symbol",
                    "Exact mass", "%Relative Abundance", "Valence");
      out = line;
      for (const CatalogueEntry& e : entries) {
        const auto texts = CatalogueRowTexts(e);
        std::snprintf(line, sizeof line, "%13s  %-7s  %12s  %19s  %7s\n", texts[0].c_str(),
                      texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str());
        out += line;
      }
      break;
    }
  }
  return out;
}

}  // namespace formivex::cli
