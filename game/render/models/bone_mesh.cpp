// Bone meshes: a mesh of the slot's model drawn at one of the slot's bone
// matrices, moved by a fixed offset and turned by three fixed angles; and the
// set-up that fills the 16-byte record from its descriptor when the slot is
// built.
#include "core/system_services/system_services.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

namespace velra::game::model_slots {

namespace {

// Rows 0 to 2 travel in r5 to r10 and row 3 at r1 + 80; the draw with opacity
// takes it in f1 (its slot at r1 + 96) and the pass word at r1 + 108, the
// plain draw the pass word at r1 + 100.
void pass_matrix_and_draw(PPCContext& ctx, uint8_t* base, bool faded, uint32_t model, uint32_t mesh,
                          uint32_t matrix, float opacity, uint32_t pass_word) {
  guest::Frame frame(ctx, base, 128);
  guest::copy_guest(base, frame.local(80), matrix + 48, 16);
  if (faded) guest::store_f64(base, frame.local(96), opacity);
  guest::store_u32(base, frame.local(faded ? 108 : 100), pass_word);
  ctx.r3 = model;
  ctx.r4 = mesh;
  for (uint32_t k = 0; k < 6; ++k) ctx.gpr(5 + k) = guest::load_u64(base, matrix + 8 * k);
  if (faded) {
    ctx.f1 = opacity;
    sub_824712C0(ctx, base);
  } else {
    sub_82470AA8(ctx, base);
  }
}

}  // namespace

void draw_mesh_at_matrix(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t mesh,
                         uint32_t matrix, uint32_t pass_word) {
  pass_matrix_and_draw(ctx, base, false, model, mesh, matrix, 1.0f, pass_word);
}

void draw_faded_mesh_at_matrix(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t mesh,
                               uint32_t matrix, float opacity, uint32_t pass_word) {
  pass_matrix_and_draw(ctx, base, true, model, mesh, matrix, opacity, pass_word);
}

}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;
using guest::r32;
using velra::game::services::kCurrentMatrix;

// Bone mesh set-up: r3 = `BoneMesh`, r4 = its `BoneMeshDesc`. Copies the draw
// kind, sets the offset flag when any offset float differs from the zero
// constant (a NaN differs) and the angle flag when any angle is non-zero, and
// keeps the descriptor's address.
PPC_FUNC_IMPL(__imp__sub_82482750) {
  auto& mesh = guest::at<BoneMesh>(base, r32(ctx.r3));
  const uint32_t d = r32(ctx.r4);
  const auto& desc = guest::at<BoneMeshDesc>(base, d);
  const float k0 = guest::load_f32(base, kLayerZero);
  mesh.kind = desc.kind;
  uint8_t flags = 0;
  for (const auto& v : desc.offset) {
    if (!(float{v} == k0)) {
      flags |= kBoneMeshOffset;
      break;
    }
  }
  for (const auto& a : desc.angles) {
    if (a != 0) {
      flags |= kBoneMeshAngles;
      break;
    }
  }
  mesh.flags = flags;
  mesh.descriptor = d;
}

// Bone mesh draw: r3 = `BoneMesh`. Kind 0 does nothing. Otherwise the current
// matrix becomes the bone's matrix of the first set, pre-multiplied by the
// offset and then by the rotations C, B, A (each when its flag is set), so a
// mesh point is turned by A, B, C about the mesh origin, moved by the offset
// and placed by the bone. Kinds 1 to 3 draw the mesh with that matrix; other
// kinds leave the matrix built and draw nothing. The current matrix is not
// restored.
PPC_FUNC_IMPL(__imp__sub_824827D0) {
  const auto& mesh = guest::at<BoneMesh>(base, r32(ctx.r3));
  const uint32_t slot = mesh.owner;
  const uint32_t model = guest::load_u32(base, slot + 0xD7F8 + 4 * mesh.model_index);
  if (mesh.kind == kBoneMeshOff) return;
  const uint8_t kind = mesh.kind, flags = mesh.flags;
  const uint32_t d = mesh.descriptor;
  const auto& desc = guest::at<BoneMeshDesc>(base, d);
  guest::copy_guest(base, kCurrentMatrix, bone_matrix_address(base, slot, desc.bone), 64);
  if (flags & kBoneMeshOffset) {
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = d + offsetof(BoneMeshDesc, offset);
    sub_8262C490(ctx, base);
  }
  if (flags & kBoneMeshAngles) {
    PPCFunc* const rotations[3] = {sub_8262C4E0, sub_8262C540, sub_8262C5A0};
    for (int i = 2; i >= 0; --i) {
      ctx.r3 = kCurrentMatrix;
      ctx.r4 = desc.angles[i];
      rotations[i](ctx, base);
    }
  }
  if (kind > kBoneMeshLastDrawn) return;
  draw_mesh_at_matrix(ctx, base, model, desc.mesh, kCurrentMatrix,
                      guest::load_u32(base, slot + 0xD824));
}
