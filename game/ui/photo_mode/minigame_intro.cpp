// The intro around every minigame (its assets requested and waited for, the
// instructions popup on a first play) and the exit that hands the
// participants back to the characters.
#include "ui/front_end/front_end_loaders.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::minigame;
using velra::game::kTaskCount;
using velra::game::task;

namespace {

// The suspend list ends with 0xFF; a list that does not is read no further
// than this, and a byte that names no task slot is passed over.
constexpr uint32_t kSuspendListLimit = 256;

// Sets (suspend) or clears (resume) the suspended bit of every listed task
// that is in use.
void mark_listed_tasks(uint8_t* base, bool suspend) {
  for (uint32_t i = 0; i < kSuspendListLimit; ++i) {
    const uint8_t slot = guest::load_u8(base, kSuspendList + i);
    if (slot == 0xFF) break;
    if (slot >= kTaskCount) continue;
    auto& t = task(base, slot);
    const uint32_t flags = t.flags;
    if ((flags & velra::game::kTaskInUse) == 0) continue;
    t.flags = suspend ? flags | velra::game::kTaskSuspended : flags & ~velra::game::kTaskSuspended;
  }
}

// Whether the player in slot 0 pressed a confirm button this frame.
bool slot0_confirms(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824FFF20(ctx, base);
  return (guest::load_u32(base, guest::r32(ctx.r3) + 8) & kConfirmMask) != 0;
}

void call_args(PPCContext& ctx, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint64_t r7 = 0,
               uint64_t r8 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  ctx.r7 = r7;
  ctx.r8 = r8;
}

void copy_f32(uint8_t* base, uint32_t to, uint32_t from) {
  guest::store_u32(base, to, guest::load_u32(base, from));
}

}  // namespace

// The loading text's 40-byte parameter block, drawn while the streaming
// manager reports progress.
void velra::game::minigame::draw_loading_text(PPCContext& ctx, uint8_t* base) {
  copy_f32(base, kLoadingText + 0, 0x823EBDD0);
  copy_f32(base, kLoadingText + 4, 0x821CE840);
  guest::store_u8(base, kLoadingText + 8, 0);
  guest::store_u8(base, kLoadingText + 9, 0xAA);
  guest::store_u8(base, kLoadingText + 10, 2);
  guest::fill_guest(base, kLoadingText + 11, 0, 5);
  guest::store_u32(base, kLoadingText + 16, 0);
  guest::store_u16(base, kLoadingText + 20, 0xFFFF);
  copy_f32(base, kLoadingText + 24, kConstZero);
  copy_f32(base, kLoadingText + 28, 0x8228BBA8);
  copy_f32(base, kLoadingText + 32, kConstZero);
  guest::store_u32(base, kLoadingText + 36, 0);
  call_args(ctx, kLoadingText, 0, 0, 0);
  sub_824EFF48(ctx, base);
}

// Intro set-up, after the participants are entered: suspends the listed
// script tasks, requests the minigame's asset set, sound resource and sound
// banks, prepares the intro screen and its pair icons, requests each present
// participant's models, motions and sounds (its channel becomes its rank k
// among the present ones) and the two locations, draws the loading text
// while loads run and arms the instructions popup on a first play. The
// intro frame counter starts at 0.
PPC_FUNC_IMPL(__imp__sub_824FEF70) {
  guest::Frame frame(ctx, base, 0x80);
  MinigameSession& session = kSession(base);
  const uint32_t id = session.id;
  session.tasks_suspended = 1;
  mark_listed_tasks(base, true);
  kIntroFlag(base) = 1;
  const uint8_t asset_set = guest::load_u8(base, kAssetPairTable + 2 * id);
  if (asset_set != kNoAssetSet) {
    call_args(ctx, asset_set, 0, 0, 0);
    sub_8266BE40(ctx, base);
  }
  const uint8_t sound = guest::load_u8(base, kAssetPairTable + 2 * id + 1);
  if (sound != kNoSoundResource) {
    call_args(ctx, sound, 0, 0, 0);
    sub_8266DFC0(ctx, base);
  }
  call_args(ctx, 2, 0, id, 0, 1, 0);
  sub_8266FEE0(ctx, base);
  sub_824C1EE8(ctx, base);
  if (kOnlineMode(base).get() == 0) {
    ctx.r3 = frame.local(0x50);
    sub_826E47E0(ctx, base);
    ctx.r3 = frame.local(0x50);
  } else {
    ctx.r3 = 0;
  }
  sub_824C24F8(ctx, base);
  uint32_t k = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    // Re-read after each call: the requests run guest code.
    const uint32_t code = session.participants[i].code;
    if (code == 0xFF) continue;
    call_args(ctx, k, code, session.participants[i].costume, 0);
    sub_8266C618(ctx, base);
    call_args(ctx, k, code, 0, 255, 0);
    sub_8266D040(ctx, base);
    call_args(ctx, k, session.participants[i].item.get(), code, 0);
    sub_8266DA38(ctx, base);
    call_args(ctx, 3, k, code, 1, 1, 0);
    sub_8266FEE0(ctx, base);
    call_args(ctx, 4, k, code, id, 1, 0);
    sub_8266FEE0(ctx, base);
    if (session.participants[i].parameter.get() != 0 && code < 25) {
      ctx.r3 = code;
      sub_8266F7B0(ctx, base);
    }
    session.participants[i].channel = static_cast<uint8_t>(k);
    ++k;
  }
  for (uint32_t n = 0; n < 2; ++n) {
    const uint8_t location = session.locations[n];
    if (location == 0xFF) continue;
    ctx.r3 = location;
    sub_826712A0(ctx, base);
    if (static_cast<int32_t>(guest::r32(ctx.r3)) == -1) {
      call_args(ctx, 255, location, 0, 0);
      sub_82670E10(ctx, base);
    }
    call_args(ctx, location, 0, 0, 0);
    sub_82670880(ctx, base);
  }
  sub_8266EAD8(ctx, base);
  kStreamingProgressWord(base) = guest::r32(ctx.r3);
  sub_8266EC30(ctx, base);
  if (!(static_cast<float>(ctx.f1) == guest::load_f32(base, kConstOne))) {
    draw_loading_text(ctx, base);
  }
  if (session.first_play.get() != 0) {
    kPopupPending(base) = 1;
    kPopupStep(base) = 0;
  }
  session.intro_frames = 0;
}

// One intro frame: r3 = 1 when the intro may end. It goes on while the
// streaming manager is busy and until the intro screen's loads and display
// entries are ready (a load of theirs that the queue refused is asked for
// again meanwhile); then a replay ends at once, and a first play once the
// frame counter (counted from the set-up) exceeds 299 or slot 0 confirms.
// The instructions popup is stepped on every call.
PPC_FUNC_IMPL(__imp__sub_824FF258) {
  MinigameSession& session = kSession(base);
  session.intro_frames = session.intro_frames.get() + 1;
  const uint32_t done = [&]() -> uint32_t {
    if (kStreamingBusy(base) == 1) return 0;
    velra::game::front_end::poll_slot_pair_for_wait(ctx, base);
    if (guest::r32(ctx.r3) == 0) return 0;
    velra::game::front_end::poll_slot_group_for_wait(ctx, base);
    if (guest::r32(ctx.r3) == 0) return 0;
    ctx.r3 = 0;
    sub_824F02D8(ctx, base);
    if (session.first_play.get() == 0) return 1;
    if (session.intro_frames.get() > kIntroFrameLimit) return 1;
    return slot0_confirms(ctx, base) ? 1 : 0;
  }();
  sub_824FF470(ctx, base);
  ctx.r3 = done;
}

// One step of the instructions popup: r3 = non-zero while it is pending or
// shown. Pending (step 0) until the intro screen's loads are done, then
// window slot 6 opens (step 1) until slot 0 confirms (step 2, dismissed).
PPC_FUNC_IMPL(__imp__sub_824FF470) {
  uint32_t pending = kPopupPending(base);
  uint32_t step = kPopupStep(base);
  if (pending == 0) {
    ctx.r3 = 0;
    return;
  }
  if (step == 0) {
    velra::game::front_end::poll_slot_pair_for_wait(ctx, base);
    if (guest::r32(ctx.r3) == 0) {
      ctx.r3 = pending;
      return;
    }
    call_args(ctx, 6, 8, 0, 0);
    sub_824C4258(ctx, base);
    step = 1;
    kPopupStep(base) = step;
  }
  if (step == 1) {
    if (!slot0_confirms(ctx, base)) {
      ctx.r3 = pending;
      return;
    }
    kPopupStep(base) = 2;
  }
  kPopupPending(base) = 0;
  ctx.r3 = 0;
}

// Minigame exit: each participant's code, costume, channel and item go back
// into its CharacterState record; the current location slot becomes the one
// idle with the first location; the scene slot registry is reset unless kept;
// display entries of id 0 stop, window slot 6 closes, and the tasks the intro
// suspended (those still in use) resume.
PPC_FUNC_IMPL(__imp__sub_824FF338) {
  MinigameSession& session = kSession(base);
  for (uint32_t i = 0; i < 4; ++i) {
    const MinigameParticipant& p = session.participants[i];
    if (p.code == 0xFF) continue;
    const uint32_t record = character_state(i);
    guest::store_u8(base, record + 1, p.code);
    guest::store_u8(base, record + 2, p.costume);
    for (uint32_t offset : {3u, 4u, 5u}) guest::store_u8(base, record + offset, p.channel);
    guest::store_u16(base, record + 6, p.item.get());
  }
  ctx.r3 = session.locations[0];
  sub_82671250(ctx, base);
  kCurrentLocationSlot(base) = static_cast<uint8_t>(ctx.r3);
  kExitFlag(base) = 1;
  if (kSceneRegistryKeep(base) != 1) sub_825C03E0(ctx, base);
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  call_args(ctx, 6, 8, 0, 0);
  sub_824C42E0(ctx, base);
  if (session.tasks_suspended.get() != 0) {
    mark_listed_tasks(base, false);
    kIntroFlag(base) = 0;
  }
}
