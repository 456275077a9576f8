// The scene timeline player: its fiber task, the reset of the player record,
// the pad hold counters, the start and the end of an update, the evaluation
// of a slot's camera into the live camera record and the slot start.
#include "scene/scene_timeline/follow_frames.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

// The cast records of the pads (44 bytes each; word +0 the held buttons).
constexpr uint32_t kCastRecords = 0x834A3508;
constexpr uint32_t kCastRecordSize = 44;

// The character states the player watches.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;

// The script-task table, the running task's id and the scheduler's fiber.
constexpr uint32_t kTaskRecords = 0x834A3258;
constexpr uint32_t kTaskRecordSize = 28;
constexpr uint32_t kTaskRunnable = 0x4;
constexpr guest::Global<be<uint32_t>> kRunningTask{0x834A34F8};
constexpr guest::Global<be<uint32_t>> kSchedulerFiber{0x834A3254};

// The gate words of the venue word update at the update start.
constexpr guest::Global<be<uint32_t>> kVenueGateOn{0x834204BC};
constexpr guest::Global<be<uint32_t>> kVenueGateOff{0x833B7454};

// Game state the update end copies into the player.
constexpr uint32_t kModeWordCopy = 185368;
constexpr uint32_t kByte745DCopy = 185372;
constexpr uint32_t kByte8516Copy = 185380;

// The render context's two words that select the aspect factor of the
// camera evaluation, its two values, and the constants of the evaluation.
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kWideAspect = 0x823EBBCC;
constexpr uint32_t kAspectVariable = 0x82E71AB4;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kAngleScaleA = 0x821CE4A4;

constexpr uint32_t kSlotAddresses = 0x839E9530;
constexpr uint32_t kHoldCounterRecords = 0x839BC000;

SceneTimelinePlayer& player_at(uint8_t* base, uint32_t p) {
  return guest::at<SceneTimelinePlayer>(base, p);
}

bool slot_active(const uint8_t* base, uint32_t p, uint32_t index) {
  return guest::load_u32(base, slot_address(base, p, index) + offsetof(SceneTrackSlot, active)) !=
         0;
}

// Copies the current source vectors of all rows of block b into every entry
// of those rows.
void fill_block(uint8_t* base, uint32_t p, uint32_t b) {
  for (uint32_t c = 0; c < kHistoryLength; ++c) {
    for (uint32_t j = 0; j < kHistoryRows; ++j) {
      guest::copy_guest(base, history_entry(p, b, j, c), history_source(b, j), 16);
    }
  }
}

// One C-runtime call on a single-precision argument, its result taken to
// single precision.
float crt(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*), float x) {
  ctx.f1 = static_cast<double>(x);
  routine(ctx, base);
  return static_cast<float>(ctx.f1);
}

// One pass of the task: hold counters, hold decision, update start, the
// active slots' timelines, the current slot's camera, update end, yield.
void run_update(PPCContext& ctx, uint8_t* base, uint32_t p) {
  auto& player = player_at(base, p);
  for (uint32_t k = 0; k < kPadHoldRecordCount; ++k) {
    ctx.r3 = player.holdCounters + sizeof(PadHoldCounters) * k;
    sub_82417ED8(ctx, base);
  }
  if (guest::load_u8(base, kGamePaused) != 0) {
    player.holdThisUpdate = 1;
  } else if (player.holdRequest != 0) {
    player.holdRequest = 0;
    player.holdThisUpdate = 1;
  } else {
    player.holdThisUpdate = 0;
  }
  ctx.r3 = p;
  sub_824183F0(ctx, base);
  for (int i = 0; i < kSlotCount; ++i) {
    const uint32_t index = static_cast<uint32_t>(static_cast<int32_t>(player.activeSlots[i]));
    if (index >= static_cast<uint32_t>(kSlotCount)) continue;
    ctx.r3 = player.slotArray + kSlotSize * index;
    sub_8241A630(ctx, base);
  }
  ctx.r3 = p;
  ctx.r4 = guest::sign_extend(player.currentSlot);
  sub_824187E0(ctx, base);
  ctx.r3 = p;
  sub_824186C8(ctx, base);

  const uint32_t task = kTaskRecords + kTaskRecordSize * kRunningTask(base);
  guest::store_u32(base, task + 4, 1);
  guest::store_u32(base, task, guest::load_u32(base, task) & ~kTaskRunnable);
  ctx.r3 = kSchedulerFiber(base);
  sub_82783210(ctx, base);
}

}  // namespace

// ---- The player's fiber task (script task 10): resets the player and its
// slots, fills the whole vector history with the present source vectors, then
// runs one update per game update and yields to the scheduler. Never returns.
PPC_FUNC_IMPL(__imp__sub_824180E8) {
  const uint32_t p = kTimelinePlayer;
  ctx.r31 = p;
  ctx.r3 = p;
  sub_82418280(ctx, base);
  ctx.r3 = p;
  sub_82418AA8(ctx, base);
  for (uint32_t b = 0; b < kHistoryBlocks; ++b) fill_block(base, p, b);
  for (;;) run_update(ctx, base, static_cast<uint32_t>(ctx.r31));
}

// ---- Player reset: r3 = player. The slot array and the hold counters at
// their fixed addresses, the live camera with identity matrices, rest values
// and zero vectors, copied to cameraCopy; no evaluated and no current slot,
// no active slot, no hold. holdRequest is left as it is.
PPC_FUNC_IMPL(__imp__sub_82418280) {
  const uint32_t p = r32(ctx.r3);
  auto& player = player_at(base, p);
  player.slotArray = kSlotAddresses;
  player.holdCounters = kHoldCounterRecords;
  CameraRecord& live = player.liveCamera;
  for (Mat4Be* m : {&live.matrixC, &live.matrixB, &live.matrixA}) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) m->m[r][c] = r == c ? 1.0f : 0.0f;
    }
  }
  const float rest = guest::load_f32(base, kK0);
  const uint32_t rest_floats = p + offsetof(SceneTimelinePlayer, liveCamera) + 240;
  for (uint32_t i = 0; i < 9; ++i) guest::store_f32(base, rest_floats + 4 * i, rest);
  for (Vec4Be* v : {&live.angles, &live.target, &live.frameRow}) *v = {0.0f, 0.0f, 0.0f, 0.0f};
  guest::copy_guest(base, p + offsetof(SceneTimelinePlayer, cameraCopy),
                    p + offsetof(SceneTimelinePlayer, liveCamera), sizeof(CameraRecord));
  player.evaluatedSlot = -1;
  player.currentSlot = -1;
  for (auto& index : player.activeSlots) index = -1;
  player.holdThisUpdate = 0;
  player.word_984 = 0;
}

// ---- Pad hold counters: r3 = a PadHoldCounters record. Each counter counts
// one more update while its bit of the pad's button word is set and drops to
// 0 when it is clear. The button word is read afresh for every counter.
PPC_FUNC_IMPL(__imp__sub_82417ED8) {
  auto& record = guest::at<PadHoldCounters>(base, r32(ctx.r3));
  for (int i = 0; i < 14; ++i) {
    const uint32_t buttons =
        guest::load_u32(base, kCastRecords + kCastRecordSize * record.padIndex);
    record.counters[i] = (buttons & kPadHoldBits[i]) != 0 ? record.counters[i] + 1 : 0u;
  }
}

// ---- Update start: r3 = player. Keeps or re-picks the current slot, lists
// the active slots, starts slot 0 when none is active, runs the venue word
// update behind its gates, refills the history blocks that a character asks
// for and takes the characters' watch words.
PPC_FUNC_IMPL(__imp__sub_824183F0) {
  const uint32_t p = r32(ctx.r3);
  auto& player = player_at(base, p);

  const uint32_t current = static_cast<uint32_t>(static_cast<int32_t>(player.currentSlot));
  if (current >= static_cast<uint32_t>(kSlotCount) || !slot_active(base, p, current)) {
    for (uint32_t k = 0; k < static_cast<uint32_t>(kSlotCount); ++k) {
      if (slot_active(base, p, k)) {
        player.currentSlot = static_cast<int32_t>(k);
        break;
      }
    }
  }

  for (auto& index : player.activeSlots) index = -1;
  int listed = 0;
  for (uint32_t k = 0; k < static_cast<uint32_t>(kSlotCount); ++k) {
    if (slot_active(base, p, k)) player.activeSlots[listed++] = static_cast<int32_t>(k);
  }
  if (listed == 0) {
    if (!slot_active(base, p, 0)) {
      ctx.r3 = slot_address(base, p, 0);
      ctx.r4 = 0;
      sub_8241A770(ctx, base);
      if (player.currentSlot == -1) player.currentSlot = 0;
    }
    player.activeSlots[0] = 0;
  }

  if (kVenueGateOn(base) != 0 && kVenueGateOff(base) == 0) {
    ctx.r3 = p;
    sub_82430E30(ctx, base);
  }

  for (uint32_t b = 0; b < kHistoryBlocks; ++b) {
    if (guest::load_u8(base, kCharacterStates + kCharacterStateSize * b + 11) != 0) {
      fill_block(base, p, b);
    }
  }

  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t c = kCharacterStates + kCharacterStateSize * k;
    CharacterWatch& watch = player.characterWatch[k];
    const CharacterSnapshot& last = player.characterSnapshot[k];
    const uint32_t motion = guest::load_u16(base, c + 64);
    watch.word4 = 0;
    watch.word8 = 0;
    watch.motionWord = motion;
    watch.motionChanged = last.word8 != 0 || motion != last.motionWord ? 1u : 0u;
    const uint32_t id = guest::load_u16(base, c + 52);
    watch.motionId = id;
    watch.motionIdChanged = last.motionId != id ? 1u : 0u;
  }
}

// ---- Update end: r3 = player. Copies the live camera, steps the history
// ring, keeps this update's words for the next one and takes the characters'
// snapshots.
PPC_FUNC_IMPL(__imp__sub_824186C8) {
  const uint32_t p = r32(ctx.r3);
  ctx.r3 = p + offsetof(SceneTimelinePlayer, cameraCopy);
  ctx.r4 = p + offsetof(SceneTimelinePlayer, liveCamera);
  ctx.r5 = sizeof(CameraRecord);
  sub_829EFE60(ctx, base);
  ctx.r3 = p;
  sub_824190F8(ctx, base);

  auto& player = player_at(base, p);
  player.word_992 = static_cast<int32_t>(player.word_988);
  guest::store_u32(base, p + kModeWordCopy, guest::load_u32(base, 0x833B84C8));
  guest::store_u32(base, p + kByte745DCopy, guest::load_u8(base, 0x833B745D));
  guest::store_u32(base, p + kByte8516Copy, guest::load_u8(base, 0x833B8516));

  const float rest = guest::load_f32(base, kK0);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t c = kCharacterStates + kCharacterStateSize * k;
    const CharacterWatch& watch = player.characterWatch[k];
    CharacterSnapshot& last = player.characterSnapshot[k];
    last.position = {guest::load_f32(base, c + 12), guest::load_f32(base, c + 16),
                     guest::load_f32(base, c + 20), rest};
    last.motionWord = static_cast<uint32_t>(watch.motionWord);
    last.byte62 = guest::load_u8(base, c + 62);
    last.word8 = static_cast<uint32_t>(watch.word8);
    last.motionId = static_cast<uint32_t>(watch.motionId);
  }
}

// ---- Slot camera evaluation: r3 = player, r4 = slot index. For an index
// below 8 whose slot is active, fills the live camera record from the slot
// (its matrices, frame row, target, angles, field of view, the tangent, sine
// and cosine of the two half-angles of the view, near and far distance and
// the view volume), records the slot as evaluated and returns r3 = 1;
// otherwise returns 0 and writes nothing.
PPC_FUNC_IMPL(__imp__sub_824187E0) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  if (index >= static_cast<uint32_t>(kSlotCount) || !slot_active(base, p, index)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t s = slot_address(base, p, index);
  const uint32_t live = p + offsetof(SceneTimelinePlayer, liveCamera);
  const auto& slot = guest::at<SceneTrackSlot>(base, s);
  auto& record = player_at(base, p).liveCamera;

  guest::copy_guest(base, live + offsetof(CameraRecord, matrixA), s + 512, 64);
  guest::copy_guest(base, live + offsetof(CameraRecord, matrixB), s + 576, 64);
  guest::copy_guest(base, live + offsetof(CameraRecord, matrixC), s + 640, 64);
  guest::copy_guest(base, live + offsetof(CameraRecord, frameRow), s + 448, 16);
  guest::copy_guest(base, live + offsetof(CameraRecord, target), s + 208, 16);
  const float rest = guest::load_f32(base, kK0);
  record.angles = {guest::load_f32(base, s + 224), guest::load_f32(base, s + 228),
                   guest::load_f32(base, s + 244), rest};
  const float fov = guest::load_f32(base, s + 240);
  record.fieldOfView = fov;

  const uint32_t wide =
      guest::load_u32(base, kRenderContext + 1200) | guest::load_u32(base, kRenderContext + 1204);
  const float k26 = guest::load_f32(base, wide != 0 ? kWideAspect : kAspectVariable);
  const float half = guest::load_f32(base, kHalf);
  const float scale = guest::load_f32(base, kAngleScaleA);
  const float unit = guest::load_f32(base, kK1);

  const float a0 = crt(ctx, base, sub_829ECC30, crt(ctx, base, sub_829ECFF8, half * fov));
  const float a = (scale * a0) * half;
  const float t = crt(ctx, base, sub_829ECFF8, fov * half);
  const float q =
      (((unit / guest::load_f32(base, s + 720)) * t) * guest::load_f32(base, s + 724)) * k26;
  const float b0 = crt(ctx, base, sub_829ECC30, q);
  const float b = (scale * b0) * half;
  for (auto [angle, out] : {std::pair{a, &record.halfAngleA}, std::pair{b, &record.halfAngleB}}) {
    (*out)[0] = crt(ctx, base, sub_829ECFF8, angle);
    (*out)[1] = crt(ctx, base, sub_829ECE48, angle);
    (*out)[2] = crt(ctx, base, sub_829ECF20, angle);
  }

  record.nearDistance = static_cast<float>(slot.blend_a);
  record.farDistance = static_cast<float>(slot.blend_b);
  guest::copy_guest(base, live + offsetof(CameraRecord, viewVolume), s + 752, 64);
  player_at(base, p).evaluatedSlot = static_cast<int32_t>(index);
  ctx.r3 = 1;
}

// ---- Slot start: r3 = player, r4 = slot index. A slot that is already
// active, or an index of 8 or more (which names no slot), gives r3 = -1 and
// nothing changes. Otherwise the slot is re-initialised with its index,
// becomes the current slot when there is none, and r3 = r4.
PPC_FUNC_IMPL(__imp__sub_82418C88) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  if (index >= static_cast<uint32_t>(kSlotCount) || slot_active(base, p, index)) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = slot_address(base, p, index);
  ctx.r4 = index;
  sub_8241A770(ctx, base);
  auto& player = player_at(base, p);
  if (player.currentSlot == -1) player.currentSlot = static_cast<int32_t>(index);
  ctx.r3 = index;
}

// ---- Slot array reset: r3 = player. Every slot is initialised with index -1
// and left inactive, with its character index word and current-slot flag
// cleared; the first hold-counter record is cleared, its pad index included.
PPC_FUNC_IMPL(__imp__sub_82418AA8) {
  const uint32_t address = r32(ctx.r3);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot_at = slot_address(base, address, i);
    ctx.r3 = slot_at;
    ctx.r4 = guest::sign_extend(-1);
    sub_8241A770(ctx, base);
    auto& slot = guest::at<SceneTrackSlot>(base, slot_at);
    slot.mode_argument = 0;
    slot.active = 0;
    slot.current_slot = 0;
  }
  const uint32_t counters = player_at(base, address).holdCounters;
  guest::fill_guest(base, counters, 0, sizeof(PadHoldCounters));
}
// ---- Frames at the start of a command-stream update: r3 = slot. Keeps the
// follow frame as it was in followFramePrevious, clears frameRebuilt and
// rebuilds the four character frames, each the rotation about Y by the
// character's facing translated to its position with w = K1. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82421118) {
  constexpr uint32_t kFrameSize = 416;
  constexpr uint32_t kRotationLocal = 0x80;  // 16-byte aligned scratch matrix
  constexpr uint32_t kCharacterStates = 0x833B8520;
  constexpr uint32_t kCharacterStateSize = 152;
  constexpr uint32_t kCharacterX = 0x0C;       // f32, then y and z
  constexpr uint32_t kCharacterFacing = 0x18;  // s32 in facing units
  const uint32_t slot_at = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  guest::copy_guest(base, slot_at + offsetof(SceneTrackSlot, followFramePrevious),
                    slot_at + offsetof(SceneTrackSlot, followFrame), sizeof(Mat4Be));
  guest::at<SceneTrackSlot>(base, slot_at).frameRebuilt = 0;
  for (uint32_t c = 0; c < 4; ++c) {
    const uint32_t state = kCharacterStates + kCharacterStateSize * c;
    build_facing_frame(ctx, base, frame.local(kRotationLocal) & ~15u,
                       static_cast<int32_t>(guest::load_u32(base, state + kCharacterFacing)),
                       guest::load_f32(base, state + kCharacterX),
                       guest::load_f32(base, state + kCharacterX + 4),
                       guest::load_f32(base, state + kCharacterX + 8),
                       slot_at + offsetof(SceneTrackSlot, characterFrames) + sizeof(Mat4Be) * c);
  }
  ctx.r3 = 1;
}
