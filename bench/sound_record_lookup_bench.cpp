// The voice creation's sound record look-up over a full table of 9,727
// entries, the wanted id in the last one: a linear walk through the entries'
// offsets into big-endian records. Against the same walk over host-order
// entries and records.
#include <benchmark/benchmark.h>

#include <vector>

#include "guest_world.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::bench {
namespace {

namespace sm = game::sound_manager;

constexpr uint32_t kEntries = sm::kSoundRecordEntries;
constexpr uint32_t kTable = kBufferA;
constexpr uint32_t kRecordsAt = 8 * kEntries;  // records after the entries
constexpr uint32_t kRecordSize = 80;
constexpr uint32_t kWanted = 0x00C0FFEE;

uint32_t record_id(uint32_t i) { return i + 1 == kEntries ? kWanted : 0x1000 + 7 * i; }
// Records lie in the reverse order of their entries, as no look-up may assume.
uint32_t record_offset(uint32_t i) { return kRecordsAt + kRecordSize * (kEntries - 1 - i); }

struct HostEntry {
  uint32_t offset, word4;
};

void make_world(GuestWorld& world) {
  for (uint32_t i = 0; i < kEntries; ++i) {
    guest::store_u32(world.base, kTable + 8 * i, record_offset(i));
    guest::store_u32(world.base, kTable + record_offset(i), record_id(i));
  }
  guest::store_u32(world.base, sm::kSoundRecordTableWord, kTable);
}

uint32_t host_find(const std::vector<HostEntry>& entries, const std::vector<uint32_t>& memory,
                   uint32_t id) {
  for (const HostEntry& e : entries) {
    if (memory[e.offset / 4] == id) return e.offset;
  }
  return ~0u;
}

void SoundRecordLookup_Ours(benchmark::State& state) {
  GuestWorld world;
  make_world(world);
  // Check: the walk finds the last entry's record, where the host finds it.
  if (sm::find_sound_record(world.base, kWanted) != kTable + record_offset(kEntries - 1) ||
      sm::find_sound_record(world.base, 0xDEAD0000) != 0) {
    state.SkipWithError("the look-up does not find the host reference's record");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(sm::find_sound_record(world.base, kWanted));
}

void SoundRecordLookup_Host(benchmark::State& state) {
  std::vector<HostEntry> entries(kEntries);
  std::vector<uint32_t> memory((kRecordsAt + kRecordSize * kEntries) / 4);
  for (uint32_t i = 0; i < kEntries; ++i) {
    entries[i] = {record_offset(i), 0};
    memory[record_offset(i) / 4] = record_id(i);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(host_find(entries, memory, kWanted));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(SoundRecordLookup_Ours)
    ->Name("sound_record_lookup_9727/ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SoundRecordLookup_Host)
    ->Name("sound_record_lookup_9727/host")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
