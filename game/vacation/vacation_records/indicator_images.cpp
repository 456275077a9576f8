// The indicator images beside the vacation screens' lists: the page
// indicators of the inventory and shop screens and the image pair set on
// both sides of a centre. Both drawers make the image pulse vertically: on
// the frames where bit 0 of the frame word is clear the vertical scale is
// stretched by the image's pulse factor.
#include "vacation/vacation_records/indicator_images.h"

#include <algorithm>

#include "vacation/vacation_records/element_submit.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::vacation;
using guest::r32;

constexpr uint32_t kOne = 0x82063DE0;          // float: initial scale and level
constexpr uint32_t kZero = 0x823E9434;         // float: initial offsets
constexpr uint32_t kLevelToByte = 0x82289470;  // float: level x this = alpha byte
constexpr uint32_t kPulseFactor = 0x821CD814;  // float: vertical stretch of the pulse
constexpr uint32_t kHalfSpread = 0x820BD90C;   // float: spread x this = distance from the centre
constexpr uint32_t kFrameWord = 0x834A3250;    // bit 0 drives the pulse

constexpr uint32_t kFirstImage = 329;
// The pair's image ids: image 0 takes entry v, image 1 entry v + 2.
constexpr uint32_t kPairImages[8] = {329, 333, 330, 334, 331, 335, 332, 336};
constexpr int32_t kLastVariant = 5;

// Image element fields.
constexpr uint32_t kImage = 4, kX = 12, kY = 16, kLayer = 20, kAnchor = 21, kFlags = 23;
constexpr uint32_t kScaleX = 24, kScaleY = 28, kWord32 = 32, kColour = 36;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// The common set-up of an image element: header, no colour change, layer 6,
// unit scales.
void init_element(uint8_t* base, uint32_t e, uint32_t image, float x, float y) {
  guest::store_u16(base, e + 0, 40);
  guest::store_u16(base, e + 2, 257);
  guest::store_u32(base, e + kImage, image);
  guest::store_f32(base, e + kX, x);
  guest::store_f32(base, e + kY, y);
  guest::store_u32(base, e + kLayer, 0);
  guest::store_u8(base, e + kAnchor, 80);
  guest::store_u8(base, e + kLayer, 6);
  guest::store_u8(base, e + kFlags, guest::load_u8(base, e + kFlags) | 12);
  const float one = f32(base, kOne);
  guest::store_f32(base, e + kScaleX, one);
  guest::store_f32(base, e + kScaleY, one);
  guest::store_u32(base, e + kWord32, 0xFFFFFFFF);
  guest::store_u32(base, e + kColour, 0xFFFFFFFF);
}

// Places element e at (x, y), resets the presentation, sets its alpha byte
// and scales and submits it unless it is marked not to be.
void draw_element(PPCContext& ctx, uint8_t* base, uint32_t e, float x, float y, float level,
                  float scale, bool pulse) {
  guest::store_f32(base, e + kX, x);
  guest::store_f32(base, e + kY, y);
  sub_82460E68(ctx, base);
  guest::store_u8(base, e + kColour,
                  static_cast<uint8_t>(guest::to_s32(f32(base, kLevelToByte) * level)));
  guest::store_f32(base, e + kScaleX, scale);
  guest::store_f32(base, e + kScaleY, pulse ? f32(base, kPulseFactor) * scale : scale);
  submit_sprite_element(ctx, base, e);
}

bool pulse_frame(const uint8_t* base) { return (guest::load_u32(base, kFrameWord) & 1) == 0; }

}  // namespace

// Single indicator set-up: r3 = record, r4 = kind (clamped to 0-4, image
// 329 + kind), v1 = base position (lane 0 = x, lane 1 = y).
PPC_FUNC_IMPL(__imp__sub_826C8AE0) {
  const uint32_t a = r32(ctx.r3);
  const int32_t kind = std::clamp(static_cast<int32_t>(r32(ctx.r4)), 0, 4);
  const guest::v128 at = ctx.v[1];
  init_element(base, a, kFirstImage + static_cast<uint32_t>(kind), guest::v128_element(at, 0),
               guest::v128_element(at, 1));
  auto& image = guest::at<IndicatorImage>(base, a);
  image.kind = static_cast<uint32_t>(kind);
  guest::store_v128(base, a + offsetof(IndicatorImage, base), at);
  image.scale = f32(base, kOne);
  image.offset_x = f32(base, kZero);
  image.offset_y = f32(base, kZero);
  image.alpha = f32(base, kOne);
}

// Single indicator draw: r3 = record. Places the image at base + offset
// with the record's level and scale.
PPC_FUNC_IMPL(__imp__sub_826C8BE8) {
  const uint32_t a = r32(ctx.r3);
  const auto& image = guest::at<IndicatorImage>(base, a);
  const float x = image.offset_x + image.base[0];
  const float y = image.base[1] + image.offset_y;
  draw_element(ctx, base, a, x, y, image.alpha, image.scale, pulse_frame(base));
}

// Pair set-up: r3 = record, r6 = variant (0-5; the ids of the images come
// from entries v and v + 2 of the pair sequence), f1 = spread, v1 = centre
// (lane 0 = x, lane 1 = y). The images stand at x - d and x + d, d = the
// spread x the half-spread factor. A variant outside 0-5 is clamped so that
// both entries stay inside the sequence.
PPC_FUNC_IMPL(__imp__sub_826C8CB0) {
  const uint32_t e = r32(ctx.r3);
  const int32_t v = std::clamp(static_cast<int32_t>(r32(ctx.r6)), 0, kLastVariant);
  const float d = f32(base, kHalfSpread) * static_cast<float>(ctx.f1);
  const float x = guest::v128_element(ctx.v[1], 0);
  const float y = guest::v128_element(ctx.v[1], 1);
  init_element(base, e, kPairImages[v], x - d, y);
  init_element(base, e + kImageElementSize, kPairImages[v + 2], x + d, y);
  auto& pair = guest::at<IndicatorPair>(base, e);
  const float zero = f32(base, kZero);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t element = e + kImageElementSize * i;
    pair.shown[i] = 1;
    pair.base[i][0] = f32(base, element + kX);
    pair.base[i][1] = f32(base, element + kY);
    pair.base[i][2] = zero;
    pair.base[i][3] = zero;
  }
  pair.word84 = 0;
  const float one = f32(base, kOne);
  pair.scale = one;
  pair.alpha = one;
  pair.alpha_factor = one;
  pair.offset_x = zero;
  pair.offset_y = zero;
}

// Pair draw: r3 = record. Draws each shown image at its base + the pair's
// offset with the level x the second alpha factor; a pair with neither image
// shown does nothing at all.
PPC_FUNC_IMPL(__imp__sub_826C8E40) {
  const uint32_t e = r32(ctx.r3);
  const bool pulse = pulse_frame(base);
  for (uint32_t i = 0; i < 2; ++i) {
    const auto& pair = guest::at<IndicatorPair>(base, e);
    if (pair.shown[i] == 0) continue;
    const float x = pair.base[i][0] + pair.offset_x;
    const float y = pair.base[i][1] + pair.offset_y;
    const float level = pair.alpha * pair.alpha_factor;
    draw_element(ctx, base, e + kImageElementSize * i, x, y, level, pair.scale, pulse);
  }
}
