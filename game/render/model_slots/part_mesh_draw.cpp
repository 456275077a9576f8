// Part mesh draw: a part whose draw id is 0xFFFF is drawn as one mesh of its
// owner's model, at the part's bone frame moved by the part's offset.
#include "core/engine/shader_state.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
namespace engine = velra::game::engine;
using guest::r32;

// Part mesh draw: r3 = the ModelPart. The frame is the bone's matrix (a derived matrix of the
// owner for bones 128 and up), translated first by the part's offset (+20,
// +24, +28, in the bone's space); the mesh is the one the part's draw
// descriptor selects (low 13 bits of its u16 +2), drawn through the model
// part draw with the owner's draw word. No result.
PPC_FUNC_IMPL(__imp__sub_8247BC88) {
  const uint32_t p = r32(ctx.r3);
  const auto& part = guest::at<ModelPart>(base, p);
  const uint32_t owner = part.owner;
  const uint32_t model = sub_record_model_data(base, owner, part.model_index);
  const uint32_t selector = guest::load_u16(base, uint32_t{part.draw_set[0]} + 2) & 0x1FFF;
  const float offset[3] = {part.anchor[0], part.anchor[1], part.anchor[2]};

  guest::Frame frame(ctx, base, 0x120);
  const uint32_t m = frame.local(0x70);
  const uint32_t t = frame.local(0xB0);
  guest::copy_guest(base, m, bone_matrix_address(base, owner, part.bone), 64);
  ctx.r3 = t;
  ctx.f1 = offset[0];
  ctx.f2 = offset[1];
  ctx.f3 = offset[2];
  sub_8278E0F8(ctx, base);
  ctx.r3 = m;
  ctx.r4 = t;
  ctx.r5 = m;
  sub_8278DBE0(ctx, base);

  engine::pass_matrix(ctx, base, engine::load_mat4(base, m), 2);
  guest::set_stack_arg(base, frame.sp(), 10,
                       guest::load_u32(base, owner + offsetof(ModelSlot, draw_word)));
  ctx.r3 = model;
  ctx.r4 = selector;
  sub_82470AA8(ctx, base);
}
