// The dedicated effect creators the spawn hands its special effect numbers
// to, all called with f1 = scalar, v1 = position P and v2 = velocity V (and
// r3 = the effect number's template list row where they take one).
//
// Fixed-pair creators make the particles of two fixed templates with fixed
// draw kinds at P with V. Scattering creators make, for every template of a
// list (or of the whole template table), its count of particles, each pushed
// out from P along a random direction N and moving with V plus a random part
// of up to V's speed along N. The creators differ only in the rows of the
// tables below.
#include <cmath>

#include "core/engine/shader_state.h"
#include "platform/crt/crt.h"
#include "scene/effect_emitters/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::effects;
namespace engine = velra::game::engine;
namespace crt = velra::crt;
using engine::Vec4;
using guest::load_f32;
using guest::load_u32;
using guest::r32;

namespace {

constexpr uint32_t kAngleRange = 0x821E0854;
constexpr uint32_t kWideAngleRange = 0x823EBF54;  // effect number 76
constexpr uint32_t kAdvance = 0x821CE610;         // K: advance along V
constexpr uint32_t kSpreadFactor = 0x820BD90C;    // effect numbers 71 and 72
constexpr uint32_t kWideFactor = 0x821CE85C;      // effect number 76
constexpr int32_t kKindFromMap = -1;

// Two templates with their kinds, made in this order. scalar is the address
// of a float that replaces the caller's scalar, 0 to keep it.
struct FixedPair {
  uint32_t first;
  int32_t first_kind;
  uint32_t second;
  int32_t second_kind;
  uint32_t scalar;
};

struct Scatter {
  bool every_template;   // the whole table instead of the list in r3
  uint32_t angle_range;  // C: a random angle is u * C
  uint32_t spread;       // E on the velocity spread, 0 for none
  uint32_t advance;      // G on the advance along V, 0 for none
  int32_t kind;          // the kind of every template, or kKindFromMap
  bool twin;             // an unscattered particle before each scattered one
  bool place;            // false: the scatter is drawn but P and V are used
  bool needs_texture;    // skip templates whose kind has no texture
};

constexpr FixedPair kPair68{20, 2, 21, 3, 0};
constexpr FixedPair kPair69{22, 4, 23, 5, 0};
constexpr FixedPair kPair70{24, 6, 25, 7, 0};
constexpr FixedPair kPair75{33, 8, 34, 9, kOne};

constexpr Scatter kBasic{.angle_range = kAngleRange, .kind = kKindFromMap, .place = true};
constexpr Scatter kWithTwin{
    .angle_range = kAngleRange, .kind = kKindFromMap, .twin = true, .place = true};
constexpr Scatter kSpreadKind3{
    .angle_range = kAngleRange, .spread = kSpreadFactor, .kind = 3, .place = true};
constexpr Scatter kSpread{
    .angle_range = kAngleRange, .spread = kSpreadFactor, .kind = kKindFromMap, .place = true};
constexpr Scatter kWide{.angle_range = kWideAngleRange,
                        .spread = kWideFactor,
                        .advance = kWideFactor,
                        .kind = kKindFromMap,
                        .place = true};
constexpr Scatter kUnplaced{.angle_range = kAngleRange, .kind = kKindFromMap, .place = false};
constexpr Scatter kTextured{
    .angle_range = kAngleRange, .kind = kKindFromMap, .place = true, .needs_texture = true};
constexpr Scatter kEveryTemplate{
    .every_template = true, .angle_range = kAngleRange, .kind = kKindFromMap, .place = true};

void fixed_pair(PPCContext& ctx, uint8_t* base, const FixedPair& pair) {
  const double scalar = ctx.f1;
  if (pair.scalar != 0) ctx.f1 = load_f32(base, pair.scalar);
  for (const auto& [index, kind] :
       {std::pair{pair.first, pair.first_kind}, std::pair{pair.second, pair.second_kind}}) {
    const uint32_t tmpl = load_u32(base, kEffectTemplateTable + 4 * index);
    if (tmpl != 0) spawn_template(ctx, base, tmpl, kind);
  }
  ctx.f1 = scalar;
}

float unit_draw(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

float draw_below(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  ctx.r3 = bound;
  sub_8273F890(ctx, base);
  return static_cast<float>(ctx.f1);
}

float factor(const uint8_t* base, uint32_t address) {
  return address != 0 ? load_f32(base, address) : 1.0f;
}

float length3(const Vec4& v) {
  return std::sqrt(guest::fma(v[0], v[0], guest::fma(v[1], v[1], v[2] * v[2])));
}

// a + s * b on x, y and z; w stays a's.
Vec4 add_scaled(const Vec4& a, float s, const Vec4& b) {
  return {guest::fma(s, b[0], a[0]), guest::fma(s, b[1], a[1]), guest::fma(s, b[2], a[2]), a[3]};
}

guest::v128 to_register(const Vec4& v) {
  guest::v128 out{};
  for (int l = 0; l < 4; ++l) guest::v128_set_element(out, l, v[l]);
  return out;
}

// The kind a template index is made with, or -1 when it has none.
int32_t template_kind(PPCContext& ctx, uint8_t* base, const Scatter& rule, uint32_t index) {
  if (rule.kind != kKindFromMap) return rule.kind;
  ctx.r3 = index;
  sub_826725F8(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

void scatter(PPCContext& ctx, uint8_t* base, const Scatter& rule) {
  const uint32_t row = r32(ctx.r3);
  const double scalar = ctx.f1;
  const guest::v128 position_register = ctx.v[1];
  const guest::v128 velocity_register = ctx.v[2];
  const Vec4 p = engine::vreg(ctx, 1);
  const Vec4 v = engine::vreg(ctx, 2);
  const float speed = length3(v);
  const float angle_range = load_f32(base, rule.angle_range);
  const float advance = load_f32(base, kAdvance);
  const float spread = factor(base, rule.spread);
  const float advance_scale = factor(base, rule.advance);

  // A list is read up to its -1, and never past its 63 words.
  for (uint32_t w = 0; w < kTemplateListRowWords; ++w) {
    const uint32_t index = rule.every_template ? w : load_u32(base, row + 4 * w);
    if (index == 0xFFFFFFFF) break;
    if (index >= kTemplateCount) continue;
    const uint32_t tmpl = load_u32(base, kEffectTemplateTable + 4 * index);
    if (tmpl == 0) continue;
    // A template without a kind of its own is skipped like an empty slot: a
    // particle set up with kind -1 would be free while linked.
    const int32_t kind = template_kind(ctx, base, rule, index);
    if (kind < 0) continue;
    if (rule.needs_texture && load_u32(base, kKindTexture + 4 * kind) == 0) continue;

    const int32_t count = template_count(ctx, base, tmpl);
    for (int32_t i = 0; i < count; ++i) {
      if (rule.twin)
        allocate_particle(ctx, base, kind, tmpl, position_register, velocity_register, scalar);
      const float a = unit_draw(ctx, base) * angle_range;
      const float offset = load_f32(base, tmpl + kTemplateOffsetBase) +
                           draw_below(ctx, base, tmpl + kTemplateOffsetRange);
      const float d = unit_draw(ctx, base) * angle_range;
      const float sin_a = crt::math_sin(ctx, base, a);
      const float sin_d = crt::math_sin(ctx, base, d);
      const float cos_a = crt::math_cos(ctx, base, a);
      const float n_length = length3({sin_a, sin_d, cos_a, 0.0f});
      const Vec4 n{sin_a / n_length, sin_d / n_length, cos_a / n_length, 0.0f};
      const Vec4 moved_velocity = add_scaled(v, spread * unit_draw(ctx, base) * speed, n);
      const Vec4 moved_position =
          add_scaled(add_scaled(p, offset, n), advance_scale * unit_draw(ctx, base) * advance, v);
      if (rule.place) {
        allocate_particle(ctx, base, kind, tmpl, to_register(moved_position),
                          to_register(moved_velocity), scalar);
      } else {
        allocate_particle(ctx, base, kind, tmpl, position_register, velocity_register, scalar);
      }
    }
  }
  ctx.f1 = scalar;
  ctx.v[1] = position_register;
  ctx.v[2] = velocity_register;
}

}  // namespace

// Effect number 64: every particle of the list's templates comes twice, first
// at the spawn position with the spawn velocity, then scattered.
PPC_FUNC_IMPL(__imp__sub_826741F8) { scatter(ctx, base, kWithTwin); }

// Effect number 68: templates 20 and 21 with kinds 2 and 3.
PPC_FUNC_IMPL(__imp__sub_82674438) { fixed_pair(ctx, base, kPair68); }

// Effect number 69: templates 22 and 23 with kinds 4 and 5.
PPC_FUNC_IMPL(__imp__sub_82674518) { fixed_pair(ctx, base, kPair69); }

// Effect number 70: templates 24 and 25 with kinds 6 and 7.
PPC_FUNC_IMPL(__imp__sub_826745F8) { fixed_pair(ctx, base, kPair70); }

// Effect number 71: the list scattered with kind 3 for every template and the
// velocity spread scaled.
PPC_FUNC_IMPL(__imp__sub_826746D8) { scatter(ctx, base, kSpreadKind3); }

// Effect number 72: the list scattered with the velocity spread scaled.
PPC_FUNC_IMPL(__imp__sub_82674918) { scatter(ctx, base, kSpread); }

// Effect number 75: templates 33 and 34 with kinds 8 and 9, with the image's
// unit constant in place of the caller's scalar.
PPC_FUNC_IMPL(__imp__sub_82674B60) { fixed_pair(ctx, base, kPair75); }

// Effect number 76: the list scattered over its own angle range, with the
// velocity spread and the advance along the velocity scaled.
PPC_FUNC_IMPL(__imp__sub_82674C48) { scatter(ctx, base, kWide); }

// Effect number 81: the scatter of every particle is drawn as for the others,
// but the particles start at the spawn position with the spawn velocity.
PPC_FUNC_IMPL(__imp__sub_82674EA0) { scatter(ctx, base, kUnplaced); }

// Effect numbers 83 and 84: the list scattered.
PPC_FUNC_IMPL(__imp__sub_826750A8) { scatter(ctx, base, kBasic); }

// Effect numbers 85 and 86: the list scattered, without the templates whose
// kind has no texture.
PPC_FUNC_IMPL(__imp__sub_82675688) { scatter(ctx, base, kTextured); }

// Effect numbers from 93: every template of the table scattered; r3 is not
// read.
PPC_FUNC_IMPL(__imp__sub_826758C8) { scatter(ctx, base, kEveryTemplate); }
