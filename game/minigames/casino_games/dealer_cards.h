// The dealer's side of the blackjack table as its draw routines share it:
// the layout the table's layout bit selects (base position, step block,
// waiting offset), the places of the cards along the steps, the value label
// beside the hand, and the placing of one card model with a pose built from
// the card tilt, the face-down turn about Z, a turn about Y and the card
// facing. Positions are screen positions until a card is placed. The deals
// of a card to the seats' rows use its vector and matrix helpers too.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "ppc/ppc_context.h"

namespace velra::game::casino {

using Vec = std::array<float, 4>;
using Mat = std::array<Vec, 4>;

// Bit 0 of this word picks one of the two table layouts.
constexpr uint32_t kLayoutSelect = 0x834A3250;

// Image data of the two layouts: {layout bit set, layout bit clear}.
constexpr uint32_t kDealerBase[2] = {0x8228B3D0, 0x8228B3E0};
constexpr uint32_t kDealerSteps[2] = {0x8228B3F0, 0x8228B440};  // block read by sub_8243F550
constexpr uint32_t kDealerWaitOffset[2] = {0x8228B6F0, 0x8228B700};
constexpr uint32_t kStepFirst = 0, kStepLater = 16, kStepEach = 48;  // vectors of the block

constexpr uint32_t kRestScale = 0x8228B490;   // card scale at rest
constexpr uint32_t kTurnScale = 0x8228B4A0;   // card scale at the top of a turn
constexpr uint32_t kWideFactor = 0x8228BBA8;  // first-step factor from three cards on
constexpr uint32_t kUnit = 0x82063DE0;

constexpr uint32_t kDealerVariant = 5;   // label variant of the dealer's hand
constexpr uint32_t kDealerPosition = 5;  // the dealer's table position
constexpr uint32_t kCardEntryBytes = 20;

struct DealerLayout {
  Vec base;         // screen position of the first card; anchors the label
  uint32_t steps;   // step block
  Vec wait_offset;  // from a card's place to its waiting point
};

DealerLayout dealer_layout(const uint8_t* base);

Vec load_vec(const uint8_t* base, uint32_t address);
Mat load_mat(const uint8_t* base, uint32_t address);
// a x b, each element accumulated as the vector unit does: a[i][0]·b0 first,
// then fused adds of a[i][k]·bk.
Mat product(const Mat& a, const Mat& b);

// The place of card i in a hand of n cards: from the base, the first step is
// factor x first + each (factor 1 up to two cards, the wide factor from three)
// and step k after it is (k + 1) x each + later.
Vec dealer_card_place(const uint8_t* base, const DealerLayout& layout, uint32_t i, uint32_t n);
// base + factor x first + each: the second card's place for a first-step factor.
Vec second_card_place(const uint8_t* base, const DealerLayout& layout, float factor);

// The fade of the card models under the table's fade count.
float card_fade(const uint8_t* base);

// The animations' ease curve c2 t^2 - c3 t^3.
float ease(const uint8_t* base, float t);

// The value label beside the dealer's hand: r3 = value, r6 = blackjack flag.
void draw_dealer_label(PPCContext& ctx, uint8_t* base, const DealerLayout& layout, int32_t value,
                       bool blackjack);

// The value of the hand without its last card.
int32_t value_without_last_card(PPCContext& ctx, uint8_t* base, uint32_t hand);

// The world point under a screen point.
Vec world_point(PPCContext& ctx, uint8_t* base, const Vec& screen);

// How a card model is oriented: diag(scale) x [Rz(face-down angle)] x
// Rx(tilt) x [Ry(turn)] x facing.
struct CardPose {
  Vec scale;
  bool face_down = false;
  bool turning = false;
  float turn = 0.0f;
};

CardPose resting_pose(const uint8_t* base, bool face_down);
// The pose of a card turning face up at progress t: angle K1 x t x K2 about
// Y, the scale swelling from the rest scale toward the turn scale by the
// sine of the negated angle.
CardPose turning_pose(PPCContext& ctx, uint8_t* base, float t);

// Builds the pose, asks `world` for the card's world point and appends the
// card entry's model to the card item list (a full list takes nothing).
void place_dealer_card(PPCContext& ctx, uint8_t* base, uint32_t entry, const CardPose& pose,
                       const std::function<Vec()>& world, float fade);

// One request on entry `entry` of the table sound-request queue for a table
// position, and for the dealer's.
void request_table_sound(uint8_t* base, uint32_t entry, uint32_t position);
void request_dealer_sound(uint8_t* base, uint32_t entry);

}  // namespace velra::game::casino
