// Fixture of the load-queue and asset-slot tests: a free load queue and
// loaded-resource table, every asset slot idle, a buffer plan with one
// buffer per slot file, and the routines that are not translated yet
// logged by address with r3 and r4, answerable by the test. The library's
// file handles and archive directories are real: every archive id names one
// directory record the test fills, whose file a test device "arc" serves
// (every path opens, its sectors read as zeros), and the file calls are seen
// in the file layer's trace.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/sound_records.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/file_handles.h"
#include "sound/streaming/test_disc.h"

namespace velra::test {

namespace sm = game::sound_manager;

// What the rest of the game holds in a shortage of the streaming library's
// file handles: every handle record, or every reader of the handles' class
// with the records free.
enum class Shortage { kHandles, kReaders };

// Takes every free one of the shortage's kind: what was taken, to give back.
inline std::vector<uint32_t> take_all(PPCContext& ctx, uint8_t* base, Shortage shortage) {
  std::vector<uint32_t> taken;
  for (;;) {
    if (shortage == Shortage::kHandles) {
      sub_829A6350(ctx, base);
    } else {
      ctx.r3 = 0;
      ctx.r4 = game::streaming::kHandleReaderClass;
      sub_829B33D8(ctx, base);
    }
    if (guest::r32(ctx.r3) == 0) return taken;
    taken.push_back(guest::r32(ctx.r3));
  }
}
inline void give_back(PPCContext& ctx, uint8_t* base, Shortage shortage, uint32_t taken) {
  ctx.r3 = taken;
  if (shortage == Shortage::kHandles) {
    sub_829A74A8(ctx, base);
  } else {
    sub_829B3868(ctx, base);
  }
}

struct SeenCall {
  uint32_t address;
  uint32_t r3;
  uint64_t r4;
};

class AssetStreamingTest : public GameTest {
 protected:
  using Answer = std::function<void(PPCContext&, uint8_t*)>;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      seen.push_back({address, guest::r32(c.r3), c.r4});
      if (auto it = answers.find(address); it != answers.end()) it->second(c, b);
    });
    prepare_file_layer(ctx, base);
    disc.source = [](const std::string&) { return std::optional{std::vector<uint8_t>{}}; };
    disc.install(
        ctx, base,
        [this](uint32_t address, std::function<void(PPCContext&, uint8_t*)> fn) {
          fake(address, std::move(fn));
        },
        "arc", kDiscTable, kDiscTable + 0x80, kDiscCode);
    put_u32(0x834A3254, 0xF1);  // a scheduler handle that is no fiber: a yield returns
    for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) free_request(i);
    for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i) put_loaded(i, 0xFFFF, 0xFFFFFFFF, 0);
    sub_8266E418(ctx, base);
    sm::AssetStreamManager& m = sm::asset_manager(base);
    for (sm::ModelSlot& s : m.character_models) {
      s.state = 0xFF;
      s.requested_id = s.current_id = 0xFFFF;
      s.character = 25;
      s.ring_entry = -1;
    }
    for (sm::CharacterSlot& s : m.characters) {
      s.state = s.requested_asset = s.requested_variant = s.current_asset = s.current_variant =
          0xFF;
    }
    for (sm::MotionDataSlot& s : m.motion) s.state = 0xFF;
    m.set_state = 0xFF;
    m.common.state = 0xFF;
    m.common.current_index = -1;
    for (uint32_t w = 0; w < 0x614; w += 4) put_u32(sm::kBufferPlan + w, kPlanBuffers + 0x100 * w);
    put_u32(sm::kBufferPlan + 0x5E8, 4);
    put_u32(sm::kBufferPlan + 0x5EC, 2);
    put_u32(sm::kBufferPlan + 0x5F0, 17);
    put_u32(sm::kBufferPlan + 0x5FC, 2);
    put_u32(sm::kBufferPlan + 0x600, 0);
    seen.clear();
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Buffer of plan word +offset.
  static constexpr uint32_t kPlanBuffers = 0x40000000;
  static uint32_t plan_buffer(uint32_t offset) { return kPlanBuffers + 0x100 * offset; }

  void free_request(uint32_t i) {
    put_bytes(sm::kLoadQueue + 4 + 16 * i, {0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    put_u32(sm::kLoadQueue + 4 + 16 * i + 12, 0);
  }
  void put_request(uint32_t i, int8_t priority, uint8_t state, uint16_t id, uint32_t buffer) {
    const uint32_t at = sm::kLoadQueue + 4 + 16 * i;
    put_u8(at, static_cast<uint8_t>(priority));
    put_u8(at + 1, state);
    put_u16(at + 2, id);
    put_u32(at + 4, buffer);
  }
  const sm::LoadRequest& request(uint32_t i) { return sm::load_queue(base).requests[i]; }
  void put_loaded(uint32_t i, uint16_t id, uint32_t buffer, uint32_t size) {
    const uint32_t at = sm::kLoadTable + 12 * i;
    put_u16(at, id);
    put_u32(at + 4, buffer);
    put_u32(at + 8, size);
  }
  const sm::LoadedResource& loaded(uint32_t i) { return sm::loaded_resource(base, i); }

  uint32_t call(void (*fn)(PPCContext&, uint8_t*), uint64_t r3 = 0, uint64_t r4 = 0,
                uint64_t r5 = 0, uint64_t r6 = 0, uint64_t r7 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  void answer(uint32_t address, uint64_t value) {
    answers[address] = [value](PPCContext& c, uint8_t*) { c.r3 = value; };
  }
  size_t count(uint32_t address) const {
    return static_cast<size_t>(std::count_if(
        seen.begin(), seen.end(), [&](const SeenCall& s) { return s.address == address; }));
  }
  std::vector<uint32_t> r3_of(uint32_t address) const {
    std::vector<uint32_t> out;
    for (const SeenCall& s : seen)
      if (s.address == address) out.push_back(s.r3);
    return out;
  }

  // Archive `id` (-1: every id) names the directory record kDirectory of the
  // file "arc:\\archive.bin": kDirectoryEntries entries from sector 0, each
  // of `sectors` sectors (narrow form); 0 sectors: a directory without
  // entries.
  void put_entry_sectors(uint32_t sectors, int32_t id = -1) {
    put_directory(sectors == 0 ? 0 : kDirectoryEntries, false, sectors, id);
  }
  // The same in the wide form, each entry `bytes` bytes.
  void put_entry_bytes(uint32_t bytes, int32_t id = -1) {
    put_directory(kDirectoryEntries, true, bytes, id);
  }
  void put_directory(uint32_t count, bool wide, uint32_t size, int32_t id) {
    using D = game::streaming::ArchiveDirectory;
    guest::fill_guest(base, kDirectory, 0, game::streaming::directory_record_size(true, count));
    put_u32(kDirectory + D::kRecordSize, game::streaming::directory_record_size(wide, count));
    put_u32(kDirectory + D::kCount, count);
    put_u16(kDirectory + D::kCount16, static_cast<uint16_t>(count));
    put_u8(kDirectory + D::kForm, wide ? game::streaming::kWideForm : 0);
    put_string(kDirectory + D::kPath, "arc:\\archive.bin");
    for (uint32_t k = 0; k < count; ++k) {
      if (wide) {
        put_u32(kDirectory + D::kWideSizes + 4 * k, size);
      } else {
        put_u16(kDirectory + D::kNarrowSizes + 2 * k, static_cast<uint16_t>(size));
      }
    }
    for (uint32_t i = 0; i < game::streaming::kArchiveCount; ++i) {
      if (id < 0 || i == static_cast<uint32_t>(id))
        put_u32(game::streaming::kArchiveTable + 4 * i, kDirectory);
    }
  }
  static constexpr uint32_t kDirectory = 0x40380000;
  static constexpr uint32_t kDirectoryEntries = 0x103;
  static constexpr uint32_t kDiscTable = 0x40390000;
  static constexpr uint32_t kDiscCode = kCodeBase + 0x6000;
  TestDisc disc;

  // A file handle open on `sectors` sectors in state `state`.
  uint32_t open_handle(int32_t sectors, uint8_t state) {
    sub_829A6350(ctx, base);
    const uint32_t h = guest::r32(ctx.r3);
    auto& handle = game::streaming::file_handle_at(base, h);
    handle.size_sectors = sectors;
    handle.state = state;
    return h;
  }
  // Clears the file layer's trace: its ring, next slot and begin counts.
  void clear_trace() {
    namespace fs = game::streaming;
    guest::fill_guest(base, fs::kTraceRing, 0, 16 * fs::kTraceEntries);
    guest::fill_guest(base, fs::kTraceBegins, 0, 32);
    put_u32(fs::kTraceNext, 0);
  }
  // How often the file layer began operation op (open, open entry, close,
  // read, stop), and the first argument (the handle) of those of its last
  // 16 entries, oldest first.
  uint32_t file_calls(uint32_t op) const { return u16(game::streaming::kTraceBegins + 2 * op); }
  std::vector<uint32_t> traced(uint32_t op) const {
    namespace fs = game::streaming;
    std::vector<uint32_t> out;
    const uint32_t next = u32(fs::kTraceNext);
    for (uint32_t i = 0; i < fs::kTraceEntries; ++i) {
      const uint32_t entry = fs::kTraceRing + 16 * ((next + i) % fs::kTraceEntries);
      if (u8(entry) == op && u8(entry + 1) == 0) out.push_back(u32(entry + 4));
    }
    return out;
  }

  std::map<uint32_t, Answer> answers;
  std::vector<SeenCall> seen;
};

}  // namespace velra::test
