// The relation meter: how much the visited girl likes the current girl, shown
// as a chain of markers that rise and sway while she speaks. Each marker
// starts with random sway values; the chain starts the next marker once the
// previous one has run for a spacing of frames, and the first again after the
// last. The markers are drawn on the 720 x 480 virtual screen.
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_menus/conversation_state.h"
#include "vacation/vacation_menus/relation_meter.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;
using guest::r32;

namespace {

constexpr uint32_t kOne = 0x82063DE0;          // K: the scale, and the low band's step factor
constexpr uint32_t kHalf = 0x820BD90C;         // the high band's step factor
constexpr uint32_t kRandomScale = 0x823EB860;  // 15-bit draw to the sway speed factor
constexpr uint32_t kRandomLow = 0x823EB800, kRandomHigh = 0x823EB870;  // doubles
constexpr uint32_t kAmplitudeFloor = 0x823E9434;
constexpr uint32_t kSpeedFactor = 0x821CE7D4;
constexpr uint32_t kSpacingFrames = 0x821E277C;
constexpr uint32_t kShownRelation = kConversation + offsetof(ConversationState, meter_relation);

constexpr uint32_t kColour = 0xFFFF0000, kSprite = 91;
constexpr uint16_t kStartX = 100, kStartY = 350;
constexpr uint16_t kItemSize = 40, kItemHeader = 0x101;
constexpr uint8_t kItemFlags = 0x0C, kHidden = 0x10;
constexpr int32_t kVirtualWidth = 720, kVirtualHeight = 480;
constexpr uint8_t kTwoMarkers = 60, kFiveMarkers = 80;

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

uint32_t draw_word(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return r32(ctx.r3);
}

// The item words that every submission rewrites.
void refresh_item(uint8_t* base, RelationMarker& m) {
  MarkerItem& item = m.item;
  item.layer = 1;
  item.anchor = 0;
  item.kind = 0;
  item.flags = kItemFlags;
  item.scale_x = constant(base, kOne);
  item.scale_y = constant(base, kOne);
  item.header = kItemHeader;
  item.size = kItemSize;
  item.frame = m.sprite;
}

void set_virtual_screen(PPCContext& ctx, uint8_t* base, int32_t width, int32_t height) {
  ctx.r3 = guest::sign_extend(width);
  ctx.r4 = guest::sign_extend(height);
  sub_824E3FC8(ctx, base);
}

// The frames a marker has run, as the spacing compares them.
bool reached(const RelationMarker& m, float spacing) {
  return static_cast<float>(static_cast<double>(m.frames.get())) >= spacing;
}

}  // namespace

// f1 = a random factor: the low 15 bits of one draw, offset and scaled in
// single precision, kept within the two image bounds (NaN and negatives give
// the low bound, values of one and more the high one).
PPC_FUNC_IMPL(__imp__sub_826BCA70) {
  const float drawn = static_cast<float>(draw_word(ctx, base) & 0x7FFF);
  const float x = drawn + constant(base, kHalf);
  double y = constant(base, kRandomScale) * x;
  if (!(y >= 0)) y = guest::load_f64(base, kRandomLow);
  if (y - constant(base, kOne) >= 0) y = guest::load_f64(base, kRandomHigh);
  ctx.f1 = y;
}
// (Re)starts marker r3 at the foot of the meter, inactive, with a random sway
// amplitude (0 to 4 steps above K), direction and speed, and fills its item.
PPC_FUNC_IMPL(__imp__sub_826BF7B0) {
  auto& m = guest::at<RelationMarker>(base, r32(ctx.r3));
  const float one = constant(base, kOne);
  m.colour = kColour;
  m.sprite = kSprite;
  m.x = kStartX;
  m.y = kStartY;
  m.alpha = 255;
  m.active = 0;
  const uint32_t steps = (draw_word(ctx, base) & 0x7FFFFFFF) % 5;
  const float amplitude = static_cast<float>(steps) + one;
  m.speed = amplitude > constant(base, kAmplitudeFloor) ? amplitude : one;
  const uint32_t b = draw_word(ctx, base) & 1;
  m.rising = static_cast<uint8_t>(1 - b);
  m.direction = b == 0 ? 1 : -1;
  sub_826BCA70(ctx, base);
  const auto factor = static_cast<float>(ctx.f1 + one);
  m.amplitude = constant(base, kSpeedFactor) * factor;
  refresh_item(base, m);
  m.item.second_colour = 0xFFFFFFFF;
  m.item.colour = 0xFFFFFFFF;
  m.item.x = static_cast<float>(m.x.get());
  m.item.y = static_cast<float>(m.y.get());
}
// Advances and draws the meter for the relation byte at r3 (0: the relation
// the conversation shows). Below 60 nothing is drawn.
PPC_FUNC_IMPL(__imp__sub_826BF940) {
  const uint32_t address = r32(ctx.r3);
  const uint8_t relation = guest::load_u8(base, address != 0 ? address : kShownRelation);
  uint32_t count = 0;
  float step = 0;
  if (relation >= kFiveMarkers) {
    count = 5;
    step = constant(base, kHalf);
  } else if (relation >= kTwoMarkers) {
    count = 2;
    step = constant(base, kOne);
  }
  const float spacing = step * constant(base, kSpacingFrames);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = marker_address(i);
    RelationMarker& m = relation_marker(base, i);
    if (m.active == 1) {
      ctx.r3 = at;
      sub_826BFBB0(ctx, base);
      if (m.active == 0) {
        ctx.r3 = at;
        sub_826BF7B0(ctx, base);
        m.frames = 0;
      } else {
        // The hidden bit as the advance left it: the refresh rewrites the
        // flags byte.
        const bool hidden = (m.item.flags & kHidden) != 0;
        refresh_item(base, m);
        m.item.second_colour = 0xFFFFFFFF;
        m.item.x = static_cast<float>(static_cast<int16_t>(m.x.get()));
        m.item.y = static_cast<float>(static_cast<int16_t>(m.y.get()));
        m.item.colour = static_cast<uint32_t>(m.alpha) << 24 | (m.colour & 0xFFFFFF);
        set_virtual_screen(ctx, base, kVirtualWidth, kVirtualHeight);
        if (!hidden) {
          ctx.r3 = at + offsetof(RelationMarker, item);
          ctx.r4 = 0;
          ctx.r5 = 16;
          ctx.r6 = 0;
          sub_824DF090(ctx, base);
        }
        set_virtual_screen(ctx, base,
                           static_cast<int32_t>(guest::load_u32(base, drawing_2d::kDisplayWidth)),
                           static_cast<int32_t>(guest::load_u32(base, drawing_2d::kDisplayHeight)));
        m.frames = m.frames + 1;
      }
    }
    if (i >= 1) {
      RelationMarker& previous = relation_marker(base, i - 1);
      if (reached(previous, spacing)) {
        m.active = 1;
        previous.frames = 0;
      }
    } else if (m.active == 0) {
      RelationMarker& last = relation_marker(base, count - 1);
      if (reached(last, spacing)) {
        if (relation >= kTwoMarkers) m.active = 1;
        last.frames = 0;
      }
    }
  }
}
