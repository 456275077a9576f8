// The racers on the start line: each start slot's position and heading from
// the course, handed to the craft physics as a placement request and applied
// at once, and the riding character put at the same spot facing the same way.
#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
using namespace velra::game::watercraft;

constexpr uint32_t kStartHeight = 0x834F7ECC;      // height of the craft above the start point
constexpr uint32_t kYawOrigin = 0x8228B9A4;        // heading of facing 0
constexpr uint32_t kFacingUnit = 0x823EB94C;       // radians to facing units
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes per character
constexpr uint32_t kCharacterPosition = 12, kCharacterFacing = 24;

}  // namespace

// For slots 0 to 3 in order: the start position raised by the start height
// and the rotation triple go into the slot's craft command with a placement
// request, the command is handed over at once, and the character takes the
// position and the heading as its facing.
PPC_FUNC_IMPL(__imp__sub_82642BD8) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t triple = frame.local(0x50);
  const float height = guest::load_f32(base, kStartHeight);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    ctx.r3 = k;
    ctx.r5 = triple;
    sub_8263A3B8(ctx, base);
    engine::Vec4 p = engine::vreg(ctx, 1);
    p[1] = guest::flush_denormal(p[1] + height);
    const uint32_t cmd = kCraftCommands + sizeof(CraftCommand) * k;
    engine::store_vec4(base, cmd + offsetof(CraftCommand, position), p);
    guest::copy_guest(base, cmd + offsetof(CraftCommand, rotation), triple, 16);
    guest::store_u32(base, cmd + offsetof(CraftCommand, place), 1);
    ctx.r3 = k;
    sub_82638B50(ctx, base);

    const uint32_t character = kCharacterStates + 152 * k;
    for (uint32_t l = 0; l < 3; ++l) {
      guest::store_f32(base, character + kCharacterPosition + 4 * l, p[l]);
    }
    const float heading = guest::load_f32(base, triple + 4);
    const float facing =
        guest::flush_denormal(guest::flush_denormal(heading - guest::load_f32(base, kYawOrigin)) *
                              guest::load_f32(base, kFacingUnit));
    guest::store_u32(base, character + kCharacterFacing,
                     static_cast<uint32_t>(guest::to_s32(facing)));
  }
}
