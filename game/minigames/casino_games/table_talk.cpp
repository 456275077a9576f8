// The girls' talk at the roulette table: the random waits of the talk
// scheduler, the pick of a voice line without repetition (the poker table's
// lines are picked the same way) and the queuing of a reaction for a girl.
#include "minigames/casino_games/table_talk.h"

#include <algorithm>
#include <array>

#include "minigames/casino_games/casino_block.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

namespace {

constexpr uint32_t kChanceBound = 99;
constexpr uint32_t kDelayScale = 0x823EC1B0;
constexpr uint32_t kDelayOffset = 0x821CD7A4;
constexpr int32_t kWonReaction = 4;

// A random integer from the shared generator: in [0, n] when `inclusive`,
// else in [0, n).
uint32_t random_integer(PPCContext& ctx, uint8_t* base, uint32_t n, bool inclusive) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t bound = frame.local(0x50);
  guest::store_u32(base, bound, n);
  ctx.r3 = bound;
  if (inclusive)
    sub_8273FAB8(ctx, base);
  else
    sub_8273FB98(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace

int32_t pick_voice_line(PPCContext& ctx, uint8_t* base, uint32_t list) {
  auto& voices = guest::at<VoiceChoiceList>(base, list);
  const uint32_t r = random_integer(ctx, base, kChanceBound, true);
  if (!(r < static_cast<uint32_t>(voices.chance.get()))) return kNoVoice;
  std::array<uint32_t, kVoiceLineLimit> candidates{};
  uint32_t n = 0;
  const uint32_t used = voices.used;
  for (uint32_t k = 0; k < kVoiceLineLimit && voices.lines[k] != kNoVoice; ++k)
    if ((used & (1u << k)) == 0) candidates[n++] = k;
  if (n == 0) return kNoVoice;
  if (n == 1) {
    voices.used = 0;
    return voices.lines[candidates[0]];
  }
  // A draw of the generator's very top word can reach n itself: the last
  // candidate stands in for it.
  const uint32_t i = std::min(random_integer(ctx, base, n, false), n - 1);
  voices.used = used | (1u << candidates[i]);
  return voices.lines[candidates[i]];
}

uint32_t participant_of(const uint8_t* base, uint32_t girl) {
  for (uint32_t j = 0, count = participant_count(base); j < count; ++j)
    if (guest::load_u32(base, kParticipantGirls + 4 * j) == girl) return j;
  return kParticipantCount;
}

void queue_seat_reaction(uint8_t* base, uint32_t girl, int32_t event) {
  const uint32_t j = participant_of(base, girl);
  if (j >= kParticipantCount) return;
  SeatReaction& r = seat_reaction(base, j);
  r.event = event;
  r.delay = 0;
  r.pending = 1;
}

}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Random wait: r3 = n; r3 = n times a random factor from the image's scale
// and offset, truncated.
PPC_FUNC_IMPL(__imp__sub_8244F658) {
  const auto n = static_cast<int32_t>(guest::r32(ctx.r3));
  sub_8273F948(ctx, base);
  const float factor = guest::fma(static_cast<float>(ctx.f1), guest::load_f32(base, kDelayScale),
                                  guest::load_f32(base, kDelayOffset));
  const float wait = factor * static_cast<float>(n);
  ctx.r3 = guest::sign_extend(guest::to_s32(wait));
}

// Voice pick: r3 = participant list, r4 = participant index, r5 = event. The
// player's girl (0) never talks here, 4 (or more) is no participant and an
// empty place has no girl; a girl without a row or list for the event has
// nothing to say. r3 = the voice id,
// or -1.
PPC_FUNC_IMPL(__imp__sub_8244FC60) {
  const uint32_t list = guest::r32(ctx.r3), j = guest::r32(ctx.r4), event = guest::r32(ctx.r5);
  ctx.r3 = guest::sign_extend(kNoVoice);
  if (j == 0 || j >= kParticipantCount) return;
  const uint32_t girl = guest::load_u32(base, list + 4 + 4 * j);
  if (girl >= kCasinoGirlCount) return;  // an empty place (9) or no girl
  const uint32_t row = guest::load_u32(base, kVoiceTable + 4 * girl);
  if (row == 0) return;
  const uint32_t voices = guest::load_u32(base, row + 4 * event);
  if (voices == 0) return;
  ctx.r3 = guest::sign_extend(pick_voice_line(ctx, base, voices));
}

// Queues reaction 4 (a win) for the girl r3.
PPC_FUNC_IMPL(__imp__sub_8244F6C0) { queue_seat_reaction(base, guest::r32(ctx.r3), kWonReaction); }

// ---- r3 = girl; no result.
PPC_FUNC_IMPL(__imp__sub_8244FA50) { velra::game::unbuilt_routine(ctx, base, 0x8244FA50); }

// ---- Queues reaction 5 (a seat won at least five times its stake) for the
// girl code in r3.
PPC_FUNC_IMPL(__imp__sub_8244F730) { velra::game::unbuilt_routine(ctx, base, 0x8244F730); }
