#pragma once

namespace formivex::test {

/// The calculator's worked example, 138.0552 u within 5 mmu, charge 0, in the default box: its
/// report as the window copies it and `formivex-cli --mass` prints it. One text for every test
/// that checks it, so that they cannot drift apart.
inline constexpr const char* kWorkedExampleReport =
    "\n"
    "Possible Composition   C:0-11 H:0-50 N:0-5 O:0-8 \n"
    "Tolerance (mmu)        5.0\n"
    "Measured Mass          138.05520\n"
    "Charge                 +0.0\n"
    "\n"
    "Formula:      RDB:   Measured Mass:   Tolerance:\n"
    "C2H8N3O4          0.5     138.051481         3.719\n"
    "C4H10O5           0.0     138.052823         2.377\n"
    "C5H6N4O           5.0     138.054161         1.039\n"
    "C7H8NO2           4.5     138.055504        -0.304\n";

}  // namespace formivex::test
