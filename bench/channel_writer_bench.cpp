// The demultiplexer's channel writer: 2,048-byte payloads into a 1 MiB data
// channel ring whose write position starts 1,000 bytes in, so the ring wraps
// and every 512th payload is split over its two free regions; the consumer
// drains the ring after each payload. The channel is stream slot 1 of a
// player object over the library's ring reader. The host reference is a
// plain ring copy of the same payloads:
//
//   channel_writer/{ours,host}   one 2,048-byte payload written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "guest_world.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::bench {
namespace {

constexpr uint32_t kRingSize = 1u << 20, kStart = 1000, kPayloadSize = 2048;
constexpr uint32_t kRing = kBufferA;
constexpr uint32_t kPayload = kBufferB;
constexpr uint32_t kInstance = kBufferB + 0x10000;
constexpr uint32_t kChannel = 1;
constexpr uint32_t kSetup = kInstance + 0x8000;    // the slot set-up record
constexpr uint32_t kRegions = kInstance + 0x8100;  // a free-region record
// Payloads written before the comparison: enough to wrap the ring twice.
constexpr int kCheckPayloads = 1100;

struct RingState {
  uint32_t write = kStart, held = 0;
};

// The reference: a ring in host memory, written whole or not at all.
struct HostRing {
  std::vector<uint8_t> memory = std::vector<uint8_t>(kRingSize);
  RingState state;
  bool write(const uint8_t* data, uint32_t length) {
    if (length > kRingSize - state.held) return false;
    const uint32_t first = std::min(kRingSize - state.held, kRingSize - state.write);
    if (length > first) {
      std::memcpy(memory.data() + state.write, data, first);
      std::memcpy(memory.data(), data + first, length - first);
    } else {
      std::memcpy(memory.data() + state.write, data, length);
    }
    state.write = (state.write + length) % kRingSize;
    state.held += length;
    return true;
  }
};

// Stream slot 1 of a player object over the library's own ring reader: the
// slot set-up lays a 1 MiB ring (plus the slot's 2,048-byte tail margin) in
// the slot memory block; 1,000 bytes written and read move the write
// position to its start. `drain` reads everything written, as the consumer
// does.
class GuestChannel {
 public:
  explicit GuestChannel(GuestWorld& world) : world_(world) {
    PPCContext& ctx = world.ctx;
    uint8_t* base = world.base;
    sub_829B5250(ctx, base);  // the file-system lock
    sub_829A8180(ctx, base);  // the ring reader pool
    const uint32_t ring[] = {0x829A8238, 0x829A82C0, 0x829A83B0, 0x829A84A8,
                             0x829A8520, 0x829A84E8, 0x829A83E8};
    for (uint32_t i = 0; i < 7; ++i) {
      guest::store_u32(base, game::streaming::kFileReaderTable + 12 + 4 * i, ring[i]);
    }
    guest::store_u32(base, kInstance + MP::kState, 1);
    guest::store_u32(base, kSetup + Setup::kSizeWord, kRing);
    guest::store_u32(base, kSetup + Setup::kAreaSizes + 4 * kChannel, kRingSize + 2048);
    ctx.r3 = kInstance;
    ctx.r4 = game::movie_player::channel_address(kInstance, 0);
    ctx.r5 = kSetup;
    sub_829D3080(ctx, base);
    ok_ = guest::r32(ctx.r3) == 0 && guest::load_u32(base, slot() + Slot::kCapacity) == kRingSize;
    commit(sub_829D3248, kStart);
    drain();
  }
  GuestChannel(const GuestChannel&) = delete;
  GuestChannel& operator=(const GuestChannel&) = delete;

  uint32_t write(uint32_t length) {
    PPCContext& ctx = world_.ctx;
    ctx.r3 = kInstance;
    ctx.r4 = kChannel;
    ctx.r5 = kPayload;
    ctx.r6 = length;
    ctx.r7 = guest::sign_extend(-1);
    sub_829CB678(ctx, world_.base);
    return guest::r32(ctx.r3);
  }
  // Reads everything the ring holds.
  void drain() { commit(sub_829D3250, held()); }
  // Bytes written and not yet read.
  uint32_t held() {
    PPCContext& ctx = world_.ctx;
    ctx.r3 = kInstance;
    ctx.r4 = kChannel;
    sub_829D3050(ctx, world_.base);
    return guest::r32(ctx.r3);
  }
  // Offset of the write position in the ring: the first free region's start.
  uint32_t write_position() {
    PPCContext& ctx = world_.ctx;
    ctx.r3 = kInstance;
    ctx.r4 = kChannel;
    ctx.r5 = kRegions;
    sub_829D2F38(ctx, world_.base);
    return guest::load_u32(world_.base, kRegions) - ring_start();
  }
  uint32_t ring_start() { return guest::load_u32(world_.base, slot() + Slot::kStart); }
  // Commits n bytes as written (fill) or read.
  void commit(PPCFunc* fn, uint32_t n) {
    PPCContext& ctx = world_.ctx;
    ctx.r3 = kInstance;
    ctx.r4 = kChannel;
    ctx.r5 = n;
    fn(ctx, world_.base);
  }
  bool ok() const { return ok_; }

 private:
  using MP = game::movie_player::MoviePlayer;
  using Slot = game::movie_player::StreamSlot;
  using Setup = game::movie_player::DecoderInstanceConfig;
  static constexpr uint32_t slot() {
    return game::movie_player::channel_address(kInstance, kChannel);
  }
  GuestWorld& world_;
  bool ok_ = false;
};

void fill_payload(uint8_t* host, int i) {
  for (uint32_t k = 0; k < kPayloadSize; ++k) host[k] = static_cast<uint8_t>(i * 31 + k * 7);
}

// Both rings after the same payloads, each drained after it is written:
// equal answers, positions and bytes.
bool same_as_reference(GuestWorld& world) {
  GuestChannel ours(world);
  if (!ours.ok()) return false;
  HostRing host;
  std::vector<uint8_t> payload(kPayloadSize);
  for (int i = 0; i < kCheckPayloads; ++i) {
    fill_payload(payload.data(), i);
    std::memcpy(world.host(kPayload), payload.data(), kPayloadSize);
    if (ours.write(kPayloadSize) != 1 || !host.write(payload.data(), kPayloadSize)) return false;
    if (ours.held() != kPayloadSize) return false;
    ours.drain();
    host.state.held = 0;
  }
  if (ours.write_position() != host.state.write ||
      std::memcmp(world.host(ours.ring_start()), host.memory.data(), kRingSize) != 0) {
    return false;
  }
  // A payload larger than the free space is refused by both.
  ours.commit(sub_829D3248, kRingSize - kPayloadSize + 1);
  host.state.held = kRingSize - kPayloadSize + 1;
  return ours.write(kPayloadSize) == 0 && !host.write(payload.data(), kPayloadSize);
}

void ChannelWriter_Ours(benchmark::State& state) {
  {
    GuestWorld world;
    if (!same_as_reference(world)) {
      state.SkipWithError("the ring differs from the host reference");
      return;
    }
  }
  GuestWorld world;
  GuestChannel channel(world);
  fill_payload(world.host(kPayload), 1);
  for (auto _ : state) {
    channel.write(kPayloadSize);
    channel.drain();
    benchmark::ClobberMemory();
  }
}

void ChannelWriter_Host(benchmark::State& state) {
  HostRing ring;
  std::vector<uint8_t> payload(kPayloadSize);
  fill_payload(payload.data(), 1);
  for (auto _ : state) {
    ring.write(payload.data(), kPayloadSize);
    ring.state.held = 0;
    benchmark::DoNotOptimize(ring.memory.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::ChannelWriter_Ours)->Name("channel_writer/ours");
BENCHMARK(velra::bench::ChannelWriter_Host)->Name("channel_writer/host");
