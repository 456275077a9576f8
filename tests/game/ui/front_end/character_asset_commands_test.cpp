// Character asset commands: the request into the other own slot, the reuse
// of a loaded asset, the request into a free slot and the swap record.
#include "handler_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFind = 0x8266DE70;
constexpr uint32_t kRequest = 0x8266DA38;
constexpr uint32_t kWait = 0x8266DBA0;

class CharacterAssetTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    for (uint32_t c = 0; c < 4; ++c) put_u8(kThread + 340 + 12 * c, 0xFF);
    put_u16(kThread + 354, 0xFFFF);
  }
};

TEST_F(CharacterAssetTest, RequestGoesToTheOtherOwnSlotWithTheOverriddenCode) {
  struct Case {
    uint8_t own_slot, override_code;
    uint64_t slot, code;
  } cases[] = {{0, 0xFF, 2, 0x21}, {3, 0xFF, 1, 0x21}, {1, 7, 3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.own_slot});
    calls.clear();
    put_u8(character(0) + 4, c.own_slot);
    put_u8(kThread + 340, c.override_code);
    command(80, {0, 0x0121, 0, 0x0204});
    run(sub_824BB600);
    ASSERT_EQ(calls_to(0x8266D040).size(), 1u);
    const uint64_t expected[5] = {c.slot, c.code, 4, 0xFF, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(calls_to(0x8266D040)[0].r[i], expected[i]);
    expect_completed(5);
  }
}

TEST_F(CharacterAssetTest, LoadAndBindReusesAHeldSlotOrRequestsAFreeOne) {
  set_order_map({1, 0, 3, 2});
  put_u8(character(1) + 1, 6);  // the character's code is the variant
  put_u16(0x839473E0 + 20 * 2 + 4, 0x0456);
  put_u16(0x839473E0 + 20 * 3 + 4, 0x0789);
  struct Case {
    uint64_t found;
    size_t requests;
    uint8_t slot;
    uint16_t id;
  } cases[] = {{2, 0, 2, 0x0456}, {~uint64_t{0}, 1, 3, 0x0789}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requests);
    calls.clear();
    answers[kFind] = c.found;
    answers[kRequest] = 3;
    command(81, {0, 0x0456});
    run(sub_824BB838);
    ASSERT_EQ(calls_to(kFind).size(), 1u);
    EXPECT_EQ(calls_to(kFind)[0].r[0], 0x0456u);
    EXPECT_EQ(calls_to(kFind)[0].r[1], 6u);
    ASSERT_EQ(calls_to(kRequest).size(), c.requests);
    if (c.requests) {
      const uint64_t expected[4] = {0xFF, 0x0456, 6, 0};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(calls_to(kRequest)[0].r[i], expected[i]);
    }
    ASSERT_EQ(calls_to(kWait).size(), 1u);
    EXPECT_EQ(calls_to(kWait)[0].r[0], c.slot);
    EXPECT_EQ(u8(character(1) + 5), c.slot);
    EXPECT_EQ(u16(character(1) + 6), c.id);
    expect_completed(3);
  }
}

TEST_F(CharacterAssetTest, LoadWithoutASlotNeitherWaitsNorBinds) {
  // The manager has no slot (-1), or answers a byte outside the four (0x104
  // is slot 4 as a signed byte).
  put_u8(character(1) + 1, 6);
  put_u8(character(1) + 5, 2);
  put_u16(character(1) + 6, 0x0ABC);
  for (uint64_t answer : {~uint64_t{0}, uint64_t{0x104}}) {
    SCOPED_TRACE(answer);
    calls.clear();
    answers[kFind] = ~uint64_t{0};
    answers[kRequest] = answer;
    command(81, {1, 0x0456});
    run(sub_824BB838);
    EXPECT_EQ(calls_to(kRequest).size(), 1u);
    EXPECT_TRUE(calls_to(kWait).empty());
    EXPECT_EQ(u8(character(1) + 5), 2);
    EXPECT_EQ(u16(character(1) + 6), 0x0ABC);
    expect_completed(3);

    command(82, {1, 0x0456, 0, 0});
    run(sub_824BB908);
    EXPECT_TRUE(calls_to(kWait).empty());
    EXPECT_EQ(u8(kThread + 308 + 6 + 5), static_cast<uint8_t>(answer)) << "the new slot";
    expect_completed(5);
  }
}

TEST_F(CharacterAssetTest, LoadAndSwapTakesTheAlternativeIdWhenBothOverridesMatch) {
  put_u8(character(2) + 1, 4);
  put_u8(character(2) + 5, 1);
  put_u16(character(2) + 6, 0x0AAA);
  answers[kFind] = ~uint64_t{0};
  answers[kRequest] = 2;
  struct Case {
    uint8_t entry0, entry1;
    uint16_t alternative, id;
  } cases[] = {{0xFF, 0xFF, 0x0123, 0x0123}, {0xFF, 3, 0x0123, 0x0555}, {5, 5, 0xFFFF, 0x0555}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    calls.clear();
    put_u8(kThread + 340, c.entry0);
    put_u8(kThread + 352, c.entry1);
    put_u16(kThread + 354, c.alternative);
    command(82, {2, 0x0555, 0xFFFD, 0x0007});
    run(sub_824BB908);
    const auto finds = calls_to(kFind);
    ASSERT_FALSE(finds.empty());
    EXPECT_EQ(finds.back().r[0], c.id);
    EXPECT_EQ(calls_to(kRequest)[0].r[1], c.id);
    const uint32_t swap = kThread + 308 + 6 * 2;
    EXPECT_EQ(u16(swap), 0x0AAA);
    EXPECT_EQ(u16(swap + 2), c.id);
    EXPECT_EQ(u8(swap + 4), 1);
    EXPECT_EQ(u8(swap + 5), 2);
    EXPECT_EQ(u8(character(2) + 5), 1) << "the character's own fields stay";
    EXPECT_EQ(u32(0x83984980), 2u);
    EXPECT_EQ(u32(0x8398497C), 0xFFFFFFFDu);
    EXPECT_EQ(u32(0x82BDCF9C), 0xFFFFFFFDu);
    EXPECT_EQ(u32(0x83984984), 7u);
    expect_completed(5);
  }
}

TEST_F(CharacterAssetTest, OwnSlotWaitAndCodeAsset) {
  put_u8(character(3) + 4, 2);
  put_u8(character(3) + 1, 11);
  command(83, {3});
  run(sub_824BB6D0);
  ASSERT_EQ(calls_to(0x8266D1D8).size(), 1u);
  EXPECT_EQ(calls_to(0x8266D1D8)[0].r[0], 2u);
  expect_completed(2);

  command(84, {3, 0x0105});
  run(sub_824BB750);
  ASSERT_EQ(calls_to(0x8266D4A8).size(), 1u);
  const uint64_t expected[4] = {3, 11, 5, 0xFF};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(calls_to(0x8266D4A8)[0].r[i], expected[i]);
  expect_completed(3);
}

}  // namespace
}  // namespace velra::test
