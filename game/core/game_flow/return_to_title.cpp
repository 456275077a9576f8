// Return to title and the watches that trigger it: the storage-idle test, the
// player presence tracking that arms the return when the current user leaves,
// and the online player watch. Globals owned here: the request byte
// 0x8341F9F5, the armed word 0x83984920, the watch latch 0x83984924, the
// presence bits 0x834209F5 and the current user byte 0x8340F246.
#include "core/game_flow/game_flow.h"

using namespace velra::game;
using namespace velra::game::flow;

namespace {

constexpr uint32_t kItemDisplayOwner = 0x833BC720;
constexpr uint32_t kItemDisplay = 0x833BC7AC;

bool storage_idle(PPCContext& ctx, uint8_t* base) {
  sub_8250C468(ctx, base);
  return r32(ctx.r3) == 1;
}

void close_storage_operation(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u32(base, kStorageOperation) != 0) {
    ctx.r3 = kStorageOperation;
    sub_82413738(ctx, base);
  }
}

void stop_sound_groups(PPCContext& ctx, uint8_t* base, uint32_t level) {
  ctx.r3 = level;
  sub_82669180(ctx, base);
}

}  // namespace

// Storage-idle test: the operation, every request record and the further
// state word are all idle.
PPC_FUNC_IMPL(__imp__sub_8250C468) {
  ctx.r3 = 0;
  if (kStorageState(base).get() != 7) return;
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t request = kStorageRequests + 1296 * k;
    if (guest::load_u32(base, request + 1288) != 6 || guest::load_u8(base, request + 1284) != 0) {
      return;
    }
  }
  if (guest::load_u32(base, 0x82E2021C) != 5) return;
  ctx.r3 = 1;
}

// Preamble: pauses the pausable tasks, fades the screen over 8 frames and
// quiets the sound before the game is taken back to the title.
PPC_FUNC_IMPL(__imp__sub_8250A970) {
  guest::Frame frame(ctx, base, 0xA0);
  set_args(ctx, 0, kPausableTasks);
  sub_8250B6D0(ctx, base);

  const uint32_t t = frame.local(0x50);
  for (uint32_t i = 0; i < 32; ++i) guest::store_u8(base, t + i, 0);
  guest::store_u8(base, t + 1, 1);
  guest::store_u8(base, t + 3, 1);
  guest::store_u32(base, t + 4, 1);
  guest::store_u16(base, t + 8, 8);
  guest::store_u16(base, t + 10, 0);
  guest::store_u8(base, t + 16, 18);
  kPauseByte(base) = 1;
  set_args(ctx, kItemDisplayOwner, kItemDisplay, t, 0);
  sub_824DABF0(ctx, base);

  stop_sound_groups(ctx, base, 8);
  for (int i = 0; i < 8; ++i) wait_one_frame(ctx, base);
}

// Return to title: on request, ends whatever runs and keeps only the
// permanent tasks (slots 0, 10, 14, 15); the flags are cleared in every case.
PPC_FUNC_IMPL(__imp__sub_8250A728) {
  const uint8_t request = kTitleRequest(base);
  kTitleArmed(base) = 0;
  if (request != 0) {
    sub_8250A970(ctx, base);
    ctx.r3 = 0x839BC0F0;
    sub_82418AA8(ctx, base);
    call_handler(ctx, base, event_routine(base, 2));
    sub_824FE430(ctx, base);
    close_storage_operation(ctx, base);
    sub_8266E808(ctx, base);
    sub_826B0E30(ctx, base);
    if (r32(ctx.r3) == 0) sub_826B0C08(ctx, base);

    for (uint32_t i = 0; i < 4; ++i)
      guest::store_u8(base, kCharacterStates + kCharacterStateSize * i + 10, 0);
    guest::store_u8(base, 0x833B8514, 0);
    sub_82509F40(ctx, base);
    sub_826F43F0(ctx, base);
    ctx.r3 = guest::load_u32(base, kAudioObject(base).get() + 124);
    sub_82745140(ctx, base);
    stop_sound_groups(ctx, base, 5);

    sub_824C4EA8(ctx, base);
    guest::store_u32(base, 0x83984904, 0);
    sub_8258D690(ctx, base);
    kOnlineSession(base) = 0;
    guest::store_u32(base, 0x83985098, 0);

    sub_824DC040(ctx, base);
    sub_824C08B8(ctx, base);
    sub_8250B8D0(ctx, base);
    ctx.r3 = 1;
    sub_8250C770(ctx, base);
    sub_826CE878(ctx, base);
    guest::store_u32(base, 0x83975798, 0);
    guest::store_u32(base, 0x82E2DD24, 0);

    // Track slot 6 of the scene camera's timeline player.
    const auto slot6_active = [&] {
      return guest::load_u32(base, guest::load_u32(base, 0x839BC490) + 28484) != 0;
    };
    if (!slot6_active() && kLocation(base) == 1) {
      set_args(ctx, 0x839BC0F0, 6);
      sub_82418C88(ctx, base);
    }
    if (slot6_active()) guest::store_u32(base, 0x839BC4B8, 6);

    sub_824B8B48(ctx, base);
    for (uint32_t id = 0; id < kTaskCount; ++id) {
      if (id == 0 || id == 10 || id == 14 || id == 15) {
        resume_task(base, id);
      } else {
        ctx.r3 = id;
        sub_8258CE60(ctx, base);
      }
    }
    kNextState(base) = 1;
  }
  kTitleRequest(base) = 0;
  guest::store_u8(base, 0x8340F247, 0);
}

// Online player watch: acts once per spell of "online player set while
// storage is idle".
PPC_FUNC_IMPL(__imp__sub_8250BEB0) {
  const bool player = guest::load_u64(base, kOnlineSessionRecord(base).get() + 7320) != 0;
  if (!player || !storage_idle(ctx, base)) {
    kWatchLatch(base) = 0;
    return;
  }
  if (kWatchLatch(base).get() == 1) return;
  close_storage_operation(ctx, base);
  if (kOnlineSession(base).get() == 0) {
    if (kCurrentState(base) == 5) return;
    kWatchLatch(base) = 1;
    kTitleRequest(base) = 1;
    sub_8250A728(ctx, base);
    kNextState(base) = 2;
    kRestartRequest(base) = 1;
    return;
  }
  if (kStateCopy(base).get() == 3 && kEventActive(base).get() != 0) {
    kWatchLatch(base) = 1;
    ctx.r3 = kOnlineSessionRecord(base).get() + 32;
    sub_8252A7E8(ctx, base);
    call_handler(ctx, base, event_routine(base, 2));
    sub_824FE430(ctx, base);
    sub_824FE430(ctx, base);
    sub_8266E808(ctx, base);
    kMenuItem(base) = 3;
    kOnlineResult(base) = 0;
    kNextState(base) = 5;
    guest::store_u8(base, 0x833B852A, 0);
    guest::store_u8(base, 0x833B85C2, 0);
    guest::store_u8(base, 0x833B8514, 0);
    kFollowUp(base) = 3;
  }
}

// Player presence tracking: follows which playing users are present and arms
// the return to title when the current user goes.
PPC_FUNC_IMPL(__imp__sub_8250C120) {
  if (kOnlineSession(base).get() != 0) return;
  for (uint32_t k = 0; k < 4; ++k) {
    const uint8_t bit = static_cast<uint8_t>(1u << k);
    const uint32_t slot = guest::load_u32(base, kInputSlot + 4 * k);
    const bool playing = slot != 255 && guest::load_u32(base, kSlotActive + 4 * slot) != 0;
    const bool present = guest::load_u32(base, kStorageRequests + 1296 * k) != 0 &&
                         guest::load_u8(base, kUserSlots + kUserSlotSize * k + 50189) != 0;
    const uint8_t bits = kPresenceBits(base);
    if (playing && present) {
      if (!(bits & bit)) {
        kPresenceBits(base) = bits | bit;
        kCurrentUser(base) = static_cast<uint8_t>(k);
      }
    } else if (playing) {
      if (bits & bit) {
        kPresenceBits(base) = bits & ~bit;
        if (kCurrentUser(base) == k) {
          kTitleArmed(base) = 1;
          kCurrentUser(base) = 0xFF;
        }
      }
    } else {
      kPresenceBits(base) = bits & ~bit;
      if (kCurrentUser(base) == k) kCurrentUser(base) = 0xFF;
    }
  }
}
