// Shared pieces of the frame's drawing stages: the render context fields they
// use, the clear colour conversion, the emptying of the render queue and its
// flush (depth keys, sorts, dispatch).
#pragma once

#include "core/main_loop/main_loop.h"

namespace velra::game {

// `RenderContext` fields (0x83DC4EE8) the drawing stages read.
constexpr uint32_t kContextDevice = kRenderContext + 72;
constexpr uint32_t kContextViewport = kRenderContext + 16;
constexpr uint32_t kClearRecord =
    kRenderContext + 1236;  // count, rects, flags, colour, depth, stencil
constexpr uint32_t kClearRects = kRenderContext + 1240;
constexpr uint32_t kClearFlags = kRenderContext + 1244;
constexpr uint32_t kClearColour = kRenderContext + 1248;
constexpr uint32_t kClearDepth = kRenderContext + 1252;
constexpr uint32_t kClearStencil = kRenderContext + 1256;
constexpr uint32_t kPresentTextures = kRenderContext + 1268;
constexpr uint32_t kPresentIndex = kRenderContext + 1276;
constexpr uint32_t kCurrentTarget = kRenderContext + 1280;
constexpr uint32_t kResolveWord = kRenderContext + 1284;
constexpr uint32_t kScratchStateWord = 0x83DC7518;
constexpr Global<be<uint8_t>> kQueueKeepFlag{0x8342D1F2};

inline uint32_t device(uint8_t* base) { return guest::load_u32(base, kContextDevice); }
inline uint32_t current_target(uint8_t* base) { return guest::load_u32(base, kCurrentTarget); }
inline uint32_t present_texture(uint8_t* base) {
  return guest::load_u32(base, kPresentTextures + 4 * guest::load_u32(base, kPresentIndex));
}

// Packed A R G B colour to the four floats R, G, B, A at out (16 bytes), with
// the image's unpack vectors.
using engine::packed_colour_to_floats;

// Complete rewind of the render queue and the per-frame scratch reset, or with
// the keep flag only the cut-back to the start marks and the scratch ring's
// frame-end step.
void empty_render_queue(PPCContext& ctx, uint8_t* base);

// Depth keys for lists 1, 3 and 5 from the view matrix at view (a copy taken
// first), the six sorts and the dispatch of every entry.
void sort_and_dispatch_render_queue(PPCContext& ctx, uint8_t* base, uint32_t view);

// Sets render target 0 to colour, 1 to 3 to none and the depth surface.
void bind_target_set(PPCContext& ctx, uint8_t* base, uint32_t colour, uint32_t depth);

// Device resolve of the current render target into texture, with the clear
// record's colour, depth and stencil (the colour converted into colour_buffer).
void resolve_into(PPCContext& ctx, uint8_t* base, uint32_t texture, uint32_t colour_buffer);

}  // namespace velra::game
