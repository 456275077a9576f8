// Layout, label and card placing shared by the dealer's hand draws.
#include "minigames/casino_games/dealer_cards.h"

#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/model_item_list.h"
#include "velra_pch.h"

namespace velra::game::casino {
namespace {

// Turns a layout and a card index into a screen position, and a card pose into a model matrix for
// the card item list. dealer_layout picks the addresses, dealer_card_place walks the step block,
// and place_dealer_card multiplies the rotations and takes the translation from the caller's world
// callback. Guest routines take arguments and return results in the shared ctx registers, so a
// result needed past the next such call is copied out first.
constexpr uint32_t kTilt = 0x8228B9A4;      // radians about X
constexpr uint32_t kFaceDown = 0x82064320;  // radians about Z
constexpr uint32_t kTurnFactor1 = 0x823EC704, kTurnFactor2 = 0x823EB8F8;
constexpr uint32_t kEaseSquare = 0x821CB16C, kEaseCube = 0x821CE4A4;
constexpr uint32_t kFadeStep = 0x82064494;
constexpr uint32_t kFadeCount = 0x839F1E14;  // table presentation block +4
constexpr uint32_t kLabelLeft = 0x82200B4C, kLabelDown = 0x821CE2B0, kLabelSize = 0x821CE85C;

// The card-placing frame: the argument area (the matrix's last two rows in
// slots 8 to 11), then the rotation, facing and placement buffers.
constexpr uint32_t kPlaceFrame = 448;
constexpr uint32_t kRotZ = 112, kRotX = 176, kRotY = 240, kFacing = 304, kPlaced = 368;

float fl(float v) { return guest::flush_denormal(v); }

void rotation(PPCContext& ctx, uint8_t* base, void (*builder)(PPCContext&, uint8_t*),
              uint32_t buffer, float angle) {
  ctx.r3 = buffer;
  ctx.f1 = angle;
  builder(ctx, base);
}

}  // namespace

Mat load_mat(const uint8_t* base, uint32_t address) {
  return {load_vec(base, address), load_vec(base, address + 16), load_vec(base, address + 32),
          load_vec(base, address + 48)};
}

// a x b, each element accumulated as the vector unit does: a[i][0]·b0 first,
// then fused adds of a[i][k]·bk.
Mat product(const Mat& a, const Mat& b) {
  // Built in a local, so a caller may assign the result to one of its own operands, as
  // place_dealer_card does with m.
  Mat out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float acc = fl(a[i][0] * b[0][j]);
      for (int k = 1; k < 4; ++k) acc = fl(guest::fma(a[i][k], b[k][j], acc));
      out[i][j] = acc;
    }
  return out;
}

Vec load_vec(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}

DealerLayout dealer_layout(const uint8_t* base) {
  // The index is the inverse of the layout bit, matching the address pairs: bit set reads element
  // 0, bit clear element 1.
  const uint32_t clear = (guest::load_u32(base, kLayoutSelect) & 1) == 0 ? 1 : 0;
  return {load_vec(base, kDealerBase[clear]), kDealerSteps[clear],
          load_vec(base, kDealerWaitOffset[clear])};
}

Vec second_card_place(const uint8_t* base, const DealerLayout& layout, float factor) {
  const Vec first = load_vec(base, layout.steps + kStepFirst);
  const Vec each = load_vec(base, layout.steps + kStepEach);
  Vec p = layout.base;
  for (int j = 0; j < 4; ++j) p[j] = fl(p[j] + fl(guest::fma(factor, first[j], each[j])));
  return p;
}

Vec dealer_card_place(const uint8_t* base, const DealerLayout& layout, uint32_t i, uint32_t n) {
  // The first card lies on the base itself; the steps start with the second.
  if (i == 0) return layout.base;
  // n changes only the first step, but later cards accumulate from the second one, so the wide
  // factor shifts them too.
  const float factor = guest::load_f32(base, n > 2 ? kWideFactor : kUnit);
  Vec p = second_card_place(base, layout, factor);
  const Vec later = load_vec(base, layout.steps + kStepLater);
  const Vec each = load_vec(base, layout.steps + kStepEach);
  // For i = 3 the loop adds 2 x each + later, then 3 x each + later, which puts the card at base +
  // factor x first + 6 x each + 2 x later.
  for (uint32_t k = 1; k < i; ++k) {
    const float times = static_cast<float>(k + 1);
    for (int j = 0; j < 4; ++j) p[j] = fl(p[j] + fl(guest::fma(times, each[j], later[j])));
  }
  return p;
}

float card_fade(const uint8_t* base) {
  // The count is converted as a signed word; a count of 0 yields the value at kUnit unchanged.
  const float count = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kFadeCount)));
  return guest::fma(-count, guest::load_f32(base, kFadeStep), guest::load_f32(base, kUnit));
}

float ease(const uint8_t* base, float t) {
  const float square = fl(t * t);
  const float cube = fl(square * t);
  const float tail = fl(guest::load_f32(base, kEaseCube) * cube);
  // Both terms vanish at t = 0, and t = 1 gives c2 - c3.
  return fl(guest::fma(guest::load_f32(base, kEaseSquare), square, -tail));
}

void draw_dealer_label(PPCContext& ctx, uint8_t* base, const DealerLayout& layout, int32_t value,
                       bool blackjack) {
  ctx.r3 = guest::sign_extend(value);
  ctx.r6 = blackjack ? 1 : 0;
  ctx.r8 = kDealerVariant;
  // The label hangs on the base position alone, so it stays put as the hand grows.
  ctx.f1 = fl(layout.base[0] - guest::load_f32(base, kLabelLeft));
  ctx.f2 = fl(layout.base[1] + guest::load_f32(base, kLabelDown));
  ctx.f3 = guest::load_f32(base, kLabelSize);
  sub_8243FA18(ctx, base);
}

int32_t value_without_last_card(PPCContext& ctx, uint8_t* base, uint32_t hand) {
  ctx.r3 = hand;
  sub_82437EF0(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

Vec world_point(PPCContext& ctx, uint8_t* base, const Vec& screen) {
  // v1 carries the point in and the result out; returning a copy lets the deal's slide convert two
  // points in a row.
  for (int j = 0; j < 4; ++j) guest::v128_set_element(ctx.v[1], j, screen[j]);
  sub_82445558(ctx, base);
  return {guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
          guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3)};
}

CardPose resting_pose(const uint8_t* base, bool face_down) {
  return {load_vec(base, kRestScale), face_down, false, 0.0f};
}

CardPose turning_pose(PPCContext& ctx, uint8_t* base, float t) {
  const float turn =
      fl(fl(guest::load_f32(base, kTurnFactor1) * t) * guest::load_f32(base, kTurnFactor2));
  // The argument and the result share f1. At t = 0 the sine is 0 and the scale equals the rest
  // scale.
  ctx.f1 = -turn;
  sub_829ECE48(ctx, base);
  const float s = static_cast<float>(ctx.f1);
  const Vec rest = load_vec(base, kRestScale), swelled = load_vec(base, kTurnScale);
  // face_down stays set through the whole turn, because the Y rotation works on top of the
  // face-down one; the deal's settle phase then uses a resting pose without either.
  CardPose pose{rest, true, true, turn};
  for (int j = 0; j < 4; ++j) pose.scale[j] = fl(guest::fma(s, fl(swelled[j] - rest[j]), rest[j]));
  return pose;
}

void place_dealer_card(PPCContext& ctx, uint8_t* base, uint32_t entry, const CardPose& pose,
                       const std::function<Vec()>& world, float fade) {
  guest::Frame frame(ctx, base, kPlaceFrame);
  const uint32_t rz = frame.local(kRotZ), rx = frame.local(kRotX), ry = frame.local(kRotY);
  const uint32_t facing = frame.local(kFacing), placed = frame.local(kPlaced);

  // rz and ry are filled only when the pose asks for them, so the products below must test the
  // same flags or they would multiply by stale frame contents.
  if (pose.face_down) rotation(ctx, base, sub_82417B28, rz, guest::load_f32(base, kFaceDown));
  rotation(ctx, base, sub_82417988, rx, guest::load_f32(base, kTilt));
  if (pose.turning) rotation(ctx, base, sub_82417A58, ry, pose.turn);
  ctx.r3 = facing;
  sub_82437E98(ctx, base);

  Mat m = load_mat(base, rx);
  // The translation sits in the last row, so the leftmost factor acts first: face-down turn, tilt,
  // then the Y turn. Swapping factors changes the orientation.
  if (pose.face_down) m = product(load_mat(base, rz), m);
  if (pose.turning) m = product(m, load_mat(base, ry));
  // Scaling the rows equals multiplying by diag(scale) from the left, so the scale acts along the
  // card's own axes. Row 3 is left out because the translation replaces it.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = fl(pose.scale[i] * m[i][j]);
  m = product(m, load_mat(base, facing));

  // Called once the matrices are held in m, so guest calls made by the callback cannot disturb
  // them.
  const Vec at = world();
  m[3] = {at[0], at[1], at[2], guest::load_f32(base, kUnit)};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) guest::store_f32(base, placed + 16 * i + 4 * j, m[i][j]);

  append_card_model(ctx, base, entry, placed, fade);
}

void request_table_sound(uint8_t* base, uint32_t entry, uint32_t position) {
  const uint32_t request = casino_games::kSoundRequests + 8 * entry;
  // The count accumulates while the position is overwritten: two requests on one entry add 2 and
  // leave the later position.
  guest::store_u32(base, request, guest::load_u32(base, request) + 1);
  guest::store_u32(base, request + 4, position);
}

void request_dealer_sound(uint8_t* base, uint32_t entry) {
  request_table_sound(base, entry, kDealerPosition);
}

}  // namespace velra::game::casino
