// The save-area link of a player object and its playback rate: the link
// record, the rate setters of the movie interface (one row each), the
// one-time decision of the stream's native byte rate and second value, and
// the effective rate worked out from forced, caller, native and automatic
// words after every setter and every graph step. The words live in the save
// area, so a player re-created for the same movie keeps them; without a
// linked save area the setters only check the player and the rate routines
// do nothing.
#include <algorithm>

#include "sound/movie_player/instance_check.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/program_stream_demux.h"
#include "sound/movie_player/time_records.h"
#include "sound/movie_player/video_component_records.h"
#include "sound/video_decoder/save_area_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
namespace mp = velra::game::movie_player;
using guest::r32;
using A = PlayerSaveArea;
using L = PlayerSaveLink;

int32_t s32(uint32_t value) { return static_cast<int32_t>(value); }

constexpr uint32_t kDemuxNode = 1;
constexpr uint32_t kVideoNode = 2;
constexpr uint32_t kAudioNode = 3;
constexpr uint32_t kVideoEnable = 5;  // player parameters of the two chains
constexpr uint32_t kAudioEnable = 6;
constexpr uint32_t kErrLink = 0xFF000151;
// Header versions from 1.08 on state the system rate as it is; earlier ones
// state it in 2018-byte units of a 2048-byte pack.
constexpr int32_t kExactRateVersion = 108;

uint32_t save_area(const uint8_t* base, uint32_t player) {
  return guest::load_u32(base, player + mp::MoviePlayer::kBlock13760 + L::kSaveArea);
}
int32_t word(const uint8_t* base, uint32_t area, uint32_t offset) {
  return s32(guest::load_u32(base, area + offset));
}
void put(uint8_t* base, uint32_t area, uint32_t offset, int32_t value) {
  guest::store_u32(base, area + offset, static_cast<uint32_t>(value));
}

int32_t call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a, uint32_t b = 0,
             uint32_t c = 0) {
  return mp::call_routine(ctx, base, fn, a, b, c);
}

// a x b / c with the movie library's scaled division.
int32_t scaled(PPCContext& ctx, uint8_t* base, int32_t a, int32_t b, int32_t c) {
  ctx.r3 = guest::sign_extend(a);
  ctx.r4 = guest::sign_extend(b);
  ctx.r5 = guest::sign_extend(c);
  sub_829C1FE8(ctx, base);
  return s32(r32(ctx.r3));
}

void recompute(PPCContext& ctx, uint8_t* base, uint32_t player) {
  ctx.r3 = player;
  sub_829D1E58(ctx, base);
}

// Node n present and player parameter p on: flag 1 and 1 when the block's
// known word is still 0; otherwise flag 0 and 0.
void known_test(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t parameter) {
  const uint32_t player = r32(ctx.r3), known = r32(ctx.r4), flag = r32(ctx.r5);
  const bool on = call(ctx, base, sub_829D17E0, player, node) != 0 &&
                  call(ctx, base, sub_829C4FB0, player, parameter) == 1;
  guest::store_u32(base, flag, on ? 1 : 0);
  ctx.r3 = on && known == 0 ? 1 : 0;
}

// The setters of the movie interface: the code recorded for an invalid
// player, the save-area words the arguments r4 (and r5) go to, and whether
// the effective rate is worked out again.
struct RateSetterRow {
  uint32_t routine;
  uint32_t code;
  uint32_t first;
  uint32_t second;  // 0 = one argument
  bool recompute;
};
constexpr RateSetterRow kRateSetters[] = {
    {0x829D2040, 0xFF000159, A::kCallerBase, 0, true},
    {0x829D20B0, 0xFF00015A, A::kCallerDivisor, A::kCallerMultiplier, true},
    {0x829D2118, 0xFF00015B, A::kForcedRate, 0, true},
    {0x829D1DC0, 0xFF00015C, A::kCallerOffset, 0, false},
};

constexpr const RateSetterRow& rate_setter_row(uint32_t routine) {
  for (const RateSetterRow& row : kRateSetters) {
    if (row.routine == routine) return row;
  }
  return kRateSetters[0];
}

template <uint32_t Routine>
void set_rate_words(PPCContext& ctx, uint8_t* base) {
  constexpr RateSetterRow row = rate_setter_row(Routine);
  static_assert(row.routine == Routine, "the setter has no row");
  const uint32_t player = r32(ctx.r3), first = r32(ctx.r4), second = r32(ctx.r5);
  if (const uint32_t error = mp::check_instance_or_record(ctx, base, player, row.code)) {
    ctx.r3 = error;
    return;
  }
  if (const uint32_t area = save_area(base, player)) {
    guest::store_u32(base, area + row.first, first);
    if (row.second != 0) guest::store_u32(base, area + row.second, second);
    if (row.recompute) recompute(ctx, base, player);
  }
  ctx.r3 = 0;
}

}  // namespace

// ---- Link --------------------------------------------------------------------------

// Link record r3 := {no save area, 0, -3, 1}.
PPC_FUNC_IMPL(__imp__sub_829D1C18) {
  const uint32_t link = r32(ctx.r3);
  put(base, link, L::kSaveArea, 0);
  put(base, link, L::kWord4, 0);
  put(base, link, L::kOffsetMode, kNoOffsetMode);
  put(base, link, L::kWord12, 1);
}

// Links the save area r4 to the player r3: 0, or 0xFF000151 recorded in the
// default record for an invalid player.
PPC_FUNC_IMPL(__imp__sub_829D1C38) {
  const uint32_t player = r32(ctx.r3), area = r32(ctx.r4);
  if (const uint32_t error = mp::check_instance_or_record(ctx, base, player, kErrLink)) {
    ctx.r3 = error;
    return;
  }
  guest::store_u32(base, player + mp::MoviePlayer::kBlock13760 + L::kSaveArea, area);
  ctx.r3 = 0;
}

// ---- Setters -----------------------------------------------------------------------

// Caller base r4 of the player r3.
PPC_FUNC_IMPL(__imp__sub_829D2040) { set_rate_words<0x829D2040>(ctx, base); }
// Caller ratio of the player r3: divisor r4, multiplier r5.
PPC_FUNC_IMPL(__imp__sub_829D20B0) { set_rate_words<0x829D20B0>(ctx, base); }
// Forced rate r4 of the player r3 (used when positive).
PPC_FUNC_IMPL(__imp__sub_829D2118) { set_rate_words<0x829D2118>(ctx, base); }
// Caller offset r4 of the player r3; it counts from the next automatic
// update on.
PPC_FUNC_IMPL(__imp__sub_829D1DC0) { set_rate_words<0x829D1DC0>(ctx, base); }

// The video enable r4 and audio enable r5 of the player r3 as first seen:
// each save-area word is set while it is still negative.
PPC_FUNC_IMPL(__imp__sub_829D1C90) {
  const uint32_t area = save_area(base, r32(ctx.r3));
  if (area == 0) return;
  if (word(base, area, A::kVideoEnable) < 0) put(base, area, A::kVideoEnable, s32(r32(ctx.r4)));
  if (word(base, area, A::kAudioEnable) < 0) put(base, area, A::kAudioEnable, s32(r32(ctx.r5)));
}

// ---- Tests of the graph ------------------------------------------------------------

// Audio (node 3, parameter 6) / video (node 2, parameter 5) of the player r3
// with the block's known word r4: the flag word r5 := 1 when the stream is
// present and enabled, and r3 = 1 when it is but the block is not known yet.
PPC_FUNC_IMPL(__imp__sub_829D1CC0) { known_test(ctx, base, kAudioNode, kAudioEnable); }
PPC_FUNC_IMPL(__imp__sub_829D1D28) { known_test(ctx, base, kVideoNode, kVideoEnable); }

// 1 when the player r3 has a demultiplexer.
PPC_FUNC_IMPL(__imp__sub_829D1D90) {
  ctx.r3 = call(ctx, base, sub_829D17E0, r32(ctx.r3), kDemuxNode) != 0 ? 1 : 0;
}

// The mark word (+32) of the node that reads the source's first output, -1
// when it is negative or no node reads it.
PPC_FUNC_IMPL(__imp__sub_829D1E28) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t s =
      guest::load_u32(base, mp::component_address(player, 0) + mp::PlayerNode::kSourceChannel);
  int32_t value = -1;
  if (s < mp::kChannelCount) {
    const uint32_t n =
        guest::load_u32(base, mp::channel_address(player, s) + mp::StreamSlot::kConsumer);
    if (n < mp::kComponentCount) {
      value = std::max(-1, word(base, mp::component_address(player, n), mp::PlayerNode::kMark));
    }
  }
  ctx.r3 = guest::sign_extend(value);
}

// ---- Rates -------------------------------------------------------------------------

// Effective rate of the player r3 into save area +3496: the forced rate when
// positive; else the caller base by the caller ratio when both are set; else
// the native rate when positive; else the caller's or the automatic base by
// the caller's or the automatic ratio when both are positive, or the native
// rate.
PPC_FUNC_IMPL(__imp__sub_829D1E58) {
  const uint32_t area = save_area(base, r32(ctx.r3));
  if (area == 0) return;
  const auto w = [&](uint32_t offset) { return word(base, area, offset); };
  int32_t rate;
  if (w(A::kForcedRate) > 0) {
    rate = w(A::kForcedRate);
  } else if (w(A::kCallerBase) >= 1 && w(A::kCallerDivisor) >= 1) {
    rate = scaled(ctx, base, w(A::kCallerBase), w(A::kCallerMultiplier), w(A::kCallerDivisor));
  } else if (w(A::kNativeRate) > 0) {
    rate = w(A::kNativeRate);
  } else {
    const int32_t rate_base = w(A::kCallerBase) >= 1 ? w(A::kCallerBase) : w(A::kAutoBase);
    const bool caller_ratio = w(A::kCallerDivisor) >= 1;
    const int32_t divisor = caller_ratio ? w(A::kCallerDivisor) : w(A::kAutoDivisor);
    const int32_t multiplier = caller_ratio ? w(A::kCallerMultiplier) : w(A::kAutoMultiplier);
    rate = rate_base > 0 && divisor > 0 ? scaled(ctx, base, rate_base, multiplier, divisor)
                                        : w(A::kNativeRate);
  }
  put(base, area, A::kEffectiveRate, rate);
}

// Native rate decision of the player r3, once per save area: waits while an
// enabled audio or video stream's block is not known; then takes the system
// rate (with the saved header's rate where it gives one) when there is a
// demultiplexer, else the video or the audio block's; stores the rate and
// second value, marks the area decided and works out the effective rate.
PPC_FUNC_IMPL(__imp__sub_829D1F00) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t area = save_area(base, player);
  if (area == 0 || word(base, area, A::kDecided) != 0) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t audio_flag = frame.local(80), video_flag = frame.local(84);
  if (call(ctx, base, sub_829D1CC0, player, guest::load_u32(base, area + A::kAudioKnown),
           audio_flag) != 0) {
    return;
  }
  using V = mp::SavedHeader;
  if (call(ctx, base, sub_829D1D28, player, guest::load_u32(base, area + V::kInBlock + V::kValid),
           video_flag) != 0) {
    return;
  }
  int32_t rate, second;
  if (call(ctx, base, sub_829D1D90, player) != 0) {
    using D = mp::SavedDemuxBlock;
    put(base, area, D::kOffset + D::kComplete, 1);
    const int32_t system_rate = word(base, area, D::kOffset + D::kInfoA);
    const int32_t header_rate = word(base, area, A::kHeaderRate);
    if (word(base, area, A::kHeaderValid) == 0) {
      rate = system_rate;
    } else if (header_rate < 1) {
      rate = call(ctx, base, sub_829D3888, player) >= kExactRateVersion
                 ? system_rate
                 : static_cast<int32_t>(static_cast<uint32_t>(system_rate) << 11) / 2018;
    } else {
      const int32_t caller_base = word(base, area, A::kCallerBase);
      const int32_t scale = word(base, area, A::kHeaderScale);
      rate =
          caller_base > 0 && scale > 0 ? scaled(ctx, base, caller_base, 1000, scale) : header_rate;
    }
    second = word(base, area, D::kOffset + D::kInfoB);
  } else if (guest::load_u32(base, video_flag) != 0) {
    rate = word(base, area, V::kInBlock + V::kByteRate);
    second = word(base, area, V::kInBlock + V::kByteRateKnown);
  } else if (guest::load_u32(base, audio_flag) != 0) {
    rate = word(base, area, A::kAudioRate);
    second = word(base, area, A::kAudioSecond);
  } else {
    return;
  }
  put(base, area, A::kNativeRate, rate);
  put(base, area, A::kNativeSecond, second);
  put(base, area, A::kDecided, 1);
  recompute(ctx, base, player);
}

// Automatic rate words of the player r3, unless parameter 49 is set: the
// automatic base from the source-fed mark (plus the caller offset unless
// the link's offset mode says none; a negative offset leaves the base) while
// it is not positive, and the automatic ratio from the end time record while
// it is not positive; the effective rate is worked out again when a word
// changed.
PPC_FUNC_IMPL(__imp__sub_829D2188) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t area = save_area(base, player);
  if (area == 0 || call(ctx, base, sub_829D8AC0, player) != 0) return;
  bool changed = false;
  if (word(base, area, A::kAutoBase) <= 0) {
    const bool no_offset =
        word(base, player + mp::MoviePlayer::kBlock13760, L::kOffsetMode) == kNoOffsetMode;
    const int32_t offset = no_offset ? 0 : word(base, area, A::kCallerOffset);
    if (offset >= 0) {
      const int32_t value = call(ctx, base, sub_829D1E28, player);
      if (value != -1) {
        put(base, area, A::kAutoBase,
            static_cast<int32_t>(static_cast<uint32_t>(offset) + static_cast<uint32_t>(value)));
        changed = true;
      }
    }
  }
  using T = mp::TimeRecord;
  const uint32_t end_record = player + mp::MoviePlayer::kEndTimeRecord;
  if (word(base, area, A::kAutoDivisor) <= 0 && word(base, end_record, T::kTicks) > 0) {
    put(base, area, A::kAutoDivisor, word(base, end_record, T::kTicks));
    put(base, area, A::kAutoMultiplier, word(base, end_record, T::kRate));
    changed = true;
  }
  if (changed) recompute(ctx, base, player);
}

// Timing step of the player r3 after every graph step: with a save area, the
// native rate decision, then the automatic rate update.
PPC_FUNC_IMPL(__imp__sub_829D2250) {
  const uint32_t player = r32(ctx.r3);
  if (save_area(base, player) == 0) return;
  sub_829D1F00(ctx, base);
  ctx.r3 = player;
  sub_829D2188(ctx, base);
}
