// The scatter of a finished hand: for 29 frames the hand is shown as it lay
// (its row on the row spring, its total), then every card flies off on its
// own random path, falling and spinning, with one sound at the start of the
// flight; after frame 60 the record reports the end and the draw entry ends
// the display. The player's seat and the computer seats run the same
// scatter over their own row tables; the player's also marks the hand as
// scattering and may move the player's highlight on at the end.
#include "minigames/casino_games/hand_scatter.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/dealer_cards.h"
#include "minigames/casino_games/hand_rows.h"
#include "minigames/casino_games/model_item_list.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino_games;
namespace casino = velra::game::casino;
using casino::Mat;

constexpr int32_t kLastShownFrame = 29;
constexpr int32_t kFlightFrame = 30;  // the sound, and the first frame of the flight
constexpr int32_t kLastFlightFrame = 60;

constexpr uint32_t kCurrentPosition = kCasinoTable + offsetof(CasinoTableState, position);
constexpr uint32_t kCurrentHand = kCasinoTable + offsetof(CasinoTableState, hand);
constexpr uint32_t kStateCopy = kPresentation + offsetof(TablePresentation, state_copy);
constexpr uint32_t kScatterSound = 4;  // entry of the table sound-request queue

// Image data of the flight.
constexpr uint32_t kThrowRange = 0x8228B690;  // launch and spin ranges
constexpr uint32_t kFall = 0x8228B6A0;        // added to every velocity each frame
constexpr uint32_t kTilt = 0x8228B9A4;        // radians about X
constexpr uint32_t kAngleUnit = 0x823EB8F8;   // stored angle units to radians

// The bob phase of the player's totals, only read here.
constexpr uint32_t kBobPhase = 0x83983F08;

// The frame: the argument area (the matrix's last two rows in slots 8 to
// 11), then the vectors and matrices the routines build.
constexpr uint32_t kFrameSize = 896;
constexpr uint32_t kDrawnVector = 128, kRotation = 144, kPlaced = 208;

// What differs between the player's seat and a computer seat.
struct ScatterKind {
  uint32_t bases;            // row base vectors
  bool bases_by_slot;        // indexed by hand slot, else by hand
  uint32_t layout;           // row layout record
  uint32_t row_scale;        // scale of the shown row
  uint32_t turns_row_scale;  // and while the seats take their turns
  uint32_t card_scale;       // scale of the flying cards
  bool total_at_base;        // the total bobs at the row's base, drawn before the row;
                             // else it stands beside the last card, drawn after it
  bool marks_started;        // the first frame sets the record's started byte
  bool hands_over_highlight;
};

constexpr ScatterKind kPlayerScatter{.bases = kPlayerRowBases,
                                     .bases_by_slot = false,
                                     .layout = kPlayerRowLayout,
                                     .row_scale = kPlayerNormalScale,
                                     .turns_row_scale = kPlayerHighlightScale,
                                     .card_scale = kPlayerHighlightScale,
                                     .total_at_base = true,
                                     .marks_started = true,
                                     .hands_over_highlight = true};
constexpr ScatterKind kSeatScatter{.bases = kSeatRowBases,
                                   .bases_by_slot = true,
                                   .layout = kSeatRowLayout,
                                   .row_scale = kSeatRowScale,
                                   .turns_row_scale = kSeatRowScale,
                                   .card_scale = kSeatRowScale,
                                   .total_at_base = false,
                                   .marks_started = false,
                                   .hands_over_highlight = false};

float fl(float v) { return guest::flush_denormal(v); }
float image_f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

RowVector load_vector(const guest::be<float> (&v)[4]) { return {v[0], v[1], v[2], v[3]}; }
void store_vector(guest::be<float> (&v)[4], const RowVector& r) {
  for (size_t j = 0; j < 4; ++j) v[j] = r[j];
}

// A launch or spin vector drawn by `draw` into the frame.
RowVector thrown_vector(PPCContext& ctx, uint8_t* base, void (*draw)(PPCContext&, uint8_t*),
                        uint32_t out) {
  ctx.r3 = out;
  ctx.r4 = kThrowRange;
  draw(ctx, base);
  return load_row_vector(base, out);
}

// The first frame: the card copies, their places in the row and their
// random launch and spin. The copies are never refreshed.
void start_scatter(PPCContext& ctx, uint8_t* base, const ScatterKind& kind,
                   HandScatterRecord& record, uint32_t hand, const RowVector& origin,
                   uint32_t drawn) {
  const auto& cards = guest::at<CasinoHand>(base, hand);
  const int32_t n = cards.card_count;
  if (kind.marks_started) record.started = 1;
  record.count = static_cast<uint32_t>(n);
  // A hand holds 15 cards at the most; a larger (or negative) count would
  // read past its cards and write past the record's.
  const uint32_t copies = std::min(static_cast<uint32_t>(n), kScatterCardSlots);
  for (uint32_t i = 0; i < copies; ++i) {
    ScatterCard& card = record.cards[i];
    const CasinoCard& entry = cards.cards[i];
    card.rank = static_cast<uint32_t>(static_cast<int32_t>(entry.rank));
    card.suit = static_cast<uint32_t>(static_cast<int32_t>(entry.suit));
    card.back = static_cast<uint32_t>(static_cast<int32_t>(entry.back));
    store_vector(card.position,
                 card_position(ctx, base, static_cast<int32_t>(i), n, kind.layout, origin));
    store_vector(card.velocity, thrown_vector(ctx, base, sub_82437C60, drawn));
    store_vector(card.angles, {0, 0, 0, 0});
    store_vector(card.spin, thrown_vector(ctx, base, sub_82437DE8, drawn));
  }
}

// Frames 1 to 29: the hand as it lay, its row wobbling on spring B of the
// slot (stepped once), its total bobbing at the row's base (the phase only
// read) or standing beside its last card.
void show_hand(PPCContext& ctx, uint8_t* base, const ScatterKind& kind, uint32_t hand, uint32_t h,
               uint32_t p, const RowVector& origin) {
  const uint32_t slot = kHandSlotsPerPosition * p + h;
  const auto& cards = guest::at<CasinoHand>(base, hand);
  const int32_t n = cards.card_count;
  const ShownTotal total = shown_total(cards);
  if (kind.total_at_base)
    draw_player_total(ctx, base, total.value, total.blackjack, h,
                      bobbed(ctx, base, image_f32(base, kBobPhase), origin[1]));

  const bool turns = static_cast<int32_t>(guest::load_u32(base, kStateCopy)) == kTableSeatTurns;
  const RowVector s = load_row_vector(base, turns ? kind.turns_row_scale : kind.row_scale);
  const RowVector scale = step_spring(base, spring_address(slot, false), s);

  draw_row(ctx, base, hand, kind.layout, origin, scale);

  if (!kind.total_at_base)
    draw_seat_total(ctx, base, total.value, total.blackjack, p,
                    card_position(ctx, base, n - 1, n, kind.layout, origin));
}

// The rotation a builder makes for an angle, read back from the frame.
Mat rotation(PPCContext& ctx, uint8_t* base, void (*builder)(PPCContext&, uint8_t*),
             uint32_t buffer, float angle) {
  ctx.r3 = buffer;
  ctx.f1 = angle;
  builder(ctx, base);
  return casino::load_mat(base, buffer);
}

// One frame of a card's flight, and the card placed where it has got to:
// scaled, tilted, turned by its angles (about Z, then X, then Y) and put at
// the world point under its screen position.
void fly_card(PPCContext& ctx, uint8_t* base, const ScatterKind& kind, ScatterCard& card,
              uint32_t sp) {
  const RowVector fall = load_row_vector(base, kFall);
  RowVector position = load_vector(card.position), velocity = load_vector(card.velocity);
  RowVector angles = load_vector(card.angles);
  const RowVector spin = load_vector(card.spin);
  for (size_t j = 0; j < 4; ++j) {
    position[j] = fl(position[j] + velocity[j]);
    velocity[j] = fl(velocity[j] + fall[j]);
    angles[j] = fl(angles[j] + spin[j]);
  }
  store_vector(card.position, position);
  store_vector(card.velocity, velocity);
  store_vector(card.angles, angles);

  const uint32_t buffer = sp + kRotation, placed = sp + kPlaced;
  const RowVector scale = load_row_vector(base, kind.card_scale);
  const float unit = image_f32(base, kAngleUnit);
  Mat m = rotation(ctx, base, sub_82417988, buffer, image_f32(base, kTilt));
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 4; ++j) m[i][j] = fl(scale[i] * m[i][j]);
  m = casino::product(m, rotation(ctx, base, sub_82417B28, buffer, angles[2] * unit));
  m = casino::product(m, rotation(ctx, base, sub_82417988, buffer, angles[0] * unit));
  m = casino::product(m, rotation(ctx, base, sub_82417A58, buffer, angles[1] * unit));

  const RowVector world = casino::world_point(ctx, base, position);
  const float w_b = image_f32(base, kUnitWeight);
  m[3] = {world[0], world[1], world[2], w_b};
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j) guest::store_f32(base, placed + 16 * i + 4 * j, m[i][j]);

  casino::append_card_model(ctx, base, {card.rank, card.suit, card.back}, placed, w_b);
}

// r3 = hand, h its index in the seat, p the seat's table position.
void scatter(PPCContext& ctx, uint8_t* base, const ScatterKind& kind, uint32_t hand, uint32_t h,
             uint32_t p) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t slot = kHandSlotsPerPosition * p + h;
  auto& record = guest::at<HandScatterRecord>(base, hand_scatter_address(slot));
  const RowVector origin = load_row_vector(base, kind.bases + 16 * (kind.bases_by_slot ? slot : h));

  if (record.counter == 0)
    start_scatter(ctx, base, kind, record, hand, origin, frame.local(kDrawnVector));
  const auto c = static_cast<int32_t>(static_cast<uint32_t>(record.counter) + 1);
  record.counter = c;
  if (c <= kLastShownFrame) {
    show_hand(ctx, base, kind, hand, h, p, origin);
    return;
  }

  if (c == kFlightFrame) casino::request_table_sound(base, kScatterSound, p);
  if (c > kLastFlightFrame) {
    record.done = 1;
    if (kind.hands_over_highlight && record.follow_up != 0 &&
        static_cast<int32_t>(guest::load_u32(base, kCurrentPosition)) ==
            static_cast<int32_t>(kPlayerPosition)) {
      ctx.r3 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, kCurrentHand)));
      sub_824386F0(ctx, base);
    }
  }
  // The count is read again after every card, as the record holds it.
  for (uint32_t i = 0; i < record.count && i < kScatterCardSlots; ++i)
    fly_card(ctx, base, kind, record.cards[i], frame.sp());
}

}  // namespace

// Player's hand scatter: r3 = hand, r4 = hand index h (r5, the seat, is not
// read). Slot 6 + h; the total bobs at the row's base.
PPC_FUNC_IMPL(__imp__sub_8243E0B8) {
  scatter(ctx, base, kPlayerScatter, r32(ctx.r3), r32(ctx.r4), kPlayerPosition);
}

// Computer seat's hand scatter: r3 = hand, r4 = hand index h, r5 = table
// position p (r6, the seat, is not read). Slot 3p + h.
PPC_FUNC_IMPL(__imp__sub_8243E9D8) {
  scatter(ctx, base, kSeatScatter, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}
