// For the tests of the roulette's state and round handlers: the record, the
// trace of the routines not yet translated that they call (from the blackjack
// tests' TableRunTest), the handler tables filled with test routines, and a
// running camera slot.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/items/items.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_record.h"
#include "ppc/records/game_state_block.h"
#include "scene/scene_timeline/timeline_records.h"
#include "table_run_fixture.h"

namespace velra::test {

using namespace velra::game::casino_games;

// Routines the roulette calls that are not translated yet.
constexpr uint32_t kChipDropReset = 0x82445E60;
constexpr uint32_t kCounterStart = 0x82470418;
constexpr uint32_t kCounterChange = 0x824704F8;
constexpr uint32_t kCounterReset = 0x8246FD18;
constexpr uint32_t kResumeKind = 0x83989EC6;
constexpr uint32_t kSeatPanelsStep = 0x8244F1B0;
constexpr uint32_t kListStep = 0x8246F880;

constexpr uint32_t kRoundBytes = 0x82E2272C;
constexpr uint32_t kCameraIndex = 0x839BC4B8, kCameraArray = 0x839BC490;
constexpr uint32_t kCameraSlots = 0x50000000;

class RouletteTest : public TableRunTest {
 protected:
  static constexpr uint32_t kRecord = kRouletteRecord;

  RouletteRecord& record() { return roulette_at(base, kRecord); }

  // The current girl's money word (girl 0's without a current girl).
  uint32_t girl_money_word() {
    PPCContext c = ctx;
    sub_826ED880(c, base);
    return guest::r32(c.r3);
  }
  uint32_t girl_money() { return u32(girl_money_word()); }
  // The current girl's play-time word, 0 without a current girl.
  uint32_t girl_play_time() const {
    const uint32_t g = game::items::current_girl(base);
    return g < 9 ? game::records::girl_profile(const_cast<uint8_t*>(base), g).play_time.get() : 0;
  }
  RouletteBetSpot& spot(uint32_t i) { return record().spots[i]; }

  // Routine `address` answers the handler table word `entry` of `table`.
  void handler(uint32_t table, uint32_t entry, uint32_t address,
               std::function<void(PPCContext&, uint8_t*)> fn) {
    put_u32(table + 4 * entry, address);
    fake(address, std::move(fn));
  }

  // Slot `index` of the scene player's camera array, running or not.
  uint32_t camera_slot(uint32_t index, bool running) {
    using game::scene_timeline::SceneTrackSlot;
    put_u32(kCameraArray, kCameraSlots);
    put_u32(kCameraIndex, index);
    const uint32_t slot = kCameraSlots + sizeof(SceneTrackSlot) * (index & 7);
    put_u32(slot + offsetof(SceneTrackSlot, active), running ? 1 : 0);
    return slot;
  }
};

}  // namespace velra::test
