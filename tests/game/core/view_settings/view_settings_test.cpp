// The view settings copied into the game state and back.
#include "../main_loop/main_loop_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kState = 0x83986D98;
constexpr uint32_t kSettings = 0x82E25DD8;

class ViewSettingsTest : public MainLoopTest {};

TEST_F(ViewSettingsTest, SaveAndRestoreRoundTripWithStorageIdle) {
  const uint32_t words[] = {0x24, 0x14, 0x88, 0x60, 0x54, 0x28, 0x18};
  for (uint32_t i = 0; i < 7; ++i) put_u32(kSettings + words[i], 0x1100 + 0x11 * (i + 1));
  put_f32(kSettings + 0xA4, 2.5f);
  put_f32(0x8343780C, -4.0f);
  put_u32(kSettings + 0x9C, 5);
  put_u32(0x82E95C64, 0x82D30000);
  put_u32(0x82D30000 + 36, 1);  // storage in use, already idle
  put_u32(0x82E1D360, 7);
  answer = [](uint32_t, PPCContext&, uint8_t*) {};
  sub_82502408(ctx, base);
  EXPECT_EQ(u8(kState + 0x35D0), 0x11);
  EXPECT_EQ(u8(kState + 0x35DD), 0x77);
  EXPECT_EQ(f32(kState + 0x35D8), -4.0f);
  EXPECT_EQ(f32(kState + 0x35E0), 2.5f);
  EXPECT_EQ(u32(kSettings + 0x9C), 0u);

  for (uint32_t w : words) put_u32(kSettings + w, 0xFFFFFFFF);
  put_u16(kState + 0x35D6, 0x1234);
  put_u32(0x83296DA8, 0x40001000);
  std::vector<uint32_t> freed;
  answer = [&](uint32_t address, PPCContext& c, uint8_t*) {
    if (address == 0x8286FEA8) freed.push_back(static_cast<uint32_t>(c.r3));
  };
  sub_82502230(ctx, base);
  EXPECT_EQ(freed, std::vector<uint32_t>{0x40001000});
  EXPECT_EQ(count("824122C8"), 1) << "no open handle: the next profile operation is started";
  EXPECT_EQ(u32(0x83296DA8), 0u);
  EXPECT_EQ(u32(0x83296D9C), 1u);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(u32(kSettings + words[i]), 0x11u * (i + 1)) << i;
  EXPECT_EQ(f32(0x82D791E4), 4660.0f);
  EXPECT_EQ(u32(0x83983E74), 1u);
}

}  // namespace
}  // namespace velra::test
