// Operations of the scene particle class, which every pooled effect particle
// of a location scene carries: its gravity, its constants, the colour of its
// quads and its destructor.
#include "guest.h"
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

using namespace velra::game::location_scenes;

namespace {

constexpr uint32_t kSceneGravity = 0x823EB980;
constexpr uint32_t kKindColour = 0x839867A0;  // one colour word per draw kind 0 to 22
constexpr uint32_t kLastColouredKind = 22;
constexpr uint32_t kWhite = 0x00FFFFFF;

constexpr ValueRow kGravity{ValueKind::kFloatAt, kSceneGravity};
constexpr ValueRow kDefaultColour{ValueKind::kWord, kWhite};
constexpr ValueRow kOne{ValueKind::kFloatAt, 0x82063DE0};
constexpr ValueRow kParticleConstant{ValueKind::kFloatAt, 0x82B1EE80};
constexpr DestructorRow kParticleDestructor{0x823C01FC};  // the base class's table

}  // namespace

// Gravity: r3 = the particle; returns f1 = the scene's vertical acceleration.
PPC_FUNC_IMPL(__imp__sub_825CFE58) { value_method(ctx, base, kGravity); }

// Default colour: r3 = white (0x00FFFFFF).
PPC_FUNC_IMPL(__imp__sub_825CFE68) { value_method(ctx, base, kDefaultColour); }

// f1 = the float at 0x82063DE0.
PPC_FUNC_IMPL(__imp__sub_825CFEC0) { value_method(ctx, base, kOne); }

// f1 = the float at 0x82B1EE80.
PPC_FUNC_IMPL(__imp__sub_825CFED0) { value_method(ctx, base, kParticleConstant); }

// Colour: r3 = the particle, r4 = its kind; returns r3 = the kind's colour
// word, white (0x00FFFFFF) for kinds past the table.
PPC_FUNC_IMPL(__imp__sub_825CFEE0) {
  const uint32_t kind = guest::r32(ctx.r4);
  ctx.r3 = kind <= kLastColouredKind ? guest::load_u32(base, kKindColour + 4 * kind) : kWhite;
}

// Deleting destructor: r3 = the object, r4 bit 0 = free it; the object takes
// the base class's table; returns r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825CFE78) { destructor_method(ctx, base, kParticleDestructor); }
