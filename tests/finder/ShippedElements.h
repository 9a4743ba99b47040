#pragma once

#include <gtest/gtest.h>

#include "chemistry/ElementTable.h"
#include "elements/CatalogueReader.h"

namespace formivex {

/// The shipped catalogue, read once for all tests of a program.
inline const ElementTable& ShippedElements() {
  static const ElementTable table = [] {
    CatalogueEntries read = ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE);
    EXPECT_EQ(read.error, "");
    return ElementTable(std::move(read.entries));
  }();
  return table;
}

}  // namespace formivex
