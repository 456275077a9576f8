// The static model objects: construction into the object ring with the
// default parts, and destruction at exit in reverse order.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Constructs seventeen static objects and one default object in guest memory, then runs their exit
// routines. SetUp puts an older object at the ring's head, so a constructor is seen linking in
// front of it: +28 of the new object takes the previous head and +24 of the previous head takes
// the new object. expect_defaults holds the part pointers and frame time that both constructors
// must store.
constexpr uint32_t kHead = 0x8398A420, kFirst = 0x83C29AFC, kDefault = 0x82E55030;
constexpr uint32_t kOldHead = 0x83100000;
constexpr float kFrameTime = 1.0f / 60.0f;

class ModelObjectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kHead, kOldHead);
    // The image word pair is a big-endian double, while the objects hold a float, so the check at
    // +20 also covers the narrowing to the value of kFrameTime.
    put_bytes(0x823EB700, {0x3F, 0x91, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11});  // 1/60
  }
  static uint32_t object(uint32_t i) { return kFirst + 32 * i; }
  void expect_defaults(uint32_t o) {
    EXPECT_EQ(u32(o + 4), 0x82E55054u);
    EXPECT_EQ(u32(o + 8), 0x82E5505Cu);
    EXPECT_EQ(u32(o + 12), 0x82E55070u);
    EXPECT_EQ(u32(o + 16), 0x82E55058u);
    EXPECT_EQ(f32(o + 20), kFrameTime);
  }
};

TEST_F(ModelObjectsTest, StaticObjectsJoinTheRingInAddressOrder) {
  // A stale link in a middle object must not survive: constructing object 4 replaces it with
  // object 4's address.
  put_u32(object(3) + 24, 0xDEAD);
  sub_82A10AE0(ctx, base);
  EXPECT_EQ(u32(kHead), object(16)) << "the last constructed is the head";
  EXPECT_EQ(u32(object(0) + 28), kOldHead);
  EXPECT_EQ(u32(kOldHead + 24), object(0));
  for (uint32_t i = 0; i < 17; ++i) {
    EXPECT_EQ(u32(object(i)), 0x823E9824u);
    expect_defaults(object(i));
    if (i > 0) {
      EXPECT_EQ(u32(object(i) + 28), object(i - 1));
    }
    // Object 16 has no newer neighbour, so its +24 reads 0.
    EXPECT_EQ(u32(object(i) + 24), i < 16 ? object(i + 1) : 0u) << "object " << i;
  }
  EXPECT_EQ(u32(object(17)), 0u) << "nothing past the 17th";
}

TEST_F(ModelObjectsTest, DefaultObjectReleasesHeldPartsAndTakesItsOwnVtable) {
  constexpr uint32_t kPart = 0x83110000, kPartTable = 0x83110100;
  put_u32(kPart, kPartTable);
  // The part's first word points at a table whose first entry is the faked routine, which logs the
  // part it receives in r3. One entry in the log means one release of the part held at +12.
  put_u32(kPartTable, 0x82500000);
  std::vector<uint32_t> released;
  fake(0x82500000, [&](PPCContext& c, uint8_t*) { released.push_back(guest::r32(c.r3)); });
  put_u32(kDefault + 12, kPart);
  put_u32(kDefault + 24, 0xBEEF);
  sub_82A71310(ctx, base);
  EXPECT_EQ(released, std::vector<uint32_t>{kPart});
  EXPECT_EQ(u32(kDefault), 0x823E985Cu);
  expect_defaults(kDefault);
  EXPECT_EQ(u32(kDefault + 24), 0xBEEFu) << "its previous word is left";
  EXPECT_EQ(u32(kDefault + 28), kOldHead);
  EXPECT_EQ(u32(kHead), kDefault);
}

TEST_F(ModelObjectsTest, ExitRoutinesRestoreTheBaseVtableBeforeDestroying) {
  // The filler is not a table address, so finding the base table afterwards proves the exit
  // routine wrote it.
  for (uint32_t i = 0; i < 17; ++i) put_u32(object(i), 0x11111111);
  put_u32(kDefault, 0x823E985C);
  sub_82A71F60(ctx, base);
  sub_82A72B58(ctx, base);
  for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(u32(object(i)), 0x823E9824u);
  EXPECT_EQ(u32(kDefault), 0x823E9824u);
}

}  // namespace
}  // namespace velra::test
