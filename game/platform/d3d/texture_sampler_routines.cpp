// Texture binding, sampler filters, inline vertices and resource references.
//
// Set texture copies the texture's part of its fetch constant into the
// sampler's 24-byte shadow (device +1024 + 24 x sampler), keeps the sampler's
// own states (see kSamplerStateMask) and ORs the caller's dirty bit into the
// device's dirty mask (+16). Inline vertices are reserved in the device's
// command buffer behind a two-word draw packet; the caller writes them and
// ends the block by copying the device word +13076 (the end of the block) into
// the write pointer (+40).
#include <fmt/format.h>

#include <cstring>

#include "d3d.h"

namespace {

using namespace velra::platform::d3d;

using guest::r32;

uint32_t fetch_word(const GpuDevice& device, uint32_t sampler, uint32_t word) {
  uint32_t value;
  std::memcpy(&value, device.fetch_constants + 24 * sampler + 4 * word, 4);
  return guest::byteswap(value);
}
void set_fetch_word(GpuDevice& device, uint32_t sampler, uint32_t word, uint32_t value) {
  const uint32_t swapped = guest::byteswap(value);
  std::memcpy(device.fetch_constants + 24 * sampler + 4 * word, &swapped, 4);
}

// Magnification (shift 19, anisotropy bit 25) or minification (shift 21, bit
// 26) filter of a sampler: the low two bits of the value are the filter, bit 2
// asks for anisotropic filtering.
void set_filter(PPCContext& ctx, uint8_t* base, uint32_t address, std::string_view name,
                uint32_t shift, uint32_t anisotropy_bit) {
  const uint32_t sampler = r32(ctx.r4), value = r32(ctx.r5);
  record_call(address, name, {r32(ctx.r3), sampler, value});
  GpuDevice* device = device_of(ctx, base, name);
  if (!device) return;
  if (sampler >= kSamplerCount) {
    log_error(fmt::format("{}: sampler {} refused", name, sampler));
    return;
  }
  uint32_t word = fetch_word(*device, sampler, 3);
  word = (word & ~(3u << shift) & ~(1u << anisotropy_bit)) | ((value & 3) << shift) |
         (((value >> 2) & 1) << anisotropy_bit);
  set_fetch_word(*device, sampler, 3, word);
  device->dirty_mask = device->dirty_mask | sampler_dirty_bit(sampler);
}

// The draw packet in front of inline vertices: a marker word with the
// primitive type and the vertex count, then the vertex count and size.
constexpr uint32_t kInlinePacketMarker = 0xC0DA0000u;
constexpr uint32_t kInlinePacketBytes = 8;

// The inline block begun last, while it is open: the write pointer still
// stands where the block was begun, so its packet lies at the aligned write
// pointer and its vertices end at inline_end. Once its caller ends it, the
// write pointer is at inline_end and nothing is open.
struct OpenBlock {
  uint32_t start = 0, end = 0;
};
OpenBlock open_block(const uint8_t* base, const GpuDevice& device) {
  const uint32_t write = device.command_write, end = device.inline_end;
  const uint32_t reset = device.command_reset, limit = device.command_limit;
  const uint64_t packet = (uint64_t(write) + 3) & ~uint64_t{3};
  if (reset == 0 || write < reset || end <= packet || end > limit) return {};
  if ((guest::load_u32(base, static_cast<uint32_t>(packet)) & 0xFFFF0000u) != kInlinePacketMarker) {
    return {};
  }
  const uint32_t shape = guest::load_u32(base, static_cast<uint32_t>(packet) + 4);
  const uint64_t bytes = uint64_t(shape >> 16) * (shape & 0xFFFF) + kInlinePacketBytes;
  if (packet + bytes != end) return {};
  return {static_cast<uint32_t>(packet), end};
}

}  // namespace

// Set texture: r3 = device, r4 = sampler, r5 = texture or 0, r6 = the 64-bit
// dirty bit of the sampler's fetch constant. The device's texture slot
// (+12272 + 4 x sampler, samplers 0-19) holds the texture. Logged {device,
// sampler, texture, mask}.
PPC_FUNC_IMPL(__imp__sub_826F6F88) {
  const uint32_t sampler = r32(ctx.r4), texture = r32(ctx.r5);
  const uint64_t mask = ctx.r6;
  record_call(0x826F6F88, "SetTexture", {r32(ctx.r3), sampler, texture, mask});
  GpuDevice* device = device_of(ctx, base, "SetTexture");
  if (!device) return;
  if (sampler >= kSamplerCount) {
    log_error(fmt::format("SetTexture: sampler {} refused", sampler));
    return;
  }
  for (uint32_t word = 0; word < 6; ++word) {
    const uint32_t keep = kSamplerStateMask[word];
    const uint32_t source =
        texture == 0 ? 0u
                     : static_cast<uint32_t>(guest::at<TextureHeader>(base, texture).fetch[word]);
    set_fetch_word(*device, sampler, word,
                   (fetch_word(*device, sampler, word) & keep) | (source & ~keep));
  }
  if (sampler < kTextureSlots) device->textures[sampler] = texture;
  device->dirty_mask = device->dirty_mask | mask;
}

// Set magnification filter: r3 = device, r4 = sampler, r5 = filter. Logged
// {device, sampler, filter}.
PPC_FUNC_IMPL(__imp__sub_82702740) {
  set_filter(ctx, base, 0x82702740, "SetMagFilter", kMagFilterShift, 25);
}

// Set minification filter: r3 = device, r4 = sampler, r5 = filter.
PPC_FUNC_IMPL(__imp__sub_827025B8) {
  set_filter(ctx, base, 0x827025B8, "SetMinFilter", kMinFilterShift, 26);
}

// Sampler states 11 and 12: r3 = device, r4 = sampler, r5 = value. They are
// the sampler's own fields of its fetch constant that set texture keeps:
// state 11 is word 4 (the level-of-detail word), state 12 bits 0-5 of word 5.
// Each raises the sampler's dirty bit. Logged {device, sampler, type, value}.
static void set_sampler_word(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t type,
                             uint32_t word, uint32_t mask) {
  const uint32_t sampler = r32(ctx.r4), value = r32(ctx.r5);
  record_call(address, "SetSamplerState", {r32(ctx.r3), sampler, type, value});
  GpuDevice* device = device_of(ctx, base, "SetSamplerState");
  if (!device) return;
  if (sampler >= kSamplerCount) {
    log_error(fmt::format("SetSamplerState: sampler {} refused", sampler));
    return;
  }
  set_fetch_word(*device, sampler, word,
                 (fetch_word(*device, sampler, word) & ~mask) | (value & mask));
  device->dirty_mask = device->dirty_mask | sampler_dirty_bit(sampler);
}

PPC_FUNC_IMPL(__imp__sub_82702830) { set_sampler_word(ctx, base, 0x82702830, 11, 4, 0xFFFFFFFFu); }
PPC_FUNC_IMPL(__imp__sub_827026A8) { set_sampler_word(ctx, base, 0x827026A8, 12, 5, 0x3Fu); }

// Begin inline vertices: r3 = device, r4 = primitive type, r5 = vertex count,
// r6 = vertex size. Reserves count x size bytes in the command buffer behind
// the draw packet and returns where the caller writes them (device word
// +13076 := the end of the block), or 0 when the device has no command
// buffer or the block cannot fit an empty one. A block begun while another
// is still open (a single quad drawn while a batch holds its block) goes
// behind the open one, which its caller goes on filling and ends later. A
// block that does not fit behind the commands already written is placed at
// the pointer a kick returns, unless that would lay it over the open block:
// then nothing is reserved. Logged {device, primitive, count, size, address}.
PPC_FUNC_IMPL(__imp__sub_826F9E58) {
  const uint32_t address = r32(ctx.r3), primitive = r32(ctx.r4);
  const uint32_t count = r32(ctx.r5), size = r32(ctx.r6);
  GpuDevice* device = device_of(ctx, base, "BeginVertices");
  uint32_t packet = 0;
  if (device) {
    const uint64_t bytes = uint64_t(count) * size + kInlinePacketBytes;
    const uint32_t reset = device->command_reset, limit = device->command_limit;
    if (count == 0 || size == 0) {
      log_error("BeginVertices: an empty block");
    } else if (reset != 0 && limit > reset && bytes <= limit - reset) {
      const OpenBlock open = open_block(base, *device);
      uint32_t write = open.end != 0 ? open.end : uint32_t(device->command_write);
      const uint64_t aligned = (uint64_t(write) + 3) & ~uint64_t{3};
      if (write < reset || aligned + bytes > limit) {
        const uint64_t saved = ctx.r3;
        sub_82704B40(ctx, base);
        write = r32(ctx.r3);
        ctx.r3 = saved;
      }
      packet = (write + 3) & ~3u;
      if (open.end != 0 && packet < open.end && uint64_t(packet) + bytes > open.start) packet = 0;
    }
    if (packet == 0 && count != 0 && size != 0) {
      log_error(fmt::format("BeginVertices: no room for {} vertices of {} bytes", count, size));
    }
  }
  uint32_t vertices = 0;
  if (packet != 0) {
    guest::store_u32(base, packet,
                     kInlinePacketMarker | ((primitive & 0xFF) << 8) | (count & 0xFF));
    guest::store_u32(base, packet + 4, (count << 16) | (size & 0xFFFF));
    vertices = packet + kInlinePacketBytes;
    device->inline_end = vertices + count * size;
  }
  record_call(0x826F9E58, "BeginVertices", {address, primitive, count, size, vertices});
  ctx.r3 = vertices;
}

// Add a reference: r3 = resource. Returns the new count.
PPC_FUNC_IMPL(__imp__sub_826F4D38) {
  const uint32_t resource = r32(ctx.r3);
  record_call(0x826F4D38, "AddRef", {resource});
  if (resource == 0) {
    log_error("AddRef without a resource");
    ctx.r3 = 0;
    return;
  }
  auto& header = guest::at<ResourceHeader>(base, resource);
  header.reference_count = header.reference_count + 1;
  ctx.r3 = header.reference_count;
}
