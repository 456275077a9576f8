// The location loader fiber: it loads a posted location into its entry,
// takes over a request that replaced it before the assets arrived, and
// applies the location once the asset group holds it.
#include <array>
#include <map>
#include <string>

#include "../../core/main_loop/main_loop_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kState = 0x834BC960;
constexpr uint32_t kLoaderTask = 9;

constexpr uint32_t kLocationSlots = 0x8394743C;  // 16 bytes: state, priority, asked, held

class LocationLoaderTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    answer = [this](uint32_t address, PPCContext& c, uint8_t*) {
      const auto code = static_cast<uint8_t>(c.r3);
      if (address == 0x82671250) {
        c.r3 = guest::sign_extend(holding.count(code) ? holding[code] : -1);
      }
    };
  }
  std::map<uint8_t, int32_t> holding;  // location -> the idle slot holding it
};

// Location slot `slot` as {state, asked for, held}.
void put_location_slot(uint8_t* b, uint32_t slot, uint8_t state, uint8_t asked, uint8_t held) {
  guest::copy_to_guest(b, kLocationSlots + 16 * slot,
                       std::array<uint8_t, 4>{state, 0, asked, held}.data(), 4);
}
uint8_t asked_location(uint8_t* b, uint32_t slot) {
  return guest::load_u8(b, kLocationSlots + 16 * slot + 2);
}

TEST_F(LocationLoaderTest, AReplacedRequestIsDroppedAndTheNewerOneIsLoadedAndApplied) {
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, 0x839BC0F0 + 928, 0x83E00000);
    guest::store_u8(b, 0x833B4C68, 1);
    guest::copy_to_guest(b, kState + 5, std::array<uint8_t, 7>{0, 255, 9, 255, 1, 1, 0}.data(), 7);
    for (uint32_t slot = 0; slot < 2; ++slot) put_location_slot(b, slot, 0xFF, 0xFF, 0xFF);
    make_scheduler_fiber(c, b);
    create_task(c, b, kLoaderTask, 0x8259B730);
    auto frame = [&] { sub_8258CC00(c, b); };
    frame();  // nothing requested
    EXPECT_EQ(asked_location(b, 1), 0xFF);

    guest::store_u8(b, kState + 8, 20);
    guest::store_u8(b, kState + 6, 1);
    frame();
    EXPECT_EQ(asked_location(b, 1), 20) << "20 is loaded into slot 1";
    EXPECT_EQ(guest::load_u8(b, kState + 6), 255u);
    frame();  // still loading
    EXPECT_EQ(guest::load_u8(b, kState + 7), 9u);

    guest::store_u8(b, kState + 8, 21);  // replaced before 20 arrived
    guest::store_u8(b, kState + 6, 0);
    frame();
    EXPECT_EQ(asked_location(b, 0), 21) << "21 is loaded into slot 0";
    put_location_slot(b, 1, 0xFF, 20, 20);  // the dropped location arriving changes nothing
    holding[20] = 1;
    frame();
    EXPECT_EQ(guest::load_u8(b, kState + 7), 9u);
    put_location_slot(b, 0, 0xFF, 21, 21);
    holding[21] = 0;
    frame();
    EXPECT_EQ(guest::load_u8(b, kState + 7), 21u);
    EXPECT_EQ(guest::load_u8(b, kState + 5), 0u);
    EXPECT_EQ(guest::load_u8(b, kState + 8), 255u);

    // A location the other slot holds already is adopted there, not loaded.
    put_location_slot(b, 0, 0xFF, 30, 30);
    holding[30] = 0;
    guest::store_u8(b, kState + 8, 30);
    guest::store_u8(b, kState + 6, 1);
    frame();
    EXPECT_EQ(guest::load_u8(b, kState + 6), 255u);
    frame();
    EXPECT_EQ(guest::load_u8(b, kState + 7), 30u);
    EXPECT_EQ(guest::load_u8(b, kState + 5), 0u);
    EXPECT_EQ(guest::load_u8(b, kState + 8), 255u);
    EXPECT_NE(asked_location(b, 1), 30);

    c.r3 = kLoaderTask;
    sub_8258CE60(c, b);
  });
}

}  // namespace
}  // namespace velra::test
