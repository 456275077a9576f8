// The roulette table's talk scheduler, once per frame: the four places are
// visited from a random first one; a place whose voice banks are ready runs
// down its countdown, and the first place that is due with a queued topic
// and has a line for it speaks. Every other place is then held back by a
// random pause, so that at most one line starts a frame and the lines are
// spaced out. Reactions (urgent) get short pauses, ordinary remarks long
// ones; the place that spoke last waits 5 frames more before an ordinary
// remark of its own.
#include <cstdint>

#include "minigames/casino_games/table_talk.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::casino_games;

constexpr uint32_t kFirstPlaceRange = 0x8228A0EC;  // word n: the first place is in [0, n)
constexpr uint32_t kPlacements = 0x82D6E658;       // 24-byte sound placements
constexpr uint32_t kPlacementSize = 24;
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kDefaultVolume = 0x82063DE0;

constexpr int32_t kRemarkPause = 150, kReactionPause = 15;
constexpr int32_t kLastSpeakerWait = 5;
constexpr int32_t kSpokenPause = 120, kOthersPause = 75;

int32_t pause(PPCContext& ctx, uint8_t* base, int32_t n) {
  ctx.r3 = guest::sign_extend(n);
  sub_8244F658(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

void add(be<int32_t>& word, int32_t n) {
  word = static_cast<int32_t>(static_cast<uint32_t>(word.get()) + static_cast<uint32_t>(n));
}

// Place d's sound placement: places 0 and 1 share the first record.
uint32_t placement(uint32_t d) { return kPlacements + kPlacementSize * (d == 0 ? 0 : d - 1); }

// Every place but the speaker: a random pause r; a countdown below r grows by
// a pause of its own, else it runs down one frame.
void hold_back_others(PPCContext& ctx, uint8_t* base, uint32_t speaker) {
  for (uint32_t q = 0; q < kParticipantCount; ++q) {
    if (q == speaker) continue;
    SeatReaction& other = seat_reaction(base, q);
    const int32_t r = pause(ctx, base, kOthersPause);
    if (other.delay.get() < r) {
      add(other.delay, pause(ctx, base, other.pending.get() == 0 ? kOthersPause : kReactionPause));
    } else if (other.delay.get() > 0) {
      add(other.delay, -1);
    }
  }
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_8244F810) {
  ctx.r3 = kFirstPlaceRange;
  sub_8273FB98(ctx, base);
  const uint32_t start = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < kParticipantCount; ++k) {
    const uint32_t d = (start + k) & 3;
    const uint32_t girl = guest::load_u32(base, kParticipantGirls + 4 * d);
    SeatReaction& talk = seat_reaction(base, d);
    ctx.r3 = girl;
    sub_8244FAF8(ctx, base);
    if (guest::r32(ctx.r3) == 0) continue;  // not ready: the countdown waits too
    if (talk.delay.get() != 0) {
      if (talk.delay.get() > 0) add(talk.delay, -1);
      continue;
    }
    if (talk.event.get() == kNoReaction) continue;
    ctx.r3 = d;
    sub_82669AE8(ctx, base);
    // Still speaking: a pause is added, and the place goes on to the tests
    // below in this frame all the same.
    if (static_cast<int32_t>(guest::r32(ctx.r3)) > 0)
      add(talk.delay, pause(ctx, base, talk.pending.get() == 0 ? kRemarkPause : kReactionPause));
    const bool urgent = talk.pending.get() != 0;
    if (static_cast<int32_t>(guest::load_u32(base, kTalkingParticipant)) ==
            static_cast<int32_t>(d) &&
        !urgent) {
      add(talk.delay, kLastSpeakerWait);
      continue;
    }
    ctx.r3 = kParticipantList;
    ctx.r4 = d;
    ctx.r5 = guest::sign_extend(talk.event.get());
    sub_8244FC60(ctx, base);
    const auto line = static_cast<int32_t>(guest::r32(ctx.r3));
    if (line == kNoVoice) {
      talk.event = kNoReaction;
      continue;
    }
    ctx.r3 = guest::load_u32(base, kSoundManagerWord);
    ctx.r4 = guest::sign_extend(line);
    ctx.r5 = d;
    ctx.r6 = placement(d);
    ctx.r7 = 1;
    ctx.r8 = kPlacements;
    ctx.r9 = 1;
    ctx.r10 = guest::sign_extend(-1);
    ctx.f1 = guest::load_f32(base, kDefaultVolume);
    sub_82667810(ctx, base);
    talk.delay = pause(ctx, base, kSpokenPause);
    hold_back_others(ctx, base, d);
    guest::store_u32(base, kTalkingParticipant, d);
    talk.event = kNoReaction;
    talk.pending = 0;
    return;
  }
}
