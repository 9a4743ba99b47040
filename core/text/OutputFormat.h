#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

namespace formivex {

/// The formats results are written in: a tab-separated table, comma-separated values (RFC
/// 4180), JSON, or the calculator's listing report (`formivex-cli --mass` only).
enum class OutputFormat { Tsv, Csv, Json, Report };

/// The format `name` names ("tsv", "csv", "json", "report"; exactly, lower case), when it is
/// one of `offered`; nullopt for any other text. Each command says in its own words what it
/// offers.
std::optional<OutputFormat> ParseOutputFormat(std::string_view name,
                                              std::initializer_list<OutputFormat> offered);

}  // namespace formivex
