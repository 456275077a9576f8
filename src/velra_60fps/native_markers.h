// In-band markers for the GPU command processor: no-operation packets tagged
// "DXNR" that the hooks of the Direct3D routines write into the device's
// command buffer next to the routines' own packets, so that the command
// processor learns which render target and depth surface are bound, which
// tiling rectangles are set and where clears begin and end. A reader that does
// not know them skips them as no-operation packets. Written only while
// velra_native_markers is on.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60::native_markers {

// Packet: header 0xC0001000 | ((N - 1) << 16) (a type-3 no-operation packet of
// N payload words), the tag, the kind, the kind's fields.
constexpr uint32_t kPacketHeader = 0xC0001000u;
constexpr uint32_t kTag = 0x44584E52u;  // "DXNR" in memory order
enum Kind : uint32_t {
  kRenderTarget = 1,
  kDepthStencil = 2,
  kTiling = 3,
  kTilingEnd = 4,
  kClearBegin = 5,
  kClearEnd = 6,
};

// The low halves of r3 to r8 as a routine received them (its body changes
// the context's registers).
struct ArgumentRecord {
  uint32_t r3, r4, r5, r6, r7, r8;
};
ArgumentRecord CaptureArgs(const PPCContext& ctx);

// After the body of set render target (0x82703438: kind 1), set depth-stencil
// surface (0x82703768: kind 2) or begin tiling (0x827088B8: kind 3); nothing
// for any other routine.
void WriteStateMarker(uint32_t fn, const ArgumentRecord& args, PPCContext& ctx, uint8_t* base);
// Before the body of the clear (0x826F86D0), from its registers: kind 5. True
// when it was written.
bool WriteClearBegin(PPCContext& ctx, uint8_t* base);
// After the clear's body, when WriteClearBegin wrote: kind 6.
void WriteClearEnd(const ArgumentRecord& args, PPCContext& ctx, uint8_t* base);
// Before the body of the tiled resolve (0x82708CC0), device in the context's
// r3: kind 4.
void WriteTilingEnd(PPCContext& ctx, uint8_t* base);

}  // namespace velra::native60::native_markers
