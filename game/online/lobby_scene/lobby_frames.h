// The lobby's sprite frames: the layout record a frame driver fills on its
// stack, the placement of one free-standing piece, and the shared steps of
// the frame routines (the piece item, the pointer tail). Every piece is one
// 40-byte 2D display item of sprite sheet 0x16, submitted to the UI draw list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

// Image constants every frame routine reads.
constexpr uint32_t kFrameZero = 0x823E9434;        // Z (f32)
constexpr uint32_t kFrameHalf = 0x820BD90C;        // K (f32): x - K * w centres w on x
constexpr uint32_t kFrameUnit = 0x82063DE0;        // U (f32)
constexpr uint32_t kFrameLow = 0x823EB800;         // D0 (f64)
constexpr uint32_t kFrameHigh = 0x823EB870;        // D1 (f64)
constexpr uint32_t kFramePieceScale = 0x821E2A64;  // S (f32): stretched and tiled middles
constexpr uint32_t kFrameSheet = 0x00160000;       // bank 0, sheet 0x16: cell in the low half

// One frame's layout: column x positions, row y positions, the corner and
// middle scales, the colour with its two factors, the layer and the anchor
// bits every piece gets. The tiled frames also read the two tile counts.
struct LobbyFrameLayout {
  be<float> mid_scale_x;     // +0
  be<float> corner_scale_x;  // +4
  be<float> mid_scale_y;     // +8
  be<float> corner_scale_y;  // +12
  be<float> col[5];          // +16: col0, col1, col2, col3, col4
  be<float> row[3];          // +36
  uint8_t colour[4];         // +48: A, R, G, B
  be<float> alpha_factor;    // +52
  be<float> colour_factor;   // +56
  uint8_t layer;             // +60
  uint8_t anchor_bits;       // +61
  uint8_t pad62[2];
  be<int32_t> tiles_x;  // +64
  be<int32_t> tiles_y;  // +68
};
static_assert(sizeof(LobbyFrameLayout) == 72);
static_assert(offsetof(LobbyFrameLayout, col) == 16 && offsetof(LobbyFrameLayout, row) == 36);
static_assert(offsetof(LobbyFrameLayout, colour) == 48);
static_assert(offsetof(LobbyFrameLayout, alpha_factor) == 52);
static_assert(offsetof(LobbyFrameLayout, colour_factor) == 56);
static_assert(offsetof(LobbyFrameLayout, layer) == 60);
static_assert(offsetof(LobbyFrameLayout, anchor_bits) == 61);
static_assert(offsetof(LobbyFrameLayout, tiles_x) == 64);
static_assert(offsetof(LobbyFrameLayout, tiles_y) == 68);

// A free-standing piece (the balloons' pointer tails).
struct FramePiecePlacement {
  be<float> x, y;              // +0, +4
  be<float> scale_x, scale_y;  // +8, +12
  be<uint32_t> sprite;         // +16: as the item's sprite word
  be<uint32_t> reserved;       // +20: written 0, never read
  uint8_t anchor;              // +24
  uint8_t pad25[3];            // never read
};
static_assert(sizeof(FramePiecePlacement) == 28);
static_assert(offsetof(FramePiecePlacement, sprite) == 16);
static_assert(offsetof(FramePiecePlacement, anchor) == 24);

// The item colour of a layout: each byte times its factor (A by the alpha
// factor, R, G, B by the colour factor), truncated toward zero with the
// guest's saturation, above 255 held at 255, stored by its low byte.
uint32_t frame_colour(const LobbyFrameLayout& layout);

// Writes the fields of the piece item at `item` that stay the same for every
// piece of one call: size, kind, layer, anchor, flags, the second texture
// word and the colour.
void begin_frame_item(uint8_t* base, uint32_t item, const LobbyFrameLayout& layout, uint8_t anchor);

// Sets the sprite, position and scales of the piece item and submits it to
// the UI draw list (command 16, no texture offset). A full list refuses the
// piece silently; the result is the submitter's (0: refused).
uint32_t submit_frame_piece(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t sprite, float x,
                            float y, float scale_x, float scale_y);

// The pointer tail of a balloon or pop-up: one piece on an edge of the
// frame, from a point P (which edge, where along it) and a point Q (which way
// it leans). The edge insets are products a * b: added after rounding, or,
// with `fused_insets`, as one multiply-add onto the edge.
struct FrameTail {
  float px, py, qx, qy;
  float width, height;  // the frame's size on screen
  float inset_x[2];     // a, b of the left/right inset
  float inset_y[2];     // a, b of the top/bottom inset
  bool fused_insets;    //
  float edge_scale[2];  // a tail on the top or bottom edge
  float side_scale[2];  // a tail on the left or right edge
  uint32_t table;       // eight sprite words at +36, eight (w, h) at +144
};

// Where the tail goes: its index (bit 0 and bit 1 the quadrant after the
// lean, bit 2 a side edge) and the piece placement.
struct TailPiece {
  uint32_t index;
  float x, y, scale_x, scale_y;
  uint32_t sprite;
  uint8_t anchor;
};

// Decides the tail of the frame whose layout is at `layout` (left +16, top
// +36, the edge spans +20..+24 and +40..+44).
TailPiece place_frame_tail(uint8_t* base, uint32_t layout, const FrameTail& tail);

// Places the tail and draws it as one placed piece of the layout.
void draw_frame_tail(PPCContext& ctx, uint8_t* base, uint32_t layout, const FrameTail& tail);

}  // namespace velra::game::online
