// Script commands of the scene camera. The camera is driven through the
// scene-timeline player at 0x839BC0F0 acting as its track player (eight
// track records of 4,144 bytes, the current track at 0x839BC4B8), the camera
// record at 0x83C21AF0 with its presets, the lens block at 0x82E23320, and
// the camera sequence that the script thread holds. Every command completes
// in the frame it runs.
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::front_end;
using guest::r32;

constexpr uint32_t kTrackPlayer = 0x839BC0F0;
constexpr uint32_t kTrackRecords = kTrackPlayer + 928;  // u32: address of track 0
constexpr uint32_t kCurrentTrack = kTrackPlayer + 968;  // i32, -1 = none
constexpr uint32_t kTrackSize = 4144;
constexpr uint32_t kTrackCount = 8;
constexpr int32_t kNoTrack = -1;

// Track record fields.
constexpr uint32_t kTrackParameters = 2880;  // 48 bytes
constexpr uint32_t kTrackMode = 2928;
constexpr uint32_t kTrackModeFlag = 2932;
constexpr uint32_t kTrackLens = 2944;  // 128 bytes
constexpr uint32_t kTrackSource = 3536;
constexpr uint32_t kTrackSourceA = 3540;
constexpr uint32_t kTrackSourceB = 3544;
constexpr uint32_t kTrackSourceIndex = 3548;
constexpr uint32_t kTrackSourceWord = 3552;
constexpr uint32_t kTrackWord3596 = 3596;
constexpr uint32_t kTrackActive = 3620;
constexpr uint32_t kTrackWord3660 = 3660;
constexpr uint32_t kTrackSourceBlock = 3696;  // 48 bytes
constexpr uint32_t kSourceBlockSize = 48;
constexpr uint32_t kRestartMode = 17;

constexpr uint32_t kCameraSources = 0x82E15A30;  // u32 per source index
constexpr uint32_t kPointPresets = 0x8221A38C;   // 16 bytes: x, y, z, s32 yaw in turn units
constexpr uint32_t kLensPresets = 0x8221A3B8;    // 32 bytes
constexpr uint32_t kSequenceLists = 0x8221A3AC;  // u32 per sequence index
constexpr uint32_t kLensBlock = 0x82E23320;      // 128 bytes
constexpr uint32_t kLensBlockSize = 128;
constexpr uint32_t kLensDefault = 0x82063DE0;
constexpr uint32_t kTurnUnitRadians = 0x823EB9AC;  // float: turn units to radians

constexpr uint32_t kCameraRecord = 0x83C21AF0;
constexpr uint32_t kCameraRecordValue = kCameraRecord + 24;
constexpr uint32_t kSequenceOutput = kCameraRecord + 48;

constexpr uint32_t kFrameSize = 0xA0;
constexpr uint32_t kBlockOffset = 0x50;

uint32_t thread_of(const PPCContext& ctx) { return r32(ctx.r3); }
uint32_t track(const uint8_t* base, uint32_t index) {
  return guest::load_u32(base, kTrackRecords) + kTrackSize * index;
}
bool active(const uint8_t* base, uint32_t record) {
  return guest::load_u32(base, record + kTrackActive) != 0;
}
int32_t current_track(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kCurrentTrack));
}
void set_current_track(uint8_t* base, int32_t index) {
  guest::store_u32(base, kCurrentTrack, static_cast<uint32_t>(index));
}

void fill(uint8_t* base, uint32_t at, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4) guest::store_u32(base, at + i, 0);
}
void copy_words(uint8_t* base, uint32_t to, uint32_t from, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4)
    guest::store_u32(base, to + i, guest::load_u32(base, from + i));
}

// The source parameter block the two source commands hand to a track.
void build_source_block(uint8_t* base, uint32_t block) {
  fill(base, block, kSourceBlockSize);
  guest::store_u32(base, block + 4, 1);
  guest::store_u32(base, block + 8, 1);
}

// Gives a track the animation source n (n < 0 clears the source and leaves
// the floats and the block as they were).
void assign_source(uint8_t* base, uint32_t record, int32_t n, uint32_t block) {
  if (n < 0) {
    guest::store_u32(base, record + kTrackSource, 0);
    guest::store_u32(base, record + kTrackSourceIndex, 0);
    guest::store_u32(base, record + kTrackSourceWord, 0);
    return;
  }
  const uint32_t zero = guest::load_u32(base, kZeroConstant);
  guest::store_u32(base, record + kTrackSource,
                   guest::load_u32(base, kCameraSources + 4 * static_cast<uint32_t>(n)));
  guest::store_u32(base, record + kTrackSourceA, zero);
  guest::store_u32(base, record + kTrackSourceB, zero);
  guest::store_u32(base, record + kTrackSourceIndex, static_cast<uint32_t>(n));
  guest::store_u32(base, record + kTrackSourceWord, 0);
  copy_words(base, record + kTrackSourceBlock, block, kSourceBlockSize);
}

// Restarts track `index`: an active track is stopped (and stops being the
// current one), then re-initialised, becoming current when none is.
void restart_track(PPCContext& ctx, uint8_t* base, uint32_t index) {
  uint32_t record = track(base, index);
  if (active(base, record)) {
    guest::store_u32(base, record + kTrackWord3596, 0);
    guest::store_u32(base, record + kTrackActive, 0);
    guest::store_u32(base, record + kTrackWord3660, 0);
    if (current_track(base) == static_cast<int32_t>(index)) set_current_track(base, kNoTrack);
  }
  record = track(base, index);
  if (!active(base, record)) {
    ctx.r3 = record;
    ctx.r4 = index;
    sub_8241A770(ctx, base);
    if (current_track(base) == kNoTrack) set_current_track(base, static_cast<int32_t>(index));
  }
}

// Runs `body` with the thread in r3 and completes the command.
template <typename Body>
void camera_command(PPCContext& ctx, uint8_t* base, Body body) {
  const uint32_t thread = thread_of(ctx);
  body(thread);
  complete_command(base, thread);
}

}  // namespace

// Track 0 source: source operand 1 on an active track 0, which becomes
// current; then track 1 is restarted from its initial state (parameter
// block cleared, mode 17).
PPC_FUNC_IMPL(__imp__sub_824BC560) {
  camera_command(ctx, base, [&](uint32_t thread) {
    guest::Frame frame(ctx, base, kFrameSize);
    const uint32_t block = frame.local(kBlockOffset);
    build_source_block(base, block);
    const int32_t n = operand_s16(base, thread, 1);
    if (active(base, track(base, 0))) assign_source(base, track(base, 0), n, block);
    if (active(base, track(base, 0))) set_current_track(base, 0);
    restart_track(ctx, base, 1);
    const uint32_t second = track(base, 1);
    if (active(base, second)) {
      fill(base, second + kTrackParameters, 48);
      guest::store_u32(base, second + kTrackMode, kRestartMode);
      guest::store_u32(base, second + kTrackModeFlag, 1);
    }
  });
}

// Track 7 source: track 7 is restarted, then given source operand 1.
PPC_FUNC_IMPL(__imp__sub_824BC728) {
  camera_command(ctx, base, [&](uint32_t thread) {
    guest::Frame frame(ctx, base, kFrameSize);
    const uint32_t block = frame.local(kBlockOffset);
    build_source_block(base, block);
    const int32_t n = operand_s16(base, thread, 1);
    restart_track(ctx, base, 7);
    if (active(base, track(base, 7))) assign_source(base, track(base, 7), n, block);
  });
}

// Places the current track at point preset operand 1: the slot placement
// takes the preset's position and its yaw, an integer angle in turn units
// (0x10000 a turn) turned into radians.
PPC_FUNC_IMPL(__imp__sub_824BC898) {
  camera_command(ctx, base, [&](uint32_t thread) {
    const uint32_t entry = kPointPresets + 16 * static_cast<uint32_t>(operand_s16(base, thread, 1));
    guest::v128 point{};
    for (int i = 0; i < 3; ++i)
      guest::v128_set_element(point, i, guest::load_f32(base, entry + 4 * i));
    guest::v128_set_element(point, 3, guest::load_f32(base, kZeroConstant));
    const auto yaw = static_cast<int32_t>(guest::load_u32(base, entry + 12));
    ctx.v[1] = point;
    ctx.f1 = static_cast<float>(yaw) * guest::load_f32(base, kTurnUnitRadians);
    ctx.r3 = kTrackPlayer;
    ctx.r4 = guest::sign_extend(current_track(base));
    sub_82418DC0(ctx, base);
  });
}

// Lens preset operand 1.
PPC_FUNC_IMPL(__imp__sub_824BCA68) {
  camera_command(ctx, base, [&](uint32_t thread) {
    ctx.r3 = guest::sign_extend(operand_s16(base, thread, 1));
    sub_824BC958(ctx, base);
  });
}

// Lens defaults.
PPC_FUNC_IMPL(__imp__sub_824BCAC0) {
  camera_command(ctx, base, [&](uint32_t) {
    ctx.r3 = guest::sign_extend(-1);
    sub_824BC958(ctx, base);
  });
}

// Shot value operand 1 for the current track.
PPC_FUNC_IMPL(__imp__sub_824BCB50) {
  camera_command(ctx, base, [&](uint32_t thread) {
    ctx.r3 = kTrackPlayer;
    ctx.r4 = guest::sign_extend(current_track(base));
    ctx.r5 = guest::sign_extend(operand_s16(base, thread, 1));
    sub_8241A338(ctx, base);
  });
}

// Applies camera preset operand 1 to the camera record.
PPC_FUNC_IMPL(__imp__sub_824BCBB0) {
  camera_command(ctx, base, [&](uint32_t thread) {
    ctx.r3 = kCameraRecord;
    ctx.r4 = guest::sign_extend(operand_s16(base, thread, 1));
    sub_82546A98(ctx, base);
  });
}

// Camera record value (+24) := signed operand 1.
PPC_FUNC_IMPL(__imp__sub_824BCC10) {
  camera_command(ctx, base, [&](uint32_t thread) {
    guest::store_u32(base, kCameraRecordValue, static_cast<uint32_t>(operand_s16(base, thread, 1)));
  });
}

// Starts camera sequence operand 1: active, countdown 0, entry and list at
// the sequence's list; it steps from the next frame on.
PPC_FUNC_IMPL(__imp__sub_824BCC50) {
  camera_command(ctx, base, [&](uint32_t thread) {
    auto& sequence = script_thread(base, thread).camera_sequence;
    const uint32_t list = guest::load_u32(
        base, kSequenceLists + 4 * static_cast<uint32_t>(operand_s16(base, thread, 1)));
    sequence.active = 1;
    sequence.countdown = 0;
    sequence.entry = list;
    sequence.list = list;
  });
}

// Stops the camera sequence and clears the camera record's sequence output
// flag.
PPC_FUNC_IMPL(__imp__sub_824BCCA8) {
  camera_command(ctx, base, [&](uint32_t thread) {
    script_thread(base, thread).camera_sequence.active = 0;
    guest::store_u32(base, kSequenceOutput, 0);
  });
}

// Lens values: r3 = lens preset index, or -1 for the defaults. Prepares the
// lens block and copies it into the current track when that is active.
PPC_FUNC_IMPL(__imp__sub_824BC958) {
  const auto index = static_cast<int32_t>(r32(ctx.r3));
  if (index == -1) {
    const uint32_t one = guest::load_u32(base, kLensDefault);
    fill(base, kLensBlock, 32);
    guest::store_u32(base, kLensBlock + 32, one);
    guest::store_u32(base, kLensBlock + 36, one);
    guest::store_u32(base, kLensBlock + 40, 0);
    guest::store_u32(base, kLensBlock + 44, 0);
    fill(base, kLensBlock + 80, 32);
    guest::store_u32(base, kLensBlock + 112, 0);
    guest::store_u32(base, kLensBlock + 116, 0);
  } else {
    const uint32_t e = kLensPresets + 32 * static_cast<uint32_t>(index);
    const uint32_t zero = guest::load_u32(base, kZeroConstant);
    for (uint32_t at : {8u, 12u, 24u, 28u}) guest::store_u32(base, kLensBlock + at, zero);
    // Block offset <- preset offset.
    constexpr uint32_t kMoves[8][2] = {{0, 16},  {4, 20}, {16, 0},  {20, 4},
                                       {32, 24}, {36, 8}, {40, 28}, {44, 12}};
    for (const auto& move : kMoves) {
      guest::store_u32(base, kLensBlock + move[0], guest::load_u32(base, e + move[1]));
    }
  }
  const auto current = static_cast<uint32_t>(current_track(base));
  if (current < kTrackCount && active(base, track(base, current))) {
    copy_words(base, track(base, current) + kTrackLens, kLensBlock, kLensBlockSize);
  }
}
