// The contact field: the ripple height field over a rectangle of the world's
// XZ plane (ripple_field.h). A scene sets up its record once (shared shaders,
// vertex declaration and two 256 x 256 off-screen targets on first use, then
// the initial fill of its slot's textures), then reports up to four contact
// points (drops) between two resets of the shared contact table, each mapped
// into the rectangle's normalised coordinates.
#include "guest.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/location_scenes/effect_render_target.h"
#include "scene/location_scenes/ripple_field.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kZero = 0x823E9434;  // c0
constexpr uint32_t kContactW = 0x821CB0B8;

constexpr uint32_t kRenderContext = 0x83DC4EE8;

constexpr uint32_t kDeclarationSlot = 0x834C0A24;
constexpr uint32_t kDeclarationElements = 0x821D1998;
struct ShaderSlot {
  uint32_t slot, microcode;
};
constexpr ShaderSlot kVertexShaders[] = {
    {0x83986324, 0x821D0390}, {0x83986328, 0x821D06D0}, {0x8398632C, 0x821D0EE8}};
constexpr ShaderSlot kPixelShaders[] = {{0x83986330, 0x821D09F0}, {0x83986334, 0x821D0FD8},
                                        {0x83986338, 0x821D1078}, {0x8398633C, 0x821D1160},
                                        {0x83986340, 0x821D1518}, {0x83986344, 0x821D17A8}};
struct TargetSetup {
  uint32_t object, format;
};
constexpr TargetSetup kTargets[] = {{0x82E537D0, 0x2DA2ABA4}, {0x82E537F0, 0x18280186}};
constexpr uint32_t kTargetSize = 256;

constexpr uint32_t kContactCount = 0x83986348;
constexpr uint32_t kContacts = 0x834C0B10;
constexpr int32_t kContactCapacity = 4;

}  // namespace

// Set-up: r3 = the record, f1 / f2 = the rectangle's size in x / z, f3 = the
// effect's third parameter.
PPC_FUNC_IMPL(__imp__sub_826299E8) {
  const uint32_t record = r32(ctx.r3);
  const float size_x = static_cast<float>(ctx.f1), size_z = static_cast<float>(ctx.f2);
  const float third = static_cast<float>(ctx.f3);
  store_f32(base, record + 16, load_f32(base, 0x823EBA74));
  store_f32(base, record + 12, load_f32(base, 0x8228B9D8));
  store_u32(base, record + 8, 0);
  store_f32(base, record + 20, load_f32(base, kZero));
  store_f32(base, record + 36, size_x);
  store_f32(base, record + 40, size_z);
  store_f32(base, record + 44, third);
  store_f32(base, record + 28, load_f32(base, 0x8228AD4C));
  store_f32(base, record + 32, load_f32(base, 0x821CE7D4));

  if (load_u32(base, kDeclarationSlot) == 0) {
    ctx.r3 = kRenderContext;
    ctx.r4 = kDeclarationElements;
    ctx.r5 = kDeclarationSlot;
    guest::call_indirect(ctx, base, 0x82410D68);
  }
  if (load_u32(base, kVertexShaders[0].slot) == 0) {
    for (const ShaderSlot& shader : kVertexShaders) {
      ctx.r3 = kRenderContext;
      ctx.r4 = shader.microcode;
      ctx.r5 = shader.slot;
      guest::call_indirect(ctx, base, 0x824B5B00);
    }
    for (const ShaderSlot& shader : kPixelShaders) {
      ctx.r3 = kRenderContext;
      ctx.r4 = shader.microcode;
      ctx.r5 = shader.slot;
      guest::call_indirect(ctx, base, 0x824B5B60);
    }
    for (const TargetSetup& target : kTargets) {
      velra::game::location_scenes::append_render_target(base, target.object);
      ctx.r3 = target.object;
      guest::call_indirect(ctx, base, 0x826264E0);
      ctx.r3 = target.object;
      ctx.r4 = kTargetSize;
      ctx.r5 = kTargetSize;
      ctx.r6 = target.format;
      ctx.r7 = 0;
      guest::call_indirect(ctx, base, 0x82626478);
    }
  }
  ctx.r3 = record;
  guest::call_indirect(ctx, base, 0x82629BA0);
  store_u32(base, record + 4, 1);
}

// Adds a contact: r3 = the record, v1 = the world position (x, y, z, w), f1 =
// the contact's value. The fifth and later contacts since the last reset are
// dropped; the y lane is not used.
PPC_FUNC_IMPL(__imp__sub_8262AEB0) {
  const uint32_t record = r32(ctx.r3);
  const float x = guest::v128_element(ctx.v[1], 0), z = guest::v128_element(ctx.v[1], 2);
  const int32_t count = static_cast<int32_t>(load_u32(base, kContactCount));
  if (count >= kContactCapacity) return;
  const float u = (x - load_f32(base, record + 12)) / load_f32(base, record + 36);
  const float v = (z - load_f32(base, record + 16)) / load_f32(base, record + 40);
  const uint32_t entry = kContacts + 16 * static_cast<uint32_t>(count);
  store_f32(base, entry, u);
  store_f32(base, entry + 4, v);
  store_f32(base, entry + 8, static_cast<float>(ctx.f1));
  store_f32(base, entry + 12, load_f32(base, kContactW));
  store_u32(base, kContactCount, static_cast<uint32_t>(count + 1));
}

// Empties the contact table: count 0 and every lane of the four entries c0.
PPC_FUNC_IMPL(__imp__sub_8262AF50) {
  store_u32(base, kContactCount, 0);
  const float c0 = load_f32(base, kZero);
  for (uint32_t lane = 0; lane < 16; ++lane) store_f32(base, kContacts + 4 * lane, c0);
}

// Initial fill: r3 = the record. Both height textures of the record's slot
// take the fill shader's field (two resolves of one draw), and the slot's
// surface map is derived from height texture 0. Runs once the shared shaders
// and work surfaces exist; leaves the render context's own targets bound and
// depth test and depth write on.
PPC_FUNC_IMPL(__imp__sub_82629BA0) {
  namespace ls = velra::game::location_scenes;
  const uint32_t slot = ls::contact_field(base, r32(ctx.r3)).slot;
  const uint32_t height0 = ls::height_texture(base, slot, 0);
  ls::ripple_target(ctx, base, ls::kHeightWorkSurface);
  for (const uint32_t state : {40u, 48u, 96u, 60u})
    velra::game::render_helpers::set_render_state(ctx, base, state, 0);
  ls::ripple_shaders(ctx, base, ls::kRippleVertexShader2, ls::kRipplePixelShader1);
  ls::ripple_declaration(ctx, base);
  ls::ripple_rectangle(ctx, base);
  ls::ripple_resolve(ctx, base, height0);
  ls::ripple_resolve(ctx, base, ls::height_texture(base, slot, 1));

  ls::ripple_coefficients(base);
  ls::ripple_target(ctx, base, ls::kMapWorkSurface);
  ls::ripple_texture(ctx, base, 10, height0);
  ls::ripple_address(base, 10, 1, 1);
  ls::ripple_filters(ctx, base, 10, 0);
  ls::ripple_shaders(ctx, base, 0, ls::kRipplePixelShader4);
  ls::ripple_rectangle(ctx, base);
  ls::ripple_resolve(ctx, base, ls::surface_map(base, slot));

  ctx.r3 = kRenderContext;
  sub_8273C720(ctx, base);
  for (const uint32_t state : {40u, 48u})
    velra::game::render_helpers::set_render_state(ctx, base, state, 1);
}
