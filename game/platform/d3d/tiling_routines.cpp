// Tiled rendering of the device: start of tiling over a set of screen tiles,
// the tile predication mask, the end of tiling with its resolve into a
// texture, and the call that opens the scene stage that the end-of-scene call
// closes. Without a GPU there is nothing to split or resolve: each call is
// appended to the call log with the arguments listed at it; none keeps state
// that a caller reads back.
#include "d3d.h"

using guest::r32;

// Start of tiling: r3 = device, r4 = flags, r5 = tile count, r6 = tile
// rectangles (16 bytes each), r7 = float4 clear colour, f1 = clear depth, r9 =
// clear stencil. Logged {device, flags, count, rectangles, colour, depth bits,
// stencil}.
PPC_FUNC_IMPL(__imp__sub_827088B8) {
  velra::platform::d3d::record_call(
      0x827088B8, "BeginTiling",
      {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7),
       velra::platform::d3d::float_bits(ctx.f1), r32(ctx.r9)});
}

// Tile predication: r3 = device, r4 = mask (two bits per tile; 0 = every
// tile). Logged {device, mask}.
PPC_FUNC_IMPL(__imp__sub_82708730) {
  velra::platform::d3d::record_call(0x82708730, "SetTilePredication", {r32(ctx.r3), r32(ctx.r4)});
}

// End of tiling: r3 = device, r4 = resolve flags, r5 = resolve rectangles (one
// per tile), r6 = destination texture, r7 = float4 clear colour, f1 = clear
// depth, r9 = clear stencil, r10 = resolve parameters or 0. Logged {device,
// flags, rectangles, texture, colour, depth bits, stencil, parameters}.
PPC_FUNC_IMPL(__imp__sub_82708CC0) {
  velra::platform::d3d::record_call(
      0x82708CC0, "EndTiling",
      {r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7),
       velra::platform::d3d::float_bits(ctx.f1), r32(ctx.r9), r32(ctx.r10)});
}

// Opens the scene stage that the end-of-scene call closes: r3 = device, r4 =
// flags. Logged {device, flags}.
PPC_FUNC_IMPL(__imp__sub_82709148) {
  velra::platform::d3d::record_call(0x82709148, "BeginScene", {r32(ctx.r3), r32(ctx.r4)});
}
