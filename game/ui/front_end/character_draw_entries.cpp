// Character draw entries: per-frame records chained behind a character
// model's batches that carry her drawing parameters (profile, morph blend,
// colours, shader variant). The draw method sets up the GPU state of one
// batch, draws it when it is a morph-blended mesh, or hands it to the next
// entry; the after-draw method turns boolean constant 0 off again.
#include <cstddef>

#include "render/effect_passes/effect_passes.h"
#include "ui/front_end/character_shading.h"
#include "velra_pch.h"

namespace {

namespace cs = velra::game::character_shading;
namespace engine = velra::game::engine;
namespace rh = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;
using cs::slot;
using guest::be;
using guest::r32;

struct CharacterDrawEntry {
  be<uint32_t> class_table;     // +0
  be<uint32_t> next;            // +4
  be<uint32_t> variant_flag;    // +8
  be<uint32_t> variant;         // +12: 2, 3, 4 or other
  be<uint32_t> morph_record;    // +16
  be<uint32_t> asset_record;    // +20: low byte selects a 20-byte asset record
  be<uint32_t> character;       // +24: CharacterState index
  be<uint32_t> shader_set;      // +28: 1 second set, 0 or 2 first set
  be<float> scale;              // +32
  be<uint32_t> materials;       // +36: material container
  be<uint32_t> boolean67;       // +40
  be<uint32_t> boolean68;       // +44
  be<float> pixel_constant[4];  // +48
};
static_assert(sizeof(CharacterDrawEntry) == 64);
static_assert(offsetof(CharacterDrawEntry, scale) == 32);
static_assert(offsetof(CharacterDrawEntry, pixel_constant) == 48);

constexpr uint32_t kEntryClassTable = 0x822A7B24;
constexpr uint32_t kDrawSlot = 4;       // class-table word +16
constexpr uint32_t kAfterDrawSlot = 5;  // class-table word +20
constexpr uint32_t kEntryScale = 0x821CE3C0;
constexpr uint32_t kCameraNear = 0x839BC2DC, kCameraFar = 0x839BC2E0;

// Batch record and its geometry.
constexpr uint32_t kBatchMaterial = 0, kBatchGeometry = 12, kBatchStart = 16, kBatchCount = 20;
constexpr uint32_t kBatchLayout = 48;
constexpr uint32_t kMorphGeometry = 7;
constexpr uint32_t kMorphRecords = 0x833B4330;  // 48 bytes each
constexpr uint32_t kIndexMask = 0x0FFFFFFF;

// Globals of the draw.
constexpr uint32_t kCameraMatrix = 0x83DC72E0;
constexpr uint32_t kShadePoint = 0x833B43F0;
constexpr uint32_t kAssetRecords = 0x839473E4;  // 20 bytes, u16 code first
constexpr uint32_t kLastBoolean68 = 0x82C330E4;
constexpr uint32_t kProfileVectors[3] = {0x82C3E900, 0x82C3E990, 0x82C3EA20};
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kMorphScale = 0x821CE4A4;
constexpr uint32_t kCachedBoolean0 = engine::kShaderStateCache + 2596;

constexpr uint32_t kMaskSampler = 1;
constexpr uint32_t kExtraSampler = 12;
constexpr uint32_t kPrimitiveTriangleStrip = 6;

// Vertex-shader sets by index.
constexpr uint8_t kVertexSets[2][14] = {
    {0x58, 0x5C, 0x60, 0x68, 0x6C, 0x70, 0x74, 0x78, 0x7C, 0x84, 0x88, 0x8C, 0x64, 0x80},
    {0xA0, 0xA4, 0xA8, 0xB0, 0xB4, 0xB8, 0xBC, 0xC0, 0xC4, 0xCC, 0xD0, 0xD4, 0xAC, 0xC8}};

void shader_mode(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = mode;
  sub_8273F078(ctx, base);
}

void boolean0(PPCContext& ctx, uint8_t* base, uint32_t value) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = value;
  sub_8273F140(ctx, base);
}

void bind_pair(PPCContext& ctx, uint8_t* base, uint32_t vertex, uint32_t pixel) {
  velra::game::effect_passes::bind_shaders(ctx, base, guest::load_u32(base, slot(vertex)),
                                           guest::load_u32(base, slot(pixel)));
}

void copy_vertex_constant(uint8_t* base, uint32_t reg, uint32_t source) {
  engine::write_vertex_constant(base, reg, engine::load_vec4(base, source));
}

// A texture on a sampler with wrap addressing in U and V.
void bind_wrapped(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                  uint32_t texture) {
  rh::set_sampler_texture(ctx, base, device, sampler, texture);
  cs::set_address_uv(base, device, sampler, 0);
}

// The character mask path: her mask on sampler 1, her three profile vectors
// in c201-c203 and pixel boolean 68 when it changed. A character without a
// profile (codes 254, 255) binds nothing here.
void bind_character_mask(PPCContext& ctx, uint8_t* base, uint32_t device,
                         const CharacterDrawEntry& entry) {
  const uint32_t code =
      guest::load_u8(base, kCharacterStates + kCharacterStateSize * entry.character.get() + 1);
  uint32_t d = 0;
  if (!cs::profile_of_code(base, code, &d)) return;
  bind_wrapped(ctx, base, device, kMaskSampler, guest::load_u32(base, cs::kMaskTextures + 4 * d));
  for (uint32_t i = 0; i < 3; ++i) copy_vertex_constant(base, 201 + i, kProfileVectors[i] + 16 * d);
  const uint32_t b68 = entry.boolean68;
  if (b68 != guest::load_u32(base, kLastBoolean68)) {
    engine::send_pixel_booleans(ctx, base, 68, &b68, 1);
    guest::store_u32(base, kLastBoolean68, b68);
  }
}

// Vertex-set index by the variant rule: `plain` when the variant flag is 0,
// else `by_variant` for a variant equal to `variant_a` / `variant_b`, and
// `other` for any other variant.
struct VariantRule {
  uint32_t plain, variant_a, index_a, variant_b, index_b, other;
};
uint32_t variant_index(const CharacterDrawEntry& entry, const VariantRule& rule) {
  if (entry.variant_flag == 0) return rule.plain;
  const uint32_t variant = entry.variant;
  if (variant == rule.variant_a) return rule.index_a;
  if (variant == rule.variant_b) return rule.index_b;
  return rule.other;
}

}  // namespace

// Appends a draw entry to a chain: r3 = chain {first, last}, r4 = morph
// record index, r5 = CharacterState index, r6 = shader-variant flag, r7 =
// shader-set selector, r8 = material container (its word +60 is the
// variant), r9 = boolean-67 value, r10 = asset-record word, first stack
// argument = boolean-68 value. The entry comes from the frame's scratch
// ring; r3 = the entry, or 0 with the chain unchanged when none was given.
PPC_FUNC_IMPL(__imp__sub_824B7130) {
  const uint32_t list = r32(ctx.r3), morph = r32(ctx.r4), character = r32(ctx.r5);
  const uint32_t flag = r32(ctx.r6), shader_set = r32(ctx.r7), materials = r32(ctx.r8);
  const uint32_t b67 = r32(ctx.r9), asset = r32(ctx.r10);
  const uint32_t b68 = guest::stack_arg<uint32_t>(ctx, base, 8);
  ctx.r3 = sizeof(CharacterDrawEntry);
  sub_8275A6E0(ctx, base);
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  auto& entry = guest::at<CharacterDrawEntry>(base, address);
  entry.class_table = kEntryClassTable;
  entry.next = 0;
  entry.variant_flag = flag;
  entry.variant = guest::load_u32(base, materials + 60);
  entry.morph_record = morph;
  entry.asset_record = asset;
  entry.character = character;
  entry.shader_set = shader_set;
  entry.scale = guest::load_f32(base, kEntryScale);
  entry.materials = materials;
  entry.boolean67 = b67;
  entry.boolean68 = b68;
  const float a = guest::load_f32(base, kCameraFar), b = guest::load_f32(base, kCameraNear);
  entry.pixel_constant[0] = a;
  entry.pixel_constant[1] = a * b;
  entry.pixel_constant[2] = a - b;
  entry.pixel_constant[3] = guest::load_f32(base, cs::kK0);
  if (guest::load_u32(base, list) == 0) {
    guest::store_u32(base, list, address);
  } else {
    guest::store_u32(base, guest::load_u32(base, list + 4) + 4, address);
  }
  guest::store_u32(base, list + 4, address);
  ctx.r3 = address;
}

// Draw method: r3 = entry, r4 = batch record. Sets the entry's constants,
// binds her mask (unless boolean 67 is on) and the shaders of the batch's
// layout. A morph-blended mesh (geometry kind 7) is drawn here from five
// streams and gives r3 = 0; other batches go on to the next entry (r3 its
// answer, 1 without one), or give 0 when their layout has no shaders.
PPC_FUNC_IMPL(__imp__sub_824B5F48) {
  const uint32_t address = r32(ctx.r3), batch = r32(ctx.r4);
  const auto& entry = guest::at<CharacterDrawEntry>(base, address);
  const uint32_t device = rh::gpu_device(base);
  const float k0 = guest::load_f32(base, cs::kK0), k1 = guest::load_f32(base, cs::kK1);

  guest::copy_guest(base, device + offsetof(d3d::GpuDevice, pixel_constants) + 16 * 30,
                    address + offsetof(CharacterDrawEntry, pixel_constant), 16);
  d3d::device_record(base, device).constant_dirty |= d3d::constant_group_dirty_bit(30);

  engine::Mat4 camera = engine::load_mat4(base, kCameraMatrix);
  for (int r = 0; r < 3; ++r) camera.m[r][3] = k0;
  camera.m[3][0] = camera.m[3][1] = camera.m[3][2] = k0;
  camera.m[3][3] = k1;
  const engine::Mat4 inverse = engine::scene_inverse(ctx, base, camera);
  const engine::Vec4 p = engine::load_vec4(base, kShadePoint);
  engine::write_vertex_constant(
      base, 103,
      engine::transform_point(engine::row(inverse, 0), engine::row(inverse, 1),
                              engine::row(inverse, 2), engine::row(inverse, 3), p[0], p[1], p[2]));

  const uint32_t materials = entry.materials;
  const uint32_t index = guest::load_u32(base, batch + kBatchMaterial);
  const uint32_t material =
      index < guest::load_u32(base, materials + 20)
          ? guest::load_u32(base, guest::load_u32(base, materials + 32) + 4 * index)
          : 0;
  const uint32_t layout = guest::load_u32(base, batch + kBatchLayout);

  uint32_t b67 = entry.boolean67;
  bool default_texture = false;
  bool take_default = guest::load_u32(base, cs::kAlwaysDefaultTexture) != 0;
  if (!take_default && b67 != 0) {
    ctx.r3 = guest::load_u16(base, kAssetRecords + 20 * (entry.asset_record & 0xFF));
    sub_8253D070(ctx, base);
    take_default = r32(ctx.r3) == 1;
  }
  if (take_default) {
    ctx.r3 = layout == 59 ? 1 : 0;
    sub_8253CD28(ctx, base);
    default_texture = true;
  }
  if (material != 0 && guest::load_u32(base, material + 16) != 0) b67 = 1;
  engine::send_pixel_booleans(ctx, base, 67, &b67, 1);

  if (b67 == 0) bind_character_mask(ctx, base, device, entry);
  if (guest::load_u32(base, cs::kShadingModeFlag) != 0)
    bind_wrapped(ctx, base, device, kExtraSampler, guest::load_u32(base, cs::kExtraTexture));

  const uint8_t* set = kVertexSets[entry.shader_set == 1 ? 1 : 0];
  const bool second = entry.shader_set == 1;
  const uint32_t geometry = guest::load_u32(base, batch + kBatchGeometry);
  const bool no_boolean0 = guest::load_u32(base, cs::kNoBoolean0) != 0;

  if (guest::load_u32(base, geometry + 4) == kMorphGeometry) {
    const float s = entry.scale;
    d3d::write_vertex_constant(base, device, 106, s, guest::load_f32(base, kMorphScale) * s, k0,
                               k0);
    d3d::write_vertex_declaration(base, device, 0);
    const uint32_t v = layout == 59 ? variant_index(entry, {9, 4, 11, 4, 11, 10})
                                    : variant_index(entry, {3, 4, 5, 4, 5, 4});
    const uint32_t pixel = second ? 0xFC : layout == 59 ? 0xF8 : 0xE4;
    bind_pair(ctx, base, set[v], pixel);
    shader_mode(ctx, base, 5);
    const uint32_t record = kMorphRecords + 48 * entry.morph_record.get();
    copy_vertex_constant(base, 49, record + 16);
    copy_vertex_constant(base, 105, record + 32);
    const uint32_t sets = guest::load_u32(base, geometry);
    for (uint32_t stream = 0; stream < 5; ++stream) {
      const uint32_t vs =
          stream == 0 ? 0 : guest::load_u32(base, record + 4 * (stream - 1)) & kIndexMask;
      ctx.r3 = device;
      ctx.r4 = stream;
      ctx.r5 = guest::load_u32(base, sets + 16 * vs + 8);
      ctx.r6 = 0;
      sub_82703AD0(ctx, base);
    }
    guest::store_u32(base, geometry + 28, 0);
    ctx.r3 = device;
    ctx.r4 = guest::load_u32(base, geometry + 8);
    sub_827033A8(ctx, base);
    boolean0(ctx, base, !no_boolean0 && !default_texture ? 1 : 0);
    ctx.r3 = device;
    ctx.r4 = kPrimitiveTriangleStrip;
    ctx.r5 = 0;
    ctx.r6 = guest::load_u32(base, batch + kBatchStart);
    ctx.r7 = guest::load_u32(base, batch + kBatchCount);
    sub_826FA358(ctx, base);
    boolean0(ctx, base, 0);
    shader_mode(ctx, base, 1);
    ctx.r3 = 0;
    return;
  }

  switch (layout) {
    case 2:
    case 32:
    case 40: {
      if (entry.variant != 0) {
        ctx.r3 = 0;
        return;
      }
      if (second) {
        bind_pair(ctx, base, layout == 40 ? 0xE0 : 0xDC, 0x100);
      } else {
        bind_pair(ctx, base,
                  layout == 2    ? 0x90
                  : layout == 32 ? 0x98
                                 : 0x9C,
                  layout == 2    ? 0xE8
                  : layout == 32 ? 0xF0
                                 : 0xF4);
      }
      break;
    }
    case 52:
      bind_pair(ctx, base, set[variant_index(entry, {0, 2, 1, 3, 2, 12})], second ? 0xFC : 0xE4);
      break;
    case 59:
      bind_pair(ctx, base, set[variant_index(entry, {6, 2, 7, 3, 8, 13})], second ? 0xFC : 0xF8);
      break;
    default:
      if (second) {
        ctx.r3 = 0;
        return;
      }
      break;
  }
  boolean0(ctx, base, material == 0 || guest::load_u32(base, material + 16) == 0 ? 1 : 0);
  if (no_boolean0 || default_texture) boolean0(ctx, base, 0);
  const uint32_t next = entry.next;
  if (next == 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r4 = batch;
  guest::call_virtual(ctx, base, next, kDrawSlot);
}

// After-draw method: r3 = entry, r4 = handed on. Turns boolean constant 0 of
// both shaders off when the shader-state cache holds it on, then runs the
// next entry's after-draw method.
PPC_FUNC_IMPL(__imp__sub_824B6CF8) {
  const uint32_t address = r32(ctx.r3), argument = r32(ctx.r4);
  if (guest::load_u32(base, kCachedBoolean0) != 0) {
    const uint32_t off = 0;
    engine::send_vertex_booleans(ctx, base, 0, &off, 1);
    engine::send_pixel_booleans(ctx, base, 0, &off, 1);
    guest::store_u32(base, kCachedBoolean0, 0);
  }
  const uint32_t next = guest::load_u32(base, address + 4);
  if (next == 0) return;
  ctx.r4 = argument;
  guest::call_virtual(ctx, base, next, kAfterDrawSlot);
}
