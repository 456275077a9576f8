// The prompt box and line of the card table overlay and the minigames'
// dialogue window.
#include "minigames/minigame_presentation/overlay_prompt.h"

#include "velra_pch.h"

namespace velra::game::minigame_presentation {

namespace {

// Guest addresses of floats, not the values themselves; each call loads them afresh, while
// kBoxDepth and kBoxBytes are used as written.
constexpr uint32_t kBoxX = 0x821E2D34;
constexpr uint32_t kBoxY = 0x823EC8B8;
constexpr uint32_t kBoxWidth = 0x823EC8B4;
constexpr uint32_t kBoxHeight = 0x82063E7C;
constexpr float kBoxDepth = 0.5f;
constexpr uint8_t kBoxBytes[7] = {8, 1, 0, 0xFF, 0xFF, 0, 0};

constexpr int32_t kLineX = 119, kLineY = 642;
// The same guest float that the seat labels take as their base scale; the prompt uses it as it is,
// without fit_scale, so a long text is not shrunk at this point.
constexpr uint32_t kLineScale = 0x82064468;
constexpr uint32_t kLineWidth = 0x82200234;
constexpr uint8_t kLineAlignment = 7;

}  // namespace

void draw_prompt_box(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t frame_counter) {
  auto& box = guest::at<BoxGeometry2D>(base, record);
  box.x = guest::load_f32(base, kBoxX);
  box.y = guest::load_f32(base, kBoxY);
  box.width = guest::load_f32(base, kBoxWidth);
  box.height = guest::load_f32(base, kBoxHeight);
  box.depth = kBoxDepth;
  box.colour = 0xFFFFFFFF;
  box.word24 = 0;
  // Byte i lands at +28 + i, so the last one, i = 6, fills +34 and ends the 35-byte record.
  for (uint32_t i = 0; i < sizeof(kBoxBytes); ++i) box.bytes[i] = kBoxBytes[i];
  guest::store_u32(base, frame_counter, guest::load_u32(base, frame_counter) + 1);
  ctx.r3 = record;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
}

void draw_prompt_line(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t text) {
  ctx.r3 = element;
  ctx.r4 = text;
  ctx.r5 = 0;
  ctx.r6 = kLineX;
  ctx.r7 = kLineY;
  ctx.r8 = 0;
  ctx.r10 = 1;  // bit 0 of the element's +22
  sub_82432818(ctx, base);
  const float scale = guest::load_f32(base, kLineScale);
  // These stores follow the set-up call so that it cannot overwrite them, and precede the last
  // call, which is handed the finished element.
  guest::store_f32(base, element + 28, scale);
  guest::store_f32(base, element + 32, scale);
  guest::store_u8(base, element + 20, 0);
  guest::store_f32(base, element + 24, guest::load_f32(base, kLineWidth));
  guest::store_u8(base, element + 21, kLineAlignment);
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

}  // namespace velra::game::minigame_presentation
