// Operations of the scene particle class, which every pooled effect particle
// of a location scene carries: its gravity and the colour of its quads.
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kSceneGravity = 0x823EB980;
constexpr uint32_t kKindColour = 0x839867A0;  // one colour word per draw kind 0 to 22
constexpr uint32_t kLastColouredKind = 22;

}  // namespace

// Gravity: r3 = the particle; returns f1 = the scene's vertical acceleration.
PPC_FUNC_IMPL(__imp__sub_825CFE58) { ctx.f1 = guest::load_f32(base, kSceneGravity); }

// Colour: r3 = the particle, r4 = its kind; returns r3 = the kind's colour
// word, white (0x00FFFFFF) for kinds past the table.
PPC_FUNC_IMPL(__imp__sub_825CFEE0) {
  const uint32_t kind = guest::r32(ctx.r4);
  ctx.r3 = kind <= kLastColouredKind ? guest::load_u32(base, kKindColour + 4 * kind) : 0x00FFFFFFu;
}
