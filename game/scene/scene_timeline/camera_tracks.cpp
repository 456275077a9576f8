// Camera track services: the command-pending tests of the slot script, the
// camera tracks and the motion tracks, the character-dependent scale of a
// camera track's control points, and the four-point segment evaluator.
#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/track_waits.h"

namespace {

using namespace velra::game::scene_timeline;
using velra::game::engine::load_vec4;
using velra::game::engine::store_vec4;
using velra::game::engine::Vec4;

// A stream has a runnable command when its pointer (the word at `pointer`
// bytes into the record) is set and the opcode there is below `limit`.
struct CommandPendingTest {
  uint32_t pointer;
  uint16_t limit;
};
constexpr CommandPendingTest kSlotScriptPending{1116, 27};  // r3 = slot + 832; pointer slot +1948
constexpr CommandPendingTest kCameraTrackPending{168, 12};
constexpr CommandPendingTest kMotionTrackPending{116, 12};

void command_pending(PPCContext& ctx, uint8_t* base, const CommandPendingTest& test) {
  const uint32_t command = guest::load_u32(base, guest::r32(ctx.r3) + test.pointer);
  ctx.r3 = (command != 0 && command_opcode(base, command) < test.limit) ? 1 : 0;
}

// Globals of the character scale.
constexpr uint32_t kFirstCharacterCode = 0x833B8521;  // byte +1 of the first CharacterState
constexpr uint32_t kCharacterClasses = 0x82C2911C;    // class byte per character code
constexpr uint32_t kScaleEnabled = 0x82D7A030;        // word
constexpr uint32_t kScaleMode = 0x833B4C68;           // byte; 1 applies the class factors
constexpr uint32_t kClass0Scale = 0x8228BD0C;
constexpr uint32_t kClass2Scale = 0x8228BD14;
constexpr uint32_t kClass3Scale = 0x8228BD18;

float character_scale(const uint8_t* base) {
  const float unit = guest::load_f32(base, kK1);
  const uint8_t k =
      guest::load_u8(base, kCharacterClasses + guest::load_u8(base, kFirstCharacterCode));
  if (k == 1 || guest::load_u32(base, kScaleEnabled) == 0 || guest::load_u8(base, kScaleMode) != 1)
    return unit;
  switch (k) {
    case 0: return guest::load_f32(base, kClass0Scale);
    case 2: return guest::load_f32(base, kClass2Scale);
    case 3: return guest::load_f32(base, kClass3Scale);
    default: return unit;
  }
}

Vec4 scaled_point(const uint8_t* base, uint32_t address, float f) {
  Vec4 p = load_vec4(base, address);
  for (float& lane : p) lane = guest::flush_denormal(lane * f);
  return p;
}

}  // namespace

// ---- Slot script pending: r3 = slot + 832. r3 = 1 when the script pointer
// (slot +1948) is set and its opcode is below 27, else 0.
PPC_FUNC_IMPL(__imp__sub_8241F070) { command_pending(ctx, base, kSlotScriptPending); }

// ---- Camera track pending: r3 = CameraTrack. r3 = 1 when `command` is set
// and its opcode is below 12, else 0.
PPC_FUNC_IMPL(__imp__sub_8241F098) { command_pending(ctx, base, kCameraTrackPending); }

// ---- Motion track pending: r3 = MotionTrack. r3 = 1 when its command
// pointer (+116) is set and its opcode is below 12, else 0.
PPC_FUNC_IMPL(__imp__sub_8241F0C0) { command_pending(ctx, base, kMotionTrackPending); }

// ---- Character scale of camera-track control points: f1 = the factor of the
// first character's class (classes 0, 2 and 3) while the scale word is set and
// the scale mode byte is 1; K1 otherwise and for class 1 or any other class.
PPC_FUNC_IMPL(__imp__sub_8241EAE8) { ctx.f1 = character_scale(base); }

// ---- Four-point curve of mode 4: r3 = 16-byte output, r4 = slot (unused),
// r5 = CameraTrack, f1 = eased fraction t. The cubic through (K0, start),
// (Ke, prev), (Kf, next) and (K1, end), all points scaled by the character
// scale; x, y and z of the result are written (w is left undefined). r3 = the
// output.
PPC_FUNC_IMPL(__imp__sub_8241F4B8) {
  const uint32_t out = guest::r32(ctx.r3), track = guest::r32(ctx.r5);
  const float t = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t block = frame.local(0x50);
  sub_8241EAE8(ctx, base);
  const float f = static_cast<float>(ctx.f1);
  const CameraTrack& tr = camera_track(base, track);
  store_vec4(base, block + 0, scaled_point(base, tr.start_ref, f));
  store_vec4(base, block + 16, scaled_point(base, tr.prev_ref, f));
  store_vec4(base, block + 32, scaled_point(base, tr.next_ref, f));
  store_vec4(base, block + 48, scaled_point(base, tr.end_ref, f));
  guest::store_f32(base, block + 80, guest::load_f32(base, kKe));
  guest::store_f32(base, block + 84, guest::load_f32(base, kKf));
  guest::store_f32(base, block + 88, t);
  ctx.r3 = block;
  sub_82417638(ctx, base);
  guest::copy_guest(base, out, block + 64, 16);
  ctx.r3 = out;
}

namespace velra::game::scene_timeline {

engine::Mat4 invert_matrix(PPCContext& ctx, uint8_t* base, const engine::Mat4& m) {
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t determinant = frame.local(0x60), result = frame.local(0x80);
  engine::pass_matrix(ctx, base, m, 0);
  sub_8241EA40(ctx, base);
  store_vec4(base, determinant, engine::vreg(ctx, 1));
  engine::pass_matrix(ctx, base, m, 2);
  ctx.r3 = result;
  ctx.r4 = determinant;
  sub_8241E808(ctx, base);
  return engine::load_mat4(base, result);
}

engine::Vec4 point_through_rows(const engine::Mat4& m, float x, float y, float z) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) {
    const auto f = guest::flush_denormal;
    float e = f(f(m.m[2][l] * z) + m.m[3][l]);
    e = f(e + f(m.m[1][l] * y));
    out[l] = f(e + f(m.m[0][l] * x));
  }
  return out;
}

engine::Vec4 mirrored(const uint8_t* base, uint32_t slot, engine::Vec4 p) {
  if (guest::load_u8(base, slot + kSlotMirrorByte) == 0) return p;
  const int lane = guest::load_u32(base, slot + kSlotMirrorAxis) == 0 ? 0 : 2;
  p[lane] = guest::flush_denormal(p[lane] * guest::load_f32(base, kK2));
  return p;
}

}  // namespace velra::game::scene_timeline
