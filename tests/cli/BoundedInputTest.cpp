// What find reads from --peaks and --spectrum, through the real tool: a line or a whole input
// beyond its bound, a device or an endless stream, ends with a message; a message quotes at
// most 80 characters of a field and never passes a control byte to the terminal.
#include "tests/cli/ToolRun.h"

namespace formivex::test {
namespace {

using BoundedInputTest = ToolRun;

TEST_F(BoundedInputTest, AnOverlongLineADeviceOrAnEndlessStreamEndsWithAMessage) {
  const std::string longLine = File("long.txt", std::string(1100000, '1') + "\n");
  const struct {
    const char* name;
    std::string before;
    std::string arguments;
    const char* message;
  } cases[] = {
      {"peaks, one long line", "", "--peaks '" + longLine + "'",
       "long.txt: line 1 is longer than 1 MiB"},
      {"spectrum, one long line", "", "--spectrum '" + longLine + "'",
       "long.txt: line 1 is longer than 1 MiB"},
      {"peaks, /dev/zero", "", "--peaks /dev/zero", "/dev/zero: line 1 is longer than 1 MiB"},
      {"spectrum, /dev/zero", "", "--spectrum /dev/zero", "/dev/zero: line 1 is longer than 1 MiB"},
      {"peaks, endless standard input", "yes 195.0879 |", "--peaks -",
       "standard input: longer than 256 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Tool(c.before, "find " + c.arguments);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(BoundedInputTest, MessagesQuoteAShortFieldWithControlBytesEscaped) {
  const std::string wide(200, '7');
  const struct {
    const char* name;
    std::string option;
    std::string text;
    std::string quoted;
  } cases[] = {
      {"peak list m/z", "--peaks", "195.0879\n\x1b[31m12\x07x\n", "\"\\x1b[31m12\\x07x\""},
      {"peak list header", "--peaks", std::string("\x1b[2Jtitle\x07\0z\n", 13),
       "\"\\x1b[2Jtitle\\x07\\x00z\""},
      {"peak list, long field", "--peaks", "195.0879\n" + wide + "x\n",
       "\"" + std::string(80, '7') + "\xE2\x80\xA6\" (201 bytes)"},
      {"spectrum m/z", "--spectrum", "195.0877 100\n\x1b[31mab\x07 5\n", "\"\\x1b[31mab\\x07\""},
      {"spectrum, long field", "--spectrum", "195.0877 100\n196.0911 " + wide + "x\n",
       "\"" + std::string(80, '7') + "\xE2\x80\xA6\" (201 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Tool(
        "", "find " + c.option + " '" + File("input.txt", c.text) + "' --elements 'C0-20 H0-40'");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.quoted), std::string::npos) << r.err;
    for (const char control : {'\x1b', '\x07', '\0'})
      EXPECT_EQ(r.err.find(control), std::string::npos) << r.err;
  }
}

// Labels, ion types and --why texts come from outside: quoted in messages (control bytes
// escaped, long ones cut with their size), and never written raw to a TSV line.
TEST_F(BoundedInputTest, LabelsIonTypesAndWhyTextsAreQuotedSafely) {
  const std::string longIon = "[M+" + std::string(300000, 'h') + "]+";
  const std::string mgf = "BEGIN IONS\nTITLE=bad\nPEPMASS=195.0877\nION=" + longIon +
                          "\n138.0662 100\nEND IONS\nBEGIN IONS\nTITLE=caf\x1b[31m\x07"
                          "feine\n"
                          "PEPMASS=195.0877\nCHARGE=1+\n138.0662 100\nEND IONS\n";
  const Outcome r = Tool("", "find --input '" + File("spectra.mgf", mgf) +
                                 "' --elements 'C0-10 H0-20 N0-4 O0-4' --limit 1");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("spectra.mgf: line 1: ion type: adduct \"[M+hhh"), std::string::npos)
      << r.err.substr(0, 400);
  EXPECT_NE(r.err.find("\xE2\x80\xA6\" (300005 bytes) at position"), std::string::npos)
      << r.err.substr(0, 400);
  EXPECT_LT(r.err.size(), 2000u);
  EXPECT_NE(r.out.find("caf\\x1b[31m\\x07feine\t"), std::string::npos) << r.out;
  for (const std::string* text : {&r.out, &r.err}) {
    for (const char control : {'\x1b', '\x07'})
      EXPECT_EQ(text->find(control), std::string::npos) << *text;
  }

  const Outcome why = Tool("", "find --mz 195.0877 --why 'C8\x1b[2J' --elements 'C0-10 H0-20'");
  EXPECT_EQ(why.status, 2) << why.err;
  EXPECT_NE(why.err.find("--why \"C8\\x1b[2J\""), std::string::npos) << why.err;
  EXPECT_EQ(why.err.find('\x1b'), std::string::npos) << why.err;
}

// A spectrum's peaks are capped: one past the cap is skipped with its line, a pipe of one
// spectrum's peaks without end ends with that message, and an MGF MS1 block shared by many MS2
// blocks is held once. Checked in 400 MB of address space.
TEST_F(BoundedInputTest, PeaksOfASpectrumAreCappedAndAnMs1BlockIsHeldOnce) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
  const std::string elements = " --elements 'C0-10 H0-20 N0-4 O0-4'";
  const Outcome endless =
      Tool("ulimit -v 400000; (printf 'BEGIN IONS\\nPEPMASS=195.0877\\n'; yes '100.5 1') |",
           "find --input -" + elements);
  EXPECT_EQ(endless.status, 2) << endless.err;
  EXPECT_NE(endless.err.find("standard input: line 1000003: peak: more than 1000000 peaks; at "
                             "most that many are read from one spectrum, which is skipped"),
            std::string::npos)
      << endless.err;
  EXPECT_NE(endless.err.find("does not end; the file is read no further"), std::string::npos)
      << endless.err;

  std::string many = "195.0877 100\n";
  for (int i = 0; i < 1000000; ++i) many += "100.5 1\n";
  const Outcome list = Tool(
      "ulimit -v 400000;", "find --mz 195.0877 --msms '" + File("msms.txt", many) + "'" + elements);
  EXPECT_EQ(list.status, 2) << list.err;
  EXPECT_NE(list.err.find("line 1000001: more than 1000000 peaks"), std::string::npos) << list.err;

  // One MS1 block of 500000 peaks for 100 MS2 blocks: 800 MB were it copied into each.
  std::string mgf = "BEGIN IONS\nFEATURE_ID=1\nMSLEVEL=1\n195.0877 100\n196.0911 9.8\n";
  for (int i = 0; i < 500000; ++i) mgf += "300.5 1\n";
  mgf += "END IONS\n";
  for (int i = 0; i < 100; ++i)
    mgf +=
        "BEGIN IONS\nFEATURE_ID=1\nMSLEVEL=2\nPEPMASS=195.0877\nCHARGE=1+\n138.0662 100\n"
        "END IONS\n";
  const Outcome shared = Tool(
      "ulimit -v 400000;", "find --input '" + File("shared.mgf", mgf) + "' --limit 1" + elements);
  EXPECT_EQ(shared.status, 0) << shared.err;
  EXPECT_EQ(std::count(shared.out.begin(), shared.out.end(), '\n'), 101) << shared.err;
#endif
}

// Charges a spectrum states, and a file cut at its head, each read with a clear word.
TEST_F(BoundedInputTest, ChargesAndAFileCutAtItsHeadAreReadWithAClearMessage) {
  const std::string good = "BEGIN IONS\nTITLE=caffeine\nPEPMASS=193.0731\n";
  const std::string peaks = "138.0662 100\nEND IONS\n";
  const struct {
    const char* name;
    std::string file;
    int status;
    std::string adduct;   // of the first row written; empty: none
    std::string message;  // on standard error; empty: none
  } cases[] = {
      {"a charge beyond 99", good + "CHARGE=100+\n" + peaks, 2, "",
       "spectra.mgf: line 4: CHARGE: \"100+\" is beyond 99, the highest charge an ion type may "
       "carry"},
      {"charge 0 with a minus sign", good + "CHARGE=0-\n" + peaks, 0, "[M-H]-", ""},
      {"charge 0 in negative mode", good + "CHARGE=0\nIONMODE=negative\n" + peaks, 0, "[M-H]-", ""},
      // No charge, no ion mode: both polarities' usual ion types; caffeine's [M-H]- comes first.
      {"cut at its head", "110.0713 20\n138.0662 100\nEND IONS\n" + good + peaks, 0, "[M-H]-",
       "spectra.mgf: line 1: the file starts inside a spectrum; read as MGF from line 4, where "
       "its first spectrum starts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Tool("", "find --input '" + File("spectra.mgf", c.file) +
                                   "' --elements 'C0-10 H0-20 N0-4 O0-4' --limit 1 --ppm 50");
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!c.adduct.empty()) {
      EXPECT_NE(r.out.find("\tcaffeine\t193.0731\t" + c.adduct + "\t"), std::string::npos) << r.out;
    }
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.err.find("line 0"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace formivex::test
