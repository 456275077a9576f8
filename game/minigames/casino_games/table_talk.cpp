// The girls' talk at the roulette table: the random waits of the talk
// scheduler, the pick of a voice line without repetition (the poker table's
// lines are picked the same way), the queuing of a reaction for a girl, and
// the request and readiness test of a place's voice banks.
#include "minigames/casino_games/table_talk.h"

#include <algorithm>
#include <array>
#include <utility>

#include "minigames/casino_games/casino_block.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

namespace {

constexpr uint32_t kChanceBound = 99;
constexpr uint32_t kDelayScale = 0x823EC1B0;
constexpr uint32_t kDelayOffset = 0x821CD7A4;
constexpr int32_t kWonReaction = 4;
constexpr int32_t kBigWinReaction = 5;
constexpr int32_t kLostAllReaction = 6;

// Voice banks: group 3 holds a place's lines, group 4 its channel; the
// asset manager's 24-byte bank records.
constexpr uint32_t kVoiceLineGroup = 3;
constexpr uint32_t kVoiceChannelGroup = 4;
constexpr uint32_t kSoundBankRecords = 0x8394745C;
constexpr uint32_t kSoundBankRecordSize = 24;
constexpr uint32_t kGirlCharacterCodes = 0x82BE4B74;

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

uint32_t place_of(const uint8_t* base, uint32_t girl) {
  for (uint32_t j = 0; j < kParticipantCount; ++j)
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

int32_t table_voices(PPCContext& ctx, uint8_t* base) {
  uint32_t total = 0;
  for (uint32_t category = 3; category <= 6; ++category) {
    ctx.r3 = category;
    sub_826698A0(ctx, base);
    total += guest::r32(ctx.r3);
  }
  return static_cast<int32_t>(total);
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

// Reactions 5 (a seat won at least five times its stake) and 6 (a seat lost
// everything it bet) for the girl r3; a girl not at the table queues nothing.
PPC_FUNC_IMPL(__imp__sub_8244F730) {
  queue_seat_reaction(base, guest::r32(ctx.r3), kBigWinReaction);
}
PPC_FUNC_IMPL(__imp__sub_8244F7A0) {
  queue_seat_reaction(base, guest::r32(ctx.r3), kLostAllReaction);
}

// Requests the voice banks of girl r3 for her place: group 3 (the lines) and
// group 4, both under the girl's character code. A girl at no place asks
// with place 4.
PPC_FUNC_IMPL(__imp__sub_8244FA50) {
  const uint32_t girl = guest::r32(ctx.r3);
  const uint32_t place = place_of(base, girl);
  const uint32_t code = guest::load_u8(base, kGirlCharacterCodes + girl);
  for (const auto& [group, second] : {std::pair{kVoiceLineGroup, 1u}, {kVoiceChannelGroup, 7u}}) {
    ctx.r3 = group;
    ctx.r4 = place;
    ctx.r5 = code;
    ctx.r6 = second;
    ctx.r7 = 1;
    ctx.r8 = 0;
    sub_8266FEE0(ctx, base);
  }
}

// r3 = 1 when the place of girl r3 may speak: her line bank is loaded (its
// record idle with a current bank) and her channel has finished; a girl at no
// place never may.
PPC_FUNC_IMPL(__imp__sub_8244FAF8) {
  const uint32_t place = place_of(base, guest::r32(ctx.r3));
  ctx.r3 = 0;
  if (place >= kParticipantCount) return;
  ctx.r3 = kVoiceLineGroup;
  ctx.r4 = place;
  sub_8266FBF8(ctx, base);
  const uint32_t record = kSoundBankRecords + kSoundBankRecordSize * guest::r32(ctx.r3);
  ctx.r3 = 0;
  if (guest::load_u8(base, record) != 0xFF || guest::load_u8(base, record + 4) == 0xFF ||
      guest::load_u16(base, record + 8) == 0xFFFF)
    return;
  ctx.r3 = kVoiceChannelGroup;
  ctx.r4 = place;
  sub_82670020(ctx, base);
  ctx.r3 = guest::r32(ctx.r3) != 0 ? 1 : 0;
}
