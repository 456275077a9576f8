// The animated model records that the location scene classes bind to a
// streamed model asset at their set-up: the record takes the asset id, the
// identity placement and four option words of 0 through the animated model
// set-up. One engine over one constexpr row per record.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

struct ModelInstanceRow {
  uint32_t record;  // 336-byte animated model record
  uint32_t asset;   // streamed model asset id
};

// The record's set-up: r3 = the record, r4 = the asset, r5 = 0, the identity
// by value from r6 (doubleword k in argument slot 3 + k) and the option
// words in slots 11 to 14. r3 of the caller is not read.
void model_instance(PPCContext& ctx, uint8_t* base, const ModelInstanceRow& row);

}  // namespace velra::game::location_scenes
