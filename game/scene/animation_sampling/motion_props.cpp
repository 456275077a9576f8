// The per-frame update of motion props (records in motion_props.h): keeps the
// model bound to its asset, samples position and rotation from the
// character's current motion at its current frame, turns the rotation into
// three angles and builds the world matrix, attached to the character (with
// the prop's height following the scene's ground where the scene asks for
// it) or standing free on its base matrix.
#include "scene/animation_sampling/motion_props.h"

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace velra::game::motion_props {

namespace {

using engine::Mat4;
using engine::multiply;
using engine::Vec4;
using guest::r32;

constexpr uint32_t kAssetBuffers = 0x834262E8;
constexpr uint32_t kHighestAssetSlot = 0x833B8D98;
constexpr uint8_t kAnyVariant = 255;

constexpr uint32_t kMotionRecords = 0x834271A0;  // CharacterMotionRecord, 288 bytes each
constexpr uint32_t kMotionRecordSize = 288;
constexpr uint32_t kCharacterStates = 0x833B8520;  // CharacterState, 152 bytes each
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kFacingWords = 0x833B8780;
constexpr uint32_t kPositionX = 0x833B7440, kPositionY = 0x833B84B8, kPositionZ = 0x833B7310;
constexpr uint32_t kSceneObject = 0x82E2DB50;
constexpr uint32_t kSlotGroundHeight = 11;  // +44
constexpr uint32_t kHeightMode = 0x833B4C68;
constexpr uint32_t kHeightModeWord = 0x833B4C60;

constexpr uint32_t kOne = 0x82063DE0;          // float
constexpr uint32_t kTwo = 0x821CE4A4;          // float: the factor of the rotation terms
constexpr uint32_t kArcArgument = 0x823EB800;  // double
constexpr uint32_t kTurn = 0x8228B9A4;         // float
constexpr uint32_t kAngleScale = 0x823EB9AC;   // float
constexpr uint32_t kProbe = 0x82064494;        // float

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

Vec4 get4(const be<float>* v) { return {v[0], v[1], v[2], v[3]}; }
void put4(be<float>* v, const Vec4& value) {
  for (int i = 0; i < 4; ++i) v[i] = value[i];
}
Mat4 get16(const be<float>* m) {
  Mat4 out;
  for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = m[i];
  return out;
}
void put16(be<float>* m, const Mat4& value) {
  for (int i = 0; i < 16; ++i) m[i] = value.m[i / 4][i % 4];
}

Mat4 translation(const Vec4& v) {
  return Mat4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {v[0], v[1], v[2], 1}}};
}

// One of the guest runtime's math routines on x (and y).
float runtime(PPCContext& ctx, uint8_t* base, PPCFunc* fn, double x, double y = 0.0) {
  ctx.f1 = x;
  ctx.f2 = y;
  fn(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The rotation matrix of the three angles in lanes x, y, z, built in the
// 64 bytes at scratch.
Mat4 angle_matrix(PPCContext& ctx, uint8_t* base, uint32_t scratch, const Vec4& angles) {
  ctx.r3 = scratch;
  engine::set_vreg(ctx, 1, angles);
  sub_82440050(ctx, base);
  return engine::load_mat4(base, scratch);
}

Mat4 rotation_y(PPCContext& ctx, uint8_t* base, uint32_t scratch, float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  sub_82417A58(ctx, base);
  return engine::load_mat4(base, scratch);
}

// The three angles of a rotation quaternion q = (x, y, z, w), chosen by exact
// comparisons of the rotation terms with the zero constant.
Vec4 quaternion_angles(PPCContext& ctx, uint8_t* base, const Vec4& q) {
  const float one = f32(base, kOne), two = f32(base, kTwo), zero = f32(base, kZero);
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  const float m22 = one - two * (x * x + y * y);
  const float m11 = one - two * (x * x + z * z);
  const float m00 = one - two * (y * y + z * z);
  const float m02 = two * (w * y + x * z);
  const float m10 = two * (x * y + z * w);
  const float m12 = two * (y * z - x * w);
  const double k3 = guest::load_f64(base, kArcArgument);
  auto arc_sine = [&](double v) { return runtime(ctx, base, sub_829EE130, v); };
  auto arc_cosine = [&](double v) { return runtime(ctx, base, sub_829EE1F8, v); };
  auto arc_tangent = [&](double a, double b) { return runtime(ctx, base, sub_829ECD18, a, b); };
  float a, b, c;
  if (m22 != zero) {
    if (m11 != zero) {
      a = arc_sine(m12);
      b = arc_tangent(-m02, m22);
      c = arc_tangent(-m10, m11);
    } else if (m10 == zero) {
      a = arc_cosine(k3);
      b = arc_cosine(m22);
      c = arc_cosine(m11);
    } else {
      a = arc_cosine(m11);
      b = arc_cosine(m00);
      c = arc_sine(k3);
    }
  } else if (m02 == zero) {
    a = arc_cosine(k3);
    b = arc_cosine(m22);
    c = arc_cosine(m11);
  } else {
    a = arc_cosine(m22);
    b = arc_cosine(k3);
    c = arc_sine(m10);
  }
  return {-a, -b, -c, -w};
}

// Parity of the toggle list at frame F: 1, flipped by every entry not above F
// until the first entry above it.
bool follows_ground(const uint8_t* base, const MotionProp& prop, uint32_t frame) {
  bool parity = true;
  const uint32_t list = prop.toggle_frames, count = prop.toggle_count;
  for (uint32_t k = 0; k < count; ++k) {
    if (guest::load_u32(base, list + 4 * k) > frame) break;
    parity = !parity;
  }
  return parity;
}

float ground_height(PPCContext& ctx, uint8_t* base, float x, float z) {
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = f32(base, kProbe);
  ctx.r6 = 0;
  guest::call_virtual(ctx, base, kSceneObject, kSlotGroundHeight);
  return static_cast<float>(ctx.f1);
}

}  // namespace

uint32_t camera_preset(PPCContext& ctx, uint8_t* base, uint32_t camera_kind) {
  if (camera_kind == 2) return kFixedPreset;
  ctx.r3 = kSceneView;
  if (camera_kind == 1) {
    sub_82546BA0(ctx, base);
  } else {
    sub_82546CD0(ctx, base);
  }
  return r32(ctx.r3);
}

uint32_t preset_or_location(PPCContext& ctx, uint8_t* base, uint32_t preset) {
  if (preset != 0) return preset;
  ctx.r3 = kSceneView;
  sub_82546BA0(ctx, base);
  return r32(ctx.r3);
}

uint32_t asset_buffer(PPCContext& ctx, uint8_t* base, int32_t asset) {
  ctx.r3 = static_cast<uint32_t>(asset) & 0xFFFF;
  ctx.r4 = kAnyVariant;
  sub_8266F6A8(ctx, base);
  const int32_t slot = static_cast<int8_t>(ctx.r3 & 0xFF);
  if (slot == -1 || slot > static_cast<int32_t>(guest::load_u32(base, kHighestAssetSlot))) return 0;
  return guest::load_u32(base, kAssetBuffers + 4 * static_cast<uint32_t>(slot));
}

void finish_binding(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t model_index,
                    uint32_t camera_record) {
  MotionProp& p = prop_at(base, prop);
  p.draw_word = 0;
  p.bind_word = 0;
  p.model_index = model_index;
  p.bind_mark = 255;
  p.draw_state = 1;
  ctx.r3 = prop;
  ctx.r4 = 0;
  ctx.r5 = guest::sign_extend(-1);
  sub_825B4D90(ctx, base);
  prop_at(base, prop).camera_record = preset_or_location(ctx, base, camera_record);
}

}  // namespace velra::game::motion_props

using namespace velra::game::motion_props;
using velra::game::engine::Mat4;
using velra::game::engine::Vec4;

// Per-frame update of the motion prop r3: rebinds an asset-bound model (and
// stops for the frame while it is not ready), samples the prop's position
// (motion entry 2n) and rotation (entry 2n + 1) at the character's current
// frame, stores them with the previous ones and builds `world_matrix`.
PPC_FUNC_IMPL(__imp__sub_825A57F8) {
  const uint32_t prop = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x1A0);
  const uint32_t scratch = frame.local(0x60), quaternion = frame.local(0xA0);
  const uint32_t offset_out = frame.local(0xB0);

  // The model of an asset-bound prop follows its asset.
  if (prop_at(base, prop).asset != -1) {
    ctx.r4 = asset_buffer(ctx, base, prop_at(base, prop).asset);
    guest::call_virtual(ctx, base, prop, kSlotBindModel);
    guest::call_virtual(ctx, base, prop, kSlotModelReady);
    if (guest::r32(ctx.r3) == 0) return;
    const uint32_t preset = camera_preset(ctx, base, prop_at(base, prop).camera_kind);
    guest::call_virtual(ctx, base, prop, kSlotAfterBind);
    finish_binding(ctx, base, prop, prop_at(base, prop).asset_model_index, preset);
  }

  // Character data.
  const uint32_t character = prop_at(base, prop).character;
  const uint32_t record = kMotionRecords + kMotionRecordSize * character;
  const uint32_t state = kCharacterStates + kCharacterStateSize * character;
  const float zero = f32(base, kZero);
  {
    MotionProp& p = prop_at(base, prop);
    if (static_cast<int32_t>(guest::load_u32(base, record + 80)) == 1) {
      put4(p.reference_position,
           {f32(base, record + 12), f32(base, record + 16), f32(base, record + 20), zero});
    }
    p.motion = guest::load_u16(base, state + 52);
    put4(p.previous_position, get4(p.sampled_position));
    put4(p.previous_angles, get4(p.angles));
    p.frame_time = f32(base, record + 84) - f32(base, kOne);
  }
  const uint32_t motion = prop_at(base, prop).motion;
  const uint32_t entry = 2 * prop_at(base, prop).part;
  const float frame_time = prop_at(base, prop).frame_time;

  // Sampling.
  ctx.r3 = motion;
  ctx.r4 = character;
  ctx.r5 = entry;
  ctx.f1 = frame_time;
  sub_825A4CB8(ctx, base);
  put4(prop_at(base, prop).sampled_position, velra::game::engine::vreg(ctx, 1));
  ctx.r3 = quaternion;
  ctx.r4 = motion;
  ctx.r5 = character;
  ctx.r6 = entry + 1;
  ctx.f1 = frame_time;
  sub_825A4E78(ctx, base);
  const Vec4 angles =
      quaternion_angles(ctx, base, velra::game::engine::load_vec4(base, quaternion));
  put4(prop_at(base, prop).angles, angles);

  const Mat4 rotation = angle_matrix(ctx, base, scratch, angles);
  if (prop_at(base, prop).free_standing != 0) {
    Mat4 world = multiply(rotation, translation(get4(prop_at(base, prop).sampled_position)));
    world = multiply(world, get16(prop_at(base, prop).base_matrix));
    put16(prop_at(base, prop).world_matrix, world);
    return;
  }

  // Attached to the character.
  const int32_t facing = static_cast<int32_t>(guest::load_u32(base, kFacingWords + 4 * character));
  const Vec4 turn{zero, static_cast<float>(facing) * f32(base, kAngleScale), zero, zero};
  const Vec4 position{f32(base, kPositionX + 4 * character), f32(base, kPositionY + 4 * character),
                      f32(base, kPositionZ + 4 * character), zero};
  put4(prop_at(base, prop).character_turn, turn);
  put4(prop_at(base, prop).character_position, position);
  ctx.r3 = guest::load_u8(base, state + 1);
  ctx.r4 = guest::load_u16(base, state + 52);
  ctx.r5 = offset_out;
  sub_82510600(ctx, base);
  const Vec4 offset = guest::r32(ctx.r3) != 0 ? velra::game::engine::load_vec4(base, offset_out)
                                              : Vec4{0.0f, 0.0f, 0.0f, 0.0f};

  const Mat4 turn_y = rotation_y(ctx, base, scratch, f32(base, kTurn));
  const Mat4 facing_rotation = angle_matrix(ctx, base, scratch, turn);
  const Vec4 reference = get4(prop_at(base, prop).reference_position);
  auto displacement = [&](const Vec4& sampled) {
    Vec4 d;
    for (int i = 0; i < 4; ++i) d[i] = (sampled[i] - reference[i]) - offset[i];
    return d;
  };
  // rotation x T(d) x RY(turn) x E(facing) x T(position), onto `left`.
  auto place = [&](Mat4 left, const Vec4& sampled) {
    left = multiply(left, translation(displacement(sampled)));
    left = multiply(left, turn_y);
    left = multiply(left, facing_rotation);
    return multiply(left, translation(position));
  };

  Vec4 sampled = get4(prop_at(base, prop).sampled_position);
  if (guest::load_u8(base, kHeightMode) != 1 || guest::load_u32(base, kHeightModeWord) != 0) {
    sampled[1] = sampled[1] + reference[1];
  } else if (follows_ground(base, prop_at(base, prop),
                            static_cast<uint32_t>(guest::to_s32(frame_time)))) {
    const Mat4 probe = place(rotation, sampled);
    const float x = probe.m[3][0], z = probe.m[3][2];
    const float h1 = ground_height(ctx, base, x, z);
    sampled[1] = (((sampled[1] + reference[1]) + h1) - position[1]) + offset[1];
    prop_at(base, prop).stored_height = ground_height(ctx, base, x, z);
  } else {
    const float stored = prop_at(base, prop).stored_height;
    sampled[1] = (((stored + reference[1]) + sampled[1]) - position[1]) + offset[1];
  }
  prop_at(base, prop).sampled_position[1] = sampled[1];

  const Mat4 world = place(multiply(get16(prop_at(base, prop).base_matrix), rotation), sampled);
  put16(prop_at(base, prop).world_matrix, world);
}
