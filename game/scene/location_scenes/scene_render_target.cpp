// The scene render target's routines of the location scenes: the bake draw
// its set-up runs (one rectangle with the set-up's shaders into the shared
// effect target, resolved into the record's own texture), the full-target
// pass and the sampler writes it shares with the per-frame step, and the
// registration of up to four characters' body points as the record's
// contacts (at most eight a frame, below the scene's surface level).
#include "scene/location_scenes/effect_render_target.h"

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;
namespace helpers = velra::game::render_helpers;

constexpr uint32_t kZero = 0x823E9434;  // c0
constexpr uint32_t kOne = 0x82063DE0;   // c1
constexpr uint32_t kFar = 0x8228B9B0;   // the rectangle's far corner

constexpr uint32_t kBakeDeclaration = 0x83986304;
constexpr uint32_t kBakeVertexShader = 0x83986308;
constexpr uint32_t kBakePixelShader = 0x8398630C;
constexpr uint32_t kBakeSurface = 0x82E537A0 + 24;  // the shared target's surface
constexpr uint32_t kDestinationTexture = 52;

constexpr uint32_t kRectangleList = 8;
constexpr uint32_t kVertexCount = 3, kVertexStride = 20;

constexpr uint32_t kContactSizeUnit = 0x821CE4A4;

// Contact points: the characters' state flags and bone matrices, and the
// current scene whose slot 11 answers the surface height under a point.
constexpr uint32_t kCharacterFlags = 0x833B852A;  // + 152 x character
constexpr uint32_t kCharacterStride = 152;
constexpr uint32_t kBoneRows = 0x833B5340;  // translation rows, 64 x (32 x character + bone)
constexpr uint32_t kCurrentScene = 0x82E2DB50;
constexpr uint32_t kSurfaceHeight = 11;
constexpr uint32_t kHeightTolerance = 0x82064494;

// One render state through the render context's tracked setter.
void set_render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  guest::call_indirect(ctx, base, 0x8273C920);
}

}  // namespace

namespace velra::game::location_scenes {

void ripple_rectangle_pass(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t colour,
                           uint32_t texture) {
  const uint32_t device = helpers::gpu_device(base);
  ctx.r3 = device;
  ctx.r4 = kRectangleList;
  ctx.r5 = kVertexCount;
  ctx.r6 = kVertexStride;
  guest::call_indirect(ctx, base, 0x826F9E58);
  const uint32_t vertices = r32(ctx.r3);
  // No block to write to: nothing is drawn, and the texture keeps what it
  // holds rather than a copy of whatever the shared target holds.
  if (vertices == 0) return;
  const float c0 = load_f32(base, kZero), c1 = load_f32(base, kOne), far = load_f32(base, kFar);
  const float rectangle[kVertexCount][5] = {
      {far, c1, c0, c0, c0}, {c1, c1, c0, c1, c0}, {far, far, c0, c0, c1}};
  for (uint32_t v = 0; v < kVertexCount; ++v)
    for (uint32_t i = 0; i < 5; ++i)
      store_f32(base, vertices + kVertexStride * v + 4 * i, rectangle[v][i]);
  d3d::end_inline_vertices(base, device);

  ctx.r3 = colour;
  ctx.r4 = engine::kRenderContext + 1236;  // its word +12 is the packed colour
  guest::call_indirect(ctx, base, 0x8273BAC8);
  const auto& context = engine::render_context(base, engine::kRenderContext);
  // Flags 0, the whole target, no destination point, level and slice 0, no
  // further parameters.
  guest::set_stack_arg(base, sp, 9, context.clear_stencil.get());
  guest::set_stack_arg(base, sp, 10, 0u);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = texture;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = colour;
  ctx.f1 = context.clear_depth;
  guest::call_indirect(ctx, base, 0x826F90B0);
}

void write_ripple_sampler_state(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t type,
                                uint32_t value) {
  auto& context = engine::render_context(base, engine::kRenderContext);
  if (context.tracking != 0 && context.sampler_change_count < engine::kSamplerChangeCapacity) {
    const uint32_t count = context.sampler_change_count;
    context.sampler_changes[count][0] = sampler;
    context.sampler_changes[count][1] = type;
    context.sampler_change_count = count + 1;
  }
  // {fetch word, shift, field mask} of each state type.
  uint32_t word = 0, shift = 0, mask = 0;
  switch (type) {
    case 1: word = 0, shift = 10, mask = 7; break;
    case 2: word = 0, shift = 13, mask = 7; break;
    case 5: word = 3, shift = 19, mask = 3; break;
    case 6: word = 3, shift = 21, mask = 3; break;
    case 7: word = 3, shift = 23, mask = 3; break;
    default: return;
  }
  const uint32_t address = d3d::fetch_constant_word0(device, sampler) + 4 * word;
  guest::store_u32(base, address,
                   (load_u32(base, address) & ~(mask << shift)) | ((value & mask) << shift));
  auto& record = d3d::device_record(base, device);
  record.dirty_mask = record.dirty_mask | d3d::sampler_dirty_bit(sampler);
}

}  // namespace velra::game::location_scenes

// Bake draw: r3 = the scene render target record.
PPC_FUNC_IMPL(__imp__sub_82626760) {
  const uint32_t record = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t colour = frame.local(0x70);
  const uint32_t device = helpers::gpu_device(base);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = load_u32(base, kBakeSurface);
  guest::call_indirect(ctx, base, 0x82703438);
  ctx.r3 = device;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, 0x82703768);
  for (uint32_t state : {40u, 48u, 96u, 60u}) set_render_state(ctx, base, state, 0);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = load_u32(base, kBakeVertexShader);
  ctx.r5 = load_u32(base, kBakePixelShader);
  guest::call_indirect(ctx, base, 0x8273EE30);
  d3d::write_vertex_declaration(base, device, load_u32(base, kBakeDeclaration));

  namespace ls = velra::game::location_scenes;
  ls::ripple_rectangle_pass(ctx, base, frame.sp(), colour,
                            load_u32(base, record + kDestinationTexture));
  ctx.r3 = engine::kRenderContext;
  guest::call_indirect(ctx, base, 0x8273C720);
  for (uint32_t state : {40u, 48u}) set_render_state(ctx, base, state, 1);
}

// Character contacts: r3 = the scene render target record. Registers the
// body points of characters 0 to 3 slot by slot; the record's contact table
// keeps the first that qualify, so this order decides which survive.
PPC_FUNC_IMPL(__imp__sub_82627A60) {
  const uint32_t record = r32(ctx.r3);
  const float a = load_f32(base, kOne) / load_f32(base, record + 76);
  const float size_a = a * load_f32(base, record + 92);
  const float size_b = a * load_f32(base, record + 88);
  const float size_c = load_f32(base, kContactSizeUnit) * size_a;
  constexpr uint32_t kSlots[] = {0, 1, 2, 3, 9, 4, 10, 5, 11, 7, 13, 8, 14};
  for (uint32_t slot : kSlots) {
    const bool round = slot == 0 || slot == 2;
    for (uint32_t character = 0; character < 4; ++character) {
      ctx.r3 = record;
      ctx.r4 = character;
      ctx.r5 = slot;
      ctx.f1 = round ? size_c : size_a;
      ctx.f2 = round ? size_c : size_b;
      guest::call_indirect(ctx, base, 0x82627FB0);
    }
  }
}

// Contact point: r3 = the record, r4 = the character (0-3), r5 = the bone,
// f1 / f2 = the point's two parameters. A present character's bone that lies
// below the scene's surface level under it becomes the next of the frame's
// eight contact points, in the record's window coordinates; a bone exactly at
// the level, and every point after the eighth, adds nothing.
PPC_FUNC_IMPL(__imp__sub_82627FB0) {
  namespace ls = velra::game::location_scenes;
  const uint32_t record = r32(ctx.r3), character = r32(ctx.r4), bone = r32(ctx.r5);
  const float first = static_cast<float>(ctx.f1), second = static_cast<float>(ctx.f2);
  if (guest::load_u8(base, kCharacterFlags + kCharacterStride * character) == 0) return;
  const uint32_t point = kBoneRows + 64 * (32 * character + bone);
  const float x = load_f32(base, point), y = load_f32(base, point + 4);
  const float z = load_f32(base, point + 8);
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = load_f32(base, kHeightTolerance);
  ctx.r6 = 0;
  guest::call_virtual(ctx, base, kCurrentScene, kSurfaceHeight);
  const float height = static_cast<float>(ctx.f1);
  const auto& target = guest::at<ls::SceneRenderTarget>(base, record);
  if (!(y < target.level + height)) return;
  const uint32_t count = load_u32(base, ls::kRippleContactCount);
  if (count >= ls::kRippleContactCapacity) return;
  const uint32_t entry = ls::kRippleContacts + 16 * count;
  store_f32(base, entry, (x - target.origin_x) / target.extent_x);
  store_f32(base, entry + 4, (z - target.origin_z) / target.extent_z);
  store_f32(base, entry + 8, first);
  store_f32(base, entry + 12, second);
  guest::store_u32(base, ls::kRippleContactCount, count + 1);
}
