// Draws of rig parts: a rig sub-object drawn with a part matrix, and a
// 352-byte part record's four sub-objects drawn with its matrices.
#include <array>
#include <utility>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kDrawSubObject = 0x82619280;
constexpr uint32_t kViewArgument = 100;  // the caller's parameter word after the matrix

// Sub-object address word of the record, and the matrix it is drawn with.
constexpr std::array<std::pair<uint32_t, uint32_t>, 4> kPartDraws{{
    {0x04, 0x120},
    {0x0C, 0x120},
    {0x44, 0xE0},
    {0x64, 0xA0},
}};

}  // namespace

// Draws a rig sub-object (r3) with a matrix by value from r4 and the view
// number in the caller's parameter word at r1+100, while the rig's model asset
// is loaded; nothing otherwise.
PPC_FUNC_IMPL(__imp__sub_82619280) { velra::game::unbuilt_routine(ctx, base, 0x82619280); }

// Draws the four sub-objects of a 352-byte rig part (r3) for view r4: the
// sub-objects named by words +0x04 and +0x0C with the matrix at +0x120, +0x44
// with +0xE0 and +0x64 with +0xA0.
PPC_FUNC_IMPL(__imp__sub_8261A1A8) {
  namespace engine = velra::game::engine;
  const uint32_t part = guest::r32(ctx.r3), view = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x70);
  for (const auto& [object, matrix] : kPartDraws) {
    engine::pass_matrix(ctx, base, engine::load_mat4(base, part + matrix), 1);
    guest::store_u32(base, frame.local(kViewArgument), view);
    ctx.r3 = guest::load_u32(base, part + object);
    guest::call_indirect(ctx, base, kDrawSubObject);
  }
}
