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
#include "minigames/casino_games/hand_rows.h"
#include "minigames/casino_games/model_item_list.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino_games;
using Matrix = std::array<RowVector, 4>;

constexpr int32_t kLastShownFrame = 29;
constexpr int32_t kFlightFrame = 30;  // the sound, and the first frame of the flight
constexpr int32_t kLastFlightFrame = 60;

constexpr uint32_t kCurrentPosition = kCasinoTable + offsetof(CasinoTableState, position);
constexpr uint32_t kCurrentHand = kCasinoTable + offsetof(CasinoTableState, hand);
constexpr uint32_t kStateCopy = kPresentation + offsetof(TablePresentation, state_copy);
constexpr uint32_t kScatterSoundEntry = kSoundRequests + 8 * 4;

// Image data of the flight.
constexpr uint32_t kThrowRange = 0x8228B690;  // launch and spin ranges
constexpr uint32_t kFall = 0x8228B6A0;        // added to every velocity each frame
constexpr uint32_t kTilt = 0x8228B9A4;        // radians about X
constexpr uint32_t kAngleUnit = 0x823EB8F8;   // stored angle units to radians

// Image data of the shown hand.
constexpr uint32_t kSpringStep = 0x820BD90C;
constexpr uint32_t kBobPhase = 0x83983F08;
constexpr uint32_t kBobAmplitude = 0x821CE610;
constexpr uint32_t kPlayerTextLeft = 0x82200B4C;
constexpr uint32_t kPlayerTextDown = 0x821E2C48;
constexpr uint32_t kPlayerTextSize = 0x821CE85C;
constexpr uint32_t kSeatTextOffset = 0x8228B680;  // x, y from the last card
constexpr uint32_t kSeatTextSize = 0x821CE554;

// The frame: the argument area (the matrix's last two rows in slots 8 to
// 11), then the vectors and matrices the routines build.
constexpr uint32_t kFrameSize = 896;
constexpr uint32_t kMatrixSlot = 8;
constexpr uint32_t kDrawnVector = 128, kRotation = 144, kPlaced = 208;

// What differs between the player's seat and a computer seat.
struct ScatterKind {
  uint32_t bases;            // row base vectors
  bool bases_by_slot;        // indexed by hand slot, else by hand
  uint32_t layout;           // row layout record
  uint32_t row_scale;        // scale of the shown row
  uint32_t turns_row_scale;  // and while the seats take their turns
  uint32_t card_scale;       // scale of the flying cards
  uint32_t text_size;
  bool total_at_base;  // the total bobs at the row's base, drawn before the row;
                       // else it stands beside the last card, drawn after it
  bool marks_started;  // the first frame sets the record's started byte
  bool hands_over_highlight;
};

constexpr ScatterKind kPlayerScatter{.bases = kPlayerRowBases,
                                     .bases_by_slot = false,
                                     .layout = kPlayerRowLayout,
                                     .row_scale = kPlayerNormalScale,
                                     .turns_row_scale = kPlayerHighlightScale,
                                     .card_scale = kPlayerHighlightScale,
                                     .text_size = kPlayerTextSize,
                                     .total_at_base = true,
                                     .marks_started = true,
                                     .hands_over_highlight = true};
constexpr ScatterKind kSeatScatter{.bases = kSeatRowBases,
                                   .bases_by_slot = true,
                                   .layout = kSeatRowLayout,
                                   .row_scale = kSeatRowScale,
                                   .turns_row_scale = kSeatRowScale,
                                   .card_scale = kSeatRowScale,
                                   .text_size = kSeatTextSize,
                                   .total_at_base = false,
                                   .marks_started = false,
                                   .hands_over_highlight = false};

float fl(float v) { return guest::flush_denormal(v); }
float image_f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

RowVector load_vector(const guest::be<float> (&v)[4]) { return {v[0], v[1], v[2], v[3]}; }
void store_vector(guest::be<float> (&v)[4], const RowVector& r) {
  for (size_t j = 0; j < 4; ++j) v[j] = r[j];
}

Matrix load_matrix(const uint8_t* base, uint32_t address) {
  return {load_row_vector(base, address), load_row_vector(base, address + 16),
          load_row_vector(base, address + 32), load_row_vector(base, address + 48)};
}

// a x b, each element accumulated as the vector unit does: a[i][0]·b0
// first, then fused adds of a[i][k]·bk.
Matrix times(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j) {
      float acc = fl(a[i][0] * b[0][j]);
      for (size_t k = 1; k < 4; ++k) acc = fl(guest::fma(a[i][k], b[k][j], acc));
      out[i][j] = acc;
    }
  return out;
}

RowVector card_position(PPCContext& ctx, uint8_t* base, int32_t i, int32_t n, uint32_t layout,
                        const RowVector& origin) {
  ctx.r3 = guest::sign_extend(i);
  ctx.r4 = guest::sign_extend(n);
  ctx.r5 = layout;
  ctx.v[1] = to_v128(origin);
  sub_8243F550(ctx, base);
  return from_v128(ctx.v[1]);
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

void draw_total(PPCContext& ctx, uint8_t* base, const CasinoHand& hand, uint32_t p, float x,
                float y, float size) {
  // An ace counts as 11 while that does not pass 21; 21 in two cards is a
  // blackjack.
  int32_t t = hand.hard_total;
  if (static_cast<uint32_t>(t) < 12 && hand.has_ace != 0) t += 10;
  ctx.r3 = guest::sign_extend(t);
  ctx.r6 = t == 21 && hand.card_count == 2 ? 1 : 0;
  ctx.r8 = p;
  ctx.f1 = x;
  ctx.f2 = y;
  ctx.f3 = size;
  sub_8243FA18(ctx, base);
}

// Frames 1 to 29: the hand as it lay, its row wobbling on spring B of the
// slot (stepped once), its total bobbing at the row's base (the phase only
// read) or standing beside its last card.
void show_hand(PPCContext& ctx, uint8_t* base, const ScatterKind& kind, uint32_t hand,
               uint32_t slot, uint32_t p, const RowVector& origin) {
  const auto& cards = guest::at<CasinoHand>(base, hand);
  const int32_t n = cards.card_count;
  if (kind.total_at_base) {
    ctx.f1 = image_f32(base, kBobPhase);
    sub_829ECE48(ctx, base);
    const auto y = static_cast<float>(
        guest::fma(ctx.f1, double{image_f32(base, kBobAmplitude)}, double{origin[1]}));
    draw_total(ctx, base, cards, p, origin[0] - image_f32(base, kPlayerTextLeft),
               image_f32(base, kPlayerTextDown) + y, image_f32(base, kind.text_size));
  }

  const bool turns = static_cast<int32_t>(guest::load_u32(base, kStateCopy)) == kTableSeatTurns;
  const RowVector s = load_row_vector(base, turns ? kind.turns_row_scale : kind.row_scale);
  auto& spring = guest::at<HandRowSpring>(base, spring_address(slot, false));
  const float dt = image_f32(base, kSpringStep);
  const float x0 = spring.x, v0 = spring.v;
  const float a = -guest::fma(static_cast<float>(spring.stiffness), x0,
                              static_cast<float>(spring.damping) * v0);
  const float v = guest::fma(a, dt, v0);
  spring.a = a;
  spring.v = v;
  spring.x = guest::fma(v, dt, x0);
  const float w_a = image_f32(base, kSpringRest), w_b = image_f32(base, kUnitWeight);
  const RowVector weights{w_b, w_a, w_b, w_a};
  RowVector scale;
  for (size_t j = 0; j < 4; ++j) scale[j] = fl(guest::fma(dt * x0, weights[j], s[j]));

  ctx.r3 = hand;
  ctx.r4 = guest::sign_extend(n);
  ctx.r5 = kind.layout;
  ctx.v[1] = to_v128(origin);
  ctx.v[2] = to_v128(scale);
  sub_8243F988(ctx, base);

  if (!kind.total_at_base) {
    const RowVector last = card_position(ctx, base, n - 1, n, kind.layout, origin);
    draw_total(ctx, base, cards, p, image_f32(base, kSeatTextOffset) + last[0],
               image_f32(base, kSeatTextOffset + 4) + last[1], image_f32(base, kind.text_size));
  }
}

// The rotation a builder makes for an angle, read back from the frame.
Matrix rotation(PPCContext& ctx, uint8_t* base, void (*builder)(PPCContext&, uint8_t*),
                uint32_t buffer, float angle) {
  ctx.r3 = buffer;
  ctx.f1 = angle;
  builder(ctx, base);
  return load_matrix(base, buffer);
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
  Matrix m = rotation(ctx, base, sub_82417988, buffer, image_f32(base, kTilt));
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 4; ++j) m[i][j] = fl(scale[i] * m[i][j]);
  m = times(m, rotation(ctx, base, sub_82417B28, buffer, angles[2] * unit));
  m = times(m, rotation(ctx, base, sub_82417988, buffer, angles[0] * unit));
  m = times(m, rotation(ctx, base, sub_82417A58, buffer, angles[1] * unit));

  ctx.v[1] = to_v128(position);
  sub_82445558(ctx, base);
  const RowVector world = from_v128(ctx.v[1]);
  const float w_b = image_f32(base, kUnitWeight);
  m[3] = {world[0], world[1], world[2], w_b};
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j) guest::store_f32(base, placed + 16 * i + 4 * j, m[i][j]);

  // The matrix by value: rows 0 and 1 in r7..r10, rows 2 and 3 in the
  // argument slots 8 to 11.
  uint64_t* regs[4] = {&ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (uint32_t i = 0; i < 4; ++i) *regs[i] = guest::load_u64(base, placed + 8 * i);
  guest::copy_guest(base, guest::stack_arg_address(sp, kMatrixSlot), placed + 32, 32);
  ctx.r3 = velra::game::casino::kCardItemList;
  ctx.r4 = card.suit;
  ctx.r5 = card.rank;
  ctx.r6 = card.back;
  ctx.f1 = w_b;
  ctx.f2 = image_f32(base, kSpringRest);
  sub_82440BE8(ctx, base);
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
    show_hand(ctx, base, kind, hand, slot, p, origin);
    return;
  }

  if (c == kFlightFrame) {
    guest::store_u32(base, kScatterSoundEntry, guest::load_u32(base, kScatterSoundEntry) + 1);
    guest::store_u32(base, kScatterSoundEntry + 4, p);
  }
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
