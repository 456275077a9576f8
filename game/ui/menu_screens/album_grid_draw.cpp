// The album screen's grid pictures: the background, the twelve thumbnails of
// the current page, the frames around the filled cells, the marks of marked
// pictures and the grid cursor. Each routine reads the album's state and puts
// its items into the layer of the album draw record (r3); none keeps state.
// The grid routines lay the cells out for the widescreen bit themselves.
#include <cstddef>

#include "ui/drawing_2d/display_elements.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/flow_screens/picture_album.h"
#include "ui/menu_screens/album_draw.h"
#include "velra_pch.h"

namespace velra::game::album_draw {

using guest::r32;

void submit_album_sprite(PPCContext& ctx, uint8_t* base, uint32_t item, const AlbumSprite& s) {
  guest::fill_guest(base, item, 0, 52);
  drawing_2d::write_sprite_element(base, item,
                                   {.image = s.sprite,
                                    .x = s.x,
                                    .y = s.y,
                                    .layer = s.layer,
                                    .anchor = s.anchor,
                                    .scale_x = s.scale_x,
                                    .scale_y = s.scale_y,
                                    .colour = white_with_alpha(s.alpha),
                                    .clear_word8 = true,
                                    .clear_word20 = true,
                                    .store_byte22 = true});
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
}

void submit_album_quad(PPCContext& ctx, uint8_t* base, uint32_t item, const AlbumQuad& q) {
  guest::fill_guest(base, item, 0, 52);
  auto& quad = guest::at<drawing_2d::SpriteQuad2D>(base, item);
  quad.texture = q.texture;
  quad.x = q.x;
  quad.y = q.y;
  quad.width = q.width;
  quad.height = q.height;
  quad.colour = white_with_alpha(q.alpha);
  quad.blend_preset = 0;
  quad.texel_left = q.texel[0];
  quad.texel_top = q.texel[1];
  quad.texel_right = q.texel[2];
  quad.texel_bottom = q.texel[3];
  quad.layer = q.layer;
  quad.anchor = 0;
  quad.uv_mode = q.mode;
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824E0CC8(ctx, base);
}

void draw_album_text(PPCContext& ctx, uint8_t* base, uint32_t item, const AlbumText& t) {
  guest::fill_guest(base, item, 0, 36);
  drawing_2d::write_text_element(base, item,
                                 {.text = t.text,
                                  .x = t.x,
                                  .y = t.y,
                                  .colour = white_with_alpha(t.alpha),
                                  .anchor = t.placement,
                                  .layer = t.layer,
                                  .style = 1,
                                  .flags = t.flags,
                                  .width = t.max_width,
                                  .scale_x = t.scale_x,
                                  .scale_y = t.scale_y,
                                  .clear_word20 = true});
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
}

}  // namespace velra::game::album_draw

namespace {

using namespace velra::game::album_draw;
using velra::game::album::PictureAlbum;
using velra::game::album::the_album;

// Sprite ids of the album sheet.
constexpr uint32_t kBackgroundSprites = 0x1B0000;  // four quarters
constexpr uint32_t kFrameSprites = 0x1B0004;       // top left, top right, bottom left, bottom right
constexpr uint32_t kCursorSprite = 0x1B0008;
constexpr uint32_t kMarkSprite = 0x1B0009;
constexpr uint32_t kPlaceholderSprite = 0x1B000B;

// Image floats of the grid.
constexpr uint32_t kBackgroundLeft = 0x823EC074, kBackgroundRight = 0x823EC070;
constexpr uint32_t kBackgroundTop = 0x822006C8, kBackgroundBottom = 0x823EC06C;
constexpr uint32_t kThumbWidth = 0x823EC05C, kThumbHeight = 0x823EC060;
constexpr uint32_t kPlaceholderScaleX = 0x823EC064, kPlaceholderScaleY = 0x823EC068;
constexpr uint32_t kFrameMargin = 0x821CE610;
constexpr uint32_t kFrameInsetA = 0x821CE354, kFrameInsetB = 0x821E2790;
constexpr uint32_t kMarkOffsetX = 0x82200DF8, kMarkOffsetY = 0x821947F0;

constexpr uint32_t kItemOffset = 0x60;  // the item record in each routine's frame
constexpr uint32_t kFrameSize = 0xC0;
constexpr int32_t kFadeInFrames = 10;

PictureAlbum& album(uint8_t* base) { return the_album(base); }

float fx(int32_t v) { return static_cast<float>(v); }

}  // namespace

// ---- Background: four sprite quarters of sheet 0x1B at unit scale in the
// 1280 x 720 space (drawn before the picture routine narrows the screen);
// r3 = the album draw record.
PPC_FUNC_IMPL(__imp__sub_824E7A30) {
  const uint32_t state = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItemOffset);
  const uint32_t xs[4] = {kBackgroundLeft, kBackgroundRight, kBackgroundLeft, kBackgroundRight};
  const uint32_t ys[4] = {kBackgroundTop, kBackgroundTop, kBackgroundBottom, kBackgroundBottom};
  for (uint32_t k = 0; k < 4; ++k) {
    const float unit = cf(base, kUnit);
    submit_album_sprite(ctx, base, item,
                        {kBackgroundSprites + k, cf(base, xs[k]), cf(base, ys[k]), unit, unit,
                         grid_alpha(base), album_layer(base, state)});
  }
}

// ---- Thumbnails: for each cell with a picture number, the placeholder
// sprite when the cell is flagged, else the picture's thumbnail texture as a
// quad (texels 1,12 to 62,53) fading in over its first ten frames. Numbers of
// 512 or more and pictures without a texture show nothing. r3 = the record.
PPC_FUNC_IMPL(__imp__sub_824E8478) {
  const uint32_t state = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItemOffset);
  const bool wide = widescreen(base);
  for (uint32_t i = 0; i < kCells; ++i) {
    const int32_t n = album(base).slot_item[i];
    if (n < 0) continue;
    const CellOrigin cell = cell_origin(i, wide);
    if (album(base).slot_damaged[i] != 0) {
      submit_album_sprite(ctx, base, item,
                          {kPlaceholderSprite, fx(cell.x), fx(cell.y), cf(base, kPlaceholderScaleX),
                           cf(base, kPlaceholderScaleY), picture_alpha(base) * cf(base, kFullAlpha),
                           album_layer(base, state)});
      continue;
    }
    const auto number = static_cast<uint32_t>(n);
    if (number >= kThumbnailCount) continue;
    const uint32_t texture = guest::load_u32(base, kThumbnailTextures + 4 * number);
    if (texture == 0) continue;
    const auto age = static_cast<uint32_t>(static_cast<int32_t>(album(base).slot_age[i]));
    const float fade = age < static_cast<uint32_t>(kFadeInFrames)
                           ? static_cast<float>(age) * cf(base, kFadeStepFloat)
                           : cf(base, kUnit);
    submit_album_quad(ctx, base, item,
                      {texture,
                       fx(cell.x),
                       fx(cell.y),
                       cf(base, kThumbWidth),
                       cf(base, kThumbHeight),
                       fade * picture_alpha(base) * cf(base, kFullAlpha),
                       {1, 12, 62, 53},
                       album_layer(base, state),
                       2});
  }
}

// ---- Cell frames: four corner sprites around every cell that holds a
// picture number. r3 = the record.
PPC_FUNC_IMPL(__imp__sub_824E8E48) {
  const uint32_t state = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItemOffset);
  const bool wide = widescreen(base);
  for (uint32_t i = 0; i < kCells; ++i) {
    if (album(base).slot_item[i] < 0) continue;
    const CellOrigin cell = cell_origin(i, wide);
    const float x = fx(cell.x), y = fx(cell.y);
    const float m = cf(base, kFrameMargin);
    const float w = cf(base, kThumbWidth), h = cf(base, kThumbHeight);
    const float ea = cf(base, kFrameInsetA), eb = cf(base, kFrameInsetB);
    const float left = x - m, top = y - m;
    const float right = x + w - ea - eb, bottom = y + h - ea - eb;
    const float xs[4] = {left, right, left, right};
    const float ys[4] = {top, top, bottom, bottom};
    for (uint32_t k = 0; k < 4; ++k) {
      const float unit = cf(base, kUnit);
      submit_album_sprite(ctx, base, item,
                          {kFrameSprites + k, xs[k], ys[k], unit, unit, grid_alpha(base),
                           album_layer(base, state)});
    }
  }
}

// ---- Marks: the mark sprite on each cell whose picture is marked. Picture
// numbers outside the album's flag words count as unmarked. r3 = the record.
PPC_FUNC_IMPL(__imp__sub_824E8C90) {
  const uint32_t state = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItemOffset);
  const bool wide = widescreen(base);
  for (uint32_t i = 0; i < kCells; ++i) {
    const int32_t n = album(base).slot_item[i];
    if (n < 0 || !picture_marked(base, n)) continue;
    const CellOrigin cell = cell_origin(i, wide);
    const float unit = cf(base, kUnit);
    submit_album_sprite(
        ctx, base, item,
        {kMarkSprite, fx(cell.x) + cf(base, kMarkOffsetX), fx(cell.y) + cf(base, kMarkOffsetY),
         unit, unit, grid_alpha(base), album_layer(base, state)});
  }
}

// ---- Cursor: while the grid is active, the cursor sprite over the cell the
// cursor position names (row-major over the 4 x 3 screen grid). Position 12
// is the title bar's page selector; no cursor is drawn there, nor for a
// position outside 0..11. r3 = the record.
PPC_FUNC_IMPL(__imp__sub_824E8AB8) {
  const uint32_t state = r32(ctx.r3);
  const int32_t p = album(base).cursor;
  if (album(base).item_count == 0 || p < 0 || p >= kCursorOnTitle) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t item = frame.local(kItemOffset);
  const CellOrigin cell = cell_origin(static_cast<uint32_t>(kCursorCellOrder[p]), widescreen(base));
  const float unit = cf(base, kUnit);
  submit_album_sprite(ctx, base, item,
                      {kCursorSprite, fx(cell.x + 104), fx(cell.y - 31), unit, unit,
                       cf(base, kFullAlpha) * picture_alpha(base), album_layer(base, state)});
}
