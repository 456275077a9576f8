// The ObjectItemList: the card table's list of the loose 3D objects of a
// frame, each a model word with its world matrix and item value, consumed by
// the table's draw code (which also resets the count). Main thread only; the
// count is not locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::minigame_presentation {

using guest::be;

constexpr uint32_t kObjectItemList = 0x83A9C130;
constexpr int32_t kObjectItemCapacity = 1000;

struct ObjectItem {
  be<uint32_t> model;
  uint8_t unwritten_4[12];  // kept by an append
  be<float> world[16];      // rows 0-3, translation in row 3
  be<float> value;
  uint8_t unwritten_84[12];  // kept by an append
};
static_assert(sizeof(ObjectItem) == 96);
static_assert(offsetof(ObjectItem, world) == 16);
static_assert(offsetof(ObjectItem, value) == 80);

struct ObjectItemList {
  ObjectItem items[kObjectItemCapacity];
  be<int32_t> count;
};
static_assert(offsetof(ObjectItemList, count) == 96000);

// The object record that sub_82460F10 submits.
struct ObjectRecord {
  be<float> position[4];  // w not used
  be<float> angles[4];    // radians about x, y, z
  be<uint32_t> model;
};
static_assert(offsetof(ObjectRecord, angles) == 16);
static_assert(offsetof(ObjectRecord, model) == 32);

}  // namespace velra::game::minigame_presentation
