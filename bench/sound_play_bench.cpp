// The game's common sound call on an event without variants whose record is
// the last of a 5,992-record event table: every call seeds a private
// Mersenne-Twister in full, searches the 911 random-event records, searches
// the event table, takes a voice from the sound heap and links it. Against
// std::mt19937 seeding (and its first generation) plus the same two linear
// searches on host-order records. Each iteration gives the voice back (list
// and heap reset by hand on both sides' terms: a few stores).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "guest_world.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::bench {
namespace {

namespace sm = game::sound_manager;

constexpr uint32_t kEvents = 5992;
constexpr uint32_t kEvent = 0x00C0FFEE;  // the last record's id; not randomised
constexpr uint32_t kManager = sm::kSoundManager;
constexpr uint32_t kHeapArea = kBufferA;
constexpr uint32_t kEventTable = kBufferB;
constexpr uint32_t kSharedSeed = 5489;

uint32_t event_id(uint32_t i) { return i + 1 == kEvents ? kEvent : 0x1000 + 3 * i; }
uint32_t random_event_id(uint32_t i) { return 0x00A00000 + i; }

struct HostEvent {
  uint32_t id, offset, word8, word12;
};
struct HostRandomEvent {
  uint32_t id, variants, chance, word12;
};

void reset_voices(uint8_t* base) {
  const uint32_t sentinel = kManager + 36;
  guest::store_u32(base, kManager + 28, 0);
  guest::store_u32(base, sentinel, sentinel);
  guest::store_u32(base, sentinel + 4, sentinel);
  guest::store_u32(base, kHeapArea, sm::kSoundHeapSize - 16);
  guest::store_u32(base, kHeapArea + 4, 0);
  guest::store_u32(base, kHeapArea + 8, 1);
}

void make_world(GuestWorld& world) {
  uint8_t* base = world.base;
  PPCContext& ctx = world.ctx;
  ctx.r3 = sm::kSoundRandomLock;
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = sm::kSoundRandom;
  ctx.r4 = kSharedSeed;
  sub_824707C0(ctx, base);
  for (uint32_t i = 0; i < sm::kRandomEventCount; ++i) {
    guest::store_u32(base, sm::kRandomEvents + 16 * i, random_event_id(i));
  }
  for (uint32_t i = 0; i < kEvents; ++i) {
    guest::store_u32(base, kEventTable + 16 * i, event_id(i));
    guest::store_u32(base, kEventTable + 16 * i + 4, 0x20000 + 0x10 * i);
  }
  guest::store_u32(base, kEventTable + 16 * kEvents, sm::kEventTableEnd);
  guest::store_u32(base, sm::kEventTableWord, kEventTable);
  guest::store_u32(base, sm::kSoundManagerWord, kManager);
  guest::store_u32(base, kManager + 32, kManager + sm::kSoundHeapOffset);
  guest::store_u32(base, kManager + 656, 1);
  guest::store_u32(base, kManager + 660, 1);
  guest::store_u32(base, kManager + sm::kSoundHeapOffset, kHeapArea);
  guest::store_u32(base, kManager + sm::kSoundHeapOffset + 4, 1);
  reset_voices(base);
}

uint32_t play(GuestWorld& world, uint64_t sp) {
  PPCContext& ctx = world.ctx;
  ctx.r1 = sp;
  ctx.r3 = kManager;
  ctx.r4 = kEvent;
  sub_82666EB0(ctx, world.base);
  return static_cast<uint32_t>(ctx.r3);
}

// The host reference: the definition offset of `event`, or ~0u.
uint32_t host_play(std::mt19937& shared, const std::vector<HostRandomEvent>& randoms,
                   const std::vector<HostEvent>& events, uint32_t event) {
  std::mt19937 own(shared());
  benchmark::DoNotOptimize(own());
  for (const HostRandomEvent& r : randoms) {
    if (r.id == event) return ~0u;
  }
  for (const HostEvent& e : events) {
    if (e.id == event) return e.offset;
    if (e.id == sm::kEventTableEnd) break;
  }
  return ~0u;
}

std::vector<HostEvent> host_events() {
  std::vector<HostEvent> events(kEvents + 1);
  for (uint32_t i = 0; i < kEvents; ++i) events[i] = {event_id(i), 0x20000 + 0x10 * i, 0, 0};
  events[kEvents] = {sm::kEventTableEnd, 0, 0, 0};
  return events;
}
std::vector<HostRandomEvent> host_randoms() {
  std::vector<HostRandomEvent> randoms(sm::kRandomEventCount);
  for (uint32_t i = 0; i < sm::kRandomEventCount; ++i) randoms[i] = {random_event_id(i), 0, 100, 0};
  return randoms;
}

void SoundPlay_Ours(benchmark::State& state) {
  GuestWorld world;
  make_world(world);
  const uint64_t sp = world.ctx.r1;
  // Check: the voice plays the last record's definition, as the host finds it.
  bool unbuilt = false;
  game::set_unbuilt_observer([&](uint32_t, PPCContext&, uint8_t*) { unbuilt = true; });
  const uint32_t handle = play(world, sp);
  game::set_unbuilt_observer({});
  const uint32_t voice = guest::load_u32(world.base, kManager + 36);
  std::mt19937 shared(kSharedSeed);
  const uint32_t expected = host_play(shared, host_randoms(), host_events(), kEvent);
  if (unbuilt || handle != 0 || voice == kManager + 36 ||
      guest::load_u32(world.base, voice + 12) != kEventTable + expected ||
      guest::load_u32(world.base, voice + 20) != kEvent) {
    state.SkipWithError("the play path does not give the host reference's voice");
    return;
  }
  for (auto _ : state) {
    reset_voices(world.base);
    benchmark::DoNotOptimize(play(world, sp));
  }
}

void SoundPlay_Host(benchmark::State& state) {
  const std::vector<HostEvent> events = host_events();
  const std::vector<HostRandomEvent> randoms = host_randoms();
  std::mt19937 shared(kSharedSeed);
  for (auto _ : state) {
    benchmark::DoNotOptimize(host_play(shared, randoms, events, kEvent));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(SoundPlay_Ours)->Name("sound_play_5992/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(SoundPlay_Host)->Name("sound_play_5992/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
