// The slide of a split card to its new hand: the second card of hand h - 1
// moves in five steps to its place as the only card of hand h, and when the
// split of hand 0 leaves a third hand, that hand's row moves from the place
// of hand 1 to the place of hand 2 with it. The player's seat and the
// computer seats run the same slide over their own row tables.
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/dealer_cards.h"
#include "minigames/casino_games/hand_rows.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino_games;

// Frame counter and done byte of the slide at a table position.
struct SplitSlideRecord {
  guest::be<int32_t> counter;  // +0
  uint8_t done;                // +4
  uint8_t pad[11];
};
static_assert(sizeof(SplitSlideRecord) == 16);
constexpr uint32_t kSplitSlides = 0x832BDF30;

// Sound-request entry 3: the split's sound, with the position of the latest
// split.
constexpr uint32_t kSplitSound = 3;

constexpr uint32_t kSlideRate = 0x8228A5C0;
constexpr int32_t kSlideSteps = 5;  // the end pose shows from the sixth frame

constexpr uint32_t kSeatHandCount = offsetof(CasinoSeat, hands_in_play);

constexpr uint32_t kFrameSize = 160;

// The row tables and scales of one kind of seat.
struct SlideKind {
  uint32_t bases;      // row base vectors
  bool bases_by_slot;  // indexed by hand slot 3p + hand, else by hand
  uint32_t layout;     // row layout record
  uint32_t card_from;  // scale of the moving card at the start of the slide
  uint32_t card_to;    // and at its end
  uint32_t row_scale;  // scale of the third hand's row
  bool rests_springs;  // the first frame puts both hands' springs at rest
};

constexpr SlideKind kPlayerSlide{.bases = kPlayerRowBases,
                                 .bases_by_slot = false,
                                 .layout = kPlayerRowLayout,
                                 .card_from = kPlayerHighlightScale,
                                 .card_to = kPlayerNormalScale,
                                 .row_scale = kPlayerNormalScale,
                                 .rests_springs = true};
constexpr SlideKind kSeatSlide{.bases = kSeatRowBases,
                               .bases_by_slot = true,
                               .layout = kSeatRowLayout,
                               .card_from = kSeatRowScale,
                               .card_to = kSeatRowScale,
                               .row_scale = kSeatRowScale,
                               .rests_springs = false};

// r3 = the new hand, h its index, from = h - 1, p the table position.
void slide(PPCContext& ctx, uint8_t* base, const SlideKind& kind, uint32_t hand, uint32_t h,
           uint32_t from, uint32_t p, uint32_t seat) {
  guest::Frame frame(ctx, base, kFrameSize);
  const auto row_base = [&](uint32_t i) {
    const uint32_t index = kind.bases_by_slot ? kHandSlotsPerPosition * p + i : i;
    return load_row_vector(base, kind.bases + 16 * index);
  };
  auto& record = guest::at<SplitSlideRecord>(base, kSplitSlides + sizeof(SplitSlideRecord) * p);

  if (record.counter == 0) {
    velra::game::casino::request_table_sound(base, kSplitSound, p);
    if (kind.rests_springs) {
      rest_spring_pair(base, kPlayerFirstSlot + h);
      rest_spring_pair(base, kPlayerFirstSlot + from);
    }
  }
  const RowVector start = card_position(ctx, base, 1, 2, kind.layout, row_base(from));
  const RowVector end = card_position(ctx, base, 0, 1, kind.layout, row_base(h));

  const int32_t t = record.counter;
  const auto next = static_cast<int32_t>(static_cast<uint32_t>(t) + 1);
  record.counter = next;
  float q;
  if (next > kSlideSteps) {
    record.done = 1;
    q = guest::load_f32(base, kUnitWeight);
  } else {
    q = static_cast<float>(t) * guest::load_f32(base, kSlideRate);
  }

  const RowVector card_scale =
      kind.card_from == kind.card_to
          ? load_row_vector(base, kind.card_to)
          : blend(load_row_vector(base, kind.card_from), load_row_vector(base, kind.card_to), q);
  ctx.r3 = hand;
  ctx.v[1] = to_v128(blend(start, end, q));
  ctx.v[2] = to_v128(card_scale);
  sub_8243F680(ctx, base);

  if (from == 0 && static_cast<int32_t>(guest::load_u32(base, seat + kSeatHandCount)) == 3) {
    draw_row(ctx, base, hand_address(seat, 2), kind.layout, blend(row_base(1), row_base(2), q),
             load_row_vector(base, kind.row_scale));
  }
}

}  // namespace

// Player's split slide: r3 = the new hand, r4 = its index h, r5 = h - 1,
// r6 = the player's seat. The card shrinks from the highlight scale to the
// normal one as it moves.
PPC_FUNC_IMPL(__imp__sub_8243DCF8) {
  slide(ctx, base, kPlayerSlide, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), kPlayerPosition,
        r32(ctx.r6));
}

// Computer seat's split slide: r3 = the new hand, r4 = h, r5 = h - 1,
// r6 = table position, r7 = the seat.
PPC_FUNC_IMPL(__imp__sub_8243DF08) {
  slide(ctx, base, kSeatSlide, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7));
}
