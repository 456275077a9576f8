// Seat changes at the roulette table: the three computer seats are filled
// from the participant list on the first betting frame after the table
// opens; afterwards a girl whose balance falls to her leave threshold gets
// up (farewell line, 90-frame countdown) and a girl from another game of the
// casino takes her seat once the farewell has been spoken. Also the bytes
// that publish which girl sits at which place of the table.
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_computer_seats.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr int16_t kOpeningSpins = 20;  // spin counter of a freshly opened table
constexpr uint32_t kFirstBettingFrame = 1;
constexpr uint32_t kDepartureFrame = 15;
constexpr int32_t kSeatChangeFrames = 90;
constexpr uint32_t kRouletteList = kParticipantList + 4;  // girl codes of the places
constexpr uint32_t kSeatGirlBytes = 19;  // result record +19 player, +20..+22 seats
constexpr uint32_t kPanelsShown = 204, kPanelEmptyFrames = 214;

// The betting step's opening line waits while this byte is 1.
constexpr uint32_t kBettingStepByte = kCasinoBlockAddress + offsetof(CasinoBlock, step_bytes);

void set_reaction(uint8_t* base, uint32_t j, int32_t event, int32_t pending) {
  SeatReaction* reaction = seat_reaction_at(base, j);
  if (reaction == nullptr) return;
  reaction->event = event;
  reaction->delay = 0;
  reaction->pending = pending;
}

// Refreshes the seat panels and republishes the seat girls after a change.
void publish_seats(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = kSeatPanelBlock;
  sub_8244F0F8(ctx, base);
  guest::store_u8(base, kSeatPanelBlock + kPanelsShown, 1);
  guest::fill_guest(base, kSeatPanelBlock + kPanelEmptyFrames, 0, kRouletteSeatCount);
  sub_82447620(ctx, base);
  const uint32_t me = r32(ctx.r3);
  const RouletteRecord& rec = roulette_at(base, record);
  ctx.r3 = kRouletteResultRecord;
  ctx.r4 = me;
  ctx.r5 = rec.seats[0].girl_code;
  ctx.r6 = rec.seats[1].girl_code;
  ctx.r7 = rec.seats[2].girl_code;
  sub_8244ED18(ctx, base);
}

// Girl `code` sits down in seat k and chooses her strategy.
void sit_down(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t k, uint8_t code) {
  seat_girl(roulette_at(base, record).seats[k], code);
  if (RouletteGirlParams* params = girl_params(base, code)) {
    params->seat_state = kSeated;
    params->seat = static_cast<uint8_t>(k);
  }
  ctx.r3 = record;
  ctx.r4 = k;
  sub_8244D240(ctx, base);
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;
using guest::r32;

// Seat management (r3 roulette record, r4 betting frame number), once per
// betting frame: the first seating on the first frame of a fresh table, the
// seat change countdown, the departure test on frame 15 after the first
// spin, and the arrival once the countdown has run out and the leaving
// girl's farewell is over.
PPC_FUNC_IMPL(__imp__sub_8244CAB8) {
  const uint32_t record = r32(ctx.r3), frame_number = r32(ctx.r4);
  auto rec = [&]() -> RouletteRecord& { return roulette_at(base, record); };
  guest::Frame frame(ctx, base, 0x70);
  const bool fresh_table = static_cast<int16_t>(rec().spin_counter.get()) == kOpeningSpins;

  if (fresh_table && frame_number == kFirstBettingFrame) {
    ctx.r3 = record;
    sub_8244CA20(ctx, base);
    rec().empty_seats = kRouletteSeatCount;
    // Place 0 is the player's girl; places 1..3 go to seats 0..2.
    const auto count = static_cast<int32_t>(guest::load_u32(base, kParticipantList + 20));
    for (int32_t i = 0; i < count - 1 && i < static_cast<int32_t>(kRouletteSeatCount); ++i) {
      const uint32_t code = guest::load_u32(base, kRouletteList + 4 * (i + 1));
      if (code == kEmptyParticipant) continue;
      sit_down(ctx, base, record, static_cast<uint32_t>(i), static_cast<uint8_t>(code));
      rec().empty_seats = rec().empty_seats.get() - 1;
    }
    publish_seats(ctx, base, record);
    rec().arriving_girl = kNoGirl;
    rec().leaving_girl = kNoGirl;
  }

  const auto countdown = static_cast<int32_t>(rec().seat_change_countdown.get());
  if (countdown > 0) rec().seat_change_countdown = static_cast<uint32_t>(countdown - 1);

  if (frame_number == kDepartureFrame && !fresh_table && rec().arriving_girl.get() == kNoGirl &&
      rec().leaving_girl.get() == kNoGirl) {
    ctx.r3 = record;
    sub_8244CE08(ctx, base);
  }

  if (rec().seat_change_countdown.get() == 0 && rec().arriving_girl.get() != kNoGirl &&
      rec().leaving_girl.get() != kNoGirl) {
    const uint32_t j = rec().leaving_participant.get();
    ctx.r3 = j;
    sub_82669AE8(ctx, base);
    const bool voices_done = static_cast<int32_t>(r32(ctx.r3)) <= 0;
    // A girl without a place had no farewell queued.
    const SeatReaction* reaction = seat_reaction_at(base, j);
    const bool farewell_done = reaction == nullptr || reaction->event.get() == kReactionNone;
    if (voices_done && farewell_done) {
      ctx.r3 = record;
      sub_8244D038(ctx, base);
      if (r32(ctx.r3) != 0) publish_seats(ctx, base, record);
    }
  }
}

// Departure test (r3 roulette record): the first occupied seat whose
// balance is at or below its girl's leave threshold is emptied; her farewell
// is queued, the casino chooses the girl who will take the seat and the
// 90-frame countdown starts. At most one girl leaves per call.
PPC_FUNC_IMPL(__imp__sub_8244CE08) {
  const uint32_t record = r32(ctx.r3);
  auto rec = [&]() -> RouletteRecord& { return roulette_at(base, record); };
  if (rec().leaving_girl.get() != kNoGirl) return;
  for (uint32_t k = 0; k < kRouletteSeatCount; ++k) {
    RouletteSeat& seat = rec().seats[k];
    const uint32_t g = seat.girl_code;
    RouletteGirlParams* params = girl_params(base, g);
    if (seat.seat_empty != 0 || params == nullptr) continue;
    if (seat.balance.get() > params->leave_threshold.get()) continue;
    guest::Frame frame(ctx, base, 0x70);
    rec().leaving_girl = g;
    const uint32_t j = participant_of(base, g);
    rec().leaving_participant = j;
    rec().leaving_seat = k;
    params->seat_state = kLeaving;
    reset_seat(seat);
    rec().empty_seats = rec().empty_seats.get() + 1;
    set_reaction(base, j, kReactionFarewell, 1);
    ctx.r3 = kCasinoBlockAddress;
    sub_82442D08(ctx, base);
    const uint32_t arriving = r32(ctx.r3);
    rec().arriving_girl = arriving;
    rec().seat_change_countdown = kSeatChangeFrames;
    if (RouletteGirlParams* joining = girl_params(base, arriving & 0xFF)) {
      joining->seat_state = kChosenToJoin;
    }
    guest::store_u8(base, kBettingStepByte, 1);
    return;
  }
}

// Arrival (r3 roulette record): the waiting girl takes the leaving girl's
// seat and participant place; in the casino's seating the leaving girl goes
// to the game the newcomer came from. The farewell record is cleared and
// the newcomer's greeting queued. r3 = 1 when a girl sat down, 0 when none
// was waiting.
PPC_FUNC_IMPL(__imp__sub_8244D038) {
  const uint32_t record = r32(ctx.r3);
  auto rec = [&]() -> RouletteRecord& { return roulette_at(base, record); };
  const uint32_t arriving = rec().arriving_girl.get();
  const uint32_t k = rec().leaving_seat.get();
  if (arriving == kNoGirl || k >= kRouletteSeatCount) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t leaving = rec().leaving_girl.get();
  const uint32_t j = rec().leaving_participant.get();
  const auto n = static_cast<uint8_t>(arriving);
  sit_down(ctx, base, record, k, n);

  CasinoBlock& casino = casino_block(base);
  const bool both_girls = n < kCasinoGirlCount && leaving < kCasinoGirlCount;
  int32_t game = kGameNone;
  if (both_girls) {
    std::swap(casino.girl_seat[n], casino.girl_seat[leaving]);
    game = casino.girl_game[n].get();
    casino.girl_game[n] = casino.last_game.get();
  }
  if (j < kParticipantCount) guest::store_u32(base, kRouletteList + 4 * j, n);
  if (both_girls) {
    ctx.r3 = kCasinoBlockAddress;
    ctx.r4 = guest::sign_extend(game);
    ctx.r5 = leaving;
    sub_82442198(ctx, base);
    casino_block(base).girl_game[leaving] = game;
  }

  set_reaction(base, j, kReactionNone, 0);
  if (static_cast<int32_t>(guest::load_u32(base, kTalkingParticipant)) == static_cast<int32_t>(j)) {
    guest::store_u32(base, kTalkingParticipant, 0xFFFFFFFF);
  }
  ctx.r3 = n;
  sub_8244FA50(ctx, base);
  set_reaction(base, participant_of(base, n), kReactionGreeting, 1);

  rec().leaving_girl = kNoGirl;
  rec().arriving_girl = kNoGirl;
  rec().empty_seats = rec().empty_seats.get() - 1;
  guest::store_u8(base, kBettingStepByte, 1);
  ctx.r3 = 1;
}

// Seat girl bytes (r3 result record, r5..r7 the girls of seats 0..2): +19
// the player's girl, +20..+22 the seats' girls, a seat girl equal to the
// player's published as 254.
PPC_FUNC_IMPL(__imp__sub_8244ED18) {
  const uint32_t bytes = r32(ctx.r3) + kSeatGirlBytes;
  const uint8_t seats[3] = {static_cast<uint8_t>(ctx.r5), static_cast<uint8_t>(ctx.r6),
                            static_cast<uint8_t>(ctx.r7)};
  guest::Frame frame(ctx, base, 0x60);
  sub_82447620(ctx, base);
  const auto me = static_cast<uint8_t>(ctx.r3);
  guest::store_u8(base, bytes, me);
  for (uint32_t k = 0; k < kRouletteSeatCount; ++k) {
    guest::store_u8(base, bytes + 1 + k, seats[k] == me ? kNoGirl : seats[k]);
  }
}
