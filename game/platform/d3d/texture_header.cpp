// Texture header set-up, texture rebasing and resource placement of the
// graphics library.
//
// Memory layout of a texture (what the returned size counts): each level's
// rows are padded to a multiple of 32 texels, its height to a multiple of 32
// rows, and the level to whole 4 KiB pages; level 0 is the base, the levels
// after it form the mip data, which follows the base directly unless a mip
// offset is given. A pitch argument (bytes per row of blocks) that covers the
// row is used as it is.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "d3d.h"

namespace velra::platform::d3d {

namespace {

struct FormatEntry {
  uint8_t code;
  uint16_t bits_per_block;
  uint8_t block_edge;
};
// The texel formats the runtime knows: code (bits 0-5 of a format word), bits
// per block, block edge in texels.
constexpr std::array<FormatEntry, 31> kFormats = {{
    {2, 8, 1},    {3, 16, 1},   {4, 16, 1},   {5, 16, 1},  {6, 32, 1},  {7, 32, 1},   {8, 8, 1},
    {9, 8, 1},    {10, 16, 1},  {14, 32, 1},  {15, 16, 1}, {16, 32, 1}, {17, 32, 1},  {18, 64, 4},
    {19, 128, 4}, {20, 128, 4}, {22, 32, 1},  {23, 32, 1}, {24, 16, 1}, {25, 32, 1},  {26, 64, 1},
    {30, 16, 1},  {31, 32, 1},  {32, 64, 1},  {33, 32, 1}, {34, 64, 1}, {35, 128, 1}, {36, 32, 1},
    {37, 64, 1},  {38, 128, 1}, {49, 128, 4},
}};

}  // namespace

bool DescribeTexelFormat(uint32_t format_word, TexelFormat* out) {
  const uint32_t code = format_word & 0x3F;
  for (const FormatEntry& entry : kFormats) {
    if (entry.code == code) {
      *out = {entry.bits_per_block, entry.block_edge};
      return true;
    }
  }
  return false;
}

}  // namespace velra::platform::d3d

namespace {

using namespace velra::platform::d3d;

using guest::r32;
uint32_t align(uint32_t value, uint32_t to) { return (value + to - 1) / to * to; }

constexpr uint32_t kMaxEdge = 8192;
constexpr uint32_t kPage = 0x1000;

struct LevelLayout {
  uint32_t pitch_texels;
  uint32_t bytes;
};

LevelLayout level_layout(const TexelFormat& format, uint32_t width, uint32_t height,
                         uint32_t pitch_bytes) {
  const uint32_t edge = format.block_edge;
  uint32_t pitch_texels = align(std::max(width, 1u), 32);
  const uint32_t block_bytes = format.bits_per_block / 8;
  if (pitch_bytes != 0 && block_bytes != 0) {
    const uint32_t given = pitch_bytes / block_bytes * edge;
    if (given >= width && given % 32 == 0) pitch_texels = given;
  }
  const uint32_t rows = align(std::max(height, 1u), 32);
  const uint64_t bytes = uint64_t(pitch_texels / edge) * (rows / edge) * format.bits_per_block / 8;
  return {pitch_texels, align(static_cast<uint32_t>(bytes), kPage)};
}

}  // namespace

// Texture header set-up: r3 = width, r4 = height, r5 = levels (0: the whole
// chain), r6 = usage, r7 = format word, r8 = pool, r9 = base offset, r10 =
// mip offset (-1: right after the base), stack slots 9-12 = pitch, the header
// to fill, and words for the base and mip sizes (or 0). Returns the data size
// in bytes (base + mips), or 0 with nothing written for a size or format the
// runtime refuses. Logged {width, height, levels, usage, format, pool, base
// offset, mip offset, pitch, header, size}.
PPC_FUNC_IMPL(__imp__sub_8286EDA8) {
  const uint32_t width = r32(ctx.r3), height = r32(ctx.r4), format_word = r32(ctx.r7);
  const uint32_t base_offset = r32(ctx.r9), mip_offset = r32(ctx.r10);
  const uint32_t pitch = guest::stack_arg<uint32_t>(ctx, base, 8);
  const uint32_t header_address = guest::stack_arg<uint32_t>(ctx, base, 9);
  const uint32_t base_size_word = guest::stack_arg<uint32_t>(ctx, base, 10);
  const uint32_t mip_size_word = guest::stack_arg<uint32_t>(ctx, base, 11);
  std::vector<uint64_t> args{width,       height,      r32(ctx.r5), r32(ctx.r6), format_word,
                             r32(ctx.r8), base_offset, mip_offset,  pitch,       header_address};
  TexelFormat format{};
  if (width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge || header_address == 0 ||
      !DescribeTexelFormat(format_word, &format)) {
    log_error(fmt::format("texture header {}x{} format {:08X} at {:08X} refused", width, height,
                          format_word, header_address));
    args.push_back(0);
    record_call(0x8286EDA8, "SetTextureHeader", std::move(args));
    ctx.r3 = 0;
    return;
  }
  uint32_t full_chain = 1;
  while ((std::max(width, height) >> full_chain) != 0) ++full_chain;
  uint32_t levels = r32(ctx.r5);
  if (levels == 0 || levels > full_chain) levels = full_chain;

  const LevelLayout top = level_layout(format, width, height, pitch);
  uint32_t mip_bytes = 0;
  for (uint32_t level = 1; level < levels; ++level) {
    mip_bytes +=
        level_layout(format, std::max(width >> level, 1u), std::max(height >> level, 1u), 0).bytes;
  }
  if ((base_offset & (kPage - 1)) != 0) {
    log_error(fmt::format("texture header at {:08X}: base offset {:#x} is not page aligned",
                          header_address, base_offset));
  }
  uint32_t mip_address = 0;
  if (levels > 1) mip_address = mip_offset == 0xFFFFFFFFu ? base_offset + top.bytes : mip_offset;

  auto& header = guest::at<TextureHeader>(base, header_address);
  std::memset(&header, 0, sizeof(header));
  header.header.common = kResourceTexture;
  header.header.reference_count = 1;
  const uint32_t tiled = (format_word >> 8) & 1;
  const uint32_t signs = (format_word >> 9) & 0xFF;
  header.fetch[0] = 2u | (signs << 2) | ((top.pitch_texels / 32) << 22) | (tiled << 31);
  header.fetch[1] = (format_word & 0xFF) | (base_offset & ~(kPage - 1));
  header.fetch[2] = (width - 1) | ((height - 1) << 13);
  header.fetch[3] = ((format_word >> 18) & 0xFFF) << 1;
  header.fetch[4] = 0;
  header.fetch[5] = ((levels - 1) << 6) | (mip_address & ~(kPage - 1));

  if (base_size_word != 0) guest::store_u32(base, base_size_word, top.bytes);
  if (mip_size_word != 0) guest::store_u32(base, mip_size_word, mip_bytes);
  const uint32_t size = top.bytes + mip_bytes;
  args.push_back(size);
  record_call(0x8286EDA8, "SetTextureHeader", std::move(args));
  ctx.r3 = size;
}

// Rebase a texture header: r3 header, r4 base, r5 mip base. Adds the bases to
// the 4 KiB base-address field (fetch word 1) and the mip-address field (word
// 5), keeping each word's low 12 bits; the mip field changes only when it is
// set. Logged {header, base, mip base}.
PPC_FUNC_IMPL(__imp__sub_8286EE18) {
  const uint32_t header = r32(ctx.r3);
  auto& texture = guest::at<TextureHeader>(base, header);
  const uint32_t word1 = texture.fetch[1];
  texture.fetch[1] = ((word1 & ~0xFFFu) + (r32(ctx.r4) & ~0xFFFu)) | (word1 & 0xFFFu);
  const uint32_t word5 = texture.fetch[5];
  if ((word5 & ~0xFFFu) != 0) {
    texture.fetch[5] = ((word5 & ~0xFFFu) + (r32(ctx.r5) & ~0xFFFu)) | (word5 & 0xFFFu);
  }
  record_call(0x8286EE18, "XGOffsetBaseTextureAddress", {header, r32(ctx.r4), r32(ctx.r5)});
}

// Place a resource's data: r3 = resource header, r4 = base address added to
// the addresses in the header (a texture's base and, when set, mip address; a
// vertex or index buffer's data address). Logged {header, address}.
PPC_FUNC_IMPL(__imp__sub_8286EE80) {
  const uint32_t header_address = r32(ctx.r3), address = r32(ctx.r4);
  record_call(0x8286EE80, "OffsetResourceAddress", {header_address, address});
  if (header_address == 0) {
    log_error("OffsetResourceAddress without a header");
    return;
  }
  const uint32_t type = guest::load_u32(base, header_address) & kResourceTypeMask;
  switch (type) {
    case kResourceTexture: {
      auto& header = guest::at<TextureHeader>(base, header_address);
      if ((address & (kPage - 1)) != 0) {
        log_error(fmt::format("texture {:08X} placed at {:08X}, which is not page aligned",
                              header_address, address));
      }
      const uint32_t pages = address & ~(kPage - 1);
      header.fetch[1] = header.fetch[1] + pages;
      if ((header.fetch[5] & ~(kPage - 1)) != 0) header.fetch[5] = header.fetch[5] + pages;
      break;
    }
    case kResourceVertexBuffer: {
      // The fetch word after the header: bits 2-31 the data address.
      const uint32_t word = header_address + sizeof(ResourceHeader);
      guest::store_u32(base, word, guest::load_u32(base, word) + (address & ~3u));
      break;
    }
    case kResourceIndexBuffer: {
      const uint32_t word = header_address + sizeof(ResourceHeader);
      guest::store_u32(base, word, guest::load_u32(base, word) + address);
      break;
    }
    default:
      log_error(fmt::format("OffsetResourceAddress: resource {:08X} of type {} has no address",
                            header_address, type));
      break;
  }
}
