// State 0 of the casino hub: loading. The enter resets the hub record,
// requests the casino's scene assets and its hub bundle (resource 1260),
// starts the loads of the event's 2D slots and suspends the game flow's other
// scripts; the update waits for all of it; the leave resumes the scripts,
// gives 2D slot 52 the memory of the released location slot and loads it
// (waiting inside the casino fiber), seats the girls and fades into the hub.
#include "minigames/casino_games/casino_hub.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/front_end/front_end_loaders.h"
#include "ui/front_end/routine_calls.h"
#include "ui/photo_mode/camera_track_reset.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
namespace d2 = velra::game::drawing_2d;
using guest::r32;
using guest::sign_extend;
using velra::game::front_end::call_routine;

namespace {

constexpr uint32_t kEventDone = 0x833B74B3;
constexpr uint32_t kHubFlag = 0x833B8514;
constexpr uint32_t kCharacterStates = 0x833B8520;  // byte +10 of four 152-byte records
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterStateCount = 4;

// Scene assets: location 37 in a location slot, and asset 37 of group 5 and
// asset 7 of group 2.
constexpr uint32_t kCasinoLocation = 37;
constexpr uint32_t kHubBundleResource = 1260;
constexpr uint32_t kHubBundlePlace = 0x833B89A4;

// Scripts suspended while the casino loads, noted in the hold record; its
// byte +24 keeps the game-flow byte that is forced to 1 meanwhile.
constexpr uint32_t kHoldRecord = 0x832D4730;
constexpr uint32_t kHeldScripts = 0x82BE4BE4;
constexpr uint32_t kFlowByte = 0x833B74B1;
constexpr uint32_t kSavedFlowByte = kHoldRecord + 24;

constexpr uint32_t kStreamingBusy = 0x839472D8;
constexpr uint32_t kStreamingProgress = 0x8394720C;
constexpr uint32_t kConstOne = 0x82063DE0;

// The location slot holding the casino, the other one released for 2D slot
// 52: its buffer from the two 12-byte buffer entries of the settings block.
constexpr uint32_t kCasinoLocationSlot = 0x833B745F;
constexpr uint32_t kReleasedSlot = 0x833BDE90;
constexpr uint32_t kReleasedBuffer = 0x833BDE94;
constexpr uint32_t kLocationBuffers = 0x833B87A8 + 280;
constexpr uint32_t kLocationSlotCount = 2;
constexpr uint32_t kMemoryEnd = 0x833B88CC;  // the 2D memory must end below this + 0x2600000
constexpr uint32_t kMemorySpan = 0x2600000;
constexpr uint32_t kHubSlot = 52;
constexpr int32_t kSlotLoadPriority = -30;

constexpr uint32_t kLoadingDone = 0x82E2DD28;
constexpr uint32_t kSceneRegistryKeep = 0x833B4C68;

constexpr int16_t kFadeFrames = 15;
constexpr uint8_t kSetUpFadeMode = 18;
constexpr uint8_t kEndFadeMode = 17;

// The start of slot 52's memory: the released location slot's buffer when the
// slot's range ends within the memory limit, else 0 (and with no buffer).
uint32_t hub_slot_start(uint8_t* base, uint32_t released) {
  const uint32_t buffer =
      released < kLocationSlotCount ? guest::load_u32(base, kLocationBuffers + 12 * released) : 0;
  guest::store_u32(base, kReleasedBuffer, buffer);
  const uint32_t end = buffer + d2::slot_info(base, kHubSlot).size;
  if (end > guest::load_u32(base, kMemoryEnd) + kMemorySpan) return 0;
  guest::store_u32(base, kReleasedBuffer, end);
  return buffer;
}

// Queues slot 52's resource into its memory and waits, a frame at a time,
// until it is loaded; counted as an outstanding 2D load meanwhile. A load
// the queue refused is asked for again, once nothing is on its way into the
// slot, until the queue takes it; id 0xFFFF is never queued and is not
// waited for.
void load_hub_slot(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  const uint32_t id = d2::slot_resource_id(base, kHubSlot);
  d2::count_2d_load(base);
  const auto ask = [&] {
    call_routine(ctx, base, sub_82669FF8, {id, buffer, sign_extend(kSlotLoadPriority), 0});
  };
  ask();
  if (id != velra::game::sound_manager::kNoResource) {
    while (call_routine(ctx, base, sub_8266A0B0, {id, buffer}) == 0) {
      if (!d2::slot_load_known(ctx, base, kHubSlot)) ask();
      casino_wait_frame(ctx, base);
    }
  }
  d2::uncount_2d_load(base);
}

}  // namespace

// Loading, enter (also run once by the casino task before its loop).
PPC_FUNC_IMPL(__imp__sub_82441438) {
  CasinoBlock& block = casino_block(base);
  block.cursor = 0;
  block.last_game = kGameNone;
  block.game_before = kGameNone;
  for (uint32_t i = 0; i < kCasinoGirlCount; ++i) {
    block.girl_game[i] = kGameNone;
    block.girl_seat[i] = 0;
  }
  for (auto& option : block.stake_option) option = 0;
  guest::store_u8(base, kEventDone, 0);
  for (uint32_t k = 0; k < kCharacterStateCount; ++k)
    guest::store_u8(base, kCharacterStates + kCharacterStateSize * k + 10, 0);
  guest::store_u8(base, kHubFlag, 0);

  call_routine(ctx, base, sub_82670E10, {0, kCasinoLocation, 0});
  call_routine(ctx, base, sub_8266FEE0, {5, 0, 37, 0, 1, 0});
  call_routine(ctx, base, sub_8266FEE0, {2, 0, 7, 0, 1, 0});
  const uint32_t bundle = guest::load_u32(base, kHubBundlePlace);
  block.hub_bundle = bundle;
  call_routine(ctx, base, sub_82669FF8, {kHubBundleResource, bundle, 0, 0});

  sub_824C1EE8(ctx, base);
  if (guest::load_u32(base, kMoneyOverrideWord) != 0) call_routine(ctx, base, sub_824C24F8, {0});
  call_routine(ctx, base, sub_8250B4E8, {kHoldRecord, kHeldScripts});
  guest::store_u8(base, kSavedFlowByte, guest::load_u8(base, kFlowByte));
  guest::store_u8(base, kFlowByte, 1);
  velra::game::ui_text::start_text_item(ctx, base, kFadeFrames, kSetUpFadeMode);

  sub_8266EAD8(ctx, base);
  guest::store_u32(base, kStreamingProgress, r32(ctx.r3));
  sub_8266EC30(ctx, base);
  if (!(static_cast<float>(ctx.f1) == guest::load_f32(base, kConstOne)))
    velra::game::minigame::draw_loading_text(ctx, base);
}

// Loading, update: requests the hub once the streaming manager is idle, the
// hub bundle holds resource 1260 and the event's 2D slots are done (a slot
// load the queue refused is asked for again meanwhile).
PPC_FUNC_IMPL(__imp__sub_82441698) {
  if (guest::load_u8(base, kStreamingBusy) == 1) return;
  const uint32_t loaded = call_routine(ctx, base, sub_8266A208, {casino_block(base).hub_bundle});
  if ((loaded & 0xFFFF) != kHubBundleResource) return;
  if (call_routine(ctx, base, velra::game::front_end::poll_slot_group_for_wait) == 0) return;
  if (call_routine(ctx, base, velra::game::front_end::poll_slot_pair_for_wait) == 0) return;
  call_routine(ctx, base, sub_824F02D8, {0});
  casino_block(base).next_state = kCasinoHub;
}

// Loading, leave (runs in the casino fiber and may wait there).
PPC_FUNC_IMPL(__imp__sub_82441710) {
  call_routine(ctx, base, sub_8250B5C8, {kHoldRecord});
  guest::store_u8(base, kFlowByte, guest::load_u8(base, kSavedFlowByte));
  call_routine(ctx, base, sub_82744398, {casino_block(base).hub_bundle});

  const uint32_t slot = call_routine(ctx, base, sub_826712A0, {kCasinoLocation});
  guest::store_u8(base, kCasinoLocationSlot, static_cast<uint8_t>(slot));
  const uint32_t released = 1 - slot;
  call_routine(ctx, base, sub_82671110, {released});
  guest::store_u32(base, kReleasedSlot, released);

  const uint32_t start = hub_slot_start(base, released);
  call_routine(ctx, base, sub_824DBF68, {kHubSlot});
  d2::slot_record(base, kHubSlot).content = start;
  call_routine(ctx, base, sub_824DC0C0, {start, kHubSlot});
  // Without memory of its own the slot has nothing to load into.
  if (start != 0) load_hub_slot(ctx, base, start);
  call_routine(ctx, base, sub_824DC1C8, {kHubSlot});

  guest::store_u32(base, kLoadingDone, 1);
  if (guest::load_u8(base, kSceneRegistryKeep) != 1) sub_825C03E0(ctx, base);
  velra::game::minigame::reset_camera_track(base, velra::game::minigame::kCasinoCameraHold);
  call_routine(ctx, base, sub_82441A60, {kCasinoBlockAddress});
  velra::game::ui_text::start_text_item(ctx, base, kFadeFrames, kEndFadeMode);
}
