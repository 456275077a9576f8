// Character shading: the shader table shared by the character draw and other
// drawing code, the nine character mask textures and their item masks, and
// the small device helpers these routines share (texture locks, protected
// texel writes, sampler changes that are applied even when the render
// context's change list is full).
#pragma once

#include <cstdint>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/filter_passes/filter_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace velra::game::character_shading {

// ---- Shader table (43 slots, vertex shaders first) ----

constexpr uint32_t kShaderTable = 0x83984058;      // first slot: the "created" flag too
constexpr uint32_t kFirstPixelSlot = 0x839840E4;   // after 35 vertex slots
constexpr uint32_t kShaderTableEnd = 0x83984104;   // one past the last slot
constexpr uint32_t kShadingModeFlag = 0x83984104;  // boolean 64 of both shaders
constexpr uint32_t kExtraTexture = 0x83984108;     // sampler 12 while the mode flag is set
constexpr uint32_t kAlwaysDefaultTexture = 0x83984110;
constexpr uint32_t kNoBoolean0 = 0x8398410C;  // nonzero: boolean 0 stays off

// Slot address from its low byte (0x839840xx).
constexpr uint32_t slot(uint32_t low) { return 0x83984000 + low; }

// ---- Character mask textures ----

constexpr uint32_t kProfiles = 9;
constexpr uint32_t kItemSlots = 3;
constexpr uint32_t kMaskWidth = 256;
constexpr uint32_t kMaskHeight = 512;
constexpr uint32_t kMaskTexels = kMaskWidth * kMaskHeight;

constexpr uint32_t kMaskTextures = 0x833B4438;      // u32[9]
constexpr uint32_t kMaskLocks = 0x833B4B90;         // TextureLockRecord[9]
constexpr uint32_t kItemMaskPointers = 0x833B4460;  // u32[27]: 3 x profile + slot
constexpr uint32_t kItemMaskLocks = 0x833B4538;     // TextureLockRecord[27]
constexpr uint32_t kItemMaskHeaders = 0x833B4610;   // 27 headers of 52 bytes
constexpr uint32_t kCompositionTarget = 0x833B44CC;
constexpr uint32_t kCompositionVertexShader = 0x83984114;
constexpr uint32_t kCompositionPixelShader = 0x83984118;

// Character code -> profile index (u8 per code 0-24).
constexpr uint32_t kProfileOfCode = 0x82BE4B58;
constexpr uint32_t kCharacterCodes = 25;

// Texture formats.
constexpr uint32_t kFormatTiledByte = 0x04900102;
constexpr uint32_t kFormatLinearByte = 0x04900002;
constexpr uint32_t kFormatColour32 = 0x18280186;
constexpr uint32_t kFormatDepth = 0x2D200196;

// Page protections around processor writes into texture memory.
constexpr uint32_t kProtectReadWrite = 4;
constexpr uint32_t kProtectWriteCombined = 0x402;

// Image constants.
constexpr uint32_t kK0 = 0x823E9434;  // zero
constexpr uint32_t kK1 = 0x82063DE0;  // one

// The CPU view of a texture's level 0.
struct TextureLockRecord {
  guest::be<uint32_t> pitch;
  guest::be<uint32_t> address;
};
static_assert(sizeof(TextureLockRecord) == 8);

// A one-level texture of width x height, usage and format into `out`
// through the creation wrapper.
using filter_passes::create_texture;

// A 256 x 512 render surface of 32-bit colour into `out` through the
// runtime (no multisampling, parameter record {0, 0, 0} on a frame of its
// own).
inline void create_mask_surface(PPCContext& ctx, uint8_t* base, uint32_t out) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t params = frame.local(0x50);
  guest::fill_guest(base, params, 0, 12);
  ctx.r3 = kMaskWidth;
  ctx.r4 = kMaskHeight;
  ctx.r5 = kFormatColour32;
  ctx.r6 = 0;
  ctx.r7 = params;
  sub_826F6CA0(ctx, base);
  guest::store_u32(base, out, guest::r32(ctx.r3));
}

// Locks level 0 of `texture` into the lock record at `record` {pitch, texel
// address} and unlocks it again at once: the record keeps the texels' place
// for later processor writes. A texture that was not made is not unlocked.
inline void lock_level0(PPCContext& ctx, uint8_t* base, uint32_t texture, uint32_t record) {
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = record;
  ctx.r8 = 0;
  sub_826F60D0(ctx, base);
  if (texture == 0) return;
  const auto& header = guest::at<platform::d3d::TextureHeader>(base, texture);
  ctx.r3 = texture;
  ctx.r4 = header.fetch[1] & ~0xFFFu;
  ctx.r5 = header.fetch[5] & ~0xFFFu;
  sub_826F4C28(ctx, base);
}

inline void protect(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t size,
                    uint32_t protection) {
  ctx.r3 = address;
  ctx.r4 = size;
  ctx.r5 = protection;
  sub_82782550(ctx, base);
}

// Runs `write` between protection 4 and 0x402 over the pitch x 512 bytes
// of the lock record's texels. A record without texels (its texture was not
// made) is skipped: there is nothing to write into.
template <typename Write>
inline void with_writable_texels(PPCContext& ctx, uint8_t* base, uint32_t record, Write&& write) {
  const auto& lock = guest::at<TextureLockRecord>(base, record);
  const uint32_t pitch = lock.pitch, address = lock.address;
  if (address == 0) return;
  const uint32_t size = pitch * kMaskHeight;
  protect(ctx, base, address, size, kProtectReadWrite);
  write(address, pitch);
  protect(ctx, base, address, size, kProtectWriteCombined);
}

// Clears texels 0-255 of each of the 512 rows of a lock record's texture;
// bytes past 256 in a wider pitch keep their contents.
inline void clear_mask(PPCContext& ctx, uint8_t* base, uint32_t record) {
  with_writable_texels(ctx, base, record, [base](uint32_t address, uint32_t pitch) {
    for (uint32_t row = 0; row < kMaskHeight; ++row)
      guest::fill_guest(base, address + pitch * row, 0, kMaskWidth);
  });
}

// ---- Sampler changes ----

// Records {sampler, type} in the render context's change list while it
// tracks and has room; the caller applies the change in any case.
inline void note_sampler_change(uint8_t* base, uint32_t sampler, uint32_t type) {
  engine::record_sampler_change(engine::render_context(base, engine::kRenderContext), sampler,
                                type);
}

// Address U and V of a sampler, each noted and written into its fetch
// constant.
inline void set_address_uv(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value) {
  for (const uint32_t type : {render_helpers::kSamplerAddressU, render_helpers::kSamplerAddressV}) {
    note_sampler_change(base, sampler, type);
    render_helpers::write_sampler_addressing(base, device, sampler, type, value);
  }
}

// The profile index of a character code, or false for a code without a
// profile (254, 255 and anything the table does not map to 0-8). Codes
// 25-253 use the table's entry 0.
inline bool profile_of_code(const uint8_t* base, uint32_t code, uint32_t* profile) {
  if (code >= 254) return false;
  const uint32_t d = guest::load_u8(base, kProfileOfCode + (code < kCharacterCodes ? code : 0));
  if (d >= kProfiles) return false;
  *profile = d;
  return true;
}

}  // namespace velra::game::character_shading
