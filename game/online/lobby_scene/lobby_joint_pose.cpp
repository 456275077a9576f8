// The joint pose of a lobby character: once a frame the actor loop has the
// model-space matrix of every listed joint composed from its scale, its bind
// matrix relative to its parent and the parent's matrix of this pass, and then
// turns and moves the two adjusted joints the record names. The matrices live
// in the character's matrix block (24 of each kind); products are four-term
// single-precision dot products of a row and a column, as the vector unit
// forms them.
#include <algorithm>
#include <array>

#include "core/engine/matrix_lanes.h"
#include "online/lobby_scene/lobby_actor.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using engine::Mat4;
using guest::r32;

constexpr uint32_t kModelHolders = 0x839471B8;  // one holder a record index
constexpr uint32_t kUnit = 0x82063DE0;          // the scale of the adjusted joints' pass

// The model's joint section (section id 16 of the model data): its record
// count, the address of its array of record addresses, and per record the
// joint's index and the array position of its parent (-1 = none).
constexpr uint32_t kJointSectionId = 16;
constexpr uint32_t kSectionCount = 20;
constexpr uint32_t kSectionRecords = 32;
constexpr uint32_t kRecordJoint = 64;
constexpr uint32_t kRecordParent = 66;

// The matrix block: the composed model-space matrices from +0, the bind
// matrices relative to the parent from +3072.
constexpr uint32_t kBindMatrices = 3072;
constexpr uint32_t kMatrixBytes = 64;

constexpr uint32_t kFrameBytes = 640;
constexpr uint32_t kRotationScratch = 0x100;  // three 64-byte matrices

constexpr Mat4 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

Mat4 scaling(float s) { return {{{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}}}; }

// S(s) x m with the bits of the four-term products: row i < 3 is s times row
// i of m plus the zero products 0 x (each other row), row 3 is the zero
// products of rows 0 to 2 plus row 3 itself. (Sums of signed zeros, and of a
// value with them, come out the same in any order, so only the terms that
// are not zero products need their places.)
inline Mat4 scaled(float s, const Mat4& m) {
  namespace lanes = engine::lanes;
  const __m128 r0 = lanes::lanes_of(m, 0), r1 = lanes::lanes_of(m, 1);
  const __m128 r2 = lanes::lanes_of(m, 2), r3 = lanes::lanes_of(m, 3);
  const __m128 zero = _mm_setzero_ps(), scale = _mm_set1_ps(s);
  const __m128 z0 = _mm_mul_ps(zero, r0), z1 = _mm_mul_ps(zero, r1);
  const __m128 z2 = _mm_mul_ps(zero, r2), z3 = _mm_mul_ps(zero, r3);
  Mat4 out;
  lanes::set_lanes(
      out, 0, lanes::flush(_mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(scale, r0), z1), z2), z3)));
  lanes::set_lanes(
      out, 1, lanes::flush(_mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(scale, r1), z0), z2), z3)));
  lanes::set_lanes(
      out, 2, lanes::flush(_mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(scale, r2), z0), z1), z3)));
  lanes::set_lanes(out, 3, lanes::flush(_mm_add_ps(_mm_add_ps(_mm_add_ps(z0, z1), z2), r3)));
  return out;
}
Mat4 translation(float x, float y, float z, float w) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, w}}};
}

uint32_t matrix_at(uint32_t block, uint32_t joint) { return block + kMatrixBytes * joint; }

// Where the record of each of the block's joints lies in the joint section's
// array: the first record whose joint index is j, found in one walk over the
// array (the pass writes only the matrix block, so the records stay as they
// were for the whole pass); -1 for a joint without a record.
struct JointRecords {
  uint32_t section = 0;
  uint32_t count = 0, records = 0;
  std::array<int32_t, kLobbyJointCapacity> position;
  void find(uint8_t* base, uint32_t of) {
    section = of;
    position.fill(-1);
    if (of == 0) return;
    count = guest::load_u32(base, of + kSectionCount);
    records = guest::load_u32(base, of + kSectionRecords);
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t record = guest::load_u32(base, records + 4 * k);
      if (record == 0) continue;
      const uint32_t joint = guest::load_u16(base, record + kRecordJoint);
      if (joint < kLobbyJointCapacity && position[joint] < 0)
        position[joint] = static_cast<int32_t>(k);
    }
  }
};

// The parent joint of joint j: the record of j is the first in the section
// whose joint index is j, its parent the array entry at its parent position.
// kNoParent for a joint without a section, a record or a parent inside the
// array (the identity is its parent matrix); kParentOutside for a parent
// whose index lies beyond the block's joints (j is left as it is).
constexpr int32_t kNoParent = -1, kParentOutside = -2;
int32_t parent_joint(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t block, uint32_t j,
                     JointRecords& found) {
  ctx.r3 = model;
  ctx.r4 = kJointSectionId;
  // The pass keeps its joint index and the joint's matrix in r5 and r6,
  // which the section search leaves alone.
  ctx.r5 = j;
  ctx.r6 = matrix_at(block, j);
  sub_82757A30(ctx, base);
  const uint32_t section = r32(ctx.r3);
  if (section != found.section) found.find(base, section);
  if (section == 0 || found.position[j] < 0) return kNoParent;
  const uint32_t record =
      guest::load_u32(base, found.records + 4 * static_cast<uint32_t>(found.position[j]));
  const int16_t position = static_cast<int16_t>(guest::load_u16(base, record + kRecordParent));
  if (position == -1 || static_cast<uint16_t>(position) >= found.count) return kNoParent;
  const uint32_t parent_record =
      guest::load_u32(base, found.records + 4 * static_cast<uint16_t>(position));
  if (parent_record == 0) return kNoParent;
  const uint32_t p = guest::load_u16(base, parent_record + kRecordJoint);
  return p < kLobbyJointCapacity ? static_cast<int32_t>(p) : kParentOutside;
}

// The block's composed matrices as this call knows them: the ones it stored
// are kept on the host too, the others read from the block when first asked.
struct ComposedMatrices {
  uint8_t* base;
  uint32_t block;
  std::array<Mat4, kLobbyJointCapacity> matrix;
  std::array<bool, kLobbyJointCapacity> known{};
  const Mat4& get(uint32_t j) {
    if (!known[j]) {
      matrix[j] = engine::lanes::load_mat4(base, matrix_at(block, j));
      known[j] = true;
    }
    return matrix[j];
  }
  void set(uint32_t j, const Mat4& m) {
    engine::lanes::store_mat4(base, matrix_at(block, j), m);
    matrix[j] = m;
    known[j] = true;
  }
};

// Rz, Ry and Rx of the three angles, built in that order by the timeline's
// rotation builders in the frame's scratch matrices.
struct Rotations {
  Mat4 x, y, z;
};
Rotations rotations(PPCContext& ctx, uint8_t* base, uint32_t scratch, float ax, float ay,
                    float az) {
  Rotations out;
  const auto build = [&](uint32_t at, float angle, auto builder) {
    ctx.r3 = at;
    ctx.f1 = angle;
    builder(ctx, base);
    // The builders store whole rows, at the matrix's 16-byte address.
    return engine::lanes::load_mat4(base, r32(ctx.r3) & ~15u);
  };
  out.z = build(scratch, az, sub_82417B28);
  out.y = build(scratch + kMatrixBytes, ay, sub_82417A58);
  out.x = build(scratch + 2 * kMatrixBytes, ax, sub_82417988);
  return out;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;
namespace engine = velra::game::engine;
using engine::Mat4;

// ---- Joint pose of lobby character r3: r3 = 1, or 0 (and nothing changed)
// when the record's model holder slot is empty. Sets the model object's
// root matrix to the identity, then for j = 0 .. count - 1 (+1540, at most
// the block's 24 joints) along the joint list (+20; an entry whose first
// half is -1 ends it, one with equal halves is passed over):
//   A[j] = (S(s) x L[j]) x A[parent],
// s the joint's scale (+1208 + 4j), or the unit constant for the two adjusted
// joints, whose own scale comes with their adjustment. Then
//   A[h] = Rx x Ry x Rz x T(offset h) x S(scale h) x A[h]   (h = +412)
//   A[d] = S(scale d) x Rx x Ry x Rz x T(offset d) x A[d]   (d = +414)
// with the angles and offsets of +416 .. +460, each product taken from the
// left; a negative joint (or one beyond the block) has no adjustment.
PPC_FUNC_IMPL(__imp__sub_8256BDC0) {
  const uint32_t record = r32(ctx.r3);
  const LobbyActor& actor = guest::at<LobbyActor>(base, record);
  const uint32_t holder = guest::load_u32(base, kModelHolders + 4 * actor.index);
  if (holder == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t model = guest::load_u32(base, holder);
  guest::Frame frame(ctx, base, kFrameBytes);
  ctx.r3 = model;
  engine::pass_matrix(ctx, base, kIdentity, 1);
  sub_827580E0(ctx, base);

  const uint32_t block = actor.matrix_block, list = actor.joint_list;
  const int32_t h = actor.adjusted_joints[0], d = actor.adjusted_joints[1];
  const float unit = guest::load_f32(base, kUnit);
  const int32_t count = std::min<int32_t>(actor.joint_count, kLobbyJointCapacity);
  JointRecords found;
  found.position.fill(-1);
  ComposedMatrices a{base, block, {}, {}};
  for (int32_t j = 0; list != 0 && j < count; ++j) {
    const int16_t first = static_cast<int16_t>(guest::load_u16(base, list + 4 * j));
    const int16_t second = static_cast<int16_t>(guest::load_u16(base, list + 4 * j + 2));
    if (first == -1) break;
    if (first == second) continue;
    const int32_t p = parent_joint(ctx, base, model, block, static_cast<uint32_t>(j), found);
    if (p == kParentOutside) continue;
    const float s = (j == h || j == d) ? unit : static_cast<float>(actor.joint_scales[j]);
    const Mat4 bind = engine::lanes::load_mat4(base, block + kBindMatrices + kMatrixBytes * j);
    const Mat4 local = scaled(s, bind);
    a.set(static_cast<uint32_t>(j),
          p == kNoParent ? engine::lanes::multiply(local, kIdentity)
                         : engine::lanes::multiply(local, a.get(static_cast<uint32_t>(p))));
  }

  const uint32_t scratch = (frame.local(kRotationScratch) + 15u) & ~15u;
  const auto& v = actor.joint_offsets;  // offset h, angles h, offset d, angles d
  if (h >= 0 && h < static_cast<int32_t>(kLobbyJointCapacity)) {
    const Rotations r = rotations(ctx, base, scratch, v[3], v[4], v[5]);
    Mat4 m = engine::lanes::multiply(engine::lanes::multiply(r.x, r.y), r.z);
    m = engine::lanes::multiply(m, translation(v[0], v[1], v[2], unit));
    m = engine::lanes::multiply(m, scaling(actor.joint_scales[h]));
    a.set(static_cast<uint32_t>(h), engine::lanes::multiply(m, a.get(static_cast<uint32_t>(h))));
  }
  if (d >= 0 && d < static_cast<int32_t>(kLobbyJointCapacity)) {
    const Rotations r = rotations(ctx, base, scratch, v[9], v[10], v[11]);
    Mat4 m = scaled(actor.joint_scales[d], r.x);
    m = engine::lanes::multiply(engine::lanes::multiply(m, r.y), r.z);
    m = engine::lanes::multiply(m, translation(v[6], v[7], v[8], unit));
    a.set(static_cast<uint32_t>(d), engine::lanes::multiply(m, a.get(static_cast<uint32_t>(d))));
  }
  ctx.r3 = 1;
}
