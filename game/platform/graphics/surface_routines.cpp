// Textures and render-target surfaces: creation, release and the bound check
// the engine's deferred release asks before it lets a resource go.
#include <fmt/format.h>

#include "platform/crt/crt.h"
#include "platform/graphics/graphics.h"

namespace velra::platform::graphics {

uint32_t SurfaceByteSize(uint32_t width, uint32_t height, uint32_t multisample) {
  const uint32_t samples = multisample == 0 ? 1 : multisample == 1 ? 2 : 4;
  return ((width + 31) & ~31u) * ((height + 15) & ~15u) * 4 * samples;
}

}  // namespace velra::platform::graphics

namespace {

using namespace velra::platform;
using namespace velra::platform::d3d;
using graphics::SurfaceObject;

using guest::r32;
}  // namespace

// Create texture: r3 = width, r4 = height, r5 = levels, r6 = usage, r7 =
// format flags, r8 = format, r9 = pool, r10 = flags. r3 = the 52-byte texture
// header, or 0 when there is no room.
PPC_FUNC_IMPL(__imp__sub_826F6B80) {
  const uint32_t width = r32(ctx.r3), height = r32(ctx.r4), format = r32(ctx.r8);
  const uint32_t texture = velra::crt::heap_allocate(base, sizeof(TextureHeader));
  record_call(0x826F6B80, "CreateTexture",
              {width, height, r32(ctx.r5), r32(ctx.r6), r32(ctx.r7), format, r32(ctx.r9),
               r32(ctx.r10), texture});
  if (texture == 0 || width == 0 || height == 0) {
    if (texture == 0) log_error("CreateTexture: no room for the texture");
    velra::crt::heap_free(base, texture);
    ctx.r3 = 0;
    return;
  }
  guest::fill_guest(base, texture, 0, sizeof(TextureHeader));
  auto& header = guest::at<TextureHeader>(base, texture);
  header.header.common = kResourceTexture;
  header.header.reference_count = 1;
  header.fetch[0] = 2;
  header.fetch[1] = format & 0x3F;
  header.fetch[2] = ((width - 1) & 0x1FFF) | (((height - 1) & 0x1FFF) << 13);
  ctx.r3 = texture;
}

// Create surface: r3 = width, r4 = height, r5 = format, r6 = multisample type,
// r7 = parameter record {EDRAM base in tiles, hierarchical-Z base, ...} or 0.
// r3 = the surface (its word +44 the EDRAM bytes it takes), or 0.
PPC_FUNC_IMPL(__imp__sub_826F6CA0) {
  const uint32_t width = r32(ctx.r3), height = r32(ctx.r4), format = r32(ctx.r5);
  const uint32_t multisample = r32(ctx.r6), params = r32(ctx.r7);
  const uint32_t edram = params ? guest::load_u32(base, params) : 0;
  const uint32_t hi_z = params ? guest::load_u32(base, params + 4) : 0;
  const uint32_t surface =
      (width == 0 || height == 0) ? 0 : velra::crt::heap_allocate(base, sizeof(SurfaceObject));
  record_call(0x826F6CA0, "CreateRenderTarget",
              {width, height, format, multisample, edram, hi_z, surface});
  if (surface == 0) {
    log_error(fmt::format("CreateRenderTarget: no surface of {} x {}", width, height));
    ctx.r3 = 0;
    return;
  }
  guest::fill_guest(base, surface, 0, sizeof(SurfaceObject));
  auto& object = guest::at<SurfaceObject>(base, surface);
  object.header.common = graphics::kResourceSurface;
  object.header.reference_count = 1;
  object.width = width;
  object.height = height;
  object.format = format;
  object.multisample = multisample;
  object.edram_base = edram;
  object.hi_z_base = hi_z;
  object.byte_size = graphics::SurfaceByteSize(width, height, multisample);
  ctx.r3 = surface;
}

// Release a resource: r3 = resource. Drops one reference; the last frees it,
// and a texture level's surface then gives back the reference it holds on its
// texture.
PPC_FUNC_IMPL(__imp__sub_826F4DB0) {
  const uint32_t resource = r32(ctx.r3);
  record_call(0x826F4DB0, "Release", {resource});
  if (resource == 0) return;
  auto& header = guest::at<ResourceHeader>(base, resource);
  const uint32_t references = header.reference_count;
  if (references > 1) {
    header.reference_count = references - 1;
    ctx.r3 = references - 1;
    return;
  }
  const uint32_t texture = (header.common & kResourceTypeMask) == graphics::kResourceSurface
                               ? level_surface_texture(base, resource)
                               : 0;
  header.reference_count = 0;
  if (velra::crt::heap_block_size(base, resource) != 0) velra::crt::heap_free(base, resource);
  if (texture != 0) {
    ctx.r3 = texture;
    sub_826F4DB0(ctx, base);
  }
  ctx.r3 = 0;
}

// Is a resource bound: r3 = resource, r4 = device. 1 while a render target,
// the depth surface, a vertex stream or a texture slot holds it.
PPC_FUNC_IMPL(__imp__sub_826F4EE8) {
  const uint32_t resource = r32(ctx.r3), address = r32(ctx.r4);
  uint32_t bound = 0;
  if (address != 0 && resource != 0) {
    const auto& device = guest::at<GpuDevice>(base, address);
    for (const auto& slot : device.render_targets) bound |= slot == resource;
    bound |= device.depth_stencil == resource;
    for (const auto& slot : device.streams) bound |= slot == resource;
    for (const auto& slot : device.textures) bound |= slot == resource;
  }
  ctx.r3 = bound;
}
