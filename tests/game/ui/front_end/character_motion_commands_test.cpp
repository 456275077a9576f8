// Motion record commands: the lower bound of the two frame values and the
// character number rule.
#include "handler_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kMotionRecords = 0x833A2F18;

class CharacterMotionTest : public HandlerFixture {};

TEST_F(CharacterMotionTest, RecordValuesAreAtLeastOne) {
  put_u8(character(2) + 3, 3);
  const uint32_t m = kMotionRecords + 588 * 3;
  struct Case {
    uint16_t a, b;
    uint32_t ea, eb;
  } cases[] = {{0, 0xFFFB, 1, 1}, {12, 30, 12, 30}, {1, 0x7FFF, 1, 0x7FFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    put_u32(m + 540, 9);
    command(90, {2, c.a, c.b});
    run(sub_824BAC88);
    EXPECT_EQ(u32(m + 540), 0u);
    EXPECT_EQ(u32(m + 544), 1u);
    EXPECT_EQ(u32(m + 552), c.ea);
    EXPECT_EQ(u32(m + 556), c.eb);
    expect_completed(4);
  }
  command(91, {2, 0xFFFE});
  run(sub_824BAD20);
  EXPECT_EQ(u32(m + 540), 0xFFFFFFFEu);
  expect_completed(3);
}

TEST_F(CharacterMotionTest, CharacterNumbersOutsideTheFourCompleteWithoutEffect) {
  // The character operand names the record directly (no order map).
  set_order_map({3, 2, 1, 0});
  put_u8(character(1) + 3, 0);
  command(90, {1, 5, 6});
  run(sub_824BAC88);
  EXPECT_EQ(u32(kMotionRecords + 552), 5u);
  for (uint16_t c : {uint16_t{4}, uint16_t{0xFFFF}}) {
    SCOPED_TRACE(c);
    put_u32(kMotionRecords + 540, 9);
    command(90, {c, 7, 7});
    run(sub_824BAC88);
    command(91, {c, 7});
    run(sub_824BAD20);
    EXPECT_EQ(u32(kMotionRecords + 540), 9u);
    EXPECT_EQ(u32(kMotionRecords + 552), 5u);
    expect_completed(3);
  }
}

}  // namespace
}  // namespace velra::test
