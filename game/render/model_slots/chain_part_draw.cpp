// Chain part draw: a part whose chain carries one rigid model piece per node.
// Every piece's matrix is built in the current matrix from the part's bone,
// its root point and either fixed angles or the direction of the node's
// simulated segment, and the piece is drawn through the model part draw.
// The anchor bone capture makes the current matrix the slot's first derived
// bone (128), so that parts hung on bone 128 follow the piece it marks.
#include <array>
#include <cmath>

#include "core/system_services/system_services.h"
#include "render/model_slots/part_frame.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

// ModelPart fields.
constexpr uint32_t kPartNodes = 0, kPartBone = 1, kPartKind = 2, kPartSegment = 4;
constexpr uint32_t kPartRoot = 20, kPartAngles = 36, kPartChain = 72, kPartCodes = 80;
constexpr uint32_t kPartOwner = 104, kPartModelIndex = 108, kPartFlags = 240;
// ModelSlot fields.
constexpr uint32_t kSlotBones = 49296, kSlotDerived = 53392, kSlotInverseDerived = 54032;
constexpr uint32_t kSlotInverseTable = 55284, kSlotModelData = 55288;
constexpr uint32_t kSlotDrawWord = 55332;
// Offsets from the slot's bone block (slot + 49296).
constexpr uint32_t kBlockDerived = kSlotDerived - kSlotBones;
constexpr uint32_t kBlockInverseDerived = kSlotInverseDerived - kSlotBones;
constexpr uint32_t kBlockAnchorSeen = 55348 - kSlotBones;

constexpr uint32_t kCurrent = velra::game::services::kCurrentMatrix;
constexpr uint32_t kMaxNodes = 48;  // the direction array
constexpr uint16_t kAnchorMarker = 0xFDFF;
constexpr uint16_t kRunGoesOn = 0x8000;

// Angle units: the fixed angles, and the arc tangents' radians.
constexpr uint32_t kFixedUnits = 0x823EBAC8, kAimUnits = 0x823EBD88, kTurnUnits = 0x823EB94C;

constexpr uint32_t kFrameBytes = 0x500;
constexpr uint32_t kLocalStep = 0x80, kLocalMatrix = 0xC0, kLocalBaseRows = 0x100;

engine::Mat4 bone_matrix(const uint8_t* base, uint32_t slot, uint32_t bone, bool inverse) {
  if (bone < 128) {
    const uint32_t table =
        guest::load_u32(base, slot + (inverse ? kSlotInverseTable : kSlotBoneTable));
    return engine::load_mat4(base, table + 64 * bone);
  }
  return engine::load_mat4(
      base, slot + (inverse ? kSlotInverseDerived : kSlotDerived) + 64 * (bone - 128));
}

// A float angle as integer units: angle and product rounded to single, the
// product truncated.
int32_t to_units(const uint8_t* base, float angle, uint32_t unit) {
  return guest::to_s32(flush(angle * image_float(base, unit)));
}

// sqrt(a * a + b * b): the first square rounded, the second added with one
// rounding, the root in single precision.
float hypot_single(float a, float b) {
  const float s = flush(guest::fma(b, b, flush(a * a)));
  return std::sqrt(s);
}

struct ChainDraw {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t slot, model_data, step, base_rows;

  float atan2(float y, float x) {
    ctx.f1 = y;
    ctx.f2 = x;
    sub_829ECD18(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  void rotate(PPCFunc* about, uint32_t units) {
    ctx.r3 = kCurrent;
    ctx.r4 = units;
    about(ctx, base);
  }
  // C := M x C.
  void front(uint32_t matrix) {
    ctx.r3 = kCurrent;
    ctx.r4 = matrix;
    ctx.r5 = kCurrent;
    sub_8278DBE0(ctx, base);
  }
  void draw(uint16_t code) {
    guest::Frame frame(ctx, base, 0x70);
    const engine::Mat4 c = engine::load_mat4(base, kCurrent);
    ctx.r3 = model_data;
    ctx.r4 = code;
    engine::pass_matrix(ctx, base, c, 2);
    guest::set_stack_arg(base, r32(ctx.r1), 10,
                         static_cast<uint64_t>(guest::load_u32(base, slot + kSlotDrawWord)));
    sub_82470AA8(ctx, base);
  }
  void restore_base_rows() { guest::copy_guest(base, kCurrent, base_rows, 48); }
};

uint32_t units_from(int32_t offset, int32_t units) {
  return static_cast<uint32_t>(offset) - static_cast<uint32_t>(units);
}

}  // namespace

namespace velra::game::model_slots {}  // namespace velra::game::model_slots

// Anchor bone capture: r3 = the slot's bone block (slot + 49296). The current
// matrix becomes bone 128 and its inverse that bone's inverse; the bone is
// marked present. The current matrix is kept: through the matrix stack, or,
// when the stack has no free entry, through a local copy, so that no other
// caller's entry is taken.
PPC_FUNC_IMPL(__imp__sub_82471C30) {
  const uint32_t block = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t kept = frame.local(0x80);
  guest::copy_guest(base, kept, kCurrent, 64);
  sub_8262CC10(ctx, base);
  const bool pushed = static_cast<int64_t>(ctx.r3) != -1;
  guest::copy_guest(base, block + kBlockDerived, kCurrent, 64);
  ctx.r3 = kCurrent;
  ctx.r4 = 0;
  ctx.r5 = block + kBlockDerived;
  sub_8278DDC0(ctx, base);
  guest::copy_guest(base, block + kBlockInverseDerived, kCurrent, 64);
  if (pushed) {
    sub_8262CC70(ctx, base);
  } else {
    guest::copy_guest(base, kCurrent, kept, 64);
  }
  guest::store_u8(base, block + kBlockAnchorSeen, 1);
}

// Chain part draw: r3 = the ModelPart. Leaves the current matrix at the last
// piece's matrix after its step (or at the root matrix when no piece is
// drawn). Kinds 0 and 4 turn the root by the part's fixed angles; kinds 1 to
// 3 aim every piece along its node's segment (kind 1 about X then Z, drawing
// a run of codes per piece, 2 about Y then X, 3 about Y then Z). A chain
// longer than the direction array is not drawn.
PPC_FUNC_IMPL(__imp__sub_82479F98) {
  const uint32_t part = r32(ctx.r3);
  const uint32_t n = guest::load_u8(base, part + kPartNodes);
  if (n > kMaxNodes) return;
  const uint32_t slot = guest::load_u32(base, part + kPartOwner);
  const uint32_t bone = guest::load_u8(base, part + kPartBone);
  guest::Frame frame(ctx, base, kFrameBytes);
  ChainDraw w{ctx,
              base,
              slot,
              guest::load_u32(
                  base, slot + kSlotModelData + 4 * guest::load_u32(base, part + kPartModelIndex)),
              frame.local(kLocalStep),
              frame.local(kLocalBaseRows)};

  // The segments in the base bone's space.
  engine::store_mat4(base, kCurrent, bone_matrix(base, slot, bone, true));
  const engine::Mat4 inverse = engine::load_mat4(base, kCurrent);
  std::array<Vec4, kMaxNodes> d;
  const uint32_t chain = guest::load_u32(base, part + kPartChain);
  for (uint32_t i = 0; i < n; ++i) {
    const Vec4 s = load_vec4(base, chain + 64 * i + 16);
    d[i] = engine::transform_point(engine::row(inverse, 0), engine::row(inverse, 1),
                                   engine::row(inverse, 2), splat(0.0f), s[0], s[1], s[2]);
  }

  engine::Mat4 frame_matrix = bone_matrix(base, slot, bone, false);
  if (uses_tilt_only_frame(guest::load_u32(base, part + kPartFlags), bone))
    frame_matrix = tilt_only_frame(ctx, base, guest::load_u32(base, slot + kSlotBoneTable), bone);
  engine::store_mat4(base, kCurrent, frame_matrix);

  const uint32_t local = frame.local(kLocalMatrix);
  ctx.r3 = local;
  ctx.f1 = guest::load_f32(base, part + kPartRoot);
  ctx.f2 = guest::load_f32(base, part + kPartRoot + 4);
  ctx.f3 = guest::load_f32(base, part + kPartRoot + 8);
  sub_8278E0F8(ctx, base);
  w.front(local);

  const float k0 = image_float(base, kK0);
  ctx.r3 = w.step;
  ctx.f1 = k0;
  ctx.f2 = -guest::load_f32(base, part + kPartSegment);
  ctx.f3 = k0;
  sub_8278E0F8(ctx, base);
  guest::copy_guest(base, w.base_rows, kCurrent, 48);
  uint32_t q = guest::load_u32(base, part + kPartCodes);
  auto code = [&] { return guest::load_u16(base, q); };

  switch (guest::load_u8(base, part + kPartKind)) {
    case 0:
    case 4:
      for (uint32_t a : {2u, 1u, 0u}) {
        PPCFunc* about = a == 2 ? sub_8262C5A0 : a == 1 ? sub_8262C540 : sub_8262C4E0;
        w.rotate(about, static_cast<uint32_t>(to_units(
                            base, guest::load_f32(base, part + kPartAngles + 4 * a), kFixedUnits)));
      }
      for (uint32_t i = 0; i < n; ++i, q += 2) {
        w.draw(code());
        w.front(w.step);
      }
      break;
    case 1:
      for (uint32_t i = 0; i < n; ++i) {
        const auto [x, y, z, unused] = d[i];
        w.restore_base_rows();
        w.rotate(sub_8262C4E0, units_from(0x8000, to_units(base, w.atan2(z, y), kAimUnits)));
        w.rotate(sub_8262C5A0,
                 static_cast<uint32_t>(to_units(base, w.atan2(x, hypot_single(y, z)), kTurnUnits)));
        if (code() == kAnchorMarker) {
          ctx.r3 = slot + kSlotBones;
          sub_82471C30(ctx, base);
          q += 2;
        }
        for (; code() & kRunGoesOn; q += 2) w.draw(code());
        w.draw(code());
        q += 2;
        w.front(w.step);
      }
      break;
    case 2:
    case 3: {
      const bool about_z = guest::load_u8(base, part + kPartKind) == 3;
      for (uint32_t i = 0; i < n; ++i, q += 2) {
        const auto [x, y, z, unused] = d[i];
        w.restore_base_rows();
        const int32_t alpha = to_units(base, w.atan2(x, z), kAimUnits);
        w.rotate(sub_8262C540, units_from(about_z ? -0x4000 : 0x8000, alpha));
        const int32_t beta = to_units(base, w.atan2(y, hypot_single(z, x)), kAimUnits);
        w.rotate(about_z ? sub_8262C5A0 : sub_8262C4E0, units_from(0x4000, beta));
        w.draw(code());
        w.front(w.step);
      }
      break;
    }
    default: break;
  }
}
