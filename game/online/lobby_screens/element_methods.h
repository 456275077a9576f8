// The small methods of the online mode's element classes, one engine over
// the rows of element_methods.csv: constant getters, the element count and
// element address of a holder's two segmented tables, and the class-table
// store of a destructor body.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::online {

enum class ElementMethod : uint32_t {
  Constant,        // r3 = value
  TableCount,      // r3 = the element count of the table record at r3 + offset
  ElementAddress,  // r3 = the address of element r4 of that table record
  StoreTable,      // r3 +0 = value
};

struct ElementMethodRow {
  ElementMethod kind = ElementMethod::Constant;
  uint32_t offset = 0;
  uint32_t value = 0;
};

void element_method(PPCContext& ctx, uint8_t* base, const ElementMethodRow& row);

}  // namespace velra::game::online
