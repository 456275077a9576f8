// The picture show's step and loading: the step dispatches on the show's
// state; the load sequence runs its three steps (the event script with its
// sound, the scene loader, the part loader) in load or unload order; the
// part loader walks its first object and the 27 tiles; the event script is
// completed and started; and the helpers of the show's memory pool, node
// lists and shuffles.
#include <algorithm>

#include "core/main_loop/main_loop.h"
#include "minigames/casino_games/event_voice_stops.h"
#include "vacation/vacation_menus/photo_slideshow.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::slideshow;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kReadingEnded = 0x83986CAC;
constexpr uint32_t kFinishSlot = 4;
constexpr uint32_t kLastState = 6;
constexpr uint32_t kPoolTrap = 0x16;

// The sound block of the two-slot assets and the single resource slot.
constexpr uint32_t kSoundSlots = 0x839472D8;
constexpr uint32_t kAssetGroups = kSoundSlots + 0x164;
constexpr uint32_t kSoundCurrent = kSoundSlots + 348, kSoundState = kSoundSlots + 344;
constexpr uint8_t kNoAsset = 255;
constexpr uint32_t kShowSound = 1;
constexpr int32_t kAssetPriority = -20;

constexpr uint32_t kScriptTasks[] = {10, 14};
constexpr uint32_t kScriptPause = 0x833B8514;
constexpr uint32_t kShowVoiceEvent = 0x28E;
constexpr int32_t kShowVoiceLevel = 5;

// Part loader set-up values.
constexpr uint32_t kFirstResource = 0x370000, kFirstSize = 0xC0000;
constexpr uint32_t kFirstRegion = 0x1400000;

ScriptRunState& script_state(uint8_t* base) {
  return guest::at<ScriptRunState>(base, kScriptRunState);
}

// The two-slot asset of the show's script (255 = none), from its
// descriptor built in the caller's frame.
uint8_t script_asset(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0xF0);
  const uint32_t descriptor = frame.local(0x50);
  ctx.r3 = descriptor;
  ctx.r4 = kShowScript;
  ctx.r5 = 0;
  sub_824BF070(ctx, base);
  return load_u8(base, descriptor + 42);
}

bool call_slot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot) {
  guest::call_virtual(ctx, base, object, slot);
  return r32(ctx.r3) != 0;
}

// ---- The steps of the load sequence ----

void request_script(PPCContext& ctx, uint8_t* base) {
  if (script_state(base).state != 1) return;
  const uint8_t asset = script_asset(ctx, base);
  if (asset != kNoAsset) {
    ctx.r3 = asset;
    ctx.r4 = guest::sign_extend(kAssetPriority);
    sub_82671308(ctx, base);
  }
  ctx.r3 = kShowSound;
  ctx.r4 = 0;
  sub_8266DFC0(ctx, base);
  script_state(base).in_use = 1;
  script_state(base).state = 2;
}
bool script_loaded(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kScriptRunState;
  sub_826C2EB0(ctx, base);
  return script_state(base).in_use != 0 && script_state(base).ready != 0;
}
void close_script(PPCContext&, uint8_t* base) {
  script_state(base).blocked = 1;
  script_state(base).state = 8;
}
bool script_closed(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kScriptRunState;
  sub_826C2EB0(ctx, base);
  return true;
}

void start_scene(PPCContext& ctx, uint8_t* base) {
  call_slot(ctx, base, kFrameObject, kBeginLoading);
}
bool scene_loaded(PPCContext& ctx, uint8_t* base) {
  call_slot(ctx, base, kFrameObject, kStep);
  return call_slot(ctx, base, kFrameObject, kIsLoaded);
}
void release_scene(PPCContext& ctx, uint8_t* base) {
  call_slot(ctx, base, kFrameObject, kBeginUnloading);
}
bool scene_released(PPCContext& ctx, uint8_t* base) {
  call_slot(ctx, base, kFrameObject, kStep);
  return call_slot(ctx, base, kFrameObject, kIsUnloaded);
}

void start_parts(PPCContext&, uint8_t* base) {
  PartLoader& pl = tile_set(base);
  const uint32_t flags = pl.flags;
  pl.flags = flags | kSetLoadWanted;
  if ((flags & kSetLoadSetUp) != 0) return;
  pl.flags = pl.flags | kSetLoadSetUp;
  pl.first.resource = kFirstResource;
  pl.first.destination = load_u32(base, kArenaBase) + kFirstRegion;
  pl.first.size = kFirstSize;
  pl.first.sub_image = 0;
  pl.first.flags = 0;
  pl.pass = kSequenceLoad;
  pl.progress = 0;
  pl.start_flag = 1;
  pl.pass_end = (pl.flags & kSetBuilt) != 0 ? kPassObjects : 1;
}
void release_parts(PPCContext&, uint8_t* base) {
  PartLoader& pl = tile_set(base);
  const uint32_t flags = pl.flags;
  pl.flags = flags | kSetUnloadWanted;
  if ((flags & kSetUnloadSetUp) != 0) return;
  pl.flags = pl.flags | kSetUnloadSetUp;
  pl.pass = kSequenceUnload;
  pl.progress = 0;
  pl.start_flag = 1;
  pl.pass_end = kPassObjects;
}
void step_parts(PPCContext& ctx, uint8_t* base) {
  const uint32_t pass = tile_set(base).pass;
  ctx.r3 = kTileSet;
  if (pass == kSequenceLoad) sub_826C1698(ctx, base);
  if (pass == kSequenceUnload) sub_826C17A0(ctx, base);
}
bool parts_loaded(PPCContext& ctx, uint8_t* base) {
  step_parts(ctx, base);
  return (tile_set(base).flags & kSetAllLoaded) != 0;
}
bool parts_released(PPCContext& ctx, uint8_t* base) {
  step_parts(ctx, base);
  const uint32_t flags = tile_set(base).flags;
  return (flags & kSetAllUnloaded) != 0 || (flags & kSetLoadWanted) == 0;
}

struct SequenceStep {
  void (*enter)(PPCContext&, uint8_t*);
  bool (*done)(PPCContext&, uint8_t*);  // run every call; true completes the step
};
constexpr SequenceStep kLoadSteps[] = {
    {request_script, script_loaded}, {start_scene, scene_loaded}, {start_parts, parts_loaded}};
constexpr SequenceStep kUnloadSteps[] = {{close_script, script_closed},
                                         {release_scene, scene_released},
                                         {release_parts, parts_released}};

// Runs the sequence's steps one after another while each completes and the
// frame counter has reached the minimum; the counter then counts on, held
// at the minimum.
void run_sequence(PPCContext& ctx, uint8_t* base, uint32_t address,
                  const SequenceStep (&steps)[3]) {
  auto& seq = guest::at<LoadSequence>(base, address);
  while (seq.step < kSequenceDone && seq.counter >= seq.minimum) {
    const SequenceStep& step = steps[seq.step];
    if (seq.entered != 0) {
      seq.entered = 0;
      step.enter(ctx, base);
    }
    if (!step.done(ctx, base)) break;
    seq.entered = 1;
    seq.counter = 0;
    seq.step = seq.step + 1;
  }
  seq.counter = std::min(seq.counter + 1, seq.minimum.get());
}

// The script's two-slot asset is in place: none is wanted, or its group
// record is loaded. An asset without a group record is not.
bool script_asset_ready(PPCContext& ctx, uint8_t* base) {
  const uint8_t asset = script_asset(ctx, base);
  if (asset == kNoAsset) return true;
  ctx.r3 = asset;
  sub_826712A0(ctx, base);
  const auto slot = static_cast<int32_t>(r32(ctx.r3));
  if (slot < 0) return false;
  const uint32_t group = kAssetGroups + 16 * static_cast<uint32_t>(slot);
  return load_u8(base, group) == 255 && load_u8(base, group + 3) != 255;
}

}  // namespace

// The show's step: the routine of its state, whose answer it returns;
// state 6 finishes the photo reading once and calls the finish slot on its
// first call, and answers 2 (done) like any state past it.
PPC_FUNC_IMPL(__imp__sub_826C36C8) {
  const uint32_t show = r32(ctx.r3);
  auto& s = guest::at<PictureShow>(base, show);
  switch (s.state.get()) {
    case 0: sub_826C37E8(ctx, base); return;
    case 1: sub_826C3928(ctx, base); return;
    case 2: sub_826C3C08(ctx, base); return;
    case 3: sub_826C3DA0(ctx, base); return;
    case 4: sub_826C3EF0(ctx, base); return;
    case 5: sub_826C4238(ctx, base); return;
    default: break;
  }
  if (s.state == kLastState && s.entry != 0) {
    s.entry = 0;
    if (load_u32(base, kReadingEnded) == 0) {
      ctx.r3 = 1;
      sub_826BFF50(ctx, base);
      guest::store_u32(base, kReadingEnded, 1);
    }
    guest::call_virtual(ctx, base, show, kFinishSlot);
  }
  ctx.r3 = 2;
}

// The load sequence, load order: the script and its sound, the scene
// loader, the parts.
PPC_FUNC_IMPL(__imp__sub_826C3150) { run_sequence(ctx, base, r32(ctx.r3), kLoadSteps); }

// The load sequence, unload order: the script closed, the scene loader and
// the parts released.
PPC_FUNC_IMPL(__imp__sub_826C33B8) { run_sequence(ctx, base, r32(ctx.r3), kUnloadSteps); }

// The load pass of the part loader: starts, steps and asks each object in
// turn, any number that finish at once; the first that does not is asked
// again next time. A null tile pointer counts as loaded. The pass is
// complete once it has reached its count, also a count of one.
PPC_FUNC_IMPL(__imp__sub_826C1698) {
  const uint32_t set = r32(ctx.r3);
  const uint32_t progress = step_pass(ctx, base, set, kBeginLoading, kIsLoaded);
  auto& pl = guest::at<PartLoader>(base, set);
  if (progress > 0) pl.flags = pl.flags | kSetSomeLoaded;
  if (progress >= std::min(pl.pass_end.get(), kPassObjects)) pl.flags = pl.flags | kSetAllLoaded;
}

// While the script is loading: loaded once its two-slot asset and the
// show's sound resource are in place.
PPC_FUNC_IMPL(__imp__sub_826C2EB0) {
  const uint32_t address = r32(ctx.r3);
  if (guest::at<ScriptRunState>(base, address).state != 2) return;
  const bool ok = script_asset_ready(ctx, base);
  const bool ready =
      load_u32(base, kSoundCurrent) != 0xFFFFFFFFu && load_u8(base, kSoundState) == 255;
  if (!ok || !ready) return;
  auto& s = guest::at<ScriptRunState>(base, address);
  s.state = 3;
  s.ready = 1;
}

// Starts the show's event script once it is loaded and not blocked: the
// script tasks 10 and 14 run again, the interpreter starts on the script,
// and the voices of the show's voice event are stopped down to level 5.
PPC_FUNC_IMPL(__imp__sub_826C2F80) {
  const uint32_t address = r32(ctx.r3);
  const auto& s = guest::at<ScriptRunState>(base, address);
  const uint32_t state = s.state;
  if (s.in_use == 0 || s.ready == 0 || s.blocked != 0) return;
  if (state == 4 || state == 5 || state == 7 || state == 8) return;
  for (uint32_t id : kScriptTasks) {
    auto& task = velra::game::task(base, id);
    if ((task.flags & velra::game::kTaskInUse) != 0)
      task.flags = task.flags & ~velra::game::kTaskSuspended;
  }
  guest::store_u8(base, kScriptPause, 1);
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t record = frame.local(0x50);
    ctx.r3 = record;
    sub_824C0558(ctx, base);
    ctx.r3 = kShowScript;
    ctx.r4 = 0;
    ctx.r5 = record;
    sub_824B8AB0(ctx, base);
  }
  guest::at<ScriptRunState>(base, address).state = 4;
  velra::game::casino_games::stop_event_voices(ctx, base, kShowVoiceEvent, kShowVoiceLevel);
}

// The show's memory pool: r3 = index, r4 = default, r5 = region kind. A
// kind above 3 is the guest's trap: reported, and the default answered.
PPC_FUNC_IMPL(__imp__sub_826C0320) {
  const uint32_t index = r32(ctx.r3), fallback = r32(ctx.r4), kind = r32(ctx.r5);
  if (kind > 3) guest::trap(ctx, kPoolTrap);
  ctx.r3 = arena_address(base, index, fallback, kind);
}

// Unlinks node r4 from the list at r3.
PPC_FUNC_IMPL(__imp__sub_826C43B0) { unlink_node(base, r32(ctx.r3), r32(ctx.r4)); }

// Shuffles the r4 words at r3.
PPC_FUNC_IMPL(__imp__sub_826C4410) { shuffle_words(ctx, base, r32(ctx.r3), r32(ctx.r4)); }
