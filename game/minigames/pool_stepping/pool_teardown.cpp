// The pool game's edges: the prize payout screen, the scene teardown with its
// camera hand-back, and the camera parameter resets.
#include "minigames/pool_stepping/pool_records.h"
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::pool_stepping;
using guest::r32;

constexpr uint32_t kPoolMinigame = 2;
constexpr uint32_t kPayoutTable = 0x82AC1D1C;
constexpr Global<be<uint32_t>> kSharedPopupOpen{0x833B93A0};
constexpr Global<uint8_t> kSceneByte{0x833B851E};

}  // namespace

// Prize payout: r4, r5, r6 = the three amounts in display order. Opens the
// payout screen with the carried money; the caller adds the money.
PPC_FUNC_IMPL(__imp__sub_82699980) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t amounts = frame.local(0x50);
  guest::store_u32(base, amounts + 0, r32(ctx.r4));
  guest::store_u32(base, amounts + 4, r32(ctx.r5));
  guest::store_u32(base, amounts + 8, r32(ctx.r6));
  ctx.r3 = kPoolMinigame;
  ctx.r4 = guest::sign_extend(pool_state(base).money);
  ctx.r5 = amounts;
  ctx.r6 = kPayoutTable;
  ctx.r7 = 3;
  sub_824F19F0(ctx, base);
  PoolGameState& s = pool_state(base);
  s.payout_open = 1;
  s.payout_frames = 0;
}

// Scene teardown: r3 = the game state. Only while the scene is set up: the
// windows closed, the camera handed back, the dialogue closed and the
// characters' pool flags cleared. The scene-active word is the stop
// routine's to clear.
PPC_FUNC_IMPL(__imp__sub_82697668) {
  if (pool_state(base).scene_active.get() == 0) return;
  guest::store_u32(base, kCueWord, 0xFFFFFFFFu);
  ctx.r3 = 8;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
  sub_82699518(ctx, base);
  if (const uint32_t slot = active_camera_slot(base))
    guest::store_u32(base, slot + 4132, 0xFFFFFFFFu);
  if (const uint32_t slot = active_camera_slot(base)) {
    guest::store_u32(base, slot + 2932, 1);
    guest::store_u32(base, slot + 2928, 1);
    guest::fill_guest(base, slot + 2880, 0, 48);
  }
  if (const uint32_t slot = active_camera_slot(base)) guest::store_u32(base, slot + 3600, 1);
  if (kSharedPopupOpen(base) != 0) {
    ctx.r3 = 8;
    sub_824C54F0(ctx, base);
  }
  close_dialogue_line(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) character_at(base, character_address(k)).byte_10 = 0;
  guest::store_u8(base, kIntroDoneByte, 0);
  guest::store_u8(base, kMinigameOpenByte, 1);
  kSceneByte(base) = 0;
}

// Camera parameter reset: mode 10 with an empty block on the current slot.
PPC_FUNC_IMPL(__imp__sub_82699518) {
  const uint32_t slot = active_camera_slot(base);
  if (slot == 0) return;
  guest::store_u32(base, slot + 2932, 1);
  guest::store_u32(base, slot + 2928, 10);
  guest::fill_guest(base, slot + 2880, 0, 48);
  guest::store_u32(base, slot + 2884, 0);
}

// The same unless the current slot is in camera mode 8 or 10.
PPC_FUNC_IMPL(__imp__sub_826994C8) {
  if (const uint32_t slot = active_camera_slot(base)) {
    const uint32_t mode = guest::load_u32(base, slot + 3580);
    if (mode == 8 || mode == 10) return;
  }
  sub_82699518(ctx, base);
}

// Empty; nothing calls it directly.
PPC_FUNC_IMPL(__imp__sub_82699514) {}
