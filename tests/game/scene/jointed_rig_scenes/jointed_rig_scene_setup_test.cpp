// The jointed-rig scene's load: the order of its steps and the values they
// hand on, the animation item table with and without a resource set, the
// links of the part table and the joint references of the 18-part model.
#include <algorithm>
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// A scene object, its class table and the code addresses of its four fake methods, placed 4 bytes
// apart.
constexpr uint32_t kJlObject = 0x83E46000;
constexpr uint32_t kJlClass = 0x83E46100;
constexpr uint32_t kJlMethod = kCodeBase + 0x7B00;

class JointedRigLoadTest : public GameTest {
 protected:
  // Method k sits at class offset 4 * k. The first two are handed the two memory sizes, and the
  // fourth is the load method called for each prop.
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kJlObject, kJlClass);
    for (uint32_t k = 0; k < 4; ++k) put_u32(kJlClass + 4 * k, kJlMethod + 4 * k);
    for (uint32_t k = 0; k < 4; ++k) log(kJlMethod + 4 * k);
  }
  // An entry holds the routine's address followed by r3 to r7, so index 1 is r3 and index 2 is r4.
  // The result replaces r3 only after the arguments have been noted.
  void log(uint32_t a, uint32_t result = 0) {
    fake(a, [this, a, result](PPCContext& c, uint8_t*) {
      calls.push_back({a, r32(c.r3), r32(c.r4), r32(c.r5), r32(c.r6), r32(c.r7)});
      c.r3 = result;
    });
  }
  // Picks out the calls to one routine, still in the order they were made.
  std::vector<std::array<uint32_t, 6>> of(uint32_t a) const {
    std::vector<std::array<uint32_t, 6>> r;
    for (const auto& c : calls)
      if (c[0] == a) r.push_back(c);
    return r;
  }
  std::vector<std::array<uint32_t, 6>> calls;
};

TEST_F(JointedRigLoadTest, LoadRunsItsStepsInOrder) {
  // Serves both as the list of routines to fake and as the expected sequence.
  const uint32_t order[] = {0x82618530, 0x82618810, 0x82626548, 0x825B97C0, 0x825A4210, 0x825D2C10,
                            0x82673768, 0x82615198, 0x82618988, 0x82618A58, 0x82618B28, 0x82618BF8,
                            0x826190D8, 0x826191A8, 0x8261B8A0, 0x8261BB78, 0x82614398};
  // Only one step returns something other than 0: the address it yields must turn up in the pool
  // table for slot 1.
  for (uint32_t a : order) log(a, a == 0x825D2C10 ? 0x83E47000 : 0);
  // The props share the scene's fake class, so their load calls land in the same log and can be
  // counted.
  for (uint32_t i = 0; i < 154; ++i) put_u32(0x82E4C270 + 40 * i, kJlClass);
  // Slot 1 is why the per-slot results are looked for one word into their tables, at +4.
  put_u32(kJlObject + 36, 1);
  put_u32(kJlObject + 40, 0x83E4F000);
  put_u32(0x839850C8, 0x83E48000);
  put_u32(0x82B786B4, 0x83E49000);
  ctx.r3 = kJlObject;
  sub_82612008(ctx, base);

  std::vector<uint32_t> seen;
  // The log also holds the method calls, so it is reduced to the listed steps before the order is
  // compared.
  for (const auto& c : calls)
    if (std::find(std::begin(order), std::end(order), c[0]) != std::end(order))
      seen.push_back(c[0]);
  EXPECT_EQ(seen, std::vector<uint32_t>(std::begin(order), std::end(order)));
  EXPECT_EQ(u32(kJlObject + 24), 0x025CB010u);
  EXPECT_EQ(u32(kJlObject + 28), 0x000310E0u);
  EXPECT_EQ(u32(kJlObject + 8), 154u);
  EXPECT_EQ(u32(kJlObject + 4), 0x82E4C270u);
  const auto loads = of(kJlMethod + 12);
  ASSERT_EQ(loads.size(), 154u);
  // The last prop starts 153 x 40 bytes into the table, so the props are loaded in table order up
  // to the end.
  EXPECT_EQ(loads[153][1], 0x82E4C270u + 40 * 153);
  EXPECT_EQ(loads[0][2], 0x83E4F000u) << "the scene's resource set";
  EXPECT_EQ(of(kJlMethod)[0][2], 0x025CB010u);
  EXPECT_EQ(of(kJlMethod + 4)[0][2], 0x000310E0u);
  const auto target = of(0x82626548)[0];
  EXPECT_EQ(target[1], kJlObject + 80);
  EXPECT_EQ((std::array{target[2], target[3], target[4], target[5]}),
            (std::array<uint32_t, 4>{1, 2, 128, 128}));
  EXPECT_EQ(of(0x825B97C0)[0][1], 0x83C87240u);
  EXPECT_EQ(of(0x8261B8A0)[0][1], 0x82E4EE80u);
  // The instance set and the emitter pool of slot 1.
  EXPECT_EQ(u32(0x82E4E0A0 + 12), 39u);
  EXPECT_EQ(u32(0x83C82A7C + 8), 0x82B78790u);
  EXPECT_EQ(of(0x825D2C10)[0][2], 512u);
  EXPECT_EQ(u32(0x839866A4 + 4), 0x83E47000u);
  EXPECT_EQ(u32(0x839866AC + 4), 512u);
  // The records that point into scene data.
  EXPECT_EQ(u32(0x83E49000 + 12), 0x83E48000u);
  EXPECT_EQ(u32(0x83C82350 + 96 * 18 + 88), 0x82E4C270u);
  EXPECT_EQ(u32(0x82E4E0C4), kJlObject);
  EXPECT_EQ(u32(0x82E4E0D4), 0x82B78EF8u);
  EXPECT_EQ(u32(0x82E4E0D8), 0x82B78E60u);
}

TEST_F(JointedRigLoadTest, AnimationItemsRegisterRowsEvenWithoutResources) {
  log(0x825AD060);
  // Here 0 means no resource set and 1 means the one built below; the value itself is not the
  // handle that the scene receives.
  for (const uint32_t handle : {0u, 1u}) {
    SCOPED_TRACE(handle);
    calls.clear();
    // A resource set whose entry n lies at kSet + 12 + n.
    constexpr uint32_t kSet = 0x83E4A000;
    // The scene's handle leads to the set through two pointers, and the word at +20 of the set
    // gives the offset of its directory.
    put_u32(0x83E4B000, 0x83E4B010);
    put_u32(0x83E4B010, kSet);
    put_u32(kSet + 20, 0x1000);
    put_u32(kSet + 0x1000 + 24, 1);  // the directory's first entry number
    // The 96 table entries are four for each of the 24 rows. Entry n is stored with offset n, so
    // an expected address also tells which entry was picked.
    for (uint32_t n = 0; n < 96; ++n) {
      put_u32(0x82B78FE0 + 4 * n, n);
      put_u32(kSet + 16 * (n + 1) + 20, n);
    }
    put_u32(kJlObject + 40, handle ? 0x83E4B000 : 0);
    ctx.r3 = kJlObject;
    sub_82618530(ctx, base);
    const auto regs = of(0x825AD060);
    // Two registrations per row, 24 x 2 = 48, and the number is the same without resources.
    ASSERT_EQ(regs.size(), 48u);
    for (uint32_t r = 0; r < 24; ++r) {
      const uint32_t entry = handle ? kSet + 12 : 0;
      // Row 5, for example, keeps entry 21, registers it together with entry 20 and then registers
      // entry 22. Without a resource set the same calls are made with zeros.
      EXPECT_EQ(u32(0x839860A0 + 16 * r + 4), handle ? entry + 4 * r + 1 : 0u);
      EXPECT_EQ(regs[2 * r][1], kJlObject + 48);
      EXPECT_EQ(regs[2 * r][2], handle ? entry + 4 * r + 1 : 0u);
      EXPECT_EQ(regs[2 * r][3], handle ? entry + 4 * r : 0u);
      EXPECT_EQ(regs[2 * r + 1][2], handle ? entry + 4 * r + 2 : 0u);
    }
    EXPECT_EQ(u32(kJlObject + 48), kJlObject);
    EXPECT_EQ(u32(kJlObject + 52), 0x839860A0u);
    EXPECT_EQ(u32(kJlObject + 56), 24u);
  }
}

TEST_F(JointedRigLoadTest, LinksAndJointReferences) {
  log(0x825AFDA8);
  put_u32(0x839850C8, 0x83E4C000);
  // Each 16-byte link holds a part number at +8 and receives that part's address at +12. Parts are
  // 40 bytes, so j = 2 gives number 20 and offset 800.
  for (uint32_t j = 0; j < 6; ++j) put_u32(0x82E4E0E0 + 16 * j + 8, 10 * j);
  put_u32(kJlObject + 36, 2);
  ctx.r3 = kJlObject;
  sub_82615198(ctx, base);
  for (uint32_t j = 0; j < 6; ++j) EXPECT_EQ(u32(0x82E4E0E0 + 16 * j + 12), 0x83E4C000 + 400 * j);
  const auto composite = of(0x825AFDA8);
  ASSERT_EQ(composite.size(), 1u);
  // This object begins directly after the six links: 6 x 16 = 0x60 bytes past 0x82E4E0E0.
  EXPECT_EQ(composite[0][1], 0x82E4E140u);
  EXPECT_EQ(composite[0][2], kJlObject);
  EXPECT_EQ(composite[0][3], 2u);
  EXPECT_EQ(composite[0][4], 6u);

  constexpr uint32_t kBlock = 0x82E4EE80;
  // Offsets of the words that hold a part number; the word after each one receives the part's
  // address.
  const uint32_t pairs[] = {0x000, 0x050, 0x058, 0x090, 0x0B0, 0x0E0, 0x1B0, 0x1E0, 0x290, 0x300,
                            0x320, 0x390, 0x440, 0x470, 0x4A0, 0x4F0, 0x5A0, 0x5A8, 0x5B0, 0x630};
  // The numbers wrap after 17, so the last two pairs refer to parts 0 and 1 again and sharing a
  // part is covered.
  for (uint32_t k = 0; k < 20; ++k) put_u32(kBlock + pairs[k], k % 18);
  put_u32(kBlock + 0x10 + 4, 0xABCD);  // not a pair: left alone
  ctx.r3 = kBlock;
  sub_8261B8A0(ctx, base);
  for (uint32_t k = 0; k < 20; ++k)
    EXPECT_EQ(u32(kBlock + pairs[k] + 4), 0x82E4F5C0 + 40 * (k % 18)) << k;
  EXPECT_EQ(u32(kBlock + 0x14), 0xABCDu);
}

TEST_F(JointedRigLoadTest, DeformedInstanceFromTheSlotsDeformationBlock) {
  constexpr uint32_t kBlock = 0x83E4D000;
  put_u32(kJlObject + 36, 2);
  // Not a multiple of 16: the fake below expects the cursor rounded up to 0x83E50010.
  put_u32(kJlObject + 16, 0x83E50004);  // the arena cursor
  put_u32(kJlObject + 40, 0x5150);
  put_u32(0x833B88B8 + 24, kBlock);
  put_u32(kBlock + 12, 0x200);  // the deformation data at kBlock + 0x200
  // Captured by reference, so the loop can switch the fake between success and failure.
  int32_t handle = 5;
  fake(0x824AECD8, [&handle](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), kBlock + 0x200);
    EXPECT_EQ(r32(c.r4), 0x83E50010u);
    c.r3 = guest::sign_extend(handle);
  });
  fake(
      0x82491C68, +[](PPCContext& c, uint8_t*) { c.r3 = 0x300; });
  for (const int32_t h : {5, -1}) {
    SCOPED_TRACE(h);
    handle = h;
    calls.clear();
    // Cleared on each pass, so the failing one cannot show the value left by the successful one.
    put_u32(0x83C0B740 + 128 * 5 + 80, 0);
    ctx.r3 = kJlObject;
    sub_82618810(ctx, base);
    // The handle is stored even when it is -1, and the arena space is taken in both cases.
    EXPECT_EQ(u32(kJlObject + 176), static_cast<uint32_t>(h));
    ASSERT_EQ(of(kJlMethod + 4).size(), 1u);
    EXPECT_EQ(of(kJlMethod + 4)[0][2], 0x300u) << "the instance data taken from the arena";
    const uint32_t record = 0x83C0B740 + 128 * 5;
    EXPECT_EQ(u32(record + 80), h < 0 ? 0u : 0x5150u);
    // These two fields are not reset between passes, so they are checked only for a valid handle.
    // The first points at the scene data right after the stored handle, +176 plus 4.
    if (h >= 0) {
      EXPECT_EQ(u32(record + 84), kJlObject + 180);
      EXPECT_EQ(u32(record + 76), 0x83C83510u);
    }
  }
}

}  // namespace
}  // namespace velra::test
