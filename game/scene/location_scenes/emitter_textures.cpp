// The effect textures of a location over their rows.
#include "scene/location_scenes/emitter_textures.h"

#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kEmitterRestart = 0x826727C8;
constexpr uint32_t kEmitterTextures = 0x839866D0;
// This table starts 112 bytes after the texture table, so only offsets 0 to 108 keep a texture
// write out of these companion words.
constexpr uint32_t kEmitterTextureWords = 0x83986740;  // cleared beside each texture
constexpr uint32_t kViewWords[2] = {0x839867EC, 0x839867F0};
constexpr uint32_t kViewMode = 0x82E2DDD8;

}  // namespace

void emitter_textures(PPCContext& ctx, uint8_t* base, const EmitterTexturesRow& row) {
  // The object address is taken first because r3 is then reused to pass the slot to the restart.
  const uint32_t object = guest::r32(ctx.r3);
  ctx.r3 = guest::load_u32(base, object + 36);
  guest::call_indirect(ctx, base, kEmitterRestart);
  const uint32_t shared = guest::load_u32(base, kSharedResources);
  for (const EmitterTextureSlot& slot : row.slots) {
    // Offsets are in bytes, not word indices: offset 64 writes the texture at 0x83986710 and
    // clears its companion at 0x83986780.
    guest::store_u32(base, kEmitterTextures + slot.offset,
                     packed_resource_entry(base, shared, slot.element));
    guest::store_u32(base, kEmitterTextureWords + slot.offset, 0);
  }
  if (row.view_words != 0) {
    // The view mode is used as an unchecked word index, mode 2 reading view_words + 8, so the
    // table needs a word for every mode.
    const uint32_t word =
        guest::load_u32(base, row.view_words + 4 * guest::load_u32(base, kViewMode));
    for (const uint32_t target : kViewWords) guest::store_u32(base, target, word);
  }
}

}  // namespace velra::game::location_scenes
