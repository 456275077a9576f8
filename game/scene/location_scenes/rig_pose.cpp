// Class C's rig: the update entry that poses it during the events that show
// it, and the root pose that builds the root matrix and poses the parts.
#include "scene/location_scenes/rig_pose.h"

#include <array>
#include <utility>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using engine::Mat4;
using guest::r32;

// The parts under the root, in the order they are posed: routine, record offset.
constexpr std::array<std::pair<uint32_t, uint32_t>, 7> kRootParts{{
    {0x82619D08, 0x050},
    {0x825D3CD8, 0x1B0},
    {0x8261A608, 0x290},
    {0x825D3AA0, 0x300},
    {0x8261A298, 0x440},
    {0x8261A928, 0x5A0},
    {0x825D4010, 0x630},
}};

}  // namespace

// Root pose of a rig whose record lies at `record` (the rig routines'
// convention: r3 = 64-byte result buffer, r4 not read, the parent matrix by
// value from r5). Refreshes the root's position and angle channels, builds
// RotX(ax) x RotY(ay) x RotZ(az) x T(P) x RotY(yaw) x E(spin) x T(world) x
// parent into +0x700, poses the seven parts under it and copies it to r3.
void pose_rig_root(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t out = guest::r32(ctx.r3);
  guest::store_u64(base, guest::stack_arg_address(guest::r32(ctx.r1), 1), ctx.r4);
  const Mat4 parent = engine::matrix_argument(ctx, base, 2);
  engine::spill_matrix_argument(ctx, base, 2);
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t scratch = frame.local(0x60), buffer = frame.local(0xA0);
  const uint32_t spin = frame.local(0xE0);
  const uint32_t position = record + (kRigPosition - kRigRecord);
  const uint32_t angles_channel = record + (kRigAngles - kRigRecord);
  const uint32_t root = record + (kRigRootMatrix - kRigRecord);

  ctx.r3 = position;
  guest::call_indirect(ctx, base, kRefreshVector);
  ctx.r3 = angles_channel;
  guest::call_indirect(ctx, base, kRefreshVector);

  const float zero = guest::load_f32(base, kZeroFloat);
  const auto count = static_cast<int32_t>(guest::load_u32(base, kSpinCounter));
  const float turn = static_cast<float>(count) * guest::load_f32(base, kSpinRate);
  const engine::Vec4 world{guest::load_f32(base, kWorldOffsetX),
                           guest::load_f32(base, kWorldOffsetY),
                           guest::load_f32(base, kWorldOffsetZ), zero};

  const uint32_t angles = angles_channel + kChannelVectorValue;
  const engine::Vec4 offset = engine::load_vec4(base, position + kChannelVectorValue);
  Mat4 m = rig_rotation(ctx, base, RigAxis::X, scratch, guest::load_f32(base, angles));
  const auto step = [&](const Mat4& factor) {
    engine::store_mat4(base, root, m);
    m = engine::multiply(engine::load_mat4(base, root), factor);
  };
  step(rig_rotation(ctx, base, RigAxis::Y, scratch, guest::load_f32(base, angles + 4)));
  step(rig_rotation(ctx, base, RigAxis::Z, scratch, guest::load_f32(base, angles + 8)));
  step(rig_translation(offset[0], offset[1], offset[2]));
  step(rig_rotation(ctx, base, RigAxis::Y, scratch, guest::load_f32(base, kFixedYaw)));
  engine::set_vreg(ctx, 1, {zero, turn, zero, zero});
  ctx.r3 = spin;
  guest::call_indirect(ctx, base, kEulerRotation);
  step(engine::load_mat4(base, spin));
  step(rig_translation(world[0], world[1], world[2]));
  step(parent);
  engine::store_mat4(base, root, m);

  for (const auto& [routine, part] : kRootParts) {
    pose_rig_part(ctx, base, routine, buffer, record + part, engine::load_mat4(base, root));
  }
  guest::copy_guest(base, out, root, 64);
  ctx.r3 = out;
}

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;
using velra::game::engine::Mat4;
namespace engine = velra::game::engine;

// Update entry of class C's scene (r3 = the scene object): prepares the shared
// draw state with the object's float +0x4C; while an event runs, poses the rig
// under the identity when the event is one of the two that show it, and
// rebuilds the animated models and attachment matrices during events 129 and
// 206. The two tests are independent.
PPC_FUNC_IMPL(__imp__sub_825D3330) {
  const uint32_t object = guest::r32(ctx.r3);
  ctx.r3 = kDrawStateBlock;
  ctx.f1 = guest::load_f32(base, object + 0x4C);
  guest::call_indirect(ctx, base, kPrepareDrawState);
  if (guest::load_u8(base, kEventActive) != 1) return;
  const uint32_t event = guest::load_u16(base, kEventId);
  if (event == guest::load_u32(base, kRigEventA) || event == guest::load_u32(base, kRigEventB)) {
    guest::store_u32(base, kCharacterParameters, guest::load_u16(base, kLeadCharacterWord));
    guest::store_u32(base, kCharacterParameters + 4, 0);
    guest::Frame frame(ctx, base, 0xA0);
    engine::pass_matrix(ctx, base, rig_identity(), 2);
    ctx.r3 = frame.local(0x60);
    ctx.r4 = kRigRecord;
    guest::call_indirect(ctx, base, kRootPose);
  }
  if (guest::load_u8(base, kEventActive) != 1) return;
  if (event == 129 || event == 206) guest::call_indirect(ctx, base, kAttachmentUpdate);
}

// Root pose of class C's rig: the record at 0x82E316A0 is always the one posed.
PPC_FUNC_IMPL(__imp__sub_825D4608) { pose_rig_root(ctx, base, kRigRecord); }
