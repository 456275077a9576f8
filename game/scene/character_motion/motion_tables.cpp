// Relocation of a freshly loaded motion table: its entries and the relative
// payload words of every chunk become guest addresses.
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

namespace cm = velra::game::character_motion;

// Relocates the motion table r3 in place; called once after it is loaded. A
// payload word that is non-zero and below its chunk's own address is an
// offset from the chunk header; larger words already hold addresses.
PPC_FUNC_IMPL(__imp__sub_82511A28) {
  const uint32_t table = guest::r32(ctx.r3);
  for (uint32_t entry = table;; entry += 4) {
    const uint32_t offset = guest::load_u32(base, entry);
    if (offset == 0) return;
    uint32_t chunk = table + offset;
    guest::store_u32(base, entry, chunk);
    for (;;) {
      const uint32_t header = guest::load_u32(base, chunk);
      for (uint32_t i = 1; i <= cm::chunk_payload_words(header); ++i) {
        const uint32_t word = guest::load_u32(base, chunk + 4 * i);
        if (word != 0 && word < chunk) guest::store_u32(base, chunk + 4 * i, chunk + word);
      }
      if (!(header & cm::kChunkFollows)) break;
      chunk = cm::next_chunk(chunk, header);
    }
  }
}
