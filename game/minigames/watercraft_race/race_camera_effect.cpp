// The camera effect of the local racer's boost: in the update in which the
// racer's effect record starts, a fixed parameter block from the image goes
// into the current camera track slot of the scene timeline player.
#include "minigames/watercraft_race/race_records.h"
#include "scene/scene_camera/minigame_cameras.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;

constexpr uint32_t kEffectsOff = 0x833B4C68;  // 1: no camera effects
constexpr uint32_t kTable = 0x82B49180;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kBlockSize = 128;
constexpr uint32_t kSlotBlock = 2944;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82642E08) {
  if (guest::load_u8(base, kEffectsOff) == 1) return;
  const uint32_t local = guest::load_u32(base, race::kLocalRacer.address);
  if (local >= race::kRacerCount) return;
  if (guest::load_u32(base, race::racer_address(local) + 716) == 0) return;
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t block = frame.local(0x50);
  // Bytes of the block that carry no value stay zero.
  for (uint32_t i = 0; i < kBlockSize; i += 4) guest::store_u32(base, block + i, 0);
  const uint32_t zero = guest::load_u32(base, kZero);
  // (block offset, table offset) of the values taken from the table.
  constexpr std::pair<uint32_t, uint32_t> kFromTable[] = {{0, 48},  {4, 52},  {16, 32}, {20, 36},
                                                          {32, 56}, {36, 40}, {40, 60}, {44, 44}};
  for (const auto& [to, from] : kFromTable)
    guest::store_u32(base, block + to, guest::load_u32(base, kTable + from));
  for (const uint32_t at : {8u, 12u, 24u, 28u}) guest::store_u32(base, block + at, zero);
  const uint32_t slot = velra::game::scene_camera::minigame::current_camera_slot(base);
  if (slot == 0) return;
  ctx.r3 = slot + kSlotBlock;
  ctx.r4 = block;
  ctx.r5 = kBlockSize;
  sub_829EFE60(ctx, base);
}
