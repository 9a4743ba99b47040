#include <gtest/gtest.h>

#include <vector>

#include "chemistry/ElementTable.h"
#include "elements/CatalogueReader.h"
#include "scoring/FragmentElementHints.h"

namespace formivex {
namespace {

// Fragments of imidacloprid-urea [M+H]+ 212.0578, C9H11ClN3O+ (MassBank MSBNK-Athens_Univ-AU204902,
// N. Alygizakis, N. Thomaidis, University of Athens, CC BY-SA), without the precursor's
// cluster and its HCl loss: two chlorinated fragments, each with its 37Cl peak at a quarter.
const std::vector<IsotopePeak> kChlorinatedFragments = {
    {126.0096, 174}, {127.0142, 20}, {128.0064, 46}, {128.0253, 883}, {129.0284, 43},
    {130.0220, 224}, {131.0254, 7},  {133.0747, 9},  {169.0154, 6},   {169.0517, 16},
    {194.0467, 12},  {195.0310, 36}, {196.0359, 4},  {197.0285, 6}};

// Prednisone [M+H]+ 359.1860, C21H27O5+ (MassBank MSBNK-Univ_Connecticut-CO000368, D. W. Hill,
// T. M. Kertesz, R. Friedman, D. F. Grant, CC BY-SA), its peaks from m/z 185 to 219: a dense
// list where 189.0927 and 191.0903 (ratio 0.30) and 215.1051 and 217.1040 lie about 2 u apart
// by chance.
const std::vector<IsotopePeak> kPrednisonePeaks = {
    {185.0576, 22},  {185.0981, 142}, {186.1063, 29},  {187.0760, 110}, {187.1139, 195},
    {189.0927, 66},  {191.0903, 20},  {193.1045, 54},  {194.0730, 26},  {194.1104, 11},
    {195.0825, 88},  {195.1188, 29},  {196.0900, 56},  {197.0972, 359}, {198.1066, 30},
    {199.1130, 178}, {201.0907, 14},  {201.1294, 12},  {203.0929, 16},  {204.0950, 24},
    {205.1001, 33},  {206.1088, 12},  {207.0813, 16},  {207.1153, 54},  {208.0896, 121},
    {209.0987, 288}, {210.1061, 86},  {211.1132, 220}, {212.1208, 82},  {213.0867, 23},
    {213.1266, 119}, {215.1051, 56},  {217.1040, 15},  {218.1061, 10},  {219.0792, 12},
    {219.1174, 73}};

std::vector<IsotopePeak> With(std::vector<IsotopePeak> peaks,
                              std::initializer_list<IsotopePeak> more) {
  peaks.insert(peaks.end(), more);
  return peaks;
}

// Each kind of evidence alone, and spectra that must hint nothing.
TEST(FragmentElementHints, ReadsEachKindOfHalogenEvidence) {
  const struct {
    const char* name;
    std::vector<IsotopePeak> peaks;
    double precursor;
    int charge;
    const char* hints;
  } cases[] = {
      {"37Cl pairs among fragments", kChlorinatedFragments, 212.0578, 1,
       "Cl1-5 (37Cl isotope pairs among the fragments)"},
      // The same fragments with the precursor but not its M+2: the window isolated the 35Cl
      // ion alone, so 2 u pairs among its fragments cannot be chlorine's.
      {"pairs without the precursor's M+2", With(kChlorinatedFragments, {{212.0578, 999}}),
       212.0578, 1, ""},
      {"the precursor's M+2",
       {{128.0253, 883}, {212.0578, 999}, {213.0604, 73}, {214.0548, 248}, {215.0574, 10}},
       212.0578,
       1,
       "Cl1-2 (the precursor's M+2 peak)"},
      // procyazine [M+H]+, C10H14ClN6+ (MassBank MSBNK-LCSB-LU122701, A. Elapavalore, T.
      // Kondic, R. Singh, E. Schymanski, CC BY): 217.1197 is the precursor less HCl
      {"HCl lost from the precursor",
       {{102.0105, 1},
        {110.0713, 1},
        {144.0326, 2},
        {186.0542, 252},
        {217.1197, 29},
        {226.0855, 475},
        {236.0698, 3},
        {253.0964, 999}},
       253.0964,
       1,
       "Cl1-5 (HCl lost from the precursor)"},
      // C6H4Br+ 154.9491 and C7H6Br+ 168.9647, each with its 81Br peak at 97 %
      {"81Br pairs among fragments",
       {{91.0542, 300}, {154.9491, 1000}, {156.9471, 970}, {168.9647, 500}, {170.9627, 485}},
       250.0022,
       1,
       "Br1-3 (81Br isotope pairs among the fragments)"},
      {"HF lost from the precursor",
       {{362.0760, 400}, {382.0822, 999}},
       382.0822,
       1,
       "F1-10 (HF lost from the precursor)"},
      {"I lost from the precursor",
       {{155.0941, 40}, {281.9986, 999}},
       281.9986,
       1,
       "I1-3 (I lost from the precursor)"},
      {"Cl- in negative mode", {{34.9694, 100}, {120.0450, 999}}, 200.0123, -1, "Cl1-5 (Cl- ion)"},
      {"34.9694 in positive mode", {{34.9694, 100}, {120.0450, 999}}, 200.0123, 1, ""},
      // 2,4-dichlorophenol [M-H]- has a mass defect no C, H, N, O, P, S ion reaches
      {"low mass defect",
       {{89.0000, 100}},
       160.9567,
       -1,
       "Cl1-5, Br1-3 (the precursor's low mass defect)"},
      {"chance pairs in a plain spectrum", kPrednisonePeaks, 359.1860, 1, ""},
      {"no peaks", {}, 212.0578, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFragmentElementHints(c.peaks, c.precursor, c.charge).text(), c.hints) << c.name;
  }
}

TEST(FragmentElementHints, APairOfChlorinatedFragmentsBringsChlorineIntoTheAutoBox) {
  const FragmentHints ms2 = ReadFragmentElementHints(kChlorinatedFragments, 212.0578, 1);
  const AutoElementBox hinted = AutoElementBoxOf(nullptr, &ms2);
  EXPECT_EQ(hinted.ranges, std::string(kDefaultElementRanges) + " Cl0-5");
  EXPECT_TRUE(hinted.unproven.empty());
  EXPECT_EQ(FragmentHintSentence(ms2),
            "the MS/MS peaks suggest Cl1-5 (37Cl isotope pairs among the fragments)");
  // Nothing shows chlorine: it is searched all the same, as unproven, unless a cluster rules it
  // out.
  const FragmentHints plain = ReadFragmentElementHints(kPrednisonePeaks, 359.1860, 1);
  for (const FragmentHints* fragments : {&plain, static_cast<const FragmentHints*>(nullptr)}) {
    const AutoElementBox box = AutoElementBoxOf(nullptr, fragments);
    EXPECT_EQ(box.ranges, std::string(kDefaultElementRanges) + " Cl0-4");
    EXPECT_EQ(box.unproven, std::vector<std::string>{"Cl"});
  }
  const ElementHints noHalogen;
  const AutoElementBox cluster = AutoElementBoxOf(&noHalogen, &plain);
  EXPECT_EQ(cluster.ranges, std::string(kDefaultElementRanges));
  EXPECT_TRUE(cluster.unproven.empty());
}

// MS1 and MS/MS hints join in one box: each element once, up to the larger count.
TEST(FragmentElementHints, TheAutoBoxMergesClusterAndFragmentHints) {
  const ElementHints ms1{.elements = {{"Cl", 2, 2}, {"S", 1, 2}}};
  FragmentHints ms2;
  ms2.hints.elements = {{"Cl", 1, 5}, {"Br", 1, 3}};
  EXPECT_EQ(AutoElementBoxOf(&ms1, &ms2).ranges,
            std::string(kDefaultElementRanges) + " Cl0-5 Br0-3");
  EXPECT_EQ(AutoElementBoxOf(&ms1, nullptr).ranges, AutoElementRanges(ms1));

  const ElementTable table(ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries);
  const FragmentHints loss = ReadFragmentElementHints(
      std::vector<IsotopePeak>{{217.1197, 29}, {253.0964, 999}}, 253.0964, 1);
  EXPECT_EQ(FragmentHintWarnings(loss, *ParseElementRanges(kDefaultElementRanges, table).box),
            std::vector<std::string>{"the MS/MS peaks suggest Cl (HCl lost from the precursor); "
                                     "Cl is not in the element box"});
  EXPECT_TRUE(FragmentHintWarnings(
                  loss, *ParseElementRanges(AutoElementBoxOf(nullptr, &loss).ranges, table).box)
                  .empty());
}

}  // namespace
}  // namespace formivex
