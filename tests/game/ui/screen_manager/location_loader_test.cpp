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

class LocationLoaderTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    answer = [this](uint32_t address, PPCContext& c, uint8_t*) {
      const auto code = static_cast<uint8_t>(c.r3);
      if (address == 0x82670E10) {
        mark("load " + std::to_string(guest::r32(c.r4)) + " into " +
             std::to_string(guest::r32(c.r3)));
      } else if (address == 0x826712A0) {
        c.r3 = guest::sign_extend(loading.count(code) ? loading[code] : -1);
      } else if (address == 0x82671250) {
        c.r3 = guest::sign_extend(holding.count(code) ? holding[code] : -1);
      }
    };
  }
  std::map<uint8_t, int32_t> loading, holding;  // location -> entry
};

TEST_F(LocationLoaderTest, AReplacedRequestIsDroppedAndTheNewerOneIsLoadedAndApplied) {
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, 0x839BC0F0 + 928, 0x83E00000);
    guest::store_u8(b, 0x833B4C68, 1);
    guest::copy_to_guest(b, kState + 5, std::array<uint8_t, 7>{0, 255, 9, 255, 1, 1, 0}.data(), 7);
    make_scheduler_fiber(c, b);
    create_task(c, b, kLoaderTask, 0x8259B730);
    auto frame = [&] { sub_8258CC00(c, b); };
    frame();  // nothing requested
    EXPECT_TRUE(marks().empty() || position("load 20 into 1") < 0);

    guest::store_u8(b, kState + 8, 20);
    guest::store_u8(b, kState + 6, 1);
    frame();
    EXPECT_GE(position("load 20 into 1"), 0);
    EXPECT_EQ(guest::load_u8(b, kState + 6), 255u);
    loading[20] = 1;
    frame();  // still loading
    EXPECT_EQ(guest::load_u8(b, kState + 7), 9u);

    guest::store_u8(b, kState + 8, 21);  // replaced before 20 arrived
    guest::store_u8(b, kState + 6, 0);
    frame();
    EXPECT_GE(position("load 21 into 0"), 0);
    loading[21] = 0;
    holding[20] = 1;  // the dropped location arriving changes nothing
    frame();
    EXPECT_EQ(guest::load_u8(b, kState + 7), 9u);
    holding[21] = 0;
    frame();
    EXPECT_EQ(guest::load_u8(b, kState + 7), 21u);
    EXPECT_EQ(guest::load_u8(b, kState + 5), 0u);
    EXPECT_EQ(guest::load_u8(b, kState + 8), 255u);
    EXPECT_EQ(count("load 20 into 1") + count("load 21 into 0"), 2);

    // A location the other entry holds already is adopted there, not loaded.
    loading[30] = 0;
    holding[30] = 0;
    guest::store_u8(b, kState + 8, 30);
    guest::store_u8(b, kState + 6, 1);
    frame();
    EXPECT_EQ(guest::load_u8(b, kState + 6), 255u);
    frame();
    EXPECT_EQ(guest::load_u8(b, kState + 7), 30u);
    EXPECT_EQ(guest::load_u8(b, kState + 5), 0u);
    EXPECT_EQ(guest::load_u8(b, kState + 8), 255u);
    EXPECT_EQ(count("load 30 into 1"), 0);

    c.r3 = kLoaderTask;
    sub_8258CE60(c, b);
  });
}

}  // namespace
}  // namespace velra::test
