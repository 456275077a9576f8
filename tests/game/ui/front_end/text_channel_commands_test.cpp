// Text channel commands: the templates handed to the text layer, channel 0's
// busy test, channel 1's camera track condition and the closes of channel 2.
#include <vector>

#include "handler_fixture.h"

namespace velra::test {
namespace {

// All three template kinds share this one fake initialiser, so a test tells the channels apart by
// the item address and the template's first byte.
constexpr uint32_t kInitialiser = 0x82A79000;

class TextChannelCommandTest : public HandlerFixture {
 protected:
  std::vector<std::vector<uint8_t>> templates;
  std::vector<uint32_t> items;

  void SetUp() override {
    HandlerFixture::SetUp();
    for (uint32_t kind = 0; kind < 3; ++kind) put_u32(0x82C09BA8 + 4 * kind, kInitialiser);
    fake(kInitialiser, [this](PPCContext& c, uint8_t*) {
      // The template is copied during the call, because the checks run only after the handler has
      // returned and its memory may have been reused by then.
      items.push_back(static_cast<uint32_t>(c.r4));
      templates.push_back(bytes(static_cast<uint32_t>(c.r5), 28));
    });
    // Meets the camera track condition from the start; the test of channel 1 overrides it.
    put_u32(0x839BC4B8, 0);
  }
};

TEST_F(TextChannelCommandTest, ChannelZeroTakesALineUnlessBusy) {
  // The flags matter only in state 1, where either 0x01 or 0x02 refuses the line. State 2 takes it
  // even with both set.
  struct Case {
    uint32_t state;
    uint8_t flags;
    bool shown;
  } cases[] = {
      {2, 0x03, true},  // the state test comes first
      {4, 0x01, true}, {1, 0x02, false}, {1, 0x01, false}, {1, 0x00, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << int{c.flags});
    // Emptied for each case, so the size tells whether this command reached the text layer.
    templates.clear();
    put_u32(0x833BC7B0, c.state);
    put_u8(0x833BC72C, c.flags);
    command(0x90, {0x0105, 0x0206, 40});
    run(sub_824BD250);
    ASSERT_EQ(templates.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(items.back(), 0x833BC7ACu);
      const std::vector<uint8_t>& t = templates.back();
      // The third operand, 40, is the big-endian word at bytes 8 and 9. The first two operands
      // leave their low bytes, 5 and 6, at 16 and 17.
      EXPECT_EQ(std::vector<uint8_t>(t.begin(), t.begin() + 12),
                (std::vector<uint8_t>{0, 2, 0, 1, 0, 0, 0, 1, 0, 40, 0, 0}));
      EXPECT_EQ(t[16], 5);
      EXPECT_EQ(t[17], 6);
    }
    expect_completed(4);
  }
}

TEST_F(TextChannelCommandTest, ChannelOneNeedsCameraTrackZero) {
  // The -1 shows that the track must be exactly 0, not merely below 1.
  for (int32_t track : {0, 1, -1}) {
    SCOPED_TRACE(track);
    templates.clear();
    put_u32(0x839BC4B8, static_cast<uint32_t>(track));
    command(0x91, {25, 0x0107});
    run(sub_824BD350);
    ASSERT_EQ(templates.size(), track == 0 ? 1u : 0u);
    if (track == 0) {
      const std::vector<uint8_t>& t = templates.back();
      EXPECT_EQ(items.back(), 0x833BC7C8u);
      EXPECT_EQ(std::vector<uint8_t>(t.begin(), t.begin() + 12),
                (std::vector<uint8_t>{1, 9, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0}));
      // Bytes 18 and 19 are compared with themselves, which leaves them unchecked. The 7 is the
      // low byte of 0x0107.
      EXPECT_EQ(std::vector<uint8_t>(t.begin() + 16, t.begin() + 24),
                (std::vector<uint8_t>{3, 7, t[18], t[19], 0, 0, 0, 0}));
    }
    expect_completed(3);
  }
}

TEST_F(TextChannelCommandTest, ChannelTwoPictureSignExtendsItsWord) {
  put_f32(0x8228A570, 1.5f);
  command(0x92, {0x0104, 0xFFFF, 60, 0x0208});
  run(sub_824BD410);
  ASSERT_EQ(templates.size(), 1u);
  const std::vector<uint8_t>& t = templates.back();
  EXPECT_EQ(items.back(), 0x833BC7E4u);
  // The operand 0xFFFF fills bytes 4 to 7 as a 32-bit -1, and 60 follows as a word at byte 8.
  EXPECT_EQ(std::vector<uint8_t>(t.begin(), t.begin() + 12),
            (std::vector<uint8_t>{2, 9, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 60, 0, 0}));
  // Byte 16 is the low byte of 0x0208, bytes 20 and 21 hold the 4 from 0x0104, and 0x3FC00000 at
  // the end is the 1.5 stored above. Bytes 22 and 23 are not checked.
  EXPECT_EQ(std::vector<uint8_t>(t.begin() + 16, t.begin() + 28),
            (std::vector<uint8_t>{8, 0xFF, 0xFF, 0xFF, 0, 4, t[22], t[23], 0x3F, 0xC0, 0, 0}));
  expect_completed(5);
}

TEST_F(TextChannelCommandTest, ChannelTwoClosesAndTheDisplayValue) {
  // The state word of channel 2, 4 bytes into its item at 0x833BC7E4.
  put_u32(0x833BC7E8, 1);
  put_u32(0x833BC7A0, 0x1234);
  command(0x93, {});
  run(sub_824BD550);
  EXPECT_EQ(u32(0x833BC7E8), 4u);
  EXPECT_EQ(u8(0x833BC784), 1);
  EXPECT_EQ(u32(0x833BC7A0), 0u);

  // The first close left 4 here. Without this reset the check for a state other than 1 would pass
  // even if the command did nothing.
  put_u32(0x833BC7E8, 1);  // showing
  command(0x94, {0});
  run(sub_824BD598);
  EXPECT_NE(u32(0x833BC7E8), 1u) << "a close over 0 frames stops the item at once";
  expect_completed(2);

  put_f32(0x823EB940, 0.5f);
  command(0x95, {static_cast<uint16_t>(-100)});
  run(sub_824BD4F8);
  // The operand is signed: -100 times the factor 0.5 gives -50.
  EXPECT_EQ(f32(0x833BC788), -50.0f);
}

}  // namespace
}  // namespace velra::test
