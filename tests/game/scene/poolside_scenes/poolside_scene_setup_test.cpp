// The poolside load: the elements set up only with an asset handle, the
// slot's emitter pool, the arena blocks of the animation records, and the
// chain vectors.
#include <functional>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
using Fake = std::function<void(PPCContext&, uint8_t*)>;

constexpr uint32_t kLoadScene = 0x83EA8000;
constexpr uint32_t kLoadVtable = 0x83EA8100;
constexpr uint32_t kLoadElementVtable = 0x83EA8200;
constexpr uint32_t kLoadLinked = 0x83EA8300;
constexpr uint32_t kLoadSpacing = 0x83EA8400;
constexpr uint32_t kLoadArena = 0x83EB0000;
constexpr uint32_t kLoadReserve = 0x82A74430, kLoadCommit = 0x82A74434, kLoadElement = 0x82A74438;
constexpr uint32_t kAnimBlock = 0x825B5C58, kChain = 0x825B1990, kPool = 0x825D2C10,
                   kLists = 0x82673768;

// Runs the load over a scene whose arena cursor is a plain word at +16. The faked commit method
// moves that cursor as a real reservation would, so block addresses handed out later depend on the
// commits made before them.
class PoolsideSceneLoadTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kLoadScene, kLoadVtable);
    put_u32(kLoadScene + 16, kLoadArena);
    put_u32(kLoadVtable, kLoadReserve);
    put_u32(kLoadVtable + 4, kLoadCommit);
    put_u32(kLoadElementVtable + 12, kLoadElement);
    // The 189 elements of 40 bytes get one shared class table whose fourth slot counts the loads.
    for (uint32_t i = 0; i < 189; ++i) put_u32(0x82E387E0 + 40 * i, kLoadElementVtable);
    // Four linked records through this pointer table and a fifth through 0x82B7FC84; the load
    // fills in the word at +12 of each.
    for (uint32_t k = 0; k < 4; ++k) put_u32(0x82B7FB58 + 4 * k, kLoadLinked + 16 * k);
    put_u32(0x82B7FC84, kLoadLinked + 64);
    put_u32(0x82E3AAA0, kLoadSpacing);
    put_u32(0x839850C8, 0x83EA9000);
    fake(kLoadReserve, [this](PPCContext&, uint8_t*) { calls.push_back(kLoadReserve); });
    // The cursor moves by exactly the committed size, and the size is logged so a test can check
    // how the space was split up.
    fake(kLoadCommit, [this](PPCContext& c, uint8_t*) {
      commits.push_back(r32(c.r4));
      put_u32(kLoadScene + 16, u32(kLoadScene + 16) + r32(c.r4));
    });
    fake(kLoadElement, [this](PPCContext& c, uint8_t*) {
      ++elements;
      // 0x77 is the asset handle that load passes in these tests. A handle of 0 never gets here,
      // because no element is loaded then.
      EXPECT_EQ(r32(c.r4), 0x77u);
    });
    fake(kAnimBlock, [this](PPCContext& c, uint8_t*) {
      anim.push_back({r32(c.r3), r32(c.r4)});
      // Returns 0x100, 0x200, 0x300 and 0x400 in turn as the space used, so that each record's
      // block has a different length.
      c.r3 = 0x100 * (anim.size());
    });
    fake(kChain, Fake([](PPCContext& c, uint8_t*) { c.r3 = 0x30; }));
    fake(kPool, [this](PPCContext& c, uint8_t*) { c.r3 = pool_result; });
    fake(kLists, Fake([](PPCContext& c, uint8_t*) { c.r3 = 0x40; }));
    for (const uint32_t r :
         {0x825E83F8u, 0x825E8B18u, 0x825A4210u, 0x825EC9C8u, 0x825F0018u, 0x825F2028u, 0x825F2EF8u,
          0x825F3340u, 0x825F3630u, 0x825F3D60u, 0x825F3EC8u, 0x825F4470u})
      fake(r, [this, r](PPCContext&, uint8_t*) { calls.push_back(r); });
  }
  void load(uint32_t handle, uint32_t slot) {
    put_u32(kLoadScene + 40, handle);
    put_u32(kLoadScene + 36, slot);
    ctx.r3 = kLoadScene;
    sub_825E6138(ctx, base);
  }
  std::vector<uint32_t> calls, commits;
  std::vector<std::pair<uint32_t, uint32_t>> anim;
  uint32_t elements = 0;
  uint32_t pool_result = 0x83EC0000;
};

TEST_F(PoolsideSceneLoadTest, WithoutAnAssetHandleNoElementLoadsButEveryLaterStepRuns) {
  // The same expectations hold for both handles apart from the element count: the missing handle
  // skips the 189 loads and leaves the order of the later steps unchanged.
  for (const uint32_t handle : {0x77u, 0u}) {
    SCOPED_TRACE(handle);
    calls.clear();
    elements = 0;
    load(handle, 0);
    EXPECT_EQ(elements, handle != 0 ? 189u : 0u);
    EXPECT_EQ(calls,
              (std::vector<uint32_t>{kLoadReserve, 0x825E83F8, 0x825E8B18, 0x825A4210, 0x825EC9C8,
                                     0x825F0018, 0x825F2028, 0x825F2EF8, 0x825F3340, 0x825F3630,
                                     0x825F3D60, 0x825F3EC8, 0x825F4470}));
    // The first linked record takes the array that 0x839850C8 points to, while the fifth takes the
    // scene's own elements.
    EXPECT_EQ(u32(kLoadLinked + 12), 0x83EA9000u);
    EXPECT_EQ(u32(kLoadLinked + 64 + 12), 0x82E387E0u);
    EXPECT_EQ(u32(0x83C65A88 + 96 * 4), 0x82E387E0u);
    EXPECT_EQ(u32(0x83C64E58 + 96 * 10), 0x82E387E0u);
    EXPECT_EQ(u32(0x82E3ABEC), kLoadScene);
    EXPECT_EQ(u32(0x82E3ACB4), 0x82B7FC50u);
  }
}

TEST_F(PoolsideSceneLoadTest, TheSlotsEmitterPoolIsBuiltAndTheOtherSlotsLeftAlone) {
  // 46 words make 184 bytes per slot. Different markers in slots 0 and 1 show that loading slot 1
  // clears its own block and stops at the boundary.
  for (uint32_t k = 0; k < 46; ++k) put_u32(0x83986950 + 4 * k, 0xAAAA);
  for (uint32_t k = 0; k < 46; ++k) put_u32(0x83986950 + 184 + 4 * k, 0xBBBB);
  put_u32(0x839866A4, 5);
  load(0x77, 1);
  for (uint32_t k = 0; k < 46; ++k) {
    EXPECT_EQ(u32(0x83986950 + 4 * k), 0xAAAAu);
    EXPECT_EQ(u32(0x83986950 + 184 + 4 * k), 0u);
  }
  // The pool pointers are one word per slot: slot 0 keeps its 5 and slot 1 gets the new pool.
  EXPECT_EQ(u32(0x839866A4), 5u);
  EXPECT_EQ(u32(0x839866A8), pool_result);
  EXPECT_EQ(u32(0x839866B0), 512u);
  EXPECT_EQ(u32(0x839866CC), 1u);
}

TEST_F(PoolsideSceneLoadTest, TheFourAnimationRecordsTakeConsecutiveBlocksCommittedAsOneSum) {
  load(0x77, 0);
  // 0x47360 reserved, then the chain, the emitter lists.
  const uint32_t cursor = kLoadArena + 0x47360 + 0x30 + 0x40;
  ASSERT_EQ(anim.size(), 4u);
  // The blocks start at cursor + 0, + 0x100, + 0x300 and + 0x600. The scene's own cursor does not
  // move in between, so the load has to add up the returned sizes itself and commit 0xA00 at the
  // end.
  uint32_t expected = cursor;
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(anim[k], std::make_pair(0x83C6D010 + 80 * k, expected));
    expected += 0x100 * (k + 1);
  }
  EXPECT_EQ(commits, (std::vector<uint32_t>{0x47360, 0x30, 0x40, 0xA00}));
  EXPECT_EQ(u32(0x82E3ABAC), 39u);
  EXPECT_EQ(u32(0x82E3ABA8), 0x834BDC98u);
}

TEST_F(PoolsideSceneLoadTest, TheChainVectorsStepByTheSpacing) {
  put_f32(0x823E9434, 0.5f);
  put_f32(0x823EC7A8, 0.25f);
  ctx.r3 = kLoadScene;
  sub_825E99A8(ctx, base);
  // Vector i starts at 0.25 * i, so number 40 is at 10.0, and its fourth float is the constant
  // 0.5. The same 0.25 is stored through the spacing pointer.
  for (const uint32_t i : {0u, 1u, 40u}) {
    EXPECT_EQ(f32(0x834BDE60 + 16 * i), 0.25f * i);
    EXPECT_EQ(f32(0x834BDE60 + 16 * i + 12), 0.5f);
  }
  EXPECT_EQ(f32(kLoadSpacing), 0.25f);
  EXPECT_EQ(commits, std::vector<uint32_t>{0x30});
}

}  // namespace
}  // namespace velra::test
