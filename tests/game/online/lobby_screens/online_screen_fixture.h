// Fixture of the online screen tests: a NetworkRoot in guest memory, screen
// and widget objects whose interface tables lead to test routines that log
// each call (object, slot, r4) and answer what the test sets, and routines
// not built yet logged and answerable by address.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "online/lobby_screens/online_screen.h"
#include "online/network/network_root.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class OnlineScreenFixture : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kRoot = 0x83E50000;
  static constexpr uint32_t kTable = 0x83E60000;         // one interface table for every object
  static constexpr uint32_t kSlotCode = 0x82A79500;      // test routine of slot n at + 4n
  static constexpr uint32_t kPromptArrays = 0x83E61000;  // entry-address arrays, 64 bytes each

  struct SlotCall {
    uint32_t object;
    uint32_t slot;
    uint64_t r4;
  };

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kNetworkRootPointer, kRoot);
    for (uint32_t slot : {8u, 9u, 10u, 11u, 12u, 14u, 20u, 24u}) {
      put_u32(kTable + 4 * slot, kSlotCode + 4 * slot);
      fake(kSlotCode + 4 * slot, [this, slot](PPCContext& c, uint8_t* b) {
        const uint32_t object = guest::r32(c.r3);
        slot_calls.push_back({object, slot, c.r4});
        if (slot == game::online::kSlotPromptTable) {
          const auto it = prompts.find(object);
          const uint32_t count = it == prompts.end() ? 0 : it->second.second;
          guest::store_u32(b, guest::r32(c.r4), count);
          c.r3 = it == prompts.end() ? 0 : it->second.first;
          return;
        }
        const auto it = slot_answers.find({object, slot});
        c.r3 = it != slot_answers.end() ? it->second : default_answer(slot);
      });
    }
  }

  game::online::NetworkRoot& root() { return guest::at<game::online::NetworkRoot>(base, kRoot); }
  game::online::OnlineScreen& object(uint32_t address) {
    return game::online::screen(base, address);
  }
  // An object of the family at `address` with the given owner.
  void make_object(uint32_t address, uint32_t owner = 0) {
    put_u32(address, kTable);
    put_u32(address + 4, owner);
  }
  // The prompt table that slot 12 of `o` answers: entries placed at `at`,
  // 12 bytes each, their addresses in an array of the object's own.
  void offer(uint32_t o, uint32_t at, const std::vector<game::online::PromptEntry>& entries) {
    const uint32_t array = kPromptArrays + 64 * static_cast<uint32_t>(prompts.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const uint32_t e = at + 12 * static_cast<uint32_t>(i);
      guest::at<game::online::PromptEntry>(base, e) = entries[i];
      put_u32(array + 4 * static_cast<uint32_t>(i), e);
    }
    prompts[o] = {array, static_cast<uint32_t>(entries.size())};
  }
  // Calls of interface slots, in order; those of one slot.
  std::vector<SlotCall> calls_of(uint32_t slot) const {
    std::vector<SlotCall> out;
    for (const SlotCall& c : slot_calls)
      if (c.slot == slot) out.push_back(c);
    return out;
  }
  // Makes the routine at `address` record r3..r7 of each call.
  void record_args(uint32_t address) {
    answers[address] = [this](PPCContext& c, uint8_t*) {
      recorded.push_back({c.r3, c.r4, c.r5, c.r6, c.r7});
    };
  }
  // Runs a routine with r3 = `r3` and returns r3.
  uint32_t run(void (*routine)(PPCContext&, uint8_t*), uint64_t r3 = 0, uint64_t r4 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }

  static uint32_t default_answer(uint32_t slot) {
    return slot == game::online::kSlotTakesPart || slot == game::online::kSlotPassOn ? 1 : 0;
  }

  std::vector<SlotCall> slot_calls;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> slot_answers;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> prompts;  // object -> {array, count}
  std::vector<std::vector<uint64_t>> recorded;
};

}  // namespace velra::test
