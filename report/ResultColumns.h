#pragma once

#include <array>
#include <string_view>

namespace formivex {

/// Titles of the results list's four columns: formula, RDB, calculated mass, deviation (mmu).
inline constexpr std::array<std::string_view, 4> kResultColumnTitles = {
    "Formula:  ", "RDB", "Calc Mass", "Deviation mmu"};

/// Title of the calculator's printed listing.
inline constexpr std::string_view kListingTitle = "Vudizeroz Composition Listing";

}  // namespace formivex
