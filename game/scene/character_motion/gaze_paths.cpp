// Custom gaze path set-up: a two-key path from where the eyes look now to a
// preset target point, held there once reached, started by the gaze path
// player on its next step.
#include "scene/character_motion/gaze_record.h"
#include "velra_pch.h"

namespace {

namespace cm = velra::game::character_motion;
using guest::Global;

constexpr uint32_t kKeyBytes = sizeof(cm::GazePathKey);
constexpr uint32_t kKeyWord = offsetof(cm::GazePathKey, word);
constexpr Global<guest::be<uint32_t>> kFrameCounter{0x833B8DE4};
constexpr uint32_t kTargetPresets = 0x82219E28;  // x, y, z f32, 12 bytes an entry
constexpr uint32_t kZeroConstant = 0x823E9434;
// Local point of the frame (r3 = slot, r4 = frame selector, v1 = world point).
constexpr uint32_t kToFrameLocal = 0x82518548;

}  // namespace

// r3 = slot, r4 = preset target, r5 = travel time in frames, r6 = mode: with
// bit 7 set, bits 0-3 are the target's frame category and bit 4 converts the
// target to world space once when the path starts; otherwise r6 is the frame
// part of the key words itself, bit 28 the convert flag.
PPC_FUNC_IMPL(__imp__sub_82518720) {
  const uint32_t slot = guest::r32(ctx.r3), preset = guest::r32(ctx.r4);
  const uint32_t travel = guest::r32(ctx.r5), mode = guest::r32(ctx.r6);
  bool convert;
  uint32_t frame;
  if (mode & 0x80) {
    convert = (mode & 0x10) != 0;
    frame = (mode & 0xF) << 24;
  } else {
    convert = (mode & cm::kConvertOnStart) != 0;
    frame = mode;
  }
  const uint32_t path = cm::custom_gaze_path(slot);
  const uint32_t point = cm::gaze_path_point(slot);
  if (convert) {
    guest::copy_guest(base, path, point, 16);
    guest::store_u32(base, path + kKeyWord, travel | cm::kConvertOnStart);
  } else {
    ctx.r3 = slot;
    ctx.r4 = frame;
    ctx.v[1] = guest::load_v128(base, point);
    guest::call_indirect(ctx, base, kToFrameLocal);
    guest::store_v128(base, path, ctx.v[1]);
    guest::store_u32(base, path + kKeyWord, frame | travel);
  }
  const uint32_t key1 = path + kKeyBytes, target = kTargetPresets + 12 * preset;
  guest::copy_guest(base, key1, target, 12);
  guest::store_u32(base, key1 + 12, guest::load_u32(base, kZeroConstant));
  guest::store_u32(base, key1 + kKeyWord, cm::kHeldLastKey | frame);
  auto& state = guest::at<cm::GazePathState>(base, cm::gaze_path_state(slot));
  state.pathId = cm::kCustomPathId;
  state.request = 1;
  guest::store_u32(base, cm::kGazeRequestStamps + 4 * slot, kFrameCounter(base));
}
