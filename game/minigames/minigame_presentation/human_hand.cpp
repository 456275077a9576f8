// The human player's resting hand at the card table: the bounce of every
// card, and while the draw runs the raised cursor card, the wobble that
// starts when the cursor lands on a card and the hold markers of the cards
// marked for exchange. The hand always takes table slot 2's screen points;
// the seat's own slot only chooses the cards' hide bytes. Main thread only.
#include <cstdint>

#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
using guest::load_f32;
using velra::game::engine::load_vec4;

constexpr uint32_t kSeatDone = 0x8C;    // done with the draw: no effects
constexpr uint32_t kSeatCursor = 0xC4;  // 0-4, 5 = no cursor
constexpr uint32_t kNoCursor = 5;

// A spring is five 32-bit words: value, velocity, acceleration, stiffness and damping. Card i's
// spring starts at 20 * i, so card 3's is at +60.
constexpr uint32_t kSpringSize = 20;
constexpr uint32_t kBounceSprings = 0x83A95F38;  // table slot 2's part
constexpr uint32_t kWobbleSprings = 0x83A938A8;
// Index of the card whose wobble was started last. Comparing the cursor with it keeps a resting
// cursor from restarting the wobble on every call.
constexpr uint32_t kWobbledCard = 0x8335395C;

// Working values in guest memory, shared by all markers: each marker overwrites those of the one
// before.
constexpr uint32_t kMarkerAngle = 0x83DC89C4, kMarkerX = 0x83DC89C8, kMarkerY = 0x83DC89CC;
constexpr uint32_t kRotationWord = 0x8340F2A4;

// Layout data by the layout flag (clear, set).
constexpr uint32_t kSlotTwoPoints[2] = {0x83A96050 + 160, 0x83A961E0 + 160};
// One roll angle a card, as floats. The cards read entry i; the marker's place on the arc reads
// entry 4 - i.
constexpr uint32_t kRolls[2] = {0x82E5598C, 0x82E55950};
// The cards load four floats from here as their scale, while the marker uses only the first one.
constexpr uint32_t kScale[2] = {0x822894D0, 0x822894C0};
constexpr uint32_t kMarkerHeight[2] = {0x822894E4, 0x821CE340};

// Constants.
constexpr uint32_t kBounceStep = 0x820BD90C;  // also the wobble's starting stiffness
constexpr uint32_t kWobbleDamping = 0x8228A5C0;
constexpr uint32_t kCursorHeight = 0x8228B6E4;
constexpr uint32_t kWobbleHeight = 0x821E277C;  // also the y offset of markers 0 and 4
constexpr uint32_t kInnerMarkerOffset = 0x821CE7D4;
constexpr uint32_t kArcFactor = 0x821CD814;
constexpr uint32_t kMarkerAngleOffset = 0x823EC578;
constexpr uint32_t kMarkerRadius = 0x823EC580;
constexpr uint32_t kMarkerSpread = 0x823EC57C;
constexpr uint32_t kMarkerCentre = 0x8219441C;
constexpr uint32_t kMarkerRadiusFactor = 0x822895E8;
constexpr uint32_t kMarkerRotationFactor = 0x823EB96C;
constexpr uint32_t kMarkerRotations = 0x82289360;
constexpr uint32_t kMarkerBaseX = 0x822894A0, kMarkerBaseY = 0x822894A4;
constexpr uint32_t kMarkerBaseYSet = 0x82289464;

// Argument and result both travel in ctx.f1, so each call overwrites it. The result is narrowed to
// float before it is used further.
float sine(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  sub_829ECE48(ctx, base);
  return static_cast<float>(ctx.f1);
}
float cosine(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  sub_829ECF20(ctx, base);
  return static_cast<float>(ctx.f1);
}
float arc_sine(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  sub_829EE130(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The hold marker of card i: placed on an arc after the mirrored card's roll
// angle and rotated after its own, submitted as a 2D item with the rotation
// word set only while it is submitted.
void draw_hold_marker(PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t i) {
  sub_82460E68(ctx, base);
  const uint32_t rolls = kRolls[set];
  const float centre = load_f32(base, kMarkerCentre);
  const float radius_factor = load_f32(base, kMarkerRadiusFactor);
  float rotation;
  if (set == 0) {
    // Mirrors the index: marker 0 takes card 4's roll, marker 1 card 3's, and marker 2 its own.
    // The word is copied unconverted and read back as a float.
    guest::store_u32(base, kMarkerAngle, guest::load_u32(base, rolls + 4 * (4 - i)));
    const float a0 = load_f32(base, kMarkerAngle);
    // Scales the sine of the roll rather than the roll itself, then turns it back into an angle. A
    // roll of 0 stays 0 before the offset is added.
    const float arc = arc_sine(ctx, base, sine(ctx, base, a0) * load_f32(base, kArcFactor));
    guest::store_f32(base, kMarkerAngle, arc + load_f32(base, kMarkerAngleOffset));
    const float th = load_f32(base, kMarkerAngle);
    const float scale = load_f32(base, kScale[0]), height = load_f32(base, kMarkerHeight[0]);
    const float across = scale * cosine(ctx, base, th) * height;
    const float from_centre =
        guest::fma(across, radius_factor, load_f32(base, kMarkerBaseX)) - centre;
    // Spreads the markers sideways about the centre: a marker exactly at the centre stays there
    // whatever the spread factor is.
    guest::store_f32(base, kMarkerX,
                     guest::fma(from_centre, load_f32(base, kMarkerSpread), centre));
    const float up = sine(ctx, base, load_f32(base, kMarkerAngle)) * height * scale;
    guest::store_f32(base, kMarkerY, guest::fma(up, radius_factor, load_f32(base, kMarkerBaseY)));
    float y = load_f32(base, kMarkerY);
    // Evens out the row by pairs: the outer cards 0 and 4 get one offset, the inner cards 1 and 3
    // another, and the middle card 2 none.
    if (i == 0 || i == 4) y += load_f32(base, kWobbleHeight);
    if (i == 1 || i == 3) y += load_f32(base, kInnerMarkerOffset);
    guest::store_f32(base, kMarkerY, y);
    // The rotation follows the card's own roll, entry i, unlike the position above, which uses the
    // mirrored one.
    const float own = arc_sine(
        ctx, base, sine(ctx, base, load_f32(base, rolls + 4 * i)) * load_f32(base, kArcFactor));
    rotation = arc_sine(ctx, base, sine(ctx, base, own)) * load_f32(base, kMarkerRotationFactor);
  } else {
    // This layout adds the offset to the mirrored roll directly, without the arc factor, and takes
    // its rotation from a table instead of deriving it.
    guest::store_f32(base, kMarkerAngle,
                     load_f32(base, rolls + 4 * (4 - i)) + load_f32(base, kMarkerAngleOffset));
    const float th = load_f32(base, kMarkerAngle);
    guest::store_f32(base, kMarkerX,
                     guest::fma(cosine(ctx, base, th), load_f32(base, kMarkerRadius), centre));
    const float up =
        sine(ctx, base, th) * load_f32(base, kMarkerHeight[1]) * load_f32(base, kScale[1]);
    guest::store_f32(base, kMarkerY,
                     guest::fma(up, radius_factor, load_f32(base, kMarkerBaseYSet)));
    rotation = load_f32(base, kMarkerRotations + 4 * i);
  }
  guest::store_u32(base, kRotationWord, static_cast<uint32_t>(guest::to_s32(rotation)));

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t item = frame.local(0x50);
  // Clears the item first because the stores below leave gaps: bytes 8-11, 20, 22 and 40-43 stay
  // 0. The 44 bytes from 0x50 end at 0x7C, inside the 0x80 frame.
  guest::fill_guest(base, item, 0, 44);
  guest::store_u16(base, item + 0, 40);
  guest::store_u16(base, item + 2, 257);
  guest::store_u32(base, item + 4, 0x00340000);
  guest::store_u32(base, item + 12, guest::load_u32(base, kMarkerX));
  guest::store_u32(base, item + 16, guest::load_u32(base, kMarkerY));
  guest::store_u8(base, item + 21, 80);
  guest::store_u8(base, item + 23, 12);
  guest::store_u32(base, item + 24, guest::load_u32(base, kUnitFloat));
  guest::store_u32(base, item + 28, guest::load_u32(base, kUnitFloat));
  guest::store_u32(base, item + 32, 0xFFFFFFFF);
  guest::store_u32(base, item + 36, 0xFFFFFFFF);
  // Byte 23 was just set to 12 (0x0C), which has bit 0x10 clear, so the item is submitted here.
  if ((guest::load_u8(base, item + 23) & 0x10) == 0) {
    ctx.r3 = item;
    ctx.r4 = 0;
    ctx.r5 = 16;
    ctx.r6 = 0;
    sub_824DF090(ctx, base);
  }
  guest::store_u32(base, kRotationWord, 0);
}

}  // namespace

// ---- Human hand at rest: r3 = the human's seat, r4 = its table slot.
PPC_FUNC_IMPL(__imp__sub_82462AA0) {
  const uint32_t seat = guest::r32(ctx.r3);
  const uint32_t table_slot = guest::r32(ctx.r4);
  const uint32_t cursor = guest::load_u32(base, seat + kSeatCursor);
  const uint32_t zero_word = guest::load_u32(base, kZeroFloat);
  // Without a cursor the value, velocity and acceleration of every wobble go to 0; stiffness and
  // damping stay. This comes before the empty-hand return, so it happens even with no cards.
  if (cursor == kNoCursor) {
    for (uint32_t i = 0; i < kMaxHandCards; ++i) {
      const uint32_t w = kWobbleSprings + kSpringSize * i;
      for (uint32_t off : {0u, 4u, 8u}) guest::store_u32(base, w + off, zero_word);
    }
  }
  const uint32_t count = hand_cards(base, seat);
  if (count == 0) return;
  const uint32_t set = guest::load_u32(base, kLayoutFlag) & 1;
  const float z = load_f32(base, kZeroFloat), u = load_f32(base, kUnitFloat);
  const float dt = load_f32(base, kBounceStep);
  const Vec4 v = load_vec4(base, kScale[set]);
  // The bounce acts on lanes 0 and 2 only; lanes 1 and 3 get a factor of 0 and keep the base
  // scale.
  const Vec4 pulse = {dt * u, dt * z, dt * u, dt * z};
  const bool effects = guest::load_u32(base, seat + kSeatDone) == 0 && cursor != kNoCursor;
  CardPlacer placer(ctx, base);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = seat + kCardEntrySize * i;
    // A card left out is skipped before its springs are stepped, so its bounce and wobble stand
    // still meanwhile.
    if (card_left_out(base, entry, table_slot, i)) continue;
    const float x0 = step_spring(base, kBounceSprings + kSpringSize * i, dt);
    Vec4 scale;
    for (int l = 0; l < 4; ++l) scale[l] = v[l] + x0 * pulse[l];
    Vec4 point = load_vec4(base, kSlotTwoPoints[set] + 16 * i);
    const float roll = load_f32(base, kRolls[set] + 4 * i);
    if (effects) {
      const uint32_t w = kWobbleSprings + kSpringSize * i;
      // Turns the vertical shift by the card's roll, so the card moves along its own tilted axis.
      // Shifts add up in point: the cursor card gets both the raise and the wobble.
      auto offset = [&](float height) {
        const Vec4 moved = CardPlacer::through({z, height, z, z}, placer.rotation(Axis::Z, -roll));
        for (int l = 0; l < 4; ++l) point[l] = point[l] + moved[l];
      };
      if (i == cursor) {
        if (guest::load_u32(base, kWobbledCard) != i) {
          guest::store_u32(base, kWobbledCard, i);
          guest::store_f32(base, w, u);
          guest::store_f32(base, w + 4, z);
          guest::store_f32(base, w + 8, z);
          guest::store_f32(base, w + 12, dt);
          guest::store_f32(base, w + 16, load_f32(base, kWobbleDamping));
        }
        // Outside the start check, so the card stays raised for as long as the cursor rests on it.
        offset(load_f32(base, kCursorHeight));
      }
      // Steps the wobble of every drawn card, not just the cursor's, so a card the cursor has left
      // goes on settling.
      const float w0 = load_f32(base, w);
      const float pull = load_f32(base, w + 12) * w0;
      // Acceleration is -(damping * velocity + stiffness * value). From the start state, value 1
      // and velocity 0, a stiffness k gives acceleration -k, velocity -k and a new value of 1 - k.
      const float a = -guest::fma(load_f32(base, w + 16), load_f32(base, w + 4), pull);
      const float vel = load_f32(base, w + 4) + a;
      guest::store_f32(base, w + 8, a);
      guest::store_f32(base, w + 4, vel);
      // Adds the velocity already updated above, not the old one; swapping these steps would
      // change the motion.
      guest::store_f32(base, w, w0 + vel);
      // Uses the value from before this step, so the first frame of a wobble shows the full
      // starting height.
      offset(-(w0 * load_f32(base, kWobbleHeight)));
      if (guest::load_u32(base, entry + kCardHold) != 0) draw_hold_marker(ctx, base, set, i);
    }
    placer.place(scale, kUprightChain, roll, Facing::Camera, point, entry);
  }
}
