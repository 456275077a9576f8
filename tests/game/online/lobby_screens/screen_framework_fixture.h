// Fixture of the online screen framework tests: the online screen fixture's
// logged method slots extended to every slot the manager, the tree routines
// and the caption call; slot 13 writes the description that a test sets.
#pragma once

#include <map>

#include "online_screen_fixture.h"

namespace velra::test {

class ScreenFrameworkFixture : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    for (uint32_t slot : {0u, 1u, 2u, 5u, 13u, 19u, 21u, 22u, 23u, 25u, 26u, 27u, 28u}) {
      put_u32(kTable + 4 * slot, kSlotCode + 4 * slot);
      fake(kSlotCode + 4 * slot, [this, slot](PPCContext& c, uint8_t* b) {
        if (slot == 13) {
          // r3 = the buffer, r4 = the node described.
          const uint32_t node = guest::r32(c.r4);
          slot_calls.push_back({node, slot, c.r3});
          const auto it = descriptions.find(node);
          guest::store_u32(b, guest::r32(c.r3), it == descriptions.end() ? 0 : it->second);
          return;
        }
        const uint32_t object = guest::r32(c.r3);
        slot_calls.push_back({object, slot, c.r4});
        const auto it = slot_answers.find({object, slot});
        c.r3 = it != slot_answers.end() ? it->second : 0;
      });
    }
  }
  game::online::OnlineScreenManager& manager() { return game::online::online_screen_manager(base); }
  // The slots called, in order, as {object, slot} pairs.
  std::vector<std::pair<uint32_t, uint32_t>> slot_order() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const SlotCall& c : slot_calls) out.emplace_back(c.object, c.slot);
    return out;
  }

  std::map<uint32_t, uint32_t> descriptions;  // node -> caption message id of its slot 13
};

}  // namespace velra::test
