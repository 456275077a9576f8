// The presentation clock: which time a movie is at. Every update gets the
// movie's reference clock (the sound stream's position) and the system time;
// between reference readings the clock extrapolates the reference from the
// system time since its base, re-bases when the two drift apart further than
// its threshold, moves its base by whole picture periods when the averaged
// offset exceeds one period, and never lets its output run backwards. The
// offsets are averaged over a window of at most 60 samples: a larger window
// is limited to 60 where it is set and where it is used, so the ring's
// indices never reach past its 60 words. Divisions are signed 64-bit and
// give 0 for a zero divisor; products wrap in 64 bits.
#include <algorithm>
#include <string>

#include "platform/crt/crt.h"
#include "sound/video_decoder/presentation_clock_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using C = PresentationClock;

int64_t s64_at(const uint8_t* base, uint32_t address) {
  return static_cast<int64_t>(guest::load_u64(base, address));
}
void put_s64(uint8_t* base, uint32_t address, int64_t value) {
  guest::store_u64(base, address, static_cast<uint64_t>(value));
}
int32_t s32_at(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void put_s32(uint8_t* base, uint32_t address, int32_t value) {
  guest::store_u32(base, address, static_cast<uint32_t>(value));
}
void add_s32(uint8_t* base, uint32_t address, int32_t delta) {
  guest::store_u32(base, address, guest::load_u32(base, address) + static_cast<uint32_t>(delta));
}
int64_t mul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
int64_t sub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t add(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
// a x b / c.
int64_t scale(int64_t a, int64_t b, int64_t c) { return guest::divd(mul(a, b), c); }

struct Pair {
  int64_t count, rate;
};
Pair pair_at(const uint8_t* base, uint32_t address) {
  return {s64_at(base, address), s64_at(base, address + 8)};
}
void put_pair(uint8_t* base, uint32_t address, Pair p) {
  put_s64(base, address, p.count);
  put_s64(base, address + 8, p.rate);
}

// The window the ring is read with: the stored one, limited to the ring.
int32_t window_of(const uint8_t* base, uint32_t clock) {
  return std::clamp(s32_at(base, clock + C::kWindow), 0, kRingSamples);
}

// A time pair setter: the 16-byte pair at its address goes to +offset.
struct PairSetterRow {
  uint32_t routine;
  uint32_t offset;
};
constexpr PairSetterRow kPairSetters[] = {
    {0x829DB288, C::kPeriod},
    {0x829DB2A0, C::kThreshold},
    {0x829DB2B8, C::kStartLead},
    {0x829DB2D0, C::kLead},
};
template <uint32_t Routine>
void set_pair(PPCContext& ctx, uint8_t* base) {
  constexpr uint32_t offset = [] {
    for (const PairSetterRow& row : kPairSetters) {
      if (row.routine == Routine) return row.offset;
    }
    return 0u;
  }();
  static_assert(offset != 0, "the routine has no pair-setter row");
  guest::copy_guest(base, r32(ctx.r3) + offset, r32(ctx.r4), 16);
}

void reset_statistics(PPCContext& ctx, uint8_t* base, uint32_t clock) {
  ctx.r3 = clock;
  sub_829DB230(ctx, base);
}

int32_t push_sample(PPCContext& ctx, uint8_t* base, uint32_t clock, int32_t sample) {
  ctx.r3 = clock;
  ctx.r4 = guest::sign_extend(sample);
  sub_829DB670(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

int32_t average(PPCContext& ctx, uint8_t* base, uint32_t clock) {
  ctx.r3 = clock;
  sub_829DB330(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// The clock's time at the system count sc on the reference rate rr: its
// reference base plus the system time since its system base; 0 without a
// base.
int64_t extrapolate(const uint8_t* base, uint32_t clock, int64_t sc, int64_t rr, int64_t sr) {
  const int64_t system_base = s64_at(base, clock + C::kBaseSystem);
  if (system_base == -1) return 0;
  return add(s64_at(base, clock + C::kBaseReference), scale(sub(sc, system_base), rr, sr));
}

void rebase(uint8_t* base, uint32_t clock, int64_t sc, int64_t reference) {
  put_s64(base, clock + C::kBaseSystem, sc);
  put_s64(base, clock + C::kBaseReference, reference);
}

}  // namespace

// Creates the clock record r3: cleared, the defaults (enabled, mode 1, a
// window of 10, the pairs {0, 1}, a period of 16,683 us, a threshold of
// 0.2 s, no leads, no base), the statistics reset and the log header.
PPC_FUNC_IMPL(__imp__sub_829DB598) {
  const uint32_t clock = r32(ctx.r3);
  guest::fill_guest(base, clock, 0, C::kSize);
  put_s32(base, clock + C::kEnabled, 1);
  put_s32(base, clock + C::kMode, 1);
  put_s32(base, clock + C::kWindow, 10);
  for (uint32_t p : {C::kLastReference, C::kLastSystem, C::kLastOutput}) {
    put_pair(base, clock + p, {0, 1});
  }
  put_pair(base, clock + C::kPeriod, {16683, 1000000});
  put_pair(base, clock + C::kThreshold, {200000, 1000000});
  put_pair(base, clock + C::kStartLead, {0, 1000000});
  put_pair(base, clock + C::kLead, {0, 1000000});
  put_s64(base, clock + C::kBaseSystem, -1);
  reset_statistics(ctx, base, clock);
  ctx.r3 = clock;
  sub_829DB368(ctx, base);
}

// Resets the statistics of the clock r3: the 60 samples and the pushed count
// 0; one reset more.
PPC_FUNC_IMPL(__imp__sub_829DB230) {
  const uint32_t clock = r32(ctx.r3);
  guest::fill_guest(base, clock + C::kRing, 0, 4 * kRingSamples);
  put_s32(base, clock + C::kPushed, 0);
  add_s32(base, clock + C::kResets, 1);
}

// Enables (r4 not 0) or disables the clock r3.
PPC_FUNC_IMPL(__imp__sub_829DB280) {
  guest::store_u32(base, r32(ctx.r3) + C::kEnabled, r32(ctx.r4));
}

// Picture period, threshold, start-up lead and later lead of the clock r3:
// the pair at r4.
PPC_FUNC_IMPL(__imp__sub_829DB288) { set_pair<0x829DB288>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829DB2A0) { set_pair<0x829DB2A0>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829DB2B8) { set_pair<0x829DB2B8>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829DB2D0) { set_pair<0x829DB2D0>(ctx, base); }

// Averaging window of the clock r3 = r4 when positive, at most 60.
PPC_FUNC_IMPL(__imp__sub_829DB2E8) {
  const auto window = static_cast<int32_t>(r32(ctx.r4));
  if (window > 0) put_s32(base, r32(ctx.r3) + C::kWindow, std::min(window, kRingSamples));
}

// Drift-control mode of the clock r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829DB2F8) { guest::store_u32(base, r32(ctx.r3) + C::kMode, r32(ctx.r4)); }

// Advances the last output of the clock r3 by the duration pair at r4, in
// mode 0 only.
PPC_FUNC_IMPL(__imp__sub_829DB300) {
  const uint32_t clock = r32(ctx.r3);
  if (s32_at(base, clock + C::kMode) != 0) return;
  const Pair d = pair_at(base, r32(ctx.r4));
  const Pair out = pair_at(base, clock + C::kLastOutput);
  put_s64(base, clock + C::kLastOutput, add(out.count, scale(d.count, out.rate, d.rate)));
}

// Average of the window's samples of the clock r3 (0 for a window of 0).
PPC_FUNC_IMPL(__imp__sub_829DB330) {
  const uint32_t clock = r32(ctx.r3);
  const int32_t window = window_of(base, clock);
  int64_t sum = 0;
  for (int32_t k = 0; k < window; ++k) sum += s32_at(base, clock + C::kRing + 4 * k);
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(guest::divd(sum, window)));
}

// Pushes the sample r4 into the ring slot (pushed count mod window) of the
// clock r3; the new average goes to +420 and +424 and is answered.
PPC_FUNC_IMPL(__imp__sub_829DB670) {
  const uint32_t clock = r32(ctx.r3);
  const uint32_t sample = r32(ctx.r4);
  const auto window = static_cast<uint32_t>(window_of(base, clock));
  const uint32_t pushed = guest::load_u32(base, clock + C::kPushed);
  guest::store_u32(base, clock + C::kRing + 4 * (window != 0 ? pushed % window : 0), sample);
  guest::store_u32(base, clock + C::kPushed, pushed + 1);
  const int32_t a = average(ctx, base, clock);
  put_s32(base, clock + C::kAverage, a);
  put_s32(base, clock + C::kCorrectedAverage, a);
  ctx.r3 = guest::sign_extend(a);
}

// Subtracts r4 from each of the window's samples of the clock r3; the new
// average goes to +424.
PPC_FUNC_IMPL(__imp__sub_829DB6C8) {
  const uint32_t clock = r32(ctx.r3);
  const uint32_t amount = r32(ctx.r4);
  const int32_t window = window_of(base, clock);
  for (int32_t k = 0; k < window; ++k) {
    const uint32_t slot = clock + C::kRing + 4 * static_cast<uint32_t>(k);
    guest::store_u32(base, slot, guest::load_u32(base, slot) - amount);
  }
  put_s32(base, clock + C::kCorrectedAverage, average(ctx, base, clock));
}

// Update of the clock r3 with the reference pair at r4 (raised to the last
// reference seen and written back), the system pair at r5 and the output
// pair at r6.
PPC_FUNC_IMPL(__imp__sub_829DB728) {
  const uint32_t clock = r32(ctx.r3);
  const uint32_t reference = r32(ctx.r4), system = r32(ctx.r5), output = r32(ctx.r6);
  Pair r = pair_at(base, reference);
  const Pair s = pair_at(base, system);
  if (s.rate == 1 || s32_at(base, clock + C::kEnabled) == 0) {
    put_pair(base, output, r);
    return;
  }
  const int64_t last_seen = s64_at(base, clock + C::kLastSeen);
  r.count = std::max(r.count, last_seen);
  put_s64(base, reference, r.count);

  const uint32_t synced = clock + C::kSynchronised;
  const int32_t mode = s32_at(base, clock + C::kMode);
  if (s32_at(base, clock + C::kForceUnsynchronised) == 1) {
    put_s32(base, synced, 0);
  } else if (s32_at(base, synced) == 0 && last_seen < r.count) {
    put_s32(base, synced, 1);
    const bool first = s64_at(base, clock + C::kBaseSystem) == -1;
    const Pair lead = pair_at(base, clock + (first ? C::kStartLead : C::kLead));
    rebase(base, clock, s.count, add(r.count, scale(lead.count, r.rate, lead.rate)));
    reset_statistics(ctx, base, clock);
  } else if (s32_at(base, synced) == 0 && mode == 0) {
    put_s32(base, synced, 1);
  }
  put_s64(base, clock + C::kLastSeen, r.count);

  const int64_t p = extrapolate(base, clock, s.count, r.rate, s.rate);
  if (s32_at(base, synced) == 0) {
    if (r.count < p) {
      rebase(base, clock, s.count, mode == 0 ? s64_at(base, clock + C::kLastOutput) : r.count);
      add_s32(base, clock + C::kBaseMoves, 1);
    }
  } else if (mode == 1) {
    const int64_t drift = sub(r.count, p);
    const int64_t d = drift < 0 ? sub(0, drift) : drift;
    const Pair threshold = pair_at(base, clock + C::kThreshold);
    if (scale(threshold.count, r.rate, threshold.rate) < d) {
      rebase(base, clock, s.count, r.count);
      reset_statistics(ctx, base, clock);
      add_s32(base, clock + C::kResyncs, 1);
    } else {
      const int32_t a = push_sample(ctx, base, clock, static_cast<int32_t>(drift));
      const Pair period = pair_at(base, clock + C::kPeriod);
      const int64_t f = scale(r.rate, period.count, period.rate);
      if (f < (a < 0 ? -int64_t{a} : int64_t{a})) {
        const int64_t q = guest::divd(mul(2, a), f);
        int64_t c;
        if (f < a) {
          c = q - 1;
          add_s32(base, clock + C::kForward, static_cast<int32_t>(c));
        } else {
          c = q + 1;
          add_s32(base, clock + C::kBackward, -static_cast<int32_t>(c));
        }
        const int64_t move = guest::divd(mul(f, c), 2);
        rebase(base, clock, s.count, add(p, move));
        ctx.r3 = clock;
        ctx.r4 = static_cast<uint64_t>(move);
        sub_829DB6C8(ctx, base);
      }
    }
  }

  Pair o{extrapolate(base, clock, s.count, r.rate, s.rate), r.rate};
  const Pair last = pair_at(base, clock + C::kLastOutput);
  if (o.count < last.count) o = last;
  put_pair(base, output, o);
  put_pair(base, clock + C::kLastReference, r);
  put_pair(base, clock + C::kLastSystem, s);
  put_pair(base, clock + C::kLastOutput, o);

  const int32_t e =
      static_cast<int32_t>(static_cast<uint32_t>(r.count) - static_cast<uint32_t>(o.count));
  const bool now_synced = s32_at(base, synced) != 0;
  const uint32_t max_word = clock + (now_synced ? C::kSyncMax : C::kUnsyncMax);
  const uint32_t min_word = clock + (now_synced ? C::kSyncMin : C::kUnsyncMin);
  put_s32(base, max_word, std::max(s32_at(base, max_word), e));
  put_s32(base, min_word, std::min(s32_at(base, min_word), e));

  guest::store_u32(base, kLogLastClock, clock);
  ctx.r3 = clock;
  sub_829DB420(ctx, base);
}

// Log header of the clock r3: with a log buffer, the buffer is cleared and
// starts with the header text (cut to the buffer); the write address and the
// start of the lines follow it.
PPC_FUNC_IMPL(__imp__sub_829DB368) {
  const uint32_t buffer = guest::load_u32(base, kLogBuffer);
  if (buffer == 0) return;
  const uint32_t size = guest::load_u32(base, kLogSize);
  guest::fill_guest(base, buffer, 0, size);
  uint32_t length = 0;
  const uint32_t limit = std::min(kLogHeaderLength, size == 0 ? 0 : size - 1);
  while (length < limit && guest::load_u8(base, kLogHeaderText + length) != 0) ++length;
  guest::copy_guest(base, buffer, kLogHeaderText, length);
  guest::store_u32(base, kLogWrite, buffer + length);
  guest::store_u32(base, kLogAfterHeader, buffer + length);
}

// Log line of the clock r3 after an update: with a log buffer, the 25 values
// of the clock's state formatted by the line format text, appended with its
// terminator at the write address (cut to the buffer's end), which moves on
// and starts again after the header once it comes within 1,024 bytes of the
// end.
PPC_FUNC_IMPL(__imp__sub_829DB420) {
  const uint32_t clock = r32(ctx.r3);
  const uint32_t buffer = guest::load_u32(base, kLogBuffer);
  if (buffer == 0) return;
  const uint32_t end = buffer + guest::load_u32(base, kLogSize);
  const Pair s = pair_at(base, clock + C::kLastSystem);
  const Pair r = pair_at(base, clock + C::kLastReference);
  const Pair o = pair_at(base, clock + C::kLastOutput);
  const auto low = [](int64_t v) { return static_cast<uint32_t>(v); };
  const uint32_t seen = low(s64_at(base, clock + C::kLastSeen));
  const auto word = [&](uint32_t offset) { return guest::load_u32(base, clock + offset); };

  ctx.r3 = 1000;
  ctx.r4 = guest::sign_extend(static_cast<int32_t>(low(s.count)));
  ctx.r5 = guest::sign_extend(static_cast<int32_t>(low(s.rate)));
  sub_829C1FE8(ctx, base);
  const uint32_t milliseconds = r32(ctx.r3);

  const uint32_t values[] = {
      clock,
      low(guest::divd(s.count, s.rate)),
      milliseconds,
      static_cast<uint32_t>(static_cast<uint64_t>(s.count) >> 32),
      low(s.count),
      low(s.count) & 0x7FFFFFFF,
      seen,
      low(r.count),
      low(o.count),
      low(r.count) - low(o.count),
      seen - low(o.count),
      word(C::kUnsyncMax),
      word(C::kUnsyncMin),
      word(C::kSyncMax),
      word(C::kSyncMin),
      word(C::kForceUnsynchronised),
      word(C::kSynchronised),
      word(C::kResets),
      word(C::kResyncs),
      word(C::kBaseMoves),
      word(C::kForward),
      word(C::kBackward),
      word(C::kAverage),
      word(C::kCorrectedAverage),
      guest::load_u32(base, kSoundStatusWord),
  };
  std::u16string line;
  {
    guest::Frame frame(ctx, base, 0x50 + 8 * std::size(values));
    const uint32_t list = frame.local(0x50);
    for (size_t k = 0; k < std::size(values); ++k) {
      guest::store_u64(base, list + 8 * static_cast<uint32_t>(k),
                       guest::sign_extend(static_cast<int32_t>(values[k])));
    }
    if (!velra::crt::format_narrow(base, kLogLineFormat,
                                   velra::crt::ArgumentReader::list(base, list), line)) {
      return;
    }
  }
  uint32_t write = guest::load_u32(base, kLogWrite);
  if (write < buffer || write >= end) return;
  const size_t room = end - write - 1;
  const size_t count = std::min<size_t>(line.size(), room);
  velra::crt::put_units(base, write, line, false, count);
  velra::crt::put_terminator(base, write, count, false);
  write += static_cast<uint32_t>(count);
  if (end - write <= kLogLineReserve) write = guest::load_u32(base, kLogAfterHeader);
  guest::store_u32(base, kLogWrite, write);
}
