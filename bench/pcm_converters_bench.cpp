// The stream layer's three PCM steps of WAVE and ".snd" data over 1 MiB of
// input each (little-endian 16-bit stereo, unsigned 8-bit stereo, table-
// coded 8-bit mono), converted into big-endian planes, against plain host
// loops that make host-order planes from host-order arrays. Each pair's
// output is checked against its rule before timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "guest_world.h"
#include "sound/stream_layer/format_records.h"

namespace velra::bench {
namespace {

namespace sl = velra::game::stream_layer;

constexpr uint32_t kInputBytes = 1u << 20;
constexpr uint32_t kRecord = sl::kFormatRecordTable;
constexpr uint32_t kJob = 0x83DD2CC0;
constexpr uint32_t kQuery = 0x82500200;
constexpr uint32_t kConsumed = 0x82500210;
constexpr uint32_t kTable = 0x82AA2D20;

// The i >> 9 term changes the pattern every 512 bytes; without it the sequence would repeat every
// 256.
uint8_t input_byte(uint32_t i) { return static_cast<uint8_t>(i * 167u + (i >> 9)); }
// The product is formed before the exclusive or, and the cast keeps 16 bits: entry 1 is 0x0123 ^
// 0x7A5A = 0x7B79.
int16_t table_entry(uint32_t i) { return static_cast<int16_t>(i * 0x0123u ^ 0x7A5Au); }

// One converter: its step, its channels, input bytes per sample and the
// sample of an input position i (a sample's first byte).
struct Converter {
  PPCFunc* step;
  uint16_t sub_kind;
  int16_t kind;
  uint8_t channels;
  uint32_t sample_bytes;
  // Gives the expected sample straight from the input bytes. Ours and Host both check against it,
  // so the two sides are held to one rule.
  int16_t (*sample)(const uint8_t* input, uint32_t i);
};

// Builds the value from single bytes, so the result does not depend on the host's byte order:
// 0x34, 0x12 gives 0x1234.
int16_t le16(const uint8_t* in, uint32_t i) { return static_cast<int16_t>(in[i] | in[i + 1] << 8); }
// Centres the byte on zero and widens it: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
int16_t unsigned8(const uint8_t* in, uint32_t i) {
  return static_cast<int16_t>((in[i] - 128) * 256);
}
int16_t coded8(const uint8_t* in, uint32_t i) { return table_entry(in[i]); }

const Converter kLe16{sub_829BB2A8, 0, sl::kFormatTagged, 2, 2, le16};
const Converter kUnsigned8{sub_829BB430, 1, sl::kFormatTagged, 2, 1, unsigned8};
const Converter kCoded8{sub_829BA840, 2, sl::kFormatSnd, 1, 1, coded8};

// One frame holds a sample of every channel, so the same 1 MiB makes 262144 frames of 16-bit
// stereo, 524288 of 8-bit stereo or 1048576 of coded mono.
uint32_t frames_of(const Converter& c) { return kInputBytes / (c.channels * c.sample_bytes); }

void set_up(GuestWorld& world, const Converter& c) {
  uint8_t* base = world.base;
  uint8_t* source = world.host(kBufferA);
  for (uint32_t i = 0; i < kInputBytes; ++i) source[i] = input_byte(i);
  for (uint32_t i = 0; i < 256; ++i) {
    // Stored in guest byte order for the translated step; Host keeps the same entries in a plain
    // vector.
    guest::store_u16(base, kTable + 2 * i, static_cast<uint16_t>(table_entry(i)));
  }
  const uint32_t frames = frames_of(c);
  auto& r = sl::format_record_at(base, kRecord);
  r.in_use = 1;
  r.job = kJob;
  r.kind = c.kind;
  r.sub_kind = c.sub_kind;
  r.channels = c.channels;
  r.source = kBufferA;
  r.source_frames = static_cast<int32_t>(frames);
  r.conv_base = kBufferB;
  // Capacity and stride both equal the frame count, so the whole input fits in one step and the
  // right plane starts directly after the left, where Ours looks for it.
  r.conv_capacity = static_cast<int32_t>(frames);
  r.conv_stride = static_cast<int32_t>(frames);
  r.query = kQuery;
  r.consumed = kConsumed;
  // Gives the same answer on every call, so each repeated step sees the full input again.
  world.put_function(kQuery, [](PPCContext& ctx, uint8_t* b) {
    guest::store_u32(b, guest::r32(ctx.r4), 0);
    guest::store_u32(b, guest::r32(ctx.r5), kInputBytes);
  });
  world.put_function(kConsumed, [](PPCContext&, uint8_t*) {});
}

void convert(GuestWorld& world, const Converter& c) {
  // Set again before every step, so that each run begins with the same transfer state.
  sl::format_record_at(world.base, kRecord).transfer = sl::kTransferFilled;
  world.ctx.r3 = kRecord;
  c.step(world.ctx, world.base);
}

// The host reference: host-order samples of interleaved channels become
// host-order planes (the table-coded rule looks its bytes up).
void host_convert(const Converter& c, const std::vector<int16_t>& samples,
                  const std::vector<uint8_t>& bytes, const std::vector<int16_t>& table,
                  std::vector<int16_t>& left, std::vector<int16_t>& right) {
  const uint32_t frames = frames_of(c);
  // The kind must be tested first: the coded format also has one byte per sample, and the stereo
  // branch would read bytes[2 * i] past the end of the input.
  if (c.kind == sl::kFormatSnd) {
    for (uint32_t i = 0; i < frames; ++i) left[i] = table[bytes[i]];
  } else if (c.sample_bytes == 1) {
    for (uint32_t i = 0; i < frames; ++i) {
      left[i] = static_cast<int16_t>((bytes[2 * i] - 128) * 256);
      right[i] = static_cast<int16_t>((bytes[2 * i + 1] - 128) * 256);
    }
  } else {
    // The samples are already in host order, so this branch only separates the channels.
    for (uint32_t i = 0; i < frames; ++i) {
      left[i] = samples[2 * i];
      right[i] = samples[2 * i + 1];
    }
  }
}

void fail(const char* what, uint32_t frame) {
  std::fprintf(stderr, "pcm converters: %s differs at frame %u\n", what, frame);
  // Ends the whole benchmark program, so no later pair runs after a mismatch.
  std::exit(1);
}

void Ours(benchmark::State& state, const Converter* c) {
  GuestWorld world;
  set_up(world, *c);
  convert(world, *c);
  const uint8_t* in = world.host(kBufferA);
  const uint32_t frames = frames_of(*c), step = c->channels * c->sample_bytes;
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint32_t ch = 0; ch < c->channels; ++ch) {
      // Planes lie one after the other, with 2 bytes per sample. The input is interleaved: for
      // 16-bit stereo, frame 1 of channel 1 is read from byte 1 * 4 + 2 = 6.
      const uint32_t out = kBufferB + 2 * (ch * frames + i);
      if (static_cast<int16_t>(guest::load_u16(world.base, out)) !=
          c->sample(in, i * step + ch * c->sample_bytes)) {
        fail("our step", i);
      }
    }
  }
  for (auto _ : state) {
    convert(world, *c);
    benchmark::ClobberMemory();
  }
}

void Host(benchmark::State& state, const Converter* c) {
  const uint32_t frames = frames_of(*c);
  std::vector<uint8_t> bytes(kInputBytes);
  for (uint32_t i = 0; i < kInputBytes; ++i) bytes[i] = input_byte(i);
  std::vector<int16_t> samples(kInputBytes / 2), table(256), left(frames), right(frames);
  // Decoding happens once, before timing, which leaves byte order work out of the host figures.
  for (uint32_t i = 0; i < kInputBytes / 2; ++i) samples[i] = le16(bytes.data(), 2 * i);
  for (uint32_t i = 0; i < 256; ++i) table[i] = table_entry(i);
  host_convert(*c, samples, bytes, table, left, right);
  const uint32_t step = c->channels * c->sample_bytes;
  for (uint32_t i = 0; i < frames; ++i) {
    // The right plane is checked only for stereo, as the mono converter leaves it untouched.
    if (left[i] != c->sample(bytes.data(), i * step) ||
        (c->channels == 2 && right[i] != c->sample(bytes.data(), i * step + c->sample_bytes))) {
      fail("host reference", i);
    }
  }
  for (auto _ : state) {
    host_convert(*c, samples, bytes, table, left, right);
    benchmark::ClobberMemory();
  }
}

// The captured pointer is used when the benchmark runs, after registration, so the converter must
// be an object that lives that long, as the namespace constants do.
BENCHMARK_CAPTURE(Ours, le16, &kLe16)->Name("pcm_le16_stereo/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Host, le16, &kLe16)->Name("pcm_le16_stereo/host")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ours, u8, &kUnsigned8)
    ->Name("pcm_unsigned8_stereo/ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Host, u8, &kUnsigned8)
    ->Name("pcm_unsigned8_stereo/host")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ours, coded8, &kCoded8)
    ->Name("pcm_coded8_mono/ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Host, coded8, &kCoded8)
    ->Name("pcm_coded8_mono/host")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
