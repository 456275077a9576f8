// Skeleton evaluation of the lobby characters: once a frame each character's
// current pose frame becomes a local and a model-to-world matrix per bone in
// its skeleton buffer (+312: world matrices from +0, local matrices from
// +1536, bind matrices from +3072, 24 of each). Both evaluators run one
// engine; they differ only in the pose layout, which is data here: the full
// layout gives every bone its own translation and rotation, the compact one
// a root translation and one rotation a bone, the rest of each bone's local
// transform being its bind matrix. With the blend counter running, each
// bone's new local transform is blended with the one shown last frame.
#include <algorithm>
#include <array>

#include "core/engine/matrix_lanes.h"
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_vector_math.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using engine::Mat4;
using guest::load_f32;
using guest::load_u32;
namespace lanes = engine::lanes;

constexpr uint32_t kRest = 0x823E9434;  // c0: the placement's X and Z angle, dropped axes
constexpr uint32_t kUnit = 0x82063DE0;  // c1: w of translations, one of the blend weight
constexpr uint32_t kYawToRadians = 0x823EB9AC;
constexpr uint32_t kModelRecords = 0x839471B8;  // one model record a slot
constexpr uint32_t kQuarterTurn = 16384;

// LobbyActor words of the animation player read here.
constexpr uint32_t kPoseHeader = 108;  // its word +4: the byte size of the pose data
constexpr uint32_t kPoseData = 112;
constexpr uint32_t kAnimation = 200;  // negative: nothing is evaluated
constexpr uint32_t kBlendCounter = 224;

// The skeleton buffer.
constexpr uint32_t kWorldMatrices = 0;
constexpr uint32_t kLocalMatrices = 1536;
constexpr uint32_t kBindMatrices = 3072;
constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kBones = kLobbyJointCapacity;  // 24 of each matrix kind

// The model's bone section.
constexpr uint32_t kBoneSectionId = 16;
constexpr uint32_t kSectionCount = 20;
constexpr uint32_t kSectionRecords = 32;
constexpr uint32_t kRecordBone = 64;
constexpr uint32_t kRecordParent = 66;
constexpr int32_t kNoParent = -1;

// The call's frame, in which the bone section lookup is called, and the
// rotation builders' three matrices in it.
constexpr uint32_t kFrameBytes = 0x180;
constexpr uint32_t kRotationScratch = 0x90;

// How a pose frame is laid out: the bytes of one record, the records that
// come before bone 0's rotation record, where a record's rotation lies, and
// whether a bone's translation is its own (else its bind matrix follows the
// rotation).
struct PoseLayout {
  uint32_t record_bytes;
  int32_t leading_records;
  uint32_t rotation_at;
  bool own_translation;
};
constexpr PoseLayout kFullPose{24, 0, 12, true};
constexpr PoseLayout kRotationsOnly{12, 1, 0, false};

Mat4 translation(float x, float y, float z, float w) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, w}}};
}

struct Evaluation {
  Evaluation(PPCContext& guest_ctx, uint8_t* guest_base, uint32_t scratch_at, float unit_value)
      : ctx(guest_ctx), base(guest_base), scratch(scratch_at), unit(unit_value) {}

  PPCContext& ctx;
  uint8_t* base;
  uint32_t scratch;  // three 16-byte aligned matrices
  float unit;

  // RotX(rx) x RotY(ry) x RotZ(rz) from the timeline's rotation builders,
  // called through their table entries (their hooks see every call).
  Mat4 euler(float rx, float ry, float rz) {
    const auto build = [&](uint32_t at, float angle, PPCFunc* builder) {
      ctx.r3 = at;
      ctx.f1 = angle;
      builder(ctx, base);
      return lanes::load_mat4(base, at);
    };
    const Mat4 x = build(scratch, rx, sub_82417988);
    const Mat4 y = build(scratch + kMatrixBytes, ry, sub_82417A58);
    const Mat4 z = build(scratch + 2 * kMatrixBytes, rz, sub_82417B28);
    return lanes::multiply(lanes::multiply(x, y), z);
  }
  Mat4 euler_at(uint32_t at) {
    return euler(load_f32(base, at), load_f32(base, at + 4), load_f32(base, at + 8));
  }

  // The previous local matrix moved the fraction t of the way to n: the
  // rotation by the spherical blend of their quaternions q, the translation
  // row by the linear weights t and c1 - t. The rotation rows are those of
  // q, {1 - 2 (y y + z z), 2 (x y + z w), 2 (x z - y w)}, {2 (x y - z w),
  // 1 - 2 (x x + z z), 2 (y z + x w)}, {2 (x z + y w), 2 (y z - x w), 1 - 2
  // (x x + y y)}, in host arithmetic, the three entries of a row side by
  // side. `count` pairs, two at a time so that their conversions overlap.
  void blend(const Mat4* previous, const Mat4* next, Mat4* out, uint32_t count, float t) const {
    const float u = unit - t, weight = vector_math::flush(t);
    uint32_t i = 0;
    for (; i + 2 <= count; i += 2) {
      const Mat4* const matrices[4] = {&previous[i], &next[i], &previous[i + 1], &next[i + 1]};
      vector_math::Lanes qs[4];
      vector_math::quaternions<4>(matrices, qs);
      const vector_math::Blend b0 =
          vector_math::quaternion_slerp(base, qs[0], qs[1], weight, weight);
      const vector_math::Blend b1 =
          vector_math::quaternion_slerp(base, qs[2], qs[3], weight, weight);
      out[i] = rotation_and_translation(b0.q, previous[i], next[i], t, u);
      out[i + 1] = rotation_and_translation(b1.q, previous[i + 1], next[i + 1], t, u);
    }
    if (i < count) {
      const Mat4* const matrices[2] = {&previous[i], &next[i]};
      vector_math::Lanes qs[2];
      vector_math::quaternions<2>(matrices, qs);
      out[i] = rotation_and_translation(
          vector_math::quaternion_slerp(base, qs[0], qs[1], weight, weight).q, previous[i], next[i],
          t, u);
    }
  }
  static Mat4 rotation_and_translation(__m128 q, const Mat4& previous, const Mat4& n, float t,
                                       float u) {
    const __m128 x = _mm_shuffle_ps(q, q, 0x00), y = _mm_shuffle_ps(q, q, 0x55);
    const __m128 z = _mm_shuffle_ps(q, q, 0xAA), w = _mm_shuffle_ps(q, q, 0xFF);
    // Lanes 0 .. 2 of a row as a b + c d or a b - c d by `sums` (all ones:
    // the sum), doubled, the diagonal lane `diagonal` taken from 1; lane 3 0.
    const auto row = [](__m128 a, __m128 b, __m128 c, __m128 d, __m128 sums, __m128 diagonal) {
      const __m128 ab = _mm_mul_ps(a, b), cd = _mm_mul_ps(c, d);
      const __m128 s =
          _mm_or_ps(_mm_and_ps(sums, _mm_add_ps(ab, cd)), _mm_andnot_ps(sums, _mm_sub_ps(ab, cd)));
      const __m128 twice = _mm_add_ps(s, s);
      const __m128 entries = _mm_or_ps(_mm_and_ps(diagonal, _mm_sub_ps(_mm_set1_ps(1.0f), twice)),
                                       _mm_andnot_ps(diagonal, twice));
      return _mm_and_ps(entries, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
    };
    const auto lanes_of = [](int a, int b, int c) {
      return _mm_castsi128_ps(_mm_setr_epi32(a, b, c, 0));
    };
    const auto pick = [](__m128 p, __m128 q, __m128 r) {
      // {p0, q0, r0, r0}: lanes of three splats.
      return _mm_shuffle_ps(_mm_unpacklo_ps(p, q), r, _MM_SHUFFLE(0, 0, 1, 0));
    };
    Mat4 out;
    _mm_storeu_ps(out.m[0], row(pick(y, x, x), pick(y, y, z), pick(z, z, y), pick(z, w, w),
                                lanes_of(-1, -1, 0), lanes_of(-1, 0, 0)));
    _mm_storeu_ps(out.m[1], row(pick(x, x, y), pick(y, x, z), pick(z, z, x), pick(w, z, w),
                                lanes_of(0, -1, -1), lanes_of(0, -1, 0)));
    _mm_storeu_ps(out.m[2], row(pick(x, y, x), pick(z, z, x), pick(y, x, y), pick(w, w, y),
                                lanes_of(-1, 0, -1), lanes_of(0, 0, -1)));
    _mm_storeu_ps(out.m[3], _mm_add_ps(_mm_mul_ps(_mm_set1_ps(t), _mm_loadu_ps(n.m[3])),
                                       _mm_mul_ps(_mm_set1_ps(u), _mm_loadu_ps(previous.m[3]))));
    return out;
  }
};

// The parent bone of every bone below 24 as the bone section lists it: the
// first record carrying the bone's number, its parent index inside the
// section's records; -1 for a bone without such a record or parent, or
// whose parent's number lies outside the 24 bones.
std::array<int32_t, kBones> parent_bones(const uint8_t* base, uint32_t section) {
  std::array<int32_t, kBones> parent;
  parent.fill(kNoParent);
  std::array<bool, kBones> seen{};
  const uint32_t count = load_u32(base, section + kSectionCount);
  const uint32_t records = load_u32(base, section + kSectionRecords);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t record = load_u32(base, records + 4 * k);
    const uint32_t bone = guest::load_u16(base, record + kRecordBone);
    if (bone >= kBones || seen[bone]) continue;
    seen[bone] = true;
    const int16_t p = static_cast<int16_t>(guest::load_u16(base, record + kRecordParent));
    if (p == -1 || static_cast<uint16_t>(p) >= count) continue;
    const uint32_t pb =
        guest::load_u16(base, load_u32(base, records + 4 * static_cast<uint16_t>(p)) + kRecordBone);
    if (pb < kBones) parent[bone] = static_cast<int32_t>(pb);
  }
  return parent;
}

void evaluate_skeleton(PPCContext& ctx, uint8_t* base, const PoseLayout& layout) {
  const uint32_t actor = guest::r32(ctx.r3);
  const LobbyActor& a = guest::at<LobbyActor>(base, actor);
  if (static_cast<int32_t>(load_u32(base, actor + kAnimation)) < 0) return;
  const uint32_t slot = a.index;
  if (slot >= kLobbyActorRecords) return;
  const uint32_t model = load_u32(base, kModelRecords + 4 * slot);
  const uint32_t holder = model != 0 ? load_u32(base, model) : 0;
  const uint32_t header = holder != 0 ? load_u32(base, holder) : 0;
  if (header == 0) return;

  const float rest = load_f32(base, kRest), unit = load_f32(base, kUnit);
  const uint32_t pose = load_u32(base, actor + kPoseData);
  const uint32_t size = load_u32(base, load_u32(base, actor + kPoseHeader) + 4);
  const int32_t pose_bones =
      static_cast<int32_t>(size / layout.record_bytes) - layout.leading_records;
  const int32_t model_bones =
      static_cast<int32_t>(load_u32(base, header + 32 + load_u32(base, header + 36)));
  const int32_t n = std::min<int32_t>(std::min(model_bones, pose_bones), kBones);
  if (n < 1) return;

  guest::Frame frame(ctx, base, kFrameBytes);
  Evaluation e(ctx, base, frame.local(kRotationScratch), unit);
  const uint32_t skeleton = a.matrix_block;
  const auto world_at = [&](uint32_t i) { return skeleton + kWorldMatrices + kMatrixBytes * i; };
  const auto local_at = [&](uint32_t i) { return skeleton + kLocalMatrices + kMatrixBytes * i; };
  const auto record_at = [&](uint32_t i) {
    return pose + layout.record_bytes * (i + static_cast<uint32_t>(layout.leading_records));
  };

  // Placement: a quarter turn ahead of the yaw, the whole word converted.
  const float angle = static_cast<float>(static_cast<uint64_t>(a.yaw.get()) + kQuarterTurn) *
                      load_f32(base, kYawToRadians);
  // The pose records being read may lie in the world and local matrices
  // being written: then each bone's inputs are read when its turn comes,
  // after the bones before it are written.
  const uint64_t pose_end = uint64_t{pose} + uint64_t{layout.record_bytes} *
                                                 static_cast<uint32_t>(n + layout.leading_records);
  const bool read_as_written = pose < uint64_t{skeleton} + kBindMatrices && skeleton < pose_end;
  const auto rotation_at = [&](uint32_t i) { return record_at(i) + layout.rotation_at; };
  const auto bone_rotation = [&](uint32_t i) { return e.euler_at(rotation_at(i)); };

  const Mat4 placement =
      lanes::multiply(e.euler(rest, angle, rest), translation(a.x, a.y, a.z, unit));

  const int32_t counter = static_cast<int32_t>(load_u32(base, actor + kBlendCounter));
  float t = 0.0f;
  if (counter != 0) {
    const float f = static_cast<float>(counter);
    const float r = 1.0f / (f + unit);
    t = static_cast<float>(
        guest::fma(-static_cast<double>(f), static_cast<double>(r), static_cast<double>(unit)));
  }

  // The root: its translation by the root-axis rule, then the +404 offset.
  float x = load_f32(base, pose), y = load_f32(base, pose + 4), z = load_f32(base, pose + 8);
  if (a.walking == 1) {
    z = rest;
  } else if (guest::load_u8(base, lobby_actor_address(slot) + 482) != 1) {
    x = rest;
    z = rest;
  }
  z = z + a.body_value4;

  // This frame's pose of a bone, and the local matrix shown: the pose
  // blended with last frame's local matrix while the counter runs.
  const auto next_of = [&](uint32_t i) {
    const Mat4 rotation = bone_rotation(i);
    if (i == 0) return lanes::multiply(rotation, translation(x, y, z, unit));
    const uint32_t record = record_at(i);
    return layout.own_translation
               ? lanes::multiply(rotation,
                                 translation(load_f32(base, record), load_f32(base, record + 4),
                                             load_f32(base, record + 8), unit))
               : lanes::multiply(
                     rotation, lanes::load_mat4(base, skeleton + kBindMatrices + kMatrixBytes * i));
  };
  // A bone's inputs (its pose record, its bind matrix, last frame's local
  // matrix) are not written by the bones before it unless the pose lies in
  // the matrices, so the local matrices are worked out ahead, all bones
  // side by side; a bone left unfinished drops its own.
  std::array<Mat4, kBones> locals;
  if (!read_as_written) {
    if (counter == 0) {
      for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) locals[i] = next_of(i);
    } else {
      std::array<Mat4, kBones> next, previous;
      for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) next[i] = next_of(i);
      for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i)
        previous[i] = lanes::load_mat4(base, local_at(i));
      e.blend(previous.data(), next.data(), locals.data(), static_cast<uint32_t>(n), t);
    }
  }
  const auto local_of = [&](uint32_t i) {
    if (!read_as_written) return locals[i];
    const Mat4 next = next_of(i);
    if (counter == 0) return next;
    const Mat4 previous = lanes::load_mat4(base, local_at(i));
    Mat4 shown;
    e.blend(&previous, &next, &shown, 1, t);
    return shown;
  };

  std::array<Mat4, kBones> world;
  std::array<bool, kBones> done{};
  {
    const Mat4 local = local_of(0);
    lanes::store_mat4(base, local_at(0), local);
    world[0] = lanes::multiply(local, placement);
    lanes::store_mat4(base, world_at(0), world[0]);
    done[0] = true;
  }

  // Every other bone once its parent is finished, pass after pass; a pass
  // that finishes none ends the evaluation.
  int32_t finished = 1;
  std::array<int32_t, kBones> parent;
  parent.fill(kNoParent);
  bool have_parents = false;
  while (finished < n) {
    ctx.r3 = holder;
    ctx.r4 = kBoneSectionId;
    sub_82757A30(ctx, base);
    const uint32_t section = guest::r32(ctx.r3);
    if (section == 0) break;
    if (!have_parents) {
      parent = parent_bones(base, section);
      have_parents = true;
    }
    const int32_t before = finished;
    for (int32_t i = 1; i < n; ++i) {
      const int32_t pb = parent[static_cast<uint32_t>(i)];
      if (pb < 0 || !done[static_cast<uint32_t>(pb)] || done[static_cast<uint32_t>(i)]) continue;
      const uint32_t bone = static_cast<uint32_t>(i);
      const Mat4 local = local_of(bone);
      lanes::store_mat4(base, local_at(bone), local);
      world[bone] = lanes::multiply(local, world[static_cast<uint32_t>(pb)]);
      lanes::store_mat4(base, world_at(bone), world[bone]);
      done[bone] = true;
      ++finished;
    }
    if (finished == before) break;
  }
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// ---- Full-pose skeleton evaluation of the lobby character r3 (kind 2):
// every bone's local matrix is Euler(rx, ry, rz) x T(x, y, z) of its own
// 24-byte pose record. The placement is Euler(c0, yaw + a quarter turn, c0) x
// T(position); the root takes its translation by the root-axis rule (byte +7
// set: x and y; byte +482 of its slot 1: all three; else y only) plus the
// +404 offset on z; every other bone is finished once its parent is, its
// world matrix local x world[parent] of this frame. With the blend counter
// +224 at n_b != 0 each local matrix moves 1 / (n_b + 1) of the way from
// last frame's. Nothing is written for a negative animation word +200 or no
// bone; at most 24 bones are evaluated and a parent outside them finishes
// nothing.
PPC_FUNC_IMPL(__imp__sub_8256E520) { evaluate_skeleton(ctx, base, kFullPose); }

// ---- Rotation-only skeleton evaluation of the lobby character r3 (every
// kind but 2): as the full-pose one, with the root translation at +0 of the
// pose and bone i's rotation at +12 (i + 1); a bone's local matrix is
// Euler(rx, ry, rz) x its bind matrix.
PPC_FUNC_IMPL(__imp__sub_825708E8) { evaluate_skeleton(ctx, base, kRotationsOnly); }
