// TrackSlotTest: the scene-timeline player at its fixed address, reached
// through its address word, with its eight slots and four channel records in
// fixture memory, and the image constants of the slot code placed with test
// values.
#pragma once

#include <bit>
#include <cstddef>
#include <vector>

#include "game_test.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {

namespace st = velra::game::scene_timeline;

class TrackSlotTest : public GameTest {
 protected:
  static constexpr uint32_t kSlots = 0x83E00000;
  static constexpr uint32_t kChannels = 0x83E10000;
  static constexpr uint32_t kScripts = 0x83E20000;  // script address array
  static constexpr uint32_t kEvents = 0x83E30000;   // event lists
  static constexpr uint32_t kBlock = 0x83E38000;    // a request block of the caller

  // Values of the image constants (K0 and K1 and the initial pose).
  static constexpr float kZero = 0.0f, kUnit = 1.0f, kHeight = 3.0f, kDistance = 7.0f;
  static constexpr float kFieldOfView = 0.75f, kNear = 0.125f, kFar = 1000.0f;
  static constexpr float kStep = 1.5f;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(st::kTimelinePlayerAddress.address, st::kTimelinePlayer);
    put_u32(st::kTimelinePlayer + offsetof(st::SceneTimelinePlayer, slotArray), kSlots);
    put_u32(st::kTimelinePlayer + offsetof(st::SceneTimelinePlayer, holdCounters), kChannels);
    place_constants(kZero, kUnit);
    put_f32(st::kFrameStep, kStep);
  }

  void place_constants(float zero, float unit) {
    put_f32(st::kK0, zero);
    put_f32(st::kK1, unit);
    put_f32(0x8228BD04, kHeight);
    put_f32(0x8228BD68, kDistance);
    put_f32(0x823EB8FC, kFieldOfView);
    put_f32(0x8228BBA8, kNear);
    put_f32(0x8228BD5C, kFar);
  }

  static uint32_t slot_at(int i) { return kSlots + st::kSlotSize * i; }
  st::SceneTrackSlot& slot(int i) { return guest::at<st::SceneTrackSlot>(base, slot_at(i)); }
  st::SceneTimelinePlayer& player() {
    return guest::at<st::SceneTimelinePlayer>(base, st::kTimelinePlayer);
  }

  void init_slot(int i) {
    ctx.r3 = slot_at(i);
    ctx.r4 = guest::sign_extend(i);
    sub_8241A770(ctx, base);
  }
  uint32_t post(uint32_t index, int32_t mode, uint32_t block) {
    ctx.r3 = st::kTimelinePlayer;
    ctx.r4 = index;
    ctx.r5 = guest::sign_extend(mode);
    ctx.r6 = block;
    sub_82418D10(ctx, base);
    return guest::r32(ctx.r3);
  }
  void update(int i) {
    ctx.r3 = slot_at(i);
    sub_8241A630(ctx, base);
  }
  void step_timeline(int i) {
    ctx.r3 = slot_at(i);
    sub_8241D038(ctx, base);
  }

  // A snapshot of a slot's bytes, to show that a call wrote nothing.
  std::vector<uint8_t> slot_bytes(int i) const { return bytes(slot_at(i), st::kSlotSize); }

  static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
};

}  // namespace velra::test
