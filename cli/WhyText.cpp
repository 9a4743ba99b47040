#include "cli/WhyText.h"

#include <cmath>

#include "text/NumberText.h"

namespace formivex::cli {
namespace {

// A setting as the command line takes it back: "5", "2.5", empty for an open end.
std::string Setting(double value) { return std::isfinite(value) ? ShortestText(value) : ""; }

std::string Whole(double value) { return std::to_string(std::llround(value)); }

// What to change, after the figure.
std::string Advice(const WhyLine& line) {
  using Kind = WhyLine::Kind;
  const std::string& symbol = line.symbol;
  switch (line.kind) {
    case Kind::Element:
      return symbol + " is not in --elements; add " + symbol + "0-" + Whole(line.admits.high);
    case Kind::Count:
      return line.figure + " outside " + symbol + Whole(line.now.low) + "-" + Whole(line.now.high) +
             " of --elements; widen it to " + symbol + Whole(line.admits.low) + "-" +
             Whole(line.admits.high);
    case Kind::NegativeCount:
      return line.figure + "; choose another --adduct";
    case Kind::Window:
      if (line.edge) return line.figure + "; widen --ppm a little";
      if (line.far)
        return line.figure +
               "; its ion lies far from this m/z: check the formula, --adduct and "
               "--mz";
      return line.figure + "; widen --ppm to at least " +
             FixedText(line.admits.low, 1, ZeroSign::Dropped) + " or --mda to at least " +
             FixedText(line.admits.high, 2, ZeroSign::Dropped);
    case Kind::Rdb:
      return line.figure + " outside --rdb " + Setting(line.now.low) + ":" +
             Setting(line.now.high) + "; widen --rdb to " + Setting(line.admits.low) + ":" +
             Setting(line.admits.high);
    case Kind::Parity:
      return line.figure +
             (line.whole ? ", --parity odd asks for half-integer"
                         : ", --parity even asks for whole") +
             "; give --parity any";
    case Kind::Rule:
      return line.figure + " asked for with --rules; leave " + symbol + " out of --rules";
    case Kind::Overflow:
      return line.figure + "; narrow --ppm, --mda or --elements";
    case Kind::Limit:
      return line.figure + ", beyond --limit " + Whole(line.now.high) +
             "; raise --limit to at least " + Whole(line.admits.low);
    case Kind::Listed:
    case Kind::Outranked:
      break;
  }
  return line.figure;
}

}  // namespace

std::string WhyText(const WhyLine& line) {
  std::string text = line.formula;
  if (!line.adduct.empty()) text += " " + line.adduct;
  text += ": ";
  if (line.setting != WhySetting::None) text += "not listed: ";
  return text + Advice(line);
}

}  // namespace formivex::cli
