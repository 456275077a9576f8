// Direction entries of the characters: the 16-byte vectors that the chain
// routines turn toward (x, y, z, w). Each character owns 32 entries of a
// 64-byte table and 4 entries of a 16-byte table (the latter are the slot
// points that follow the character's bones); one default entry serves all.
#include "render/models/dynamic_chain.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;

namespace {
constexpr uint8_t kDefaultSelector = 255;
constexpr uint32_t kWideEntries = 32, kNarrowEntries = 4;
}  // namespace

// r3 = character index, r4 = selector (low bytes only); returns r3 = the
// entry's guest address. 255 is the default entry, below 32 an entry of the
// 64-byte table, anything else an entry of the 16-byte table counted from
// the character's first one (selectors 32..35 are the character's own).
// Reads and writes nothing.
PPC_FUNC_IMPL(__imp__sub_82483D28) {
  const uint32_t index = static_cast<uint8_t>(ctx.r3);
  const uint32_t selector = static_cast<uint8_t>(ctx.r4);
  if (selector == kDefaultSelector) {
    ctx.r3 = kDirectionDefault;
  } else if (selector < kWideEntries) {
    ctx.r3 = kDirectionEntries64 + 64 * (kWideEntries * index + selector);
  } else {
    ctx.r3 = kDirectionEntries16 + 16 * (kNarrowEntries * index + selector - kWideEntries);
  }
}
