// The demultiplexer's channel writer: 2,048-byte payloads into a 1 MiB data
// channel ring whose write position starts 1,000 bytes in, so the ring wraps
// and every 512th payload is split over its two free regions; the consumer
// drains the ring after each payload. The channel's free regions and commit
// belong to the video decoder, which is not there yet: the benchmark plays
// them (as the tests do) with a host ring over guest memory. The host
// reference is a plain ring copy of the same payloads:
//
//   channel_writer/{ours,host}   one 2,048-byte payload written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "guest_world.h"
#include "ppc/unbuilt_routine.h"

namespace velra::bench {
namespace {

constexpr uint32_t kRingSize = 1u << 20, kStart = 1000, kPayloadSize = 2048;
constexpr uint32_t kRing = kBufferA;
constexpr uint32_t kPayload = kBufferB;
constexpr uint32_t kInstance = kBufferB + 0x10000;
constexpr uint32_t kChannel = 1;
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

// The channel's regions and commit over a guest ring, answered where the
// video decoder's least forms are reached.
class GuestChannel {
 public:
  explicit GuestChannel(GuestWorld& world) : world_(world) {
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address == 0x829D2F38) {
        const uint32_t rec = guest::r32(c.r5), free = kRingSize - state.held;
        const uint32_t first = std::min(free, kRingSize - state.write);
        guest::store_u32(b, rec, kRing + state.write);
        guest::store_u32(b, rec + 4, first);
        guest::store_u32(b, rec + 8, kRing);
        guest::store_u32(b, rec + 12, free - first);
        c.r3 = 0;
      } else if (address == 0x829D3248) {
        const uint32_t n = guest::r32(c.r5);
        state.write = (state.write + n) % kRingSize;
        state.held += n;
        c.r3 = 0;
      }
    });
  }
  ~GuestChannel() { game::set_unbuilt_observer({}); }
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

  RingState state;

 private:
  GuestWorld& world_;
};

void fill_payload(uint8_t* host, int i) {
  for (uint32_t k = 0; k < kPayloadSize; ++k) host[k] = static_cast<uint8_t>(i * 31 + k * 7);
}

// Both rings after the same payloads, each drained after it is written:
// equal answers, positions and bytes.
bool same_as_reference(GuestWorld& world) {
  GuestChannel ours(world);
  HostRing host;
  std::vector<uint8_t> payload(kPayloadSize);
  for (int i = 0; i < kCheckPayloads; ++i) {
    fill_payload(payload.data(), i);
    std::memcpy(world.host(kPayload), payload.data(), kPayloadSize);
    if (ours.write(kPayloadSize) != 1 || !host.write(payload.data(), kPayloadSize)) return false;
    ours.state.held = host.state.held = 0;
  }
  // A payload larger than the free space is refused by both.
  ours.state.held = host.state.held = kRingSize - kPayloadSize + 1;
  if (ours.write(kPayloadSize) != 0 || host.write(payload.data(), kPayloadSize)) return false;
  return ours.state.write == host.state.write &&
         std::memcmp(world.host(kRing), host.memory.data(), kRingSize) == 0;
}

void ChannelWriter_Ours(benchmark::State& state) {
  GuestWorld world;
  if (!same_as_reference(world)) state.SkipWithError("the ring differs from the host reference");
  GuestChannel channel(world);
  fill_payload(world.host(kPayload), 1);
  for (auto _ : state) {
    channel.write(kPayloadSize);
    channel.state.held = 0;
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
