// Fixture of the load-queue and asset-slot tests: a free load queue and
// loaded-resource table, every asset slot idle, a buffer plan with one
// buffer per slot file, and the routines that are not translated yet
// logged by address with r3 and r4, answerable by the test.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {

namespace sm = game::sound_manager;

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

  std::map<uint32_t, Answer> answers;
  std::vector<SeenCall> seen;
};

}  // namespace velra::test
