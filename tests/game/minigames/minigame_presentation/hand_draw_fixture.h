// For the tests of the card table's hand draws: real rotations (the scalar
// sine and cosine placed), a camera under which the screen point (x, y, z)
// lies over the world point (x - 1, 1 - y, z), the camera placed so that the
// camera-facing frame is the identity, and the appended items read back from
// the 3D item list.
#pragma once

#include <cmath>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "trig_constants.h"

namespace velra::test {

constexpr uint32_t kItemList = 0x83A1B330;
constexpr uint32_t kItemCount = kItemList + 20480;
constexpr uint32_t kModelTable = 0x8228ADD8;
constexpr uint32_t kShownBytes = 0x83A95D88;  // ElementEffectEntry::shown
constexpr float kQuarter = static_cast<float>(kPi / 2);

struct DrawnItem {
  float m[4][4];
  uint32_t model;
  float value;
};

class HandDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_u32(0x83DC8680, 2);
    put_u32(0x83DC8684, 2);
    put_f32(0x821CE4A4, 2.0f);
    for (int i = 0; i < 4; ++i) put_f32(0x839BC250 + 20 * i, 1.0f);  // identity camera
    // The camera-facing frame: the camera one unit along z from the world
    // point (0, 0, 0) under the aim screen point (1, 1): the identity.
    put_f32(0x839BC290 + 8, 1.0f);
    put_f32(0x822895B0, 1.0f);
    put_f32(0x822895B0 + 4, 1.0f);
    // A distinct model word for every (set, suit, rank).
    for (uint32_t set = 0; set < 2; ++set)
      for (uint32_t suit = 0; suit < 4; ++suit)
        for (uint32_t rank = 0; rank < 14; ++rank)
          put_u32(kModelTable + 224 * set + 56 * suit + 4 * rank,
                  0x1000 * set + 0x100 * suit + rank);
    put_f32(0x82064494, 0.25f);
    put_u32(0x83A920E4, 3);  // item value 1 - 3 x 0.25
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }
  void card(uint32_t hand, uint32_t i, uint32_t rank, uint32_t suit, uint32_t set) {
    put_u32(hand + 24 * i, rank);
    put_u32(hand + 24 * i + 4, suit);
    put_u32(hand + 24 * i + 8, set);
  }
  std::vector<DrawnItem> items() const {
    std::vector<DrawnItem> out;
    const auto n = static_cast<int32_t>(u32(kItemCount));
    for (int32_t k = 0; k < n && k < 256; ++k) {
      const uint32_t at = kItemList + 80 * static_cast<uint32_t>(k);
      DrawnItem item{};
      for (int r = 0; r < 4; ++r)
        for (int l = 0; l < 4; ++l) item.m[r][l] = f32(at + 16 * r + 4 * l);
      item.model = u32(at + 64);
      item.value = f32(at + 72);
      out.push_back(item);
    }
    return out;
  }
  static void expect_row(const DrawnItem& item, int r, std::array<float, 4> want) {
    for (int l = 0; l < 4; ++l)
      EXPECT_NEAR(item.m[r][l], want[l], 2e-5) << "row " << r << " lane " << l;
  }
};

}  // namespace velra::test
