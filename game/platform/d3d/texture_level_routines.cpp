// Texture levels: their descriptions, their surfaces, locking their memory,
// and the graphics library's copy of a tiled level into a linear buffer.
//
// Nothing is cached between the CPU and a GPU here, so a lock hands out the
// level's memory as it lies (the unlock is in resource_lock_routines.cpp); it
// is logged.
#include <fmt/format.h>

#include <algorithm>

#include "d3d.h"
#include "platform/crt/crt.h"

namespace velra::platform::d3d {

namespace {

uint32_t align(uint32_t value, uint32_t to) { return (value + to - 1) / to * to; }
constexpr uint32_t kPage = 0x1000;

// Bytes per row of blocks and level size of one level, as the header set-up
// lays them out.
void level_extent(const TexelFormat& texel, uint32_t pitch_texels, uint32_t height, uint32_t* pitch,
                  uint32_t* bytes) {
  const uint32_t edge = std::max(texel.block_edge, 1u);
  *pitch = pitch_texels / edge * texel.bits_per_block / 8;
  *bytes = align(*pitch * (align(std::max(height, 1u), 32) / edge), kPage);
}

}  // namespace

uint32_t TextureFormatWord(const TextureHeader& header) {
  const uint32_t word0 = header.fetch[0], word1 = header.fetch[1], word3 = header.fetch[3];
  return (word1 & 0xFF) | (((word0 >> 31) & 1) << 8) | (((word0 >> 2) & 0xFF) << 9) |
         (((word3 >> 1) & 0xFFF) << 18);
}

bool DescribeTextureLevel(const uint8_t* base, uint32_t texture, uint32_t level,
                          TextureLevelLayout* out) {
  if (texture == 0) return false;
  const auto& header = guest::at<TextureHeader>(const_cast<uint8_t*>(base), texture);
  const uint32_t word0 = header.fetch[0], word2 = header.fetch[2], word5 = header.fetch[5];
  const uint32_t levels = ((word5 >> 6) & 0xF) + 1;
  if (level >= levels) return false;
  TextureLevelLayout layout;
  layout.format = TextureFormatWord(header);
  layout.tiled = (word0 >> 31) != 0;
  if (!DescribeTexelFormat(layout.format, &layout.texel)) return false;
  const uint32_t width0 = (word2 & 0x1FFF) + 1, height0 = ((word2 >> 13) & 0x1FFF) + 1;
  uint32_t pitch_texels = ((word0 >> 22) & 0x1FF) * 32;
  if (pitch_texels < width0) pitch_texels = align(width0, 32);
  level_extent(layout.texel, pitch_texels, height0, &layout.pitch, &layout.bytes);
  layout.address = static_cast<uint32_t>(header.fetch[1]) & ~(kPage - 1);
  layout.width = width0;
  layout.height = height0;
  if (level > 0) {
    uint32_t address = word5 & ~(kPage - 1);
    for (uint32_t n = 1; n <= level; ++n) {
      const uint32_t width = std::max(width0 >> n, 1u), height = std::max(height0 >> n, 1u);
      uint32_t pitch = 0, bytes = 0;
      level_extent(layout.texel, align(width, 32), height, &pitch, &bytes);
      layout = TextureLevelLayout{address, pitch,         width,        height,
                                  bytes,   layout.format, layout.tiled, layout.texel};
      address += bytes;
    }
  }
  *out = layout;
  return true;
}

}  // namespace velra::platform::d3d

namespace {

using namespace velra::platform::d3d;

using guest::r32;
constexpr uint32_t kInvalidCall = 0x80070057u;
constexpr uint32_t kResourceSurface = 4;

void fill_level_desc(uint8_t* base, uint32_t record, const TextureLevelLayout& layout) {
  auto& desc = guest::at<TextureLevelDesc>(base, record);
  std::memset(&desc, 0, sizeof(desc));
  desc.format = layout.format;
  desc.type = kResourceTexture;
  desc.width = layout.width;
  desc.height = layout.height;
}

}  // namespace

// Level description: r3 = texture, r4 = level, r5 = 32-byte record. r3 = 0, or
// 0x80070057 with the record untouched for a missing texture or level.
// Logged {texture, level, record}.
PPC_FUNC_IMPL(__imp__sub_826F5BD0) {
  const uint32_t texture = r32(ctx.r3), level = r32(ctx.r4), record = r32(ctx.r5);
  record_call(0x826F5BD0, "GetLevelDesc", {texture, level, record});
  TextureLevelLayout layout;
  if (record == 0 || !DescribeTextureLevel(base, texture, level, &layout)) {
    log_error(fmt::format("GetLevelDesc: texture {:08X} has no level {}", texture, level));
    ctx.r3 = kInvalidCall;
    return;
  }
  fill_level_desc(base, record, layout);
  ctx.r3 = 0;
}

// Surface of a texture level: r3 = texture, r4 = level. Returns a new surface
// that holds a reference on the texture, or 0. Logged {texture, level, surface}.
PPC_FUNC_IMPL(__imp__sub_826F6850) {
  const uint32_t texture = r32(ctx.r3), level = r32(ctx.r4);
  TextureLevelLayout layout;
  uint32_t surface = 0;
  if (DescribeTextureLevel(base, texture, level, &layout)) {
    surface = velra::crt::heap_allocate(base, sizeof(TextureLevelSurface));
  }
  record_call(0x826F6850, "GetSurfaceLevel", {texture, level, surface});
  if (surface == 0) {
    log_error(
        fmt::format("GetSurfaceLevel: no surface for level {} of texture {:08X}", level, texture));
    ctx.r3 = 0;
    return;
  }
  auto& object = guest::at<TextureLevelSurface>(base, surface);
  std::memset(&object, 0, sizeof(object));
  object.header.common = kResourceSurface;
  object.header.reference_count = 1;
  object.texture = texture;
  object.location = (level & 0x3F) << 22;
  object.width = layout.width;
  object.height = layout.height;
  object.format = layout.format;
  object.pitch = layout.pitch;
  object.data = layout.address;
  auto& header = guest::at<ResourceHeader>(base, texture);
  header.reference_count = header.reference_count + 1;
  ctx.r3 = surface;
}

// Surface description: r3 = surface (a texture level's or a render target's),
// r4 = 32-byte record. r3 = 0, or 0x80070057 without a surface. Logged
// {surface, record}.
PPC_FUNC_IMPL(__imp__sub_826F6E08) {
  const uint32_t surface = r32(ctx.r3), record = r32(ctx.r4);
  record_call(0x826F6E08, "GetSurfaceDesc", {surface, record});
  if (surface == 0 || record == 0) {
    log_error("GetSurfaceDesc without a surface or a record");
    ctx.r3 = kInvalidCall;
    return;
  }
  const bool level_surface = level_surface_texture(base, surface) != 0;
  auto& desc = guest::at<TextureLevelDesc>(base, record);
  std::memset(&desc, 0, sizeof(desc));
  desc.type = kResourceSurface;
  if (level_surface) {
    const auto& object = guest::at<TextureLevelSurface>(base, surface);
    desc.format = object.format;
    desc.width = object.width;
    desc.height = object.height;
  } else {
    desc.width = guest::load_u32(base, surface + 24);
    desc.height = guest::load_u32(base, surface + 28);
    desc.format = guest::load_u32(base, surface + 32);
    desc.multisample = guest::load_u32(base, surface + 36);
  }
  ctx.r3 = 0;
}

// Lock a texture level: r3 = texture, r4 = level, r5 = face, r6 = flags, r7 =
// the locked-rectangle record {row pitch in bytes, data address} to fill, r8 =
// a rectangle, not used: the whole level is locked (callers that ask for four
// output words pass r7 and r8 = r7 + 4 and read the pitch and the address
// there). r3 = 0, or 0x80070057 with the record cleared. Logged {texture,
// level, face, flags, data address}.
PPC_FUNC_IMPL(__imp__sub_826F60D0) {
  const uint32_t texture = r32(ctx.r3), level = r32(ctx.r4), record = r32(ctx.r7);
  TextureLevelLayout layout;
  const bool found = DescribeTextureLevel(base, texture, level, &layout);
  const uint32_t pitch = found ? layout.pitch : 0, data = found ? layout.address : 0;
  if (record != 0) {
    guest::store_u32(base, record, pitch);
    guest::store_u32(base, record + 4, data);
  }
  record_call(0x826F60D0, "LockTextureLevel", {texture, level, r32(ctx.r5), r32(ctx.r6), data});
  if (!found)
    log_error(fmt::format("LockTextureLevel: texture {:08X} has no level {}", texture, level));
  ctx.r3 = found ? 0 : kInvalidCall;
}

// The graphics library's level description for a copy: r3 = texture, r4 =
// level, r5 = 48-byte TextureCopyDesc. r3 = 0, or 0x80070057 with the record
// untouched. Logged {texture, level, record}.
PPC_FUNC_IMPL(__imp__sub_8286F5C8) {
  const uint32_t texture = r32(ctx.r3), level = r32(ctx.r4), record = r32(ctx.r5);
  record_call(0x8286F5C8, "GetTextureCopyDesc", {texture, level, record});
  TextureLevelLayout layout;
  if (record == 0 || !DescribeTextureLevel(base, texture, level, &layout)) {
    log_error(fmt::format("GetTextureCopyDesc: texture {:08X} has no level {}", texture, level));
    ctx.r3 = kInvalidCall;
    return;
  }
  const uint32_t texel_bytes = layout.texel.bits_per_block / 8;
  const uint32_t edge = std::max(layout.texel.block_edge, 1u);
  const uint32_t row_blocks = (layout.width + edge - 1) / edge;
  auto& desc = guest::at<TextureCopyDesc>(base, record);
  desc.width = layout.width;
  desc.row_width = layout.width;
  desc.height = layout.height;
  desc.depth = 1;
  desc.bits_per_texel = layout.texel.bits_per_block / (edge * edge);
  desc.pitch = row_blocks * texel_bytes;
  desc.linear_size = row_blocks * texel_bytes * ((layout.height + edge - 1) / edge);
  desc.tiled_pitch = layout.pitch;
  desc.copy_width = layout.width;
  desc.copy_height = layout.height;
  desc.format = layout.format;
  desc.texel_bytes = texel_bytes;
  ctx.r3 = 0;
}

// Copy a rectangle out of a tiled level into a linear buffer: r3 =
// destination, r4 = destination row pitch in bytes, r5 = destination point
// {x, y} or 0 (the buffer's corner), r6 = tiled source, r7 / r8 = width and
// height of the tiled level in texels, r9 = rectangle {left, top, right,
// bottom} (exclusive) or 0 (the whole level), r10 = bytes per texel (a full
// format word is taken for its texel size). Texels outside the level are not
// copied. Logged {destination, pitch, source, width, height, texel bytes}.
PPC_FUNC_IMPL(__imp__sub_8286E838) {
  const uint32_t dest = r32(ctx.r3), pitch = r32(ctx.r4), point = r32(ctx.r5);
  const uint32_t source = r32(ctx.r6), width = r32(ctx.r7), height = r32(ctx.r8);
  const uint32_t rect = r32(ctx.r9);
  uint32_t texel_bytes = r32(ctx.r10);
  if (texel_bytes > 16) {
    TexelFormat texel{};
    texel_bytes = DescribeTexelFormat(texel_bytes, &texel) && texel.block_edge == 1
                      ? texel.bits_per_block / 8
                      : 0;
  }
  record_call(0x8286E838, "UntileSurface", {dest, pitch, source, width, height, texel_bytes});
  if (dest == 0 || source == 0 || texel_bytes == 0) {
    log_error("UntileSurface: no buffer or an unknown texel size; nothing copied");
    return;
  }
  uint32_t left = 0, top = 0, right = width, bottom = height;
  if (rect != 0) {
    left = guest::load_u32(base, rect);
    top = guest::load_u32(base, rect + 4);
    right = std::min(guest::load_u32(base, rect + 8), width);
    bottom = std::min(guest::load_u32(base, rect + 12), height);
  }
  const uint32_t dx = point ? guest::load_u32(base, point) : 0;
  const uint32_t dy = point ? guest::load_u32(base, point + 4) : 0;
  for (uint32_t y = top; y < bottom; ++y) {
    for (uint32_t x = left; x < right; ++x) {
      const uint32_t from = source + tiled_offset(x, y, width, texel_bytes);
      const uint32_t to = dest + (dy + y - top) * pitch + (dx + x - left) * texel_bytes;
      guest::copy_guest(base, to, from, texel_bytes);
    }
  }
}
