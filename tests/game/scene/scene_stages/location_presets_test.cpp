// Camera presets of a location scene object's parts and the scene-effect
// parameters of the current location.
#include "game_test.h"
#include "scene/scene_stages/scene_slots.h"

namespace velra::test {
namespace {

namespace scn = velra::game::scene;

constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kParts = 0x83E00100;    // 40 bytes per part
constexpr uint32_t kLists = 0x83E00400;    // 0x40 per list
constexpr uint32_t kEffects = 0x83E00800;  // 0x40 per effect record
constexpr uint32_t kPresetLists = 0x82B96FA8, kPresetCounts = 0x82B97268;
constexpr uint32_t kBlock = 0x82BDCF54;

class LocationPresetTest : public GameTest {
 protected:
  // List (code, mode) holds presets 100 * code + 10 * mode + j, j < count.
  void put_list(uint32_t code, uint32_t mode, uint32_t count) {
    const uint32_t list = kLists + 0x40 * (4 * code + mode);
    for (uint32_t j = 0; j < 8; ++j) put_u32(list + 4 * j, 100 * code + 10 * mode + j);
    put_u32(kPresetLists + 16 * code + 4 * mode, list);
    put_u32(kPresetCounts + 16 * code + 4 * mode, count);
  }
  uint32_t part_camera(uint32_t i) { return u32(kParts + 40 * i + 16); }
  static uint32_t preset(uint32_t n) { return 0x82B8FF40 + 352 * n; }
};

TEST_F(LocationPresetTest, EveryPartGetsThePresetOfItsSlotsLocationModeAndIndex) {
  for (const uint32_t code : {0u, 3u}) {
    for (uint32_t mode = 0; mode < 4; ++mode) put_list(code, mode, 3);
  }
  const struct {
    uint8_t code;
    uint32_t mode;
    int32_t index;
    uint32_t expected;
  } rows[] = {
      {3, 2, 1, 321},  {3, 0, 0, 300},
      {3, 1, 2, 312},  {3, 1, 3, 310},  // at the count: the first preset
      {3, 1, -1, 310},                  // negative: the first preset
      {44, 2, 1, 21},                   // codes from 44: code 0's lists
      {200, 3, 2, 32},
  };
  put_u32(kObject + 4, kParts);
  put_u32(kObject + 8, 3);
  put_u32(kObject + 36, 1);
  for (const auto& row : rows) {
    put_u8(scn::kSlotLocationCodes + 1, row.code);
    put_u32(0x83C21AF0 + 40, row.mode);
    put_u32(0x83C21AF0 + 44, static_cast<uint32_t>(row.index));
    for (uint32_t i = 0; i < 4; ++i) put_u32(kParts + 40 * i + 16, 7);
    ctx.r3 = kObject;
    sub_825C32A8(ctx, base);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(part_camera(i), preset(row.expected)) << i;
    EXPECT_EQ(part_camera(3), 7u) << "past the count";
    EXPECT_EQ(u32(0x83C21AF0 + 44), static_cast<uint32_t>(row.index)) << "view record kept";
  }
  // No parts, or no part array: nothing written.
  for (const auto& [array, count] : {std::pair{kParts, 0u}, std::pair{0u, 3u}}) {
    put_u32(kObject + 4, array);
    put_u32(kObject + 8, count);
    put_u32(kParts + 16, 7);
    ctx.r3 = kObject;
    sub_825C32A8(ctx, base);
    EXPECT_EQ(part_camera(0), 7u);
  }
}

TEST_F(LocationPresetTest, TheEffectBlockTakesTheCurrentLocationsParameters) {
  for (uint32_t code = 0; code < 44; ++code) {
    const uint32_t record = kEffects + 0x40 * code;
    put_u32(0x82B82F48 + 4 * code, record);
    for (uint32_t w = 0; w < 8; ++w) put_u32(record + 4 * w, 0x1000 * code + w);
    put_u8(record + 32, code % 2);
  }
  const struct {
    uint32_t slot;
    uint8_t code;
    uint8_t mode;
    uint32_t from;  // the code whose record is copied
    uint8_t on;
  } rows[] = {
      {0, 3, 1, 3, 1}, {1, 5, 1, 5, 1},  {1, 4, 1, 4, 0},
      {0, 3, 0, 3, 0},  // only mode 1 lets the enable byte through
      {0, 3, 2, 3, 0}, {1, 44, 1, 0, 0}, {0, 250, 1, 0, 0},
  };
  // A transition under way: the effect update then leaves the parameter
  // words and the effect-on flag as they were handed to it.
  put_f32(0x839849E8, 1.0f);
  for (const auto& row : rows) {
    put_u8(scn::kActiveSlotByte, static_cast<uint8_t>(row.slot));
    put_u8(scn::kSlotLocationCodes + row.slot, row.code);
    put_u8(scn::kSlotLocationCodes + (row.slot ^ 1), 1);
    put_u8(0x833B4C68, row.mode);
    put_u8(kBlock + 68, 9);
    put_u8(kBlock + 32, 9);
    sub_825C3370(ctx, base);
    for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(u32(kBlock + 36 + 4 * w), 0x1000 * row.from + w);
    EXPECT_EQ(u8(kBlock + 68), 0);
    EXPECT_EQ(u8(kBlock + 32), row.on) << int(row.code) << " mode " << int(row.mode);
  }
}

}  // namespace
}  // namespace velra::test
