// The casino hub's display: the girls seated at a game, their portraits, and
// the stake panel drawn every frame with its stake text, title and pulsing
// markers. The word 0x82D71324 remembers the game the panel last built the
// portraits for; the float 0x83DC882C is the markers' pulse phase, which
// keeps running across visits.
#include "minigames/casino_games/hub_display.h"

#include "ui/drawing_2d/display_elements.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
namespace ut = velra::game::ui_text;
namespace d2 = velra::game::drawing_2d;
using guest::r32;

namespace {

constexpr uint32_t kPanelGame = 0x82D71324;
constexpr uint32_t kPulsePhase = 0x83DC882C;
constexpr uint32_t kPanelBox = 0x83DCA8C0;
constexpr uint32_t kTitleMessages = 0x82D71210;  // 8 bytes a game: message id at +4
constexpr uint32_t kStakeFormats = 0x82E5F498;   // per language: the stake text's format

// Image constants.
constexpr uint32_t kPortraitBase = 0x8228AD50;  // vectors: first position, step per portrait
constexpr uint32_t kPortraitStep = 0x8228AD60;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kWobbleStiffness = 0x8228A5C0;
constexpr uint32_t kWobbleDamping = 0x821CE85C;
constexpr uint32_t kPulseStep = 0x8228AD98;
constexpr uint32_t kPulseFrequency = 0x821E0854;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kStakeX = 0x823EC8CC, kTitleX = 0x823EC8C8, kTextY = 0x8228AD74;
constexpr uint32_t kStakeScale = 0x821CD7A4;

constexpr uint32_t kFrameSize = 448;
constexpr uint32_t kElementLocal = 80;  // 36-byte text element
constexpr uint32_t kListLocal = 128;    // nine girl words
constexpr uint32_t kBufferLocal = 176;  // the stake text, 128 wide characters

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void rebuild_portraits(PPCContext& ctx, uint8_t* base, uint32_t game, uint32_t games,
                       uint32_t list) {
  ctx.r3 = game;
  ctx.r4 = games;
  ctx.r5 = list;
  sub_824433D0(ctx, base);
  ctx.r4 = ctx.r3;
  ctx.r3 = list;
  sub_824434D8(ctx, base);
}

// The stake amount of option `option` of game `game`. A game outside the
// four or an option outside the game's levels (stake options come back from
// save data) reads the game's first level rather than past its list.
int32_t stake_amount(const uint8_t* base, uint32_t game, uint32_t option) {
  if (game >= kCasinoGameCount) game = 0;
  if (option >= guest::load_u32(base, kStakeLevelCounts + 4 * game)) option = 0;
  const uint32_t list = guest::load_u32(base, kStakeLevelLists + 4 * game);
  const uint32_t id = guest::load_u32(base, list + 4 * option);
  return static_cast<int32_t>(guest::load_u32(base, kStakeAmounts + 4 * id));
}

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t text, uint32_t x,
               uint8_t anchor, uint8_t flags, uint32_t scale) {
  const float s = constant(base, scale);
  d2::write_text_element(base, element,
                         {.text = text,
                          .x = constant(base, x),
                          .y = constant(base, kTextY),
                          .colour = 0xFFFFFFFF,
                          .anchor = anchor,
                          .layer = 7,
                          .style = 0x01,
                          .flags = flags,
                          .width = constant(base, kZero),
                          .scale_x = s,
                          .scale_y = s});
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

void draw_marker(PPCContext& ctx, uint8_t* base, uint32_t sprite, int32_t x, int32_t y, int32_t r8,
                 float pulse) {
  ctx.r3 = sprite;
  ctx.r4 = guest::sign_extend(x);
  ctx.r5 = guest::sign_extend(y);
  ctx.r6 = 7;
  ctx.r8 = guest::sign_extend(r8);
  ctx.f1 = pulse;
  sub_824E5840(ctx, base);
}

}  // namespace

// Girls of a game: r3 = CasinoGame, r4 = the nine girls' game words, r5 = a
// list of nine words. Lists, in girl order, every girl seated at the game;
// r3 = their number.
PPC_FUNC_IMPL(__imp__sub_824433D0) {
  const uint32_t game = r32(ctx.r3), games = r32(ctx.r4), list = r32(ctx.r5);
  uint32_t n = 0;
  for (uint32_t g = 0; g < kCasinoGirlCount; ++g) {
    if (guest::load_u32(base, games + 4 * g) == game) guest::store_u32(base, list + 4 * n++, g);
  }
  ctx.r3 = n;
}

// Portraits of the girls in list r3 (r4 of them): all four are hidden, then
// one per girl, left to right, wobbling in. Only four portraits exist; girls
// past the fourth get none.
PPC_FUNC_IMPL(__imp__sub_824434D8) {
  const uint32_t list = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  for (uint32_t k = 0; k < kHubPortraitCount; ++k) hub_portrait(base, k).visible = 0;
  float position[4], step[4];
  for (uint32_t i = 0; i < 4; ++i) {
    position[i] = constant(base, kPortraitBase + 4 * i);
    step[i] = constant(base, kPortraitStep + 4 * i);
  }
  for (int32_t k = 0; k < count && k < static_cast<int32_t>(kHubPortraitCount); ++k) {
    const uint32_t record = kHubPortraits + sizeof(AnimatedPicture) * static_cast<uint32_t>(k);
    auto& p = guest::at<AnimatedPicture>(base, record);
    p.id = guest::load_u32(base, list + 4 * static_cast<uint32_t>(k));
    for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, record + 16 + 4 * i, position[i]);
    p.wobble_value = constant(base, kOne);
    p.wobble_velocity = constant(base, kZero);
    p.wobble_acceleration = constant(base, kZero);
    p.wobble_stiffness = constant(base, kWobbleStiffness);
    p.wobble_damping = constant(base, kWobbleDamping);
    p.tick = 0;
    p.visible = 1;
    p.mode = kPictureWobble;
    for (uint32_t i = 0; i < 4; ++i) position[i] = position[i] + step[i];
  }
}

// Hub panel: r3 = cursor, r4 = stake option (unused: the option is read from
// the block), r5 = the girls' game words. Draws nothing during the fade
// between a game and the hub; rebuilds the portraits when the cursor is not
// the game they were built for; then the panel box, the stake text of the
// cursor's stake option, two pulsing markers, the game's title and two more
// markers.
PPC_FUNC_IMPL(__imp__sub_82443048) {
  const uint32_t cursor = r32(ctx.r3), games = r32(ctx.r5);
  const CasinoBlock& block = casino_block(base);
  if (block.fade_counter > 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t element = frame.local(kElementLocal);
  const uint32_t buffer = frame.local(kBufferLocal);

  if (guest::load_u32(base, kPanelGame) != cursor) {
    guest::store_u32(base, kPanelGame, cursor);
    rebuild_portraits(ctx, base, cursor, games, frame.local(kListLocal));
  }

  guest::store_f32(base, kPanelBox + 0, constant(base, 0x8228AD70));
  guest::store_f32(base, kPanelBox + 4, constant(base, 0x8228AD74));
  guest::store_f32(base, kPanelBox + 8, constant(base, 0x8228AD78));
  guest::store_f32(base, kPanelBox + 12, constant(base, 0x821CE2B0));
  guest::store_u32(base, kPanelBox + 16, 127);
  guest::store_u32(base, kPanelBox + 20, 0xFFFFFFFF);
  guest::store_u32(base, kPanelBox + 24, 0);
  static constexpr uint8_t kBoxBytes[7] = {8, 1, 16, 255, 255, 0, 0};
  for (uint32_t i = 0; i < 7; ++i) guest::store_u8(base, kPanelBox + 28 + i, kBoxBytes[i]);
  ctx.r3 = kPanelBox;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);

  // A language byte past the nine columns reads column 0.
  const uint32_t language = ut::language_column(base, ut::kCurrentLanguage);
  const auto game = static_cast<uint32_t>(block.cursor.get());
  const uint32_t option =
      game < kCasinoGameCount ? static_cast<uint32_t>(block.stake_option[game].get()) : 0;
  guest::store_u16(base, buffer, 0);
  ctx.r3 = buffer;
  ctx.r4 = guest::load_u32(base, kStakeFormats + 4 * language);
  ctx.r5 = guest::sign_extend(stake_amount(base, game, option));
  sub_82781950(ctx, base);

  const float phase = guest::load_f32(base, kPulsePhase) + constant(base, kPulseStep);
  guest::store_f32(base, kPulsePhase, phase);
  if (constant(base, kOne) < phase) guest::store_f32(base, kPulsePhase, constant(base, kZero));

  draw_text(ctx, base, element, buffer, kStakeX, 144, 0xF0, kStakeScale);

  ctx.f1 = constant(base, kPulseFrequency) * guest::load_f32(base, kPulsePhase);
  sub_829ECF20(ctx, base);
  const auto wave = static_cast<float>(ctx.f1 + double{constant(base, kOne)});
  const float pulse = constant(base, kHalf) * wave;
  draw_marker(ctx, base, 0, 1115, 325, 96, pulse);
  draw_marker(ctx, base, 1, 1115, 344, 64, pulse);

  const uint32_t title_game = cursor < kCasinoGameCount ? cursor : 0;
  const auto id = static_cast<int32_t>(guest::load_u32(base, kTitleMessages + 8 * title_game + 4));
  draw_text(ctx, base, element, ut::localized_text(base, id, language), kTitleX, 16, 0xB0, kOne);

  draw_marker(ctx, base, 2, 1197, 518, 80, pulse);
  draw_marker(ctx, base, 3, 703, 518, 80, pulse);
}
