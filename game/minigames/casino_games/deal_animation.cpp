// The deal of a card into a seat's row, drawn once per frame while the card's
// display handle names it: the new card (always the hand's last) flies on its
// arc from the shoe to its place, the cards already in the row spread from
// their places in a row of one card less to their places in the longer row,
// the first card wobbles on its spring while the second is dealt, and the
// hand's total is shown without the new card. The deal takes six frames; its
// last starts the row's spring and sets the done byte, after which the draw
// entry clears the card's handle and the settled row takes over.
//
// The computer seats and the player's seat run the same deal over their own
// rows. The player's differs in its tables (the row is drawn large while the
// hand is highlighted), its total (at a fixed place, bobbing, drawn before the
// cards), its landing point (fixed in the record at the first frame) and a
// blackjack effect with its own sound at the end of a two-card 21.
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/dealer_cards.h"
#include "minigames/casino_games/hand_rows.h"
#include "minigames/casino_games/model_item_list.h"
#include "minigames/casino_games/card_facing.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino_games;
namespace cards = velra::game::casino;

// The animation records of the dealt cards, one per hand slot 3p + h.
constexpr uint32_t kDealAnimRecords = 0x832CFAB0;
constexpr uint32_t kDealAnimRecordSize = 48;

// The animation record of a hand slot's dealt card.
struct DealAnimRecord {
  guest::be<int32_t> counter;  // +0 frames drawn; 0 marks the first frame
  uint8_t done;                // +4
  uint8_t cleared5;            // +5
  uint8_t pad6[2];
  guest::be<int32_t> mark;  // +8 set to -1 at the first frame
  uint8_t pad12[4];
  guest::be<float> vector[4];  // +16 the landing point, or the seat's start vector
  uint8_t cleared32;           // +32
  uint8_t pad33[3];
  guest::be<int32_t> cleared36;  // +36
  uint8_t pad40[8];
};
static_assert(sizeof(DealAnimRecord) == kDealAnimRecordSize);
static_assert(offsetof(DealAnimRecord, vector) == 16 && offsetof(DealAnimRecord, cleared36) == 36);

constexpr int32_t kDealSteps = 5;  // the sixth frame ends the deal
constexpr uint32_t kDealRate = 0x8228A5C0;

constexpr uint32_t kShoe = 0x8228B2B0;         // where every flight starts
constexpr uint32_t kSeatVectors = 0x8228B2C0;  // by table position
constexpr uint32_t kTilt = 0x8228B9A4;         // radians about X
constexpr uint32_t kLandingLift = 0x821CD6D4;  // off the depth when the hand holds cards
constexpr uint32_t kBlackjackEffect = 0x8228B710;

constexpr uint32_t kStartSound = 0, kBlackjackSound = 7;  // sound-request entries

constexpr uint32_t kCardEntryBytes = sizeof(CasinoCard);

// The frame: the argument area (the blend's first matrix from +32, its second
// at +96), then the tilt, facing, blended and placement matrices and the
// blend's starting orientation.
constexpr uint32_t kFrameSize = 480;
constexpr uint32_t kBlendFirstLast = 88, kBlendSecond = 96;
constexpr uint32_t kTiltMatrix = 160, kFacing = 224, kBlended = 288, kPlaced = 352, kIdentity = 416;

// The row tables and extras of one kind of seat.
struct DealKind {
  uint32_t bases;            // row base vectors
  bool bases_by_slot;        // indexed by hand slot 3p + h, else by hand
  uint32_t layout;           // row layout record
  uint32_t scale;            // row scale
  uint32_t highlight_scale;  // the row scale while the hand is highlighted; 0: none
  bool bob;                  // the total bobs at the row base, drawn first; else beside
                             // the new card, after the row
  bool landing_kept;         // the landing point is fixed at the first frame; else the
                             // record keeps the seat's start vector
  bool blackjack_effect;     // a two-card 21 ends with the effect and its sound
};

constexpr DealKind kSeatDeal{.bases = kSeatRowBases,
                             .bases_by_slot = true,
                             .layout = kSeatRowLayout,
                             .scale = kSeatRowScale,
                             .highlight_scale = 0,
                             .bob = false,
                             .landing_kept = false,
                             .blackjack_effect = false};
constexpr DealKind kPlayerDeal{.bases = kPlayerRowBases,
                               .bases_by_slot = false,
                               .layout = kPlayerRowLayout,
                               .scale = kPlayerNormalScale,
                               .highlight_scale = kPlayerHighlightScale,
                               .bob = true,
                               .landing_kept = true,
                               .blackjack_effect = true};

constexpr uint32_t kBobPhase = 0x83983F08;

void store_matrix(uint8_t* base, uint32_t address, const cards::Mat& m) {
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) guest::store_f32(base, address + 16 * i + 4 * j, m[i][j]);
}

// The flying card's orientation: the tilt about X times the card facing,
// blended from the identity by the unit fraction. Left at kBlended.
void flying_orientation(PPCContext& ctx, uint8_t* base, uint32_t sp) {
  ctx.r3 = sp + kTiltMatrix;
  ctx.f1 = guest::load_f32(base, kTilt);
  sub_82417988(ctx, base);
  cards::write_card_facing(ctx, base, sp + kFacing);
  store_matrix(
      base, sp + kBlendSecond,
      cards::product(cards::load_mat(base, sp + kTiltMatrix), cards::load_mat(base, sp + kFacing)));

  cards::Mat identity{};
  for (int i = 0; i < 4; ++i) identity[i][i] = 1.0f;
  store_matrix(base, sp + kIdentity, identity);
  uint64_t* regs[7] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (uint32_t i = 0; i < 7; ++i) *regs[i] = guest::load_u64(base, sp + kIdentity + 8 * i);
  guest::copy_guest(base, sp + kBlendFirstLast, sp + kIdentity + 56, 8);
  ctx.r3 = sp + kBlended;
  ctx.f1 = guest::load_f32(base, kUnitWeight);
  sub_82742F10(ctx, base);
}

void deal(PPCContext& ctx, uint8_t* base, const DealKind& kind, uint32_t hand, uint32_t h,
          uint32_t p) {
  // Only five table positions of three hands have deal records and springs.
  if (h >= kHandSlotsPerPosition || p >= kPositionCount) return;
  const uint32_t slot = kHandSlotsPerPosition * p + h;
  auto& record = guest::at<DealAnimRecord>(base, kDealAnimRecords + kDealAnimRecordSize * slot);
  const CasinoHand& H = guest::at<CasinoHand>(base, hand);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t sp = frame.sp();

  const int32_t n = H.card_count;
  const ShownTotal total = shown_total(H);
  const RowVector origin = load_row_vector(base, kind.bases + 16 * (kind.bases_by_slot ? slot : h));

  if (kind.bob) {
    const float y = bobbed(ctx, base, guest::load_f32(base, kBobPhase), origin[1]);
    draw_player_total(ctx, base, cards::value_without_last_card(ctx, base, hand), total.blackjack,
                      h, y);
  }
  const bool highlighted = kind.highlight_scale != 0 && player_hand_highlighted(base, h);
  if (highlighted) advance_bob_phase(base);

  // The spring the row takes once the card has landed.
  const uint32_t spring = spring_address(slot, n == 1);
  if (record.counter == 0) {
    record.done = 0;
    record.cleared5 = 0;
    record.cleared36 = 0;
    record.cleared32 = 0;
    record.mark = -1;
    rest_spring(base, spring);
    const uint32_t vector = kDealAnimRecords + kDealAnimRecordSize * slot + 16;
    if (kind.landing_kept) {
      RowVector landing = card_position(ctx, base, n - 1, n, kind.layout, origin);
      if (n != 1) landing[2] = landing[2] - guest::load_f32(base, kLandingLift);
      for (uint32_t j = 0; j < 4; ++j) guest::store_f32(base, vector + 4 * j, landing[j]);
    } else {
      guest::copy_guest(base, vector, kSeatVectors + 16 * p, 16);
    }
    cards::request_table_sound(base, kStartSound, p);
  }

  const int32_t c = record.counter;
  const auto next = static_cast<int32_t>(static_cast<uint32_t>(c) + 1);
  record.counter = next;
  float t = static_cast<float>(c) * guest::load_f32(base, kDealRate);
  if (next > kDealSteps) {
    t = guest::load_f32(base, kUnitWeight);
    record.done = 1;
    start_spring(base, spring);
    if (kind.blackjack_effect && total.blackjack) {
      ctx.r3 = kBlackjackEffect;
      ctx.v[1] = to_v128(origin);
      sub_8243FC98(ctx, base);
      cards::request_table_sound(base, kBlackjackSound, p);
    }
  }

  // A hand without cards, or with more than its slots hold, has no new card
  // to fly and no row to spread.
  const bool drawable = n >= 1 && n <= static_cast<int32_t>(kHandCardSlots);
  const RowVector scale = load_row_vector(base, highlighted ? kind.highlight_scale : kind.scale);
  if (drawable) {
    for (int32_t i = 0; i + 1 < n; ++i) {
      const RowVector to = card_position(ctx, base, i, n, kind.layout, origin);
      const RowVector from = card_position(ctx, base, i, n - 1, kind.layout, origin);
      const RowVector at = blend(from, to, t);
      const RowVector s =
          i == 0 && n == 2 ? step_spring(base, spring_address(slot, true), scale) : scale;
      ctx.r3 = hand + kCardEntryBytes * static_cast<uint32_t>(i);
      ctx.v[1] = to_v128(at);
      ctx.v[2] = to_v128(s);
      sub_8243F680(ctx, base);
    }
  }

  if (!kind.bob) {
    const RowVector place = card_position(ctx, base, n - 1, n, kind.layout, origin);
    draw_seat_total(ctx, base, cards::value_without_last_card(ctx, base, hand), total.blackjack, p,
                    place);
  }
  if (!drawable) return;

  const RowVector landing =
      kind.landing_kept ? load_row_vector(base, kDealAnimRecords + kDealAnimRecordSize * slot + 16)
                        : card_position(ctx, base, n - 1, n, kind.layout, origin);
  ctx.v[1] = to_v128(landing);
  sub_82445558(ctx, base);
  ctx.v[2] = ctx.v[1];
  ctx.v[1] = guest::load_v128(base, kShoe);
  ctx.f1 = t;
  sub_8243F3C0(ctx, base);
  const RowVector at = from_v128(ctx.v[1]);

  flying_orientation(ctx, base, sp);
  cards::Mat m = cards::load_mat(base, sp + kBlended);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = guest::flush_denormal(scale[i] * m[i][j]);
  m[3] = {at[0], at[1], at[2], guest::load_f32(base, kUnitWeight)};
  store_matrix(base, sp + kPlaced, m);
  cards::append_card_model(ctx, base, hand + kCardEntryBytes * static_cast<uint32_t>(n - 1),
                           sp + kPlaced, cards::card_fade(base));
}

}  // namespace

// Computer seat's card deal: r3 = hand, r4 = hand index h, r5 = table
// position p (the card's display kind - 1); r6, the seat, is not read.
PPC_FUNC_IMPL(__imp__sub_8243CB18) {
  deal(ctx, base, kSeatDeal, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// Player's card deal: r3 = hand, r4 = hand index h.
PPC_FUNC_IMPL(__imp__sub_8243D378) {
  deal(ctx, base, kPlayerDeal, r32(ctx.r3), r32(ctx.r4), kPlayerPosition);
}
