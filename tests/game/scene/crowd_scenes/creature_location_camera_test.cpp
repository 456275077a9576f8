// The creature location's camera preset (which list entry, which location
// object, a negative selector) and its two model view callbacks.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Guest scratch addresses for the fake data. kTracks is the highest of the three, so the word the
// last test writes 28484 bytes past it cannot land in the location or the list.
constexpr uint32_t kLocation = 0x83E00000;
constexpr uint32_t kList = 0x83E01000;
constexpr uint32_t kTracks = 0x83E02000;

// Both fakes append the first word of the record they receive, in call order. Since each record
// holds its own number, comparing the trace shows which preset was picked and that the camera was
// set before its companion.
class CreatureCameraTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(0x82545A68, [this](PPCContext& c, uint8_t* b) {
      trace.push_back(fmt::format("camera {} r4={}", guest::load_u32(b, r32(c.r3)), r32(c.r4)));
    });
    fake(0x82545E98, [this](PPCContext& c, uint8_t* b) {
      trace.push_back(fmt::format("companion {}", guest::load_u32(b, r32(c.r3))));
    });
    // Presets 5, 6, 7 in the list of group 24 + view mode 2; each record
    // and companion holds its own number.
    put_u32(0x82E2DDD8, 2);
    put_u32(0x82B96FA8 + 4 * 26, kList);
    // The list length is the bound the selector is checked against: with 3 entries, selectors 0 to
    // 2 are in range and 3 is the first one past the end.
    put_u32(0x82B97268 + 4 * 26, 3);
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(kList + 4 * i, 5 + i);
      put_u32(0x82B8FF40 + 352 * (5 + i), 5 + i);
      put_u32(0x82B960E0 + 48 * (5 + i), 105 + i);
    }
  }
  std::vector<std::string> trace;
};

TEST_F(CreatureCameraTest, SelectorPicksThePresetOrTheFirstOne) {
  // Slot 1 with location code 3: table entry 1 + 6.
  put_u8(0x833B745F, 1);
  put_u8(0x833B851C + 1, 3);
  put_u32(0x82B82CF8 + 4 * 7, kLocation);
  const struct {
    int32_t selector;
    // Selector 2 reads the third entry, 5 + 2 = 7. Selector 3 equals the list length and falls
    // back to the first entry, 5, as negative selectors do; using -1 as an index would read the
    // word in front of the list.
    uint32_t preset;
  } cases[] = {{0, 5}, {2, 7}, {3, 5}, {-1, 5}, {INT32_MIN, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    trace.clear();
    put_u32(kLocation + 72, static_cast<uint32_t>(c.selector));
    sub_8260C9B0(ctx, base);
    EXPECT_EQ(trace, (std::vector<std::string>{fmt::format("camera {} r4=0", c.preset),
                                               fmt::format("companion {}", c.preset + 100)}));
  }
}

TEST_F(CreatureCameraTest, LocationCodesFrom44UseTheSlotsEntry) {
  put_u8(0x833B745F, 1);
  put_u8(0x833B851C + 1, 44);
  // From code 44 on, the code adds nothing to the slot number, so slot 1 reads entry 1, where code
  // 3 above read entry 7.
  put_u32(0x82B82CF8 + 4 * 1, kLocation);
  // Selector 1 gives preset 6, which cannot be mistaken for the fallback to the first entry, 5.
  put_u32(kLocation + 72, 1);
  sub_8260C9B0(ctx, base);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace[0], "camera 6 r4=0");
}

TEST_F(CreatureCameraTest, ViewCallbacksTakeTheTrackPresetOnlyInTheTrackView) {
  fake(0x8260C9B0, [this](PPCContext&, uint8_t*) { trace.push_back("track preset"); });
  fake(0x825B07E8,
       [this](PPCContext& c, uint8_t*) { trace.push_back(fmt::format("draw {:08X}", r32(c.r3))); });
  fake(0x825B0B30, [this](PPCContext& c, uint8_t*) {
    trace.push_back(fmt::format("second draw {:08X}", r32(c.r3)));
  });
  // The track view needs this pointer, the word behind it and the 6 below as well as record 4.
  // These three stay fixed, so the loop shows the effect of the record byte alone.
  put_u32(0x839BC490, kTracks);
  put_u32(kTracks + 28484, 1);
  put_u32(0x839BC4BC, 6);
  using V = std::vector<std::string>;
  for (uint8_t record : {uint8_t{3}, uint8_t{4}}) {
    put_u8(0x82E54009, record);
    const bool track = record == 4;
    trace.clear();
    ctx.r4 = kLocation;
    sub_826093C0(ctx, base);
    EXPECT_EQ(trace, (track ? V{"track preset", "draw 82E49890"} : V{"draw 82E49890"}));
    trace.clear();
    sub_82609448(ctx, base);
    EXPECT_EQ(trace,
              (track ? V{"track preset", "second draw 82E49890"} : V{"second draw 82E49890"}));
  }
}

}  // namespace
}  // namespace velra::test
