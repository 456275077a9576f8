// The scene behind the vacation screens and the location's sound. Mode 1
// returns to the location's own scene (camera track slot 0 and the
// location's asset group), mode 0 switches to the scene on track slot 6
// where it may be started; any other mode only records itself and makes slot
// 0 current when it runs.
#include "ppc/guest.h"
#include "velra_pch.h"

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kSceneMode = 0x83975798;        // vacation scene block +20
constexpr uint32_t kSceneGroup = 0x8397579D;       // +25 asset-group record of the location scene
constexpr uint32_t kSceneIndex = 0x839757A0;       // +28 index into the scene table
constexpr uint32_t kTimingSceneMode = 0x82E2DD24;  // timing block +20
constexpr uint32_t kSceneTable = 0x82AB0230;       // 8-byte entries, byte +0 the asset group
constexpr uint32_t kCameraBlock = 0x839BC0F0;
constexpr uint32_t kTrackSlots = kCameraBlock + 928;   // address of the eight slot records
constexpr uint32_t kCurrentSlot = kCameraBlock + 968;  // 0x839BC4B8
constexpr uint32_t kSlotSize = 4144, kSlotInUse = 3620;
constexpr uint32_t kSceneSlot = 6;
constexpr uint32_t kSlotSixAllowed = 0x833B851B;
constexpr uint32_t kLocationCodes = 0x833B851C, kLoadedLocation = 0x833B745F;
constexpr uint32_t kLocationSounds = 0x82B82E58;
constexpr uint32_t kSoundManager = 0x83986698;

bool slot_in_use(const uint8_t* base, uint32_t slot) {
  return load_u32(base, load_u32(base, kTrackSlots) + kSlotSize * slot + kSlotInUse) != 0;
}

}  // namespace

// Switches the vacation scene: r3 = mode (0 the scene on track slot 6, 1 the
// location's own scene). The mode is recorded in 0x83975798 and 0x82E2DD24.
PPC_FUNC_IMPL(__imp__sub_826E48F8) {
  const uint32_t mode = guest::r32(ctx.r3);
  store_u32(base, kSceneMode, mode);
  store_u32(base, kTimingSceneMode, mode);
  if (mode != 0) {
    if (slot_in_use(base, 0)) store_u32(base, kCurrentSlot, 0);
    if (mode == 1) {
      const uint32_t index = load_u32(base, kSceneIndex);
      ctx.r3 = load_u8(base, kSceneTable + 8 * index);
      sub_82671588(ctx, base);
      const uint32_t group = guest::r32(ctx.r3);
      if (group != 0xFFFFFFFFu) store_u8(base, kSceneGroup, static_cast<uint8_t>(group));
    }
    return;
  }
  if (!slot_in_use(base, kSceneSlot) && load_u8(base, kSlotSixAllowed) == 1) {
    ctx.r3 = kCameraBlock;
    ctx.r4 = kSceneSlot;
    sub_82418C88(ctx, base);
  }
  if (slot_in_use(base, kSceneSlot)) store_u32(base, kCurrentSlot, kSceneSlot);
}

// Starts the current location's sound event (table 0x82B82E58 by the location
// byte) on the sound manager with option 15; the manager's answer is dropped.
PPC_FUNC_IMPL(__imp__sub_826E5238) {
  const uint32_t location = load_u8(base, kLocationCodes + load_u8(base, kLoadedLocation));
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t option = frame.local(0x50);
  store_u32(base, option, 15);
  ctx.r3 = load_u32(base, kSoundManager);
  ctx.r4 = 0;
  ctx.r5 = load_u32(base, kLocationSounds + 4 * location);
  ctx.r6 = guest::sign_extend(-2);
  ctx.r7 = guest::sign_extend(-1);
  ctx.r8 = guest::sign_extend(-2);
  ctx.r9 = option;
  sub_82667B00(ctx, base);
}
