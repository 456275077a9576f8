// The sprite-grid engine of the lobby's stretchable frames.
#include "online/lobby_scene/lobby_sprite_grid.h"

#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace velra::game::online {

namespace {

// Cell i of the grid: its column and row; the middle column and row (1) take
// the middle scales, the others the side scales.
struct GridCell {
  uint8_t column, row;
};
constexpr GridCell kGridCells[9] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1},
                                    {2, 1}, {0, 2}, {1, 2}, {2, 2}};

}  // namespace

void submit_sprite_grid(PPCContext& ctx, uint8_t* base, uint32_t item, const SpriteGrid& grid,
                        uint32_t first_frame, SpriteGridBytes bytes, uint32_t colour) {
  using velra::game::drawing_2d::DisplayItem2D;
  for (uint32_t i = 0; i < 9; ++i) {
    const GridCell cell = kGridCells[i];
    auto& d = guest::at<DisplayItem2D>(base, item);
    d.size = 40;
    d.header = 257;
    d.frame = first_frame + i;
    d.x = grid.x[cell.column];
    d.y = grid.y[cell.row];
    guest::store_u32(base, item + 20, 0);
    d.layer = bytes.layer;
    d.anchor = bytes.anchor;
    d.kind = bytes.kind;
    d.flags = bytes.flags;
    d.scale_x = grid.column_scale[cell.column == 1 ? 1 : 0];
    d.scale_y = grid.row_scale[cell.row == 1 ? 1 : 0];
    d.second_texture = 0xFFFFFFFFu;
    d.colour[0] = colour;
    ctx.r3 = item;
    ctx.r4 = 0;
    ctx.r5 = 16;
    ctx.r6 = 0;
    sub_824DF090(ctx, base);
  }
}

}  // namespace velra::game::online
