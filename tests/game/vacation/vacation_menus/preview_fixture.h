// For the tests of the item-picture requests: the asset slots of the sound
// manager (none holds anything until a test loads an asset into one), the
// scene-timeline player's track slots, and the records of the preview table.
#pragma once

#include <cstdint>

#include "scene/scene_timeline/timeline_records.h"
#include "vacation/vacation_menus/preview_requests.h"
#include "vacation_fixture.h"

namespace velra::test {

class VacPreviewFixture : public VacationTest {
 protected:
  static constexpr uint32_t kAssetSlots = 0x83947740;  // 20-byte records
  static constexpr uint32_t kHolders = 0x834262E8;
  static constexpr uint32_t kPlayer = 0x839BC0F0, kTrackArea = 0x83800000;

  void SetUp() override {
    VacationTest::SetUp();
    for (uint32_t i = 0; i < 17; ++i) {
      put_u16(kAssetSlots + 20 * i + 2, 0xFFFF);
      put_u16(kAssetSlots + 20 * i + 4, 0xFFFF);
    }
    put_u32(0x833B87A8 + 0x5F0, 17);  // the plan's object model slot count
    put_u32(kPlayer + 928, kTrackArea);
  }
  // Asset `id` loaded in asset slot `slot`.
  void load_asset(uint32_t slot, uint32_t id) {
    put_u8(kAssetSlots + 20 * slot, 0xFF);
    put_u16(kAssetSlots + 20 * slot + 4, static_cast<uint16_t>(id));
    put_u8(kAssetSlots + 20 * slot + 6, 0xFF);
    put_u32(kHolders + 4 * slot, 0x83E04000);
  }
  uint32_t requested(uint32_t slot) { return u16(kAssetSlots + 20 * slot + 2); }
  game::vacation::PreviewRequest& record(uint32_t k) {
    return game::vacation::preview_request(base, k);
  }
  game::vacation::PreviewTrack& binding(uint32_t address) {
    return game::vacation::preview_track(base, address);
  }
  game::scene_timeline::SceneTrackSlot& track(uint32_t k) {
    return guest::at<game::scene_timeline::SceneTrackSlot>(base, kTrackArea + 4144 * k);
  }
  game::scene_timeline::SceneTimelinePlayer& player() {
    return guest::at<game::scene_timeline::SceneTimelinePlayer>(base, kPlayer);
  }
};

}  // namespace velra::test
