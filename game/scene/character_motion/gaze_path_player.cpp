// The gaze path player: a character's gaze sweeps through the timed keys of
// a path, each key a point in a reference frame, from the shared default path
// or the character's custom path. Frames are looked up when a key is entered;
// the points go through the frames' current matrices every frame, so keys in
// a moving bone frame follow the bone.
#include "core/engine/shader_state.h"
#include "scene/character_motion/gaze_record.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kZero = 0x823E9434;       // K0
constexpr uint32_t kOne = 0x82063DE0;        // K1
constexpr uint32_t kStartTime = 0x823EBFA0;  // time of a path right after its start
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kTimeStep = 0x833B84CC;  // f32, frames a frame

constexpr uint32_t key_address(uint32_t path, int32_t k) {
  return path + static_cast<uint32_t>(sizeof(GazePathKey)) * static_cast<uint32_t>(k);
}

// The point at `point` through the matrix at `frame`, as its world point.
engine::Vec4 through_frame(const uint8_t* base, uint32_t point, uint32_t frame) {
  const engine::Mat4 m = engine::load_mat4(base, frame);
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 engine::row(m, 3), load_f32(base, point),
                                 load_f32(base, point + 4), load_f32(base, point + 8));
}

uint32_t frame_of(PPCContext& ctx, uint8_t* base, uint32_t character, uint32_t word) {
  ctx.r3 = character;
  ctx.r4 = word;
  sub_825183A8(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Gaze path step of character r3: a requested path starts (a key 0 marked so
// has key 1 converted to world space once, which then holds for 9999
// frames); a running path enters the keys whose time has come, carrying the
// time left over, and its point is interpolated between the current key and
// the next into the character's gaze path point. After the last key one more
// key change holds the path at its end and stops it.
PPC_FUNC_IMPL(__imp__sub_82518958) {
  const uint32_t character = r32(ctx.r3);
  auto& state = guest::at<GazePathState>(base, gaze_path_state(character));
  if (state.request != 0) {
    const uint32_t path =
        state.pathId == kCustomPathId ? custom_gaze_path(character) : kDefaultGazePath;
    auto& key0 = guest::at<GazePathKey>(base, key_address(path, 0));
    auto& key1 = guest::at<GazePathKey>(base, key_address(path, 1));
    if (key0.word & kConvertOnStart) {
      key0.word = key0.word & ~kConvertOnStart;
      const uint32_t frame = frame_of(ctx, base, character, key1.word);
      engine::store_vec4(base, key_address(path, 1),
                         through_frame(base, key_address(path, 1), frame));
      key1.word = kHeldLastKey;
    }
    state.keyLength = load_f32(base, kZero);
    state.active = 1;
    state.ended = 0;
    state.request = 0;
    state.path = path;
    state.time = load_f32(base, kStartTime);
    state.key = -1;
  }
  if (state.active <= 0) return;
  const uint32_t path = state.path;
  if (state.time >= state.keyLength) {
    if (state.ended != 0) {
      state.time = state.keyLength;
      state.active = 0;
      state.ended = 0;
    } else {
      int32_t k = state.key;
      for (;;) {
        ++k;
        state.time = state.time - state.keyLength;
        const uint32_t word = guest::at<GazePathKey>(base, key_address(path, k)).word;
        state.keyLength = static_cast<float>(word & kKeyLengthMask);
        if (word & kLastKey) {
          state.ended = 1;
          break;
        }
        if (state.time < state.keyLength) break;
      }
      ctx.r3 = gaze_key_pair(character);
      ctx.r4 = character;
      ctx.r5 = path;
      ctx.r6 = static_cast<uint32_t>(k);
      sub_82518648(ctx, base);
      state.key = k;
    }
  }
  const float t =
      state.keyLength > load_f32(base, kZero) ? state.time / state.keyLength : load_f32(base, kOne);
  const uint32_t pair = gaze_key_pair(character);
  const auto& entries = guest::at<GazeKeyPair>(base, pair).entry;
  const engine::Vec4 a = through_frame(base, pair, entries[0].frame);
  const engine::Vec4 b =
      through_frame(base, pair + static_cast<uint32_t>(sizeof(GazePairEntry)), entries[1].frame);
  engine::Vec4 point;
  for (int lane = 0; lane < 4; ++lane) point[lane] = guest::fma(b[lane] - a[lane], t, a[lane]);
  engine::store_vec4(base, gaze_path_point(character), point);
  if (guest::load_u8(base, kPauseByte) == 0 || state.pathId == kRunsInPausePathId) {
    state.time = state.time + load_f32(base, kTimeStep);
  }
}

// Key pair r3 of character r4 for key r6 of the path at r5: the key and its
// successor with their frame matrices; a last key stands for both.
PPC_FUNC_IMPL(__imp__sub_82518648) {
  const uint32_t pair = r32(ctx.r3), character = r32(ctx.r4), path = r32(ctx.r5);
  const int32_t k = static_cast<int32_t>(r32(ctx.r6));
  const uint32_t entry_bytes = sizeof(GazePairEntry);
  const bool last = (load_u32(base, key_address(path, k) + offsetof(GazePathKey, word)) & kLastKey);
  const int32_t n = last ? 1 : 2;
  for (int32_t j = 0; j < n; ++j) {
    const uint32_t key = key_address(path, k + j), entry = pair + entry_bytes * j;
    guest::copy_guest(base, entry, key, 16);
    guest::store_u32(
        base, entry + offsetof(GazePairEntry, frame),
        frame_of(ctx, base, character, load_u32(base, key + offsetof(GazePathKey, word))));
  }
  if (n == 1) guest::copy_guest(base, pair + entry_bytes, pair, entry_bytes);
}
