// The lobby's frame drawers: one placed piece, the two stretched frames (five
// columns, nine pieces) as rows of pieces, and the two tiled nine-piece
// frames as one set of steps over their cells and tile steps. Each drawer
// builds its piece item once on its stack and changes only the sprite,
// position and scales from piece to piece.
#include <algorithm>

#include "online/lobby_scene/lobby_frames.h"
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace velra::game::online {

using drawing_2d::DisplayItem2D;
using guest::r32;

namespace {

constexpr uint32_t kItemBytes = 40;
constexpr uint32_t kItemQuadBytes = 44;  // the least room one submitted piece takes
constexpr uint8_t kFramedFlags = 0x0C;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

uint8_t modulated(uint8_t byte, float factor) {
  const auto product = static_cast<float>(static_cast<float>(byte) * factor);
  int32_t v = guest::to_s32(product);
  if (v > 255) v = 255;
  return static_cast<uint8_t>(v);
}

// The scale a piece takes along one axis: the corner scale, the middle
// scale, or the middle scale times S.
enum class PieceScale : uint8_t { kCorner, kMiddle, kStretched };

struct FramePieceRow {
  uint8_t cell;
  uint8_t column, row;  // layout col[] and row[] index
  PieceScale scale_x, scale_y;
};

constexpr PieceScale C = PieceScale::kCorner, M = PieceScale::kMiddle, T = PieceScale::kStretched;

// The five-column frame: corners and the fixed centre column first, then the
// stretched top and bottom edges, the middle row right to left, and the two
// stretched middle pieces.
constexpr FramePieceRow kFiveColumnPieces[] = {
    {0x92, 0, 0, C, C}, {0x94, 1, 0, C, C}, {0x96, 2, 0, C, C}, {0x9C, 0, 2, C, C},
    {0x9E, 1, 2, C, C}, {0xA0, 2, 2, C, C}, {0x93, 3, 0, T, C}, {0x9D, 3, 2, T, C},
    {0x95, 4, 0, T, C}, {0x9F, 4, 2, T, C}, {0x9B, 2, 1, C, T}, {0x99, 1, 1, C, T},
    {0x97, 0, 1, C, T}, {0x98, 3, 1, T, T}, {0x9A, 4, 1, T, T},
};

// The nine-piece frame, row by row; the middle column and row stretch.
constexpr FramePieceRow kNinePieces[] = {
    {0x48, 0, 0, C, C}, {0x49, 1, 0, M, C}, {0x4A, 2, 0, C, C},
    {0x4B, 0, 1, C, M}, {0x4C, 1, 1, M, M}, {0x4D, 2, 1, C, M},
    {0x4E, 0, 2, C, C}, {0x4F, 1, 2, M, C}, {0x50, 2, 2, C, C},
};

template <size_t N>
void draw_piece_rows(PPCContext& ctx, uint8_t* base, uint32_t layout_address,
                     const FramePieceRow (&rows)[N]) {
  const LobbyFrameLayout& l = guest::at<LobbyFrameLayout>(base, layout_address);
  const float s = f32(base, kFramePieceScale);
  const float xs[3] = {l.corner_scale_x, l.mid_scale_x, static_cast<float>(l.mid_scale_x * s)};
  const float ys[3] = {l.corner_scale_y, l.mid_scale_y, static_cast<float>(l.mid_scale_y * s)};
  float cols[5], rows_y[3];
  for (int i = 0; i < 5; ++i) cols[i] = l.col[i];
  for (int i = 0; i < 3; ++i) rows_y[i] = l.row[i];
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t item = frame.local(0x50);
  begin_frame_item(base, item, l, l.anchor_bits);
  for (const FramePieceRow& r : rows) {
    submit_frame_piece(ctx, base, item, kFrameSheet | r.cell, cols[r.column], rows_y[r.row],
                       xs[static_cast<int>(r.scale_x)], ys[static_cast<int>(r.scale_y)]);
  }
}

// A tiled nine-piece frame: its first cell (the top-left corner; the others
// follow row by row) and the image constants of its tile steps.
struct TiledFrame {
  uint16_t first_cell;
  uint32_t step_x, step_y;
};
constexpr TiledFrame kTiledStyle1{0x5A, 0x821E2C4C, 0x82200DFC};
constexpr TiledFrame kTiledStyle2{0x51, 0x821E2D50, 0x821E2D54};

// Corners, the top and bottom tiles pairwise, the right and left tiles
// pairwise, then the centre sized by the tile counts. A count past what the
// UI draw list can hold is cut to that: no later tile could be linked.
void draw_tiled(PPCContext& ctx, uint8_t* base, uint32_t layout_address, const TiledFrame& t) {
  const LobbyFrameLayout& l = guest::at<LobbyFrameLayout>(base, layout_address);
  const float s = f32(base, kFramePieceScale);
  const float c0 = l.col[0], c1 = l.col[1], c2 = l.col[2];
  const float r0 = l.row[0], r1 = l.row[1], r2 = l.row[2];
  const float csx = l.corner_scale_x, csy = l.corner_scale_y;
  const float msx = l.mid_scale_x, msy = l.mid_scale_y;
  const int32_t tiles_x = l.tiles_x, tiles_y = l.tiles_y;
  const auto cell = [&](uint32_t k) { return kFrameSheet | (t.first_cell + k); };
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t item = frame.local(0x50);
  begin_frame_item(base, item, l, l.anchor_bits);
  submit_frame_piece(ctx, base, item, cell(0), c0, r0, csx, csy);
  submit_frame_piece(ctx, base, item, cell(2), c2, r0, csx, csy);
  submit_frame_piece(ctx, base, item, cell(6), c0, r2, csx, csy);
  submit_frame_piece(ctx, base, item, cell(8), c2, r2, csx, csy);

  const uint32_t room = guest::load_u32(base, drawing_2d::kUiDrawList +
                                                  offsetof(drawing_2d::Draw2DList, area_capacity)) /
                        kItemQuadBytes;
  const auto bounded = [room](int32_t tiles) {
    return tiles > 0 ? std::min(static_cast<uint32_t>(tiles), room) : 0u;
  };
  const float edge_x = static_cast<float>(msx * s);
  const float step_x = static_cast<float>(msx * f32(base, t.step_x));
  for (uint32_t i = 0, n = bounded(tiles_x); i < n; ++i) {
    const float x = guest::fma(static_cast<float>(i), step_x, c1);
    submit_frame_piece(ctx, base, item, cell(1), x, r0, edge_x, csy);
    submit_frame_piece(ctx, base, item, cell(7), x, r2, edge_x, csy);
  }
  const float edge_y = static_cast<float>(msy * s);
  const float step_y = static_cast<float>(msy * f32(base, t.step_y));
  for (uint32_t j = 0, n = bounded(tiles_y); j < n; ++j) {
    const float y = guest::fma(static_cast<float>(j), step_y, r1);
    submit_frame_piece(ctx, base, item, cell(5), c2, y, csx, edge_y);
    submit_frame_piece(ctx, base, item, cell(3), c0, y, csx, edge_y);
  }
  const float centre_x =
      static_cast<float>(static_cast<float>(msx * static_cast<float>(tiles_x)) * s);
  const float centre_y =
      static_cast<float>(static_cast<float>(static_cast<float>(tiles_y) * msy) * s);
  submit_frame_piece(ctx, base, item, cell(4), c1, r1, centre_x, centre_y);
}

}  // namespace

uint32_t frame_colour(const LobbyFrameLayout& layout) {
  const float alpha = layout.alpha_factor, colour = layout.colour_factor;
  return uint32_t{modulated(layout.colour[0], alpha)} << 24 |
         uint32_t{modulated(layout.colour[1], colour)} << 16 |
         uint32_t{modulated(layout.colour[2], colour)} << 8 | modulated(layout.colour[3], colour);
}

void begin_frame_item(uint8_t* base, uint32_t item, const LobbyFrameLayout& layout,
                      uint8_t anchor) {
  auto& d = guest::at<DisplayItem2D>(base, item);
  d.size = kItemBytes;
  d.header = 0x0101;
  d.layer = layout.layer;
  d.anchor = anchor;
  d.kind = 0;
  d.flags = kFramedFlags;
  d.second_texture = 0xFFFFFFFFu;
  d.colour[0] = frame_colour(layout);
}

uint32_t submit_frame_piece(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t sprite, float x,
                            float y, float scale_x, float scale_y) {
  auto& d = guest::at<DisplayItem2D>(base, item);
  d.frame = sprite;
  d.x = x;
  d.y = y;
  d.scale_x = scale_x;
  d.scale_y = scale_y;
  ctx.r3 = item;
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
  return r32(ctx.r3);
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Draws one placed piece: r3 = LobbyFrameLayout (colour, factors, layer and
// anchor bits), r4 = FramePiecePlacement (position, scales, sprite and its
// own anchor bits, OR-ed with the layout's). One item; no result.
PPC_FUNC_IMPL(__imp__sub_82582C68) {
  const LobbyFrameLayout& l = guest::at<LobbyFrameLayout>(base, r32(ctx.r3));
  const FramePiecePlacement& p = guest::at<FramePiecePlacement>(base, r32(ctx.r4));
  const uint32_t sprite = p.sprite;
  const float x = p.x, y = p.y, sx = p.scale_x, sy = p.scale_y;
  const uint8_t anchor = p.anchor | l.anchor_bits;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t item = frame.local(0x50);
  begin_frame_item(base, item, l, anchor);
  submit_frame_piece(ctx, base, item, sprite, x, y, sx, sy);
}

// The five-column frame from r3 = LobbyFrameLayout: fixed corner and centre
// columns, two stretched columns between them and a stretched middle row;
// cells 0x92 to 0xA0, fifteen pieces.
PPC_FUNC_IMPL(__imp__sub_82582E08) { draw_piece_rows(ctx, base, r32(ctx.r3), kFiveColumnPieces); }

// The nine-piece frame from r3 = LobbyFrameLayout with a stretched middle
// column and row; cells 0x48 to 0x50.
PPC_FUNC_IMPL(__imp__sub_825837A0) { draw_piece_rows(ctx, base, r32(ctx.r3), kNinePieces); }

// The tiled nine-piece frame of balloon style 1 (cells 0x5A to 0x62) from r3
// = LobbyFrameLayout, with its tile counts at +64 and +68.
PPC_FUNC_IMPL(__imp__sub_82583FB8) { draw_tiled(ctx, base, r32(ctx.r3), kTiledStyle1); }

// The tiled nine-piece frame of balloon style 2 (cells 0x51 to 0x59).
PPC_FUNC_IMPL(__imp__sub_825848C0) { draw_tiled(ctx, base, r32(ctx.r3), kTiledStyle2); }
