// The amount label of the roulette's payout: the amount as text over a
// two-piece panel, centred on a screen point, with the opacity of the fade.
#include <cstdint>

#include "ui/drawing_2d/display_elements.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace {

namespace d2 = velra::game::drawing_2d;

constexpr uint32_t kFormat = 0x822A362C;       // wide format of the amount
constexpr uint32_t kLabelText = 0x83DCA600;    // wide text buffer
constexpr uint32_t kSpriteBanks = 0x82C04090;  // the bank holding the panel pictures
constexpr uint32_t kPanelLeft = 0x14D0, kPanelRight = 0x14D4;  // picture 444's frame record
constexpr uint32_t kScale = 0x82200B40;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kHalf = 0x820BD90C, kZero = 0x823E9434;
constexpr uint32_t kPanelLift = 0x821CE610;
constexpr uint32_t kPanelPicture = 444, kPanelSidePicture = 533;
constexpr uint8_t kLayer = 3, kAnchor = 96;
constexpr uint32_t kTextFont = 2;

}  // namespace

// r3 = amount, v1 = screen position (x in element 0, y in element 1), f2 =
// opacity factor. The panel stands left of the point by half the text's
// width; the text starts half the panel's width right of it.
PPC_FUNC_IMPL(__imp__sub_82454278) {
  const uint32_t amount = guest::r32(ctx.r3);
  const float x = guest::v128_element(ctx.v[1], 0), y = guest::v128_element(ctx.v[1], 1);
  const auto opacity = static_cast<float>(ctx.f2);
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t size_word = frame.local(0x50), run = size_word + 4;
  const uint32_t panel = frame.local(0x60), text = frame.local(0x90);

  ctx.r3 = kLabelText;
  ctx.r4 = kFormat;
  ctx.r5 = guest::sign_extend(static_cast<int32_t>(amount));
  sub_82781950(ctx, base);

  const float scale = guest::load_f32(base, kScale);
  const uint32_t bank = guest::load_u32(base, kSpriteBanks);
  const int32_t panel_width = static_cast<int32_t>(guest::load_u16(base, bank + kPanelRight)) -
                              static_cast<int32_t>(guest::load_u16(base, bank + kPanelLeft));
  guest::store_u32(base, size_word,
                   static_cast<uint32_t>(guest::to_s32(static_cast<float>(panel_width) * scale)));
  const float width = d2::measure_text_run(ctx, base, run, kTextFont, kLabelText, true, scale);

  const auto alpha =
      static_cast<uint8_t>(guest::to_s32(opacity * guest::load_f32(base, kAlphaScale)));
  const uint32_t colour = (uint32_t{alpha} << 24) | 0xFFFFFFu;
  const float x0 = x - width * guest::load_f32(base, kHalf);
  const float y0 = y - guest::load_f32(base, kPanelLift);
  d2::SpriteElementFields piece{.image = kPanelPicture,
                                .x = x0,
                                .y = y0,
                                .layer = kLayer,
                                .anchor = kAnchor,
                                .scale_x = scale,
                                .scale_y = scale,
                                .colour = colour};
  d2::draw_sprite_element(ctx, base, panel, piece);
  piece.image = kPanelSidePicture;
  d2::write_sprite_element(base, panel, piece);
  ctx.r3 = panel;
  sub_824DF2D0(ctx, base);

  const auto half_panel = static_cast<int32_t>(guest::load_u32(base, size_word)) >> 1;
  d2::draw_text_element(ctx, base, text,
                        {.text = kLabelText,
                         .x = x + static_cast<float>(half_panel),
                         .y = y,
                         .colour = colour,
                         .anchor = 96,
                         .layer = 3,
                         .style = 33,
                         .flags = 240,
                         .width = guest::load_f32(base, kZero),
                         .scale_x = scale,
                         .scale_y = scale});
}
