// The second group's shared scene routines: the two draw hooks, the queue
// entries of the flipbook and camera-target scenes, the scene model instance
// and the resource variants' rate.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kUtilScene = 0x83E40000;
constexpr uint32_t kUtilSceneTable = 0x83E40200;
constexpr uint32_t kUtilHook = 0x83E40400;
constexpr uint32_t kUtilNextHook = 0x83E40410;
constexpr uint32_t kUtilHookTable = 0x83E40500;
constexpr uint32_t kUtilBlockEntry = 0x83E40600;
constexpr uint32_t kUtilFake = 0x82500300;

class SceneUtilitiesTest : public RenderQueueTest {
 protected:
  std::vector<std::string> trace;
};

TEST_F(SceneUtilitiesTest, HooksDoTheirWorkThenAnswerForTheRestOfTheChain) {
  put_u32(0x83DC8B94, 0xB94);
  put_u32(0x82E71D44, 0xD44);
  // Logs the state index in decimal and the value in hex, so the words stored just above come back
  // as "state 204 = B94" and "state 208 = D44".
  fake(0x8273C920, [this](PPCContext& x, uint8_t*) {
    trace.push_back(fmt::format("state {} = {:X}", r32(x.r4), r32(x.r5)));
  });
  fake(0x824B5B00, [this](PPCContext& x, uint8_t* b) {
    trace.push_back(fmt::format("make {:08X}", r32(x.r4)));
    // The maker hands its result back through the pointer in r5, which is how 0x83E40700 reaches
    // the word at 0x83DC672C that the test checks later.
    guest::store_u32(b, r32(x.r5), 0x83E40700);
  });
  put_u32(0x83DC672C, 0);
  put_u32(kUtilHookTable + 16, kUtilFake);
  fake(kUtilFake, [this](PPCContext& x, uint8_t*) {
    trace.push_back(fmt::format("next r3={:08X} r4={:X}", r32(x.r3), r32(x.r4)));
    // Answering 0 makes the forwarded result differ from the 1 that a hook gives at the end of the
    // chain, so the test can tell whose answer came back.
    x.r3 = 0;
  });
  put_u32(kUtilHook, 0);
  put_u32(kUtilNextHook, kUtilHookTable);
  put_u32(kUtilNextHook + 4, 0);
  put_u32(0x8398519C, 0);
  // The empty chain has to come first: the shader is made on that pass, while the bound word is
  // still 0, and the check for "make 821E0878" applies to that pass alone.
  for (uint32_t next : {0u, kUtilNextHook}) {
    put_u32(kUtilHook + 4, next);
    for (PPCFunc* hook : {sub_825DBB60, sub_825DDC60}) {
      trace.clear();
      ctx.r3 = kUtilHook;
      ctx.r4 = 0x99;
      hook(ctx, base);
      EXPECT_EQ(r32(ctx.r3), next == 0 ? 1u : 0u);
      if (next != 0) {
        // The next hook gets itself in r3 and the caller's r4 unchanged. Only the last entry is
        // compared, because the state hook logs its two states before it forwards.
        EXPECT_EQ(trace.back(), fmt::format("next r3={:08X} r4=99", kUtilNextHook));
      }
      if (hook == sub_825DDC60 && next == 0) {
        EXPECT_EQ(trace, (std::vector<std::string>{"make 821E0878"}));
        EXPECT_EQ(u32(0x83DC672C), 0x83E40700u) << "bound";
      }
    }
  }
  // The state hook sets both states each time; the shader hook made its
  // shader on its first call only and left it bound.
  ctx.r3 = kUtilHook;
  // The loop leaves the hook linked to the next one, so the link is cut again to keep "next"
  // entries out of the exact traces below.
  put_u32(kUtilHook + 4, 0);
  trace.clear();
  sub_825DBB60(ctx, base);
  EXPECT_EQ(trace, (std::vector<std::string>{"state 204 = B94", "state 208 = D44"}));
  trace.clear();
  ctx.r3 = kUtilHook;
  sub_825DDC60(ctx, base);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(u32(0x83DC672C), 0x83E40700u);
}

TEST_F(SceneUtilitiesTest, QueueEntriesOfSixteenAndThirtyTwoBytes) {
  const float camera[4] = {1.5f, -2.0f, 3.25f, 1.0f};
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x839BC3F0 + 4 * i, camera[i]);
  struct Case {
    PPCFunc* routine;
    int list;
    uint32_t callback, size;
  };
  // The entry size decides the layout: 32 bytes leave room for the four camera floats from +16,
  // while 16 bytes hold only the header words.
  const Case cases[] = {{sub_825DC5F0, 6, 0x825DC1C0, 32}, {sub_825DE140, 3, 0x825DDD08, 16}};
  for (const Case& c : cases) {
    lay_out();
    // A marker in the first word separates an entry that writes 0 there from one that leaves the
    // word alone.
    put_u32(kArena, 0xEEEEEEEE);
    ctx.r3 = kUtilScene;
    c.routine(ctx, base);
    ASSERT_EQ(u32(record(c.list).begin), kArena);
    EXPECT_EQ(u32(kArena + 4), c.callback);
    EXPECT_EQ(u32(kArena + 8), kUtilScene);
    EXPECT_EQ(u16(kArena + 12), 0xFFFFu);
    EXPECT_EQ(u16(kArena + 14), 0u);
    // Record 0 holds the allocation cursor, which moves on by exactly one entry: kArena + 0x20 for
    // the first case, kArena + 0x10 for the second.
    EXPECT_EQ(uint32_t{record(0).next}, kArena + c.size);
    if (c.size == 16) {
      EXPECT_EQ(u32(kArena), 0u);
    } else {
      EXPECT_EQ(u32(kArena), 0xEEEEEEEEu) << "a 32-byte entry leaves +0 to the flush";
      for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(kArena + 16 + 4 * i), camera[i]);
    }
    // A full list gives the bytes back.
    lay_out(0x400, 0);
    // Starting the cursor away from the arena's base shows that a refused entry returns it to
    // where it stood, kArena + 0x40, and not to the beginning.
    record(0).next = kArena + 0x40;
    ctx.r3 = kUtilScene;
    c.routine(ctx, base);
    EXPECT_EQ(uint32_t{record(0).next}, kArena + 0x40);
    // The request total still counts the refused entry's bytes, although the cursor has gone back.
    EXPECT_EQ(uint32_t{record(0).requests}, c.size);
  }
}

TEST_F(SceneUtilitiesTest, ModelInstanceTakesTheKindsBlockAndLinksARealHandle) {
  for (int32_t handle : {3, -1}) {
    trace.clear();
    put_u32(kUtilScene, kUtilSceneTable);
    // The address is misaligned on purpose: 0x83E41003 rounded up to 16 bytes gives the 83E41010
    // that the create call must receive.
    put_u32(kUtilScene + 16, 0x83E41003);
    put_u32(kUtilScene + 36, 2);
    put_u32(kUtilScene + 40, 0x4040);
    put_u32(0x833B88B8 + 24, kUtilBlockEntry);
    put_u32(kUtilBlockEntry, 0x100);  // the block lies 0x100 past the offset word
    put_u32(kUtilSceneTable + 4, kUtilFake);
    // Records are 128 bytes apart and picked by handle, so this is the one for handle 3. The -1
    // pass watches the same record to see that it stays untouched.
    const uint32_t record = 0x83C0B740 + 128 * 3;
    // The handle 3 pass fills both words, so they are cleared each time round; otherwise the -1
    // pass would find old values.
    put_u32(record + 80, 0);
    put_u32(record + 84, 0);
    fake(0x824AECD8, [this, handle](PPCContext& x, uint8_t*) {
      trace.push_back(fmt::format("create {:08X} at {:08X} {} {}", r32(x.r3), r32(x.r4), r32(x.r5),
                                  static_cast<int32_t>(r32(x.r6))));
      x.r3 = static_cast<uint32_t>(handle);
    });
    fake(0x82491C68, [this](PPCContext& x, uint8_t*) {
      trace.push_back(fmt::format("size {:08X}", r32(x.r3)));
      // The size returned here must arrive as r4 of the scene's own virtual call, which logs it as
      // 2A0.
      x.r3 = 0x2A0;
    });
    fake(kUtilFake, [this](PPCContext& x, uint8_t*) {
      trace.push_back(fmt::format("take {:08X} {:X}", r32(x.r3), r32(x.r4)));
    });
    ctx.r3 = kUtilScene;
    sub_825DF198(ctx, base);
    EXPECT_EQ(trace, (std::vector<std::string>{
                         fmt::format("create {:08X} at 83E41010 0 -1", kUtilBlockEntry + 0x100),
                         fmt::format("size {:08X}", kUtilBlockEntry + 0x100),
                         fmt::format("take {:08X} 2A0", kUtilScene)}));
    // The handle is stored in the scene even when it is -1; only the link into the record is
    // skipped.
    EXPECT_EQ(static_cast<int32_t>(u32(kUtilScene + 80)), handle);
    EXPECT_EQ(u32(record + 80), handle < 0 ? 0u : 0x4040u);
    // The record receives the address of the scene's field at +84, not that field's contents.
    EXPECT_EQ(u32(record + 84), handle < 0 ? 0u : kUtilScene + 84);
  }
}

TEST_F(SceneUtilitiesTest, VariantRateOfViewModeTwoIsItsOwn) {
  // Both rates are exact in binary, so the doubles collected from f1 can be compared for equality.
  put_f32(0x823E9434, 0.5f);
  put_f32(0x823EBF8C, 2.0f);
  std::vector<double> rates;
  fake(0x825AD290, [&](PPCContext& x, uint8_t*) {
    EXPECT_EQ(r32(x.r3), kUtilScene + 48);
    EXPECT_EQ(static_cast<int32_t>(r32(x.r4)), -1);
    EXPECT_EQ(static_cast<int32_t>(r32(x.r5)), -1);
    rates.push_back(x.f1);
  });
  // Modes 0, 1 and 3 share the first rate and mode 2 alone takes the second, which gives 0.5, 0.5,
  // 2.0, 0.5.
  for (uint32_t mode = 0; mode < 4; ++mode) {
    put_u32(0x82E2DDD8, mode);
    ctx.r3 = kUtilScene;
    sub_825DC040(ctx, base);
  }
  put_u32(0x82E2DDD8, 0);
  EXPECT_EQ(rates, (std::vector<double>{0.5, 0.5, 2.0, 0.5}));
}

}  // namespace
}  // namespace velra::test
