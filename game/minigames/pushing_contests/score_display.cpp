// The score overlay of the pushing contest and of the tug of war: for each
// contestant a row of bout markers (filled for each bout won) and a label of
// the contestant's girl, faded in and out together. The fade level rises or
// falls by a rate every call and sets the transparency of every item. One
// engine draws both; a row says where a contest keeps its fade, its marker
// count and its win counts, and how it forms the label's alpha.
#include "minigames/pushing_contests/tug_of_war.h"
#include "velra_pch.h"

namespace {

// Fade record: three words {rate, level, maximum}.
struct ScoreFade {
  guest::be<int32_t> rate;
  guest::be<int32_t> level;
  guest::be<int32_t> maximum;
};
static_assert(sizeof(ScoreFade) == 12);

enum class LabelAlpha {
  kIntegerRatio,  // (level * 255) / maximum in integers
  kMarkerAlpha,   // the markers' alpha
};

// Where a contest's display finds its numbers; offsets from the address
// the display is given (0 for a contest whose words are absolute).
struct ScoreDisplay {
  uint32_t fade;         // ScoreFade
  uint32_t marker_word;  // s32 markers per row; 0: three markers
  uint32_t wins[2];      // bouts won by contestant 0 and 1
  bool signed_wins;      // a marker is filled while its index is below the wins, signed
  LabelAlpha label_alpha;
  bool restores_presentation;  // puts the presentation block back after drawing
};

constexpr ScoreDisplay kPushContestDisplay{608, 0, {320, 528}, false, LabelAlpha::kIntegerRatio,
                                           true};
constexpr ScoreDisplay kTugOfWarDisplay{
    velra::game::tug_of_war::kHudFadeAddress,
    velra::game::tug_of_war::kStateAddress + 12,
    {velra::game::tug_of_war::kStateAddress + 16, velra::game::tug_of_war::kStateAddress + 20},
    true,
    LabelAlpha::kMarkerAlpha,
    false};

constexpr uint32_t kDefaultMarkers = 3;
constexpr int32_t kRowStart[2] = {389, 828};
constexpr int32_t kRowStep[2] = {-62, 62};
constexpr int32_t kLabelX[2] = {190, 1090};
constexpr uint16_t kLabelY = 129;

// Sprites.
constexpr uint32_t kMarkerFrame = 0xB0016, kMarkerFrameSecond = 0xB0001;
constexpr uint32_t kMarkerEmpty = 0xB0017;
constexpr uint32_t kMarkerFilled[2] = {0xB0018, 0xB0019};

// Guest words and image constants.
constexpr uint32_t kScaleSetting = 0x834A3250;  // bit 0: the unit vertical scale
constexpr uint32_t kCharacterStates = 0x833B8520, kCharacterStateSize = 152;
constexpr uint32_t kGirlIndexTable = 0x82BE4B58;
constexpr uint32_t kGirlCount = 9;
constexpr uint32_t kLayerByte = 0x8340F341;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kSecondScale = 0x821CD814;
constexpr uint32_t kMarkerY = 0x823EBFF4;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kLabelScale = 0x82200B40;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kPresentationQ1 = 0x823E7244, kPresentationQ2 = 0x8228AD70;

// The UI presentation block and its companions.
constexpr uint32_t kPresentationBlock = 0x8340F320;
constexpr uint32_t kPresentationWord = 0x8340F2A4;
constexpr uint32_t kPresentationFlags = 0x833BB6AE;  // two bytes
constexpr uint32_t kPresentationWord2 = 0x833BE0C8;
constexpr uint32_t kPresentationByte = 0x833BE0CC;
constexpr uint32_t kPresentationFloat = 0x833DE52C;

// Display item fields.
constexpr uint32_t kLabelSize = 16;

void build_marker(uint8_t* base, uint32_t item, uint32_t sprite, float x, uint8_t nibble,
                  float vertical, uint32_t second, uint32_t colour) {
  guest::store_u16(base, item + 0, 40);
  guest::store_u16(base, item + 2, 257);
  guest::store_u32(base, item + 4, sprite);
  guest::store_f32(base, item + 12, x);
  guest::store_f32(base, item + 16, guest::load_f32(base, kMarkerY));
  guest::store_u8(base, item + 20, 4);
  guest::store_u8(base, item + 21, 0);
  const uint8_t low = guest::load_u8(base, item + 22) & 0x0F;
  guest::store_u8(base, item + 22, static_cast<uint8_t>((nibble << 4) | low));
  guest::store_u8(base, item + 23, guest::load_u8(base, item + 23) | 0x0C);
  guest::store_f32(base, item + 24, guest::load_f32(base, kUnit));
  guest::store_f32(base, item + 28, vertical);
  guest::store_u32(base, item + 32, second);
  guest::store_u32(base, item + 36, colour);
}

void submit(PPCContext& ctx, uint8_t* base, uint32_t item) {
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
}

void restore_presentation(uint8_t* base) {
  const float zero = guest::load_f32(base, kZero);
  const float unit = guest::load_f32(base, kUnit);
  const float q1 = guest::load_f32(base, kPresentationQ1);
  const float q2 = guest::load_f32(base, kPresentationQ2);
  guest::store_u32(base, kPresentationWord, 0);
  const uint32_t b = kPresentationBlock;
  guest::store_f32(base, b + 0, zero);
  guest::store_f32(base, b + 4, zero);
  guest::store_f32(base, b + 8, q1);
  guest::store_f32(base, b + 12, q2);
  for (uint32_t offset = 16; offset <= 28; offset += 4) guest::store_f32(base, b + offset, unit);
  guest::store_u32(base, b + 32, 0);
  guest::store_f32(base, b + 36, q1);
  guest::store_f32(base, b + 40, q2);
  guest::store_u32(base, b + 44, 0);
  guest::store_u8(base, kPresentationFlags, 0);
  guest::store_u8(base, kPresentationFlags + 1, 0);
  guest::store_u32(base, kPresentationWord2, 0);
  guest::store_u8(base, kPresentationByte, 0);
  guest::store_f32(base, kPresentationFloat, zero);
}

// One call of a score display over the record at `origin`.
void draw_score(PPCContext& ctx, uint8_t* base, const ScoreDisplay& row, uint32_t origin) {
  auto& fade = guest::at<ScoreFade>(base, origin + row.fade);
  const int32_t maximum = fade.maximum;
  int32_t level = static_cast<int32_t>(static_cast<uint32_t>(int32_t{fade.level}) +
                                       static_cast<uint32_t>(int32_t{fade.rate}));
  if (level > maximum) {
    level = maximum;
  } else if (level < 0) {
    level = 0;
  }
  fade.level = level;
  if (level == 0) return;

  sub_82460E68(ctx, base);
  guest::store_u8(base, kLayerByte, 0);

  const float ratio = static_cast<float>(level) / static_cast<float>(maximum);
  const auto alpha =
      static_cast<uint8_t>(guest::to_s32(ratio * guest::load_f32(base, kAlphaScale)) & 0xFF);
  const uint32_t colour = uint32_t{alpha} << 24 | 0x00FFFFFF;
  const float vertical = (guest::load_u32(base, kScaleSetting) & 1) != 0
                             ? guest::load_f32(base, kUnit)
                             : guest::load_f32(base, kSecondScale);

  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t frame_item = frame.local(0x50);
  const uint32_t marker_item = frame.local(0x80);
  const uint32_t label = frame.local(0xB0);
  const int32_t markers =
      row.marker_word != 0 ? static_cast<int32_t>(guest::load_u32(base, origin + row.marker_word))
                           : static_cast<int32_t>(kDefaultMarkers);
  for (uint32_t p = 0; p < 2; ++p) {
    const uint32_t wins = guest::load_u32(base, origin + row.wins[p]);
    int32_t x = kRowStart[p];
    for (int32_t j = 0; j < markers; ++j, x += kRowStep[p]) {
      const bool won =
          row.signed_wins ? j < static_cast<int32_t>(wins) : static_cast<uint32_t>(j) < wins;
      build_marker(base, frame_item, kMarkerFrame, static_cast<float>(x), 6, vertical,
                   kMarkerFrameSecond, colour);
      submit(ctx, base, frame_item);
      build_marker(base, marker_item, won ? kMarkerFilled[p] : kMarkerEmpty, static_cast<float>(x),
                   0, vertical, 0xFFFFFFFF, colour);
      submit(ctx, base, marker_item);
    }
  }

  // The label's alpha divides by the maximum: a display without one draws
  // no labels.
  const bool labels = row.label_alpha == LabelAlpha::kMarkerAlpha || maximum != 0;
  for (uint32_t c = 0; labels && c < 2; ++c) {
    const uint8_t code = guest::load_u8(base, kCharacterStates + kCharacterStateSize * c + 1);
    const uint8_t girl = guest::load_u8(base, kGirlIndexTable + code);
    // A code without a girl has no label.
    if (girl >= kGirlCount) continue;
    const uint8_t label_alpha =
        row.label_alpha == LabelAlpha::kMarkerAlpha
            ? alpha
            : static_cast<uint8_t>(
                  guest::divw(static_cast<int32_t>(static_cast<uint32_t>(level) * 255u), maximum));
    sub_824DCD70(ctx, base);
    const auto layer = static_cast<uint8_t>(ctx.r3);
    guest::fill_guest(base, label, 0, kLabelSize);
    guest::store_u16(base, label + 0, static_cast<uint16_t>(kLabelX[c]));
    guest::store_u16(base, label + 2, kLabelY);
    guest::store_u8(base, label + 4, girl);
    guest::store_u8(base, label + 6, label_alpha);
    guest::store_u8(base, label + 7, layer);
    guest::store_u8(base, label + 9, 1);
    guest::store_f32(base, label + 12, guest::load_f32(base, kLabelScale));
    ctx.r3 = label;
    sub_824E55E0(ctx, base);
  }

  if (row.restores_presentation) restore_presentation(base);
}

}  // namespace

// Pushing-contest overlay: r3 = the contest record. Three markers per
// contestant and the two girls' labels, once a frame from the ready, bout
// and bout-result updates.
PPC_FUNC_IMPL(__imp__sub_8269F5C8) {
  draw_score(ctx, base, kPushContestDisplay, guest::r32(ctx.r3));
}

// Tug-of-war overlay, once a frame from the state task (also while the mode
// byte stops the handlers). Active during a bout and its end, and in the bout
// set-up once the countdown runs or after the first bout.
PPC_FUNC_IMPL(__imp__sub_826A0F80) {
  const auto& s = velra::game::tug_of_war::state_record(base);
  const bool active =
      s.state == 3 || s.state == 4 || (s.state == 1 && (s.step >= 2 || s.bout_counter > 0));
  if (!active) return;
  draw_score(ctx, base, kTugOfWarDisplay, 0);
}
