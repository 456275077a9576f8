// Placement of the card table's card models: every hand routine of the card
// table builds a card's world matrix the same way (a scaling matrix, a chain
// of rotations, the camera-facing frame, the world point under the card's
// screen point as the translation) and appends the card with it to the 3D
// item list. The hands differ only in their chain and layout rows. Main
// thread only, inside the minigame's draw.
#pragma once

#include <cstdint>
#include <span>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::minigame_presentation {

using engine::Mat4;
using engine::Vec4;

// Floats of the game image.
constexpr uint32_t kZeroFloat = 0x823E9434;
constexpr uint32_t kUnitFloat = 0x82063DE0;
constexpr uint32_t kBaseRoll = 0x82064320;
constexpr uint32_t kTableTilt = 0x82E2270C;
constexpr uint32_t kValueFactor = 0x82064494;
// Word +4 of the CasinoTableView; it lowers the item value of every card.
constexpr uint32_t kViewDepthWord = 0x83A920E4;
constexpr uint32_t kCardItemList = 0x83A1B330;
// Byte +8 of the kind-1 card slots: set while the card's pop-in runs.
constexpr uint32_t kCardHiddenBytes = 0x83A95D88;
// Bit 0 selects the second set of card-table layout data.
constexpr uint32_t kLayoutFlag = 0x834A3250;

// Card entry of a hand (24 bytes, five at the start of a PokerSeat).
constexpr uint32_t kCardEntrySize = 24;
constexpr uint32_t kCardRank = 0, kCardSuit = 4, kCardSet = 8, kCardHandle = 12, kCardHold = 16,
                   kCardReplace = 20;
constexpr uint32_t kHandCount = 120;  // cards in the hand
constexpr uint32_t kMaxHandCards = 5;

enum class Axis { X, Y, Z };
// One rotation of a chain: about `axis` by the float at `angle` (negated when
// `negated` is set), or by one of the card's own angles when `angle` names a
// lane of them (kOwnAngleX, Y, Z: below every image address).
struct ChainStep {
  Axis axis;
  uint32_t angle;
  bool negated = false;
};
constexpr uint32_t kOwnAngleX = 0, kOwnAngleY = 1, kOwnAngleZ = 2;
constexpr uint32_t kOwnRoll = kOwnAngleZ;  // a resting card's roll is its own z angle

// Where the camera-facing frame comes from: the presentation's service
// (sub_82461378) or built here from the camera position and the aim point.
enum class Facing { Service, Camera };

// The chains of the hands: the opponents' (and the plain hand draw's) with
// the base roll, the human's without it.
inline constexpr ChainStep kRolledChain[] = {
    {Axis::Z, kBaseRoll}, {Axis::X, kTableTilt}, {Axis::Z, kOwnRoll}};
inline constexpr ChainStep kUprightChain[] = {{Axis::X, kTableTilt}, {Axis::Z, kOwnRoll}};

// The card count of a hand record, at most the five entries it holds.
inline uint32_t hand_cards(const uint8_t* base, uint32_t hand) {
  const uint32_t count = guest::load_u32(base, hand + kHandCount);
  return count < kMaxHandCards ? count : kMaxHandCards;
}

// A card left out of the resting draw: being thrown in, owned by a running
// presentation, or hidden while its pop-in runs (tested in that order).
bool card_left_out(const uint8_t* base, uint32_t entry, uint32_t table_slot, uint32_t card);

// One step of a card's bounce spring (HandSpring: position, velocity,
// acceleration, stiffness, damping) with time step dt; returns the position
// before the step.
float step_spring(uint8_t* base, uint32_t spring, float dt);

// U - n x factor, rounded once, n the view depth word.
float card_item_value(const uint8_t* base);

// The card model of an item: suit row, face column and model set of the
// card-model table.
struct CardModel {
  uint32_t suit;
  uint32_t face;
  uint32_t set;
};
// The model of a hand's card entry.
CardModel entry_model(const uint8_t* base, uint32_t entry);

// A guest frame for the placement calls of one hand draw.
class CardPlacer {
 public:
  CardPlacer(PPCContext& ctx, uint8_t* base);

  // A rotation matrix built by the scene code's rotation routines.
  Mat4 rotation(Axis axis, float angle);
  // The world point under a screen point.
  Vec4 unproject(const Vec4& point);
  // T(q, R) = q.x R0 + q.y R1 + q.z R2 + R3 on all four lanes.
  static Vec4 through(const Vec4& q, const Mat4& r);

  // Scales by (scale.x, scale.y, scale.z), turns through the chain (the
  // card's own angles in `own`, radians), faces the camera, moves to the
  // world point under `point` and appends the card `model` to the item list
  // (a full list drops it).
  void place(const Vec4& scale, std::span<const ChainStep> chain, const Vec4& own, Facing facing,
             const Vec4& point, const CardModel& model);
  // The same for a resting card: its roll is its only own angle, its model
  // that of its hand entry.
  void place(const Vec4& scale, std::span<const ChainStep> chain, float own_roll, Facing facing,
             const Vec4& point, uint32_t entry);
  // Appends the card `model` with the world matrix `m` to the item list (a
  // full list drops it).
  void append(const Mat4& m, const CardModel& model);
  // The camera-facing frame.
  Mat4 facing(Facing facing);

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  guest::Frame frame_;
};

}  // namespace velra::game::minigame_presentation
