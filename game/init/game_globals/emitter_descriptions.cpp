// Engine of the emitter description initialisers (see emitter_descriptions.h).
#include "init/game_globals/emitter_descriptions.h"

#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::game_globals {

namespace {

// The order the guest writes the fields in; a vector is one 16-byte store.
struct FieldStore {
  uint32_t offset;
  bool vector;
};
constexpr FieldStore kStoreOrder[] = {
    {0x00, true},  {0x10, true},  {0x20, false}, {0x24, false}, {0x30, true},  {0x40, true},
    {0x50, true},  {0x60, true},  {0x70, true},  {0x80, true},  {0x90, false}, {0x94, false},
    {0xB4, false}, {0x98, false}, {0xB8, false}, {0x9C, false}, {0xA0, false}, {0xA4, false},
    {0xA8, false}, {0xAC, false}, {0xB0, false}, {0xBC, false}, {0xC0, false},
};

}  // namespace

void emitter_description(PPCContext& ctx, uint8_t* base, const EmitterDescriptionRow& row) {
  crt::enter_scalar_mode(ctx);
  const EmitterSources& s = row.sources;
  for (const FieldStore& f : kStoreOrder) {
    const uint32_t at = row.record + f.offset;
    if (f.offset == 0xB4) {
      guest::store_u32(base, at, static_cast<uint32_t>(s.base_count));
    } else if (f.offset == 0xB8) {
      guest::store_u32(base, at, static_cast<uint32_t>(s.extra_bound));
    } else if (f.vector) {
      // The four lanes are gathered first, then written together.
      uint32_t lanes[4];
      for (uint32_t k = 0; k < 4; ++k) lanes[k] = guest::load_u32(base, s.word[f.offset / 4 + k]);
      for (uint32_t k = 0; k < 4; ++k) guest::store_u32(base, at + 4 * k, lanes[k]);
    } else {
      guest::store_u32(base, at, guest::load_u32(base, s.word[f.offset / 4]));
    }
  }
}

}  // namespace velra::game::game_globals
