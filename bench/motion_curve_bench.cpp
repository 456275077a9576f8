// The motion curve cursor through its translated entry point, against a plain
// host decoder of the same key streams held as host-order halfword arrays:
//
//   motion_curves/{ours,host}   a 60-channel motion of mixed constant, linear,
//                               quadratic and cubic spans sampled at every
//                               frame: each channel's cursor is advanced to
//                               the frame and its cubic evaluated there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kChannels = 60;
constexpr uint32_t kSpansPerChannel = 40;
constexpr uint32_t kStreams = kBufferA;  // each channel's stream, one after another
constexpr uint32_t kCursors = kBufferB;  // 32-byte cursors
constexpr uint32_t kSpanHandlers = 0x82BE4098;
// Record lengths by span kind, counting the header halfword. They must match what make_motion
// writes, since both decoders step from record to record with them.
constexpr uint32_t kRecordHalfwords[4] = {2, 4, 5, 7};

// Image constants: zero, the scales of small 20-bit values, the cubic factors.
constexpr float kSmallPositive = 1.0f / (1 << 20);
constexpr float kSmallNegative = -1.0f / (1 << 20);

struct Motion {
  std::vector<std::vector<uint16_t>> streams;  // host order
  uint32_t frames = 0;                         // the longest channel's last frame + 1
};

// Spans of random kind and length (1 to 16 frames) with random values whose
// exponents stay in range; each stream ends with its end record.
Motion make_motion() {
  // The fixed seed gives both benchmarks the same motion on every run. The shift drops the low
  // bits, which repeat quickly in a generator of this type.
  Motion m;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (uint32_t ch = 0; ch < kChannels; ++ch) {
    std::vector<uint16_t> s;
    uint32_t length = 0;
    for (uint32_t i = 0; i < kSpansPerChannel; ++i) {
      const uint32_t kind = next() & 3;
      // At least 1, so a constant span can never look like the end record, whose kind and length
      // are both 0.
      const uint32_t delta = 1 + (next() & 15);
      const auto high = [&] { return static_cast<uint16_t>((next() & 0xF) << 12); };
      const auto word = [&] { return static_cast<uint16_t>(next()); };
      // One halfword carries the top four bits of the value, the length in bits 2 to 11 and the
      // kind in the low two. Length 5 and kind 2 give 0x16 below the value bits.
      s.push_back(static_cast<uint16_t>(high() | delta << 2 | kind));
      s.push_back(word());
      // Braced lists are evaluated from left to right, so the order of the random draws is fixed.
      // In a plain argument list it would not be.
      if (kind == 1) s.insert(s.end(), {high(), word()});
      if (kind == 2) s.insert(s.end(), {word(), high(), word()});
      // The mask 0x7F7F clears the sign bits of both 24-bit slopes, so cubic spans start and end
      // with slopes that are never negative.
      if (kind == 3)
        s.insert(s.end(), {word(), word(), static_cast<uint16_t>(next() & 0x7F7F), high(), word()});
      length += delta;
    }
    // Kind 0 and length 0 mark the end, and the record still carries a value: exponent 3 with
    // mantissa 0x4000 decodes to 4 * 1.25 = 5.
    s.insert(s.end(), {static_cast<uint16_t>(0x3000), static_cast<uint16_t>(0x4000)});
    // Runs 8 frames past the end of the longest channel, so the value held after the end record is
    // sampled as well.
    m.frames = std::max(m.frames, length + 8);
    m.streams.push_back(std::move(s));
  }
  return m;
}

// ---- The host decoder ----

struct HostCursor {
  // Points into the Motion's stream without owning it, so the Motion must outlive the cursor.
  const uint16_t* next;
  int32_t start;
  uint32_t end;
  int32_t length;
  float c[4];
};

// Layout is a sign, 3 exponent bits and 16 mantissa bits, worth (1 + m / 65536) * 2^(e - 1).
// Exponent 0 has no implied one and means m / 2^20, which also covers zero.
float host_20(uint32_t v) {
  const uint32_t e = (v >> 16) & 7, m = v & 0xFFFF, sign = (v >> 19) & 1;
  if (e == 0) return static_cast<float>(m) * (sign ? kSmallNegative : kSmallPositive);
  return std::bit_cast<float>(sign << 31 | (e + 126) << 23 | m << 7);
}
float host_16(uint32_t v) {
  const uint32_t e = (v >> 12) & 7, m = v & 0xFFF, sign = v >> 15;
  if (e > 0) return std::bit_cast<float>(sign << 31 | (e + 113) << 23 | m << 11);
  if (m == 0) return 0.0f;
  // With exponent 0 the top two mantissa bits take over as a smaller exponent and the other ten
  // form the fraction. So 0x0400 decodes to 2^-16. host_24 does the same with three bits and
  // sixteen.
  return std::bit_cast<float>(sign << 31 | ((m >> 10) + 110) << 23 | (m & 0x3FF) << 13);
}
float host_24(uint32_t v) {
  const uint32_t e = (v >> 19) & 15, m = v & 0x7FFFF, sign = (v >> 23) & 1;
  if (e > 0) return std::bit_cast<float>(sign << 31 | (e + 112) << 23 | m << 4);
  if (m == 0) return 0.0f;
  return std::bit_cast<float>(sign << 31 | ((m >> 16) + 105) << 23 | (m & 0xFFFF) << 7);
}
float host_value(const uint16_t* high) { return host_20((high[0] >> 12) << 16 | high[1]); }

void host_advance(HostCursor& c, int32_t frame) {
  uint32_t end = c.end & 0xFFFF;
  // A span covers its start frame but not its end frame, so the coefficients stay valid while end
  // is above the frame. Time only moves forward here, and an earlier frame would not rewind the
  // cursor.
  if (static_cast<int32_t>(end) > frame) return;
  const uint16_t* p = c.next;
  const uint16_t* rec = p;
  int32_t length = 0;
  uint32_t kind = 0;
  for (;;) {
    const uint32_t delta = (p[0] >> 2) & 0x3FF;
    kind = p[0] & 3;
    // Leaves p on the end record, so each later call stops here again and length stays 0. The
    // channel then holds the end record's value.
    if (delta == 0 && kind == 0) break;
    end = (end + delta) & 0xFFFF;
    rec = p;
    p += kRecordHalfwords[kind];
    if (static_cast<int32_t>(end) > frame) {
      length = static_cast<int32_t>(delta);
      break;
    }
  }
  c.next = p;
  c.length = length;
  c.end = end;
  c.start = static_cast<int32_t>(end) - length;
  c.c[1] = c.c[2] = c.c[3] = 0.0f;
  if (length == 0) {
    c.c[0] = host_value(p);
    return;
  }
  const float n = static_cast<float>(length);
  const float v0 = host_value(rec);
  c.c[0] = v0;
  if (kind == 1) {
    c.c[1] = (host_value(rec + 2) - v0) / n;
  } else if (kind == 2) {
    const float a = host_16(rec[2]);
    // Chosen so that the curve meets the end value at t = n. With v0 = 1, v1 = 3, n = 4 and a =
    // 0.5, c1 is 2.5 and c2 is -0.5, and 1 + 10 - 8 = 3.
    c.c[1] = guest::fma(a, n, (host_value(rec + 3) - v0) / n);
    c.c[2] = -a;
  } else if (kind == 3) {
    const float s0 = host_24((rec[4] & 0xFFu) << 16 | rec[2]);
    const float s1 = host_24((rec[4] >> 8) << 16 | rec[3]);
    const float inv = 1.0f / n;
    const float e = (host_value(rec + 5) - v0) * inv;
    c.c[1] = s0;
    // Cubic Hermite form with slopes s0 and s1 at the ends and mean slope e. The grouping of fused
    // and plain operations fixes the rounding, and the results are compared bit for bit, so an
    // algebraically equal rewrite can fail the check.
    c.c[2] = guest::fma(e, 3.0f, -guest::fma(s0, 2.0f, s1)) * inv;
    c.c[3] = guest::fma(e, -2.0f, s0 + s1) / (n * n);
  }
}

float evaluate(const float c[4], float t) {
  return guest::fma(guest::fma(guest::fma(c[3], t, c[2]), t, c[1]), t, c[0]);
}

void host_sample(const Motion& m, std::vector<float>& out) {
  HostCursor cursors[kChannels];
  // New cursors start with end at 0, so frame 0 already forces the first record to be decoded.
  for (uint32_t ch = 0; ch < kChannels; ++ch) cursors[ch] = {m.streams[ch].data(), 0, 0, 0, {}};
  for (uint32_t f = 0; f < m.frames; ++f) {
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
      HostCursor& c = cursors[ch];
      host_advance(c, static_cast<int32_t>(f));
      out[f * kChannels + ch] =
          evaluate(c.c, static_cast<float>(static_cast<int32_t>(f) - c.start));
    }
  }
}

// ---- Through the translated cursor ----

void put_motion(GuestWorld& world, const Motion& m, std::vector<uint32_t>& starts) {
  uint8_t* b = world.base;
  guest::store_f32(b, 0x823E9434, 0.0f);
  guest::store_f32(b, 0x823EB9BC, kSmallPositive);
  guest::store_f32(b, 0x823EB9C0, kSmallNegative);
  guest::store_f32(b, 0x82063DE0, 1.0f);
  guest::store_f32(b, 0x821CE4A4, 2.0f);
  guest::store_f32(b, 0x821CB124, -2.0f);
  guest::store_f32(b, 0x821CB16C, 3.0f);
  const uint32_t decoders[4] = {0x82510AE8, 0x82510978, 0x825109F8, 0x82510898};
  // Handler entries are 8 bytes: the decoder's address, then the record length in bytes. The four
  // lengths are 4, 8, 10 and 14.
  for (uint32_t k = 0; k < 4; ++k) {
    guest::store_u32(b, kSpanHandlers + 8 * k, decoders[k]);
    guest::store_u32(b, kSpanHandlers + 8 * k + 4, 2 * kRecordHalfwords[k]);
  }
  uint32_t a = kStreams;
  for (const auto& s : m.streams) {
    starts.push_back(a);
    for (uint16_t h : s) {
      guest::store_u16(b, a, h);
      a += 2;
    }
  }
}

void guest_sample(GuestWorld& world, const Motion& m, const std::vector<uint32_t>& starts,
                  std::vector<float>& out) {
  uint8_t* b = world.base;
  for (uint32_t ch = 0; ch < kChannels; ++ch) {
    // Clears each cursor before setting its stream address, so every pass decodes from frame 0
    // again instead of staying at the end.
    std::memset(world.host(kCursors + 32 * ch), 0, 32);
    guest::store_u32(b, kCursors + 32 * ch, starts[ch]);
  }
  for (uint32_t f = 0; f < m.frames; ++f) {
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
      const uint32_t cursor = kCursors + 32 * ch;
      world.ctx.r3 = cursor;
      world.ctx.r4 = f;
      sub_82510680(world.ctx, b);
      float c[4];
      for (uint32_t i = 0; i < 4; ++i) c[i] = guest::load_f32(b, cursor + 16 + 4 * i);
      const auto start = static_cast<int32_t>(guest::load_u32(b, cursor + 4));
      // Both sides use the same host evaluate, so the pair differs only in how the cursor is
      // advanced and decoded.
      out[f * kChannels + ch] = evaluate(c, static_cast<float>(static_cast<int32_t>(f) - start));
    }
  }
}

void MotionCurves_Ours(benchmark::State& state) {
  GuestWorld world;
  const Motion m = make_motion();
  std::vector<uint32_t> starts;
  put_motion(world, m, starts);
  std::vector<float> ours(m.frames * kChannels), host(m.frames * kChannels);
  guest_sample(world, m, starts, ours);
  host_sample(m, host);
  // Compares bytes, not values, so even a zero of the other sign counts as a difference.
  if (std::memcmp(ours.data(), host.data(), ours.size() * sizeof(float)) != 0) {
    state.SkipWithError("the samples differ from the host decoder's");
    return;
  }
  for (auto _ : state) {
    guest_sample(world, m, starts, ours);
    benchmark::DoNotOptimize(ours.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * m.frames * kChannels);
}

void MotionCurves_Host(benchmark::State& state) {
  const Motion m = make_motion();
  std::vector<float> host(m.frames * kChannels);
  for (auto _ : state) {
    host_sample(m, host);
    benchmark::DoNotOptimize(host.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * m.frames * kChannels);
}

}  // namespace
}  // namespace velra::bench

// Registered outside the namespaces, so the names are qualified. The unnamed namespace is still
// reached through velra::bench.
BENCHMARK(velra::bench::MotionCurves_Ours)->Name("motion_curves/ours");
BENCHMARK(velra::bench::MotionCurves_Host)->Name("motion_curves/host");
