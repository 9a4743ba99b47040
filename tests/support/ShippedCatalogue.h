#pragma once

#include <gtest/gtest.h>

#include "chemistry/ElementTable.h"
#include "elements/CatalogueReader.h"

namespace formivex {

/// The element table of the catalogue the program ships, read once, without a fault. The test
/// target defines FORMIVEX_SHIPPED_CATALOGUE as that file's path.
inline const ElementTable& Shipped() {
  static const ElementTable table = [] {
    CatalogueEntries read = ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE);
    EXPECT_EQ(read.error, "");
    return ElementTable(std::move(read.entries));
  }();
  return table;
}

}  // namespace formivex
