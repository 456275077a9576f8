// The rig's step of class C's scene start: the 18 sub-objects' slot 2 with
// r4 = 0 in order, the asset binding over them (an unloaded asset does not
// stop the step), then the character parameters.
#include "scene/location_scenes/rig_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kClass = 0x83E01000, kMethod = 0x82A79480;

class RigResetTest : public RigTest {
 protected:
  struct Call {
    uint32_t routine, r3, r4;
  };
  void SetUp() override {
    RigTest::SetUp();
    put_u32(kClass + 8, kMethod);
    for (uint32_t i = 0; i < ls::kRigSubObjectCount; ++i)
      put_u32(ls::kRigSubObjects + ls::kRigSubObjectStride * i, kClass);
    for (const uint32_t routine : {kMethod, ls::kBindRigAsset}) {
      fake(routine, [this, routine](PPCContext& c, uint8_t*) {
        calls.push_back({routine, guest::r32(c.r3), guest::r32(c.r4)});
        if (routine == ls::kBindRigAsset) c.r3 = 0;  // the asset is not loaded
      });
    }
    put_u16(ls::kLeadCharacterWord, 0x8123);
  }
  std::vector<Call> calls;
};

TEST_F(RigResetTest, SubObjectsThenBindingThenParametersEveryRun) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    calls.clear();
    put_u32(ls::kCharacterParameters, 5);
    put_u32(ls::kCharacterParameters + 4, 5);

    ls::reset_rig_sub_objects(ctx, base, 0x83E02000);

    ASSERT_EQ(calls.size(), 19u);
    for (uint32_t i = 0; i < 18; ++i) {
      EXPECT_EQ(calls[i].routine, kMethod);
      EXPECT_EQ(calls[i].r3, 0x82E31DE0 + 40 * i);
      EXPECT_EQ(calls[i].r4, 0u);
    }
    EXPECT_EQ(calls[17].r3, 0x82E32088u);
    EXPECT_EQ(calls[18].routine, ls::kBindRigAsset);
    EXPECT_EQ(calls[18].r3, 0x82E31DE0u);
    EXPECT_EQ(u32(ls::kCharacterParameters), 0x8123u);
    EXPECT_EQ(u32(ls::kCharacterParameters + 4), 0u);
  }
}

}  // namespace
}  // namespace velra::test
