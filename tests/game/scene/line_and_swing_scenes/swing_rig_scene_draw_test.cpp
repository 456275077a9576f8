// The swing-rig scene's deferred draws and small methods: the message method,
// the element-90 submission and its callback (identity into slot 2, the
// scene's command on the element's list), and the effect stage of the render
// chain (shaders made once, the pair lock, the resource texture, the chain).
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

// Runs the scene's small routines against faked engine calls and hand-laid guest memory. A
// submission queues a 16-byte command that names a callback and the scene; another test calls that
// callback directly and expects an identity matrix to be published and element 90 to be drawn with
// a node carrying the scene. The effect-stage tests share a fixture whose fakes log the calls in
// order and hand out invented shader handles, and each test first sets the word at 0x83986230,
// which settles whether shaders get made.
class SwingRigMessageTest : public GameTest {};

TEST_F(SwingRigMessageTest, OnlyMessageFourAdvancesTheInstanceSet) {
  std::vector<uint32_t> advanced;
  fake(0x825A4550, [&](PPCContext& c, uint8_t*) { advanced.push_back(guest::r32(c.r3)); });
  for (const uint32_t message : {0u, 3u, 5u, 4u, 0xFFFFFFFFu}) {
    ctx.r3 = 0x83E00000;
    ctx.r4 = message;
    sub_8261C758(ctx, base);
  }
  EXPECT_EQ(advanced, std::vector<uint32_t>{0x82E50F80});
}

class SwingRigQueueTest : public DrawObjectFixture {};

TEST_F(SwingRigQueueTest, SubmissionQueuesTheCallbackAndAFullListGivesTheBytesBack) {
  constexpr uint32_t kScene = 0x83E20000;
  lay_out();
  ctx.r3 = kScene;
  sub_8261D950(ctx, base);
  // List 3 holds pointers to commands, so one submission moves its next by 4 and not by the size
  // of the command.
  ASSERT_EQ(uint32_t{record(3).next}, record(3).begin + 4);
  const uint32_t command = u32(record(3).begin);
  EXPECT_EQ(u32(command), 0u);
  EXPECT_EQ(u32(command + 4), 0x8261D548u);
  EXPECT_EQ(u32(command + 8), kScene);
  EXPECT_EQ(u16(command + 12), 0xFFFFu);
  EXPECT_EQ(u16(command + 14), 0u);

  // Here the list has no room for the pointer. The 16 bytes already taken from record 0 are
  // returned, so next ends where it began, while requests still counts them.
  lay_out(0x400, 0);
  const uint32_t next = record(0).next;
  sub_8261D950(ctx, base);
  EXPECT_EQ(uint32_t{record(0).next}, next);
  EXPECT_EQ(uint32_t{record(0).requests}, 16u);
}

TEST_F(SwingRigQueueTest, CallbackPublishesTheIdentityAndClosesElementNinetysListWithTheScene) {
  constexpr uint32_t kScene = 0x83E20000, kProps = 0x83E10000;
  game::kScratchRing(base).capacity = 0x4000;
  put_u32(kScene + 4, kProps);
  for (uint32_t i = 0; i < 91; ++i) make_object(kProps + 40 * i);
  int published = 0;
  fake(0x82740E08, [&](PPCContext& c, uint8_t* b) {
    EXPECT_EQ(guest::r32(c.r3), 0x83DC7260u);
    EXPECT_EQ(guest::r32(c.r4), 2u);
    const engine::Mat4 m = engine::matrix_argument(c, b, 2);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
    ++published;
  });
  std::vector<uint32_t> drawn;
  model_fake(6, [&](PPCContext& c, uint8_t*) {
    // The word at +4 of the list is its last node. Its three words are class, next and scene, and
    // a next of 0 shows that nothing follows it.
    const uint32_t node = u32(guest::r32(c.r4) + 4);
    drawn.insert(drawn.end(),
                 {(guest::r32(c.r3) - kProps) / 40, u32(node), u32(node + 4), u32(node + 8)});
    put_u32(guest::r32(c.r3) + 36, 0);
  });
  ctx.r3 = 1;
  ctx.r4 = kScene;
  sub_8261D548(ctx, base);
  EXPECT_EQ(published, 1);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{90, 0x823C151C, 0, kScene}));
  EXPECT_EQ(u16(kProps + 3600 + 8), 2u);
  EXPECT_EQ(u32(kProps + 3600 + 12), 0u);
}

constexpr uint32_t kStage = 0x83E00000, kNextStage = 0x83E00040, kNextTable = 0x83E00080;
constexpr uint32_t kEffectRecord = 0x83E00100, kPass = 0x83E00200, kPassFlags = 0x83E00300;
constexpr uint32_t kCache = engine::kShaderStateCache;

class SwingRigEffectStageTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  // Starts at a value other than 0, so that the 0 expected without a resource handle has to come
  // from the draw call.
  uint32_t texture = 0xFFFFFFFF;

  void SetUp() override {
    GameTest::SetUp();
    // These three floats form the vector the draw receives, (2, 3, 2, 0); the first of them fills
    // lanes 0 and 2.
    put_f32(0x822895E4, 2.0f);
    put_f32(0x823EC744, 3.0f);
    put_f32(0x823E9434, 0.0f);
    put_u32(kStage + 8, kEffectRecord);
    put_u32(kPass + 12, kPassFlags);
    put_u32(kPass + 48, 1);
    // Both words are offsets into the shader cache: 0x100 leads to the handle 0x5100 that bind_vs
    // gets, 0x104 to the 0x5104 that bind_ps gets.
    put_u32(0x82AA5BC0 + 4, 0x100);
    put_u32(0x82AA5CB8 + 4, 0x104);
    put_u32(kCache + 0x100, 0x5100);
    put_u32(kCache + 0x104, 0x5104);
    put_u32(kCache + 2740, 1);
    put_u32(kCache + 2744, 1);
    const auto note = [this](const char* name) {
      return [this, name](PPCContext& c, uint8_t*) {
        calls.push_back(std::string(name) + " " + std::to_string(guest::r32(c.r4)));
      };
    };
    fake(0x824B5B00, [this](PPCContext& c, uint8_t*) {
      calls.push_back("vs " + std::to_string(guest::r32(c.r4)));
      // The handle goes back through the pointer in r5; the same 0x7000 is later expected as the
      // argument of the pair call and of the draw.
      put_u32(guest::r32(c.r5), 0x7000);
    });
    fake(0x824B5B60, [this](PPCContext& c, uint8_t*) {
      calls.push_back("ps " + std::to_string(guest::r32(c.r4)));
      put_u32(guest::r32(c.r5), 0x7004);
    });
    fake(0x8273EE98, note("bind_vs"));
    fake(0x8273EEF0, note("bind_ps"));
    fake(0x8273EE30, note("pair"));
    fake(0x82627348, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kEffectRecord + 80);
      EXPECT_EQ(guest::r32(c.r4), 0x7000u);
      texture = guest::r32(c.r5);
      const engine::Vec4 v = engine::vreg(c, 1);
      EXPECT_EQ(v, (engine::Vec4{2.0f, 3.0f, 2.0f, 0.0f}));
      calls.push_back("draw");
    });
  }
};

TEST_F(SwingRigEffectStageTest, LastStageMakesItsShadersOnceBindsTheVariantsAndReturnsOne) {
  // With no handle yet, the first run makes both shaders and the second does not. The expected log
  // is therefore the two creations once, followed by the four frame steps twice.
  put_u32(0x83986230, 0);
  put_u32(0x83DC9620, 0);
  for (int run = 0; run < 2; ++run) {
    ctx.r3 = kStage;
    ctx.r4 = kPass;
    sub_8261DC68(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  const std::vector<std::string> once = {"vs " + std::to_string(0x821D44D8),
                                         "ps " + std::to_string(0x821D53F0)};
  std::vector<std::string> frame = {"bind_vs " + std::to_string(0x5100),
                                    "bind_ps " + std::to_string(0x5104),
                                    "pair " + std::to_string(0x7000), "draw"};
  std::vector<std::string> expected = once;
  expected.insert(expected.end(), frame.begin(), frame.end());
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(u32(kPassFlags + 28), 0u);
  EXPECT_EQ(texture, 0u) << "no resource handle";
  EXPECT_EQ(u32(0x83DC9620) & 1, 1u);
}

TEST_F(SwingRigEffectStageTest, TheTextureIsTheResourceEntryOfTheEffectRecordsHandle) {
  constexpr uint32_t kHandle = 0x83E01000, kBlock = 0x83E02000;
  put_u32(0x83986230, 0x7000);
  put_u32(kEffectRecord + 40, kHandle);
  put_u32(kHandle, 0x83E01010);
  put_u32(0x83E01010, kBlock);
  put_u32(kBlock + 20, 0x40);
  put_u32(kBlock + 0x40 + 24, 2);
  // Entries are 16 bytes. The 32 is the base index 2, and 2868 is 16 * 178 + 20, so this is entry
  // 178 with the offset 0x100; 12 more bytes give block + 0x10C.
  put_u32(kBlock + 32 + 2868, 0x100);
  ctx.r3 = kStage;
  ctx.r4 = kPass;
  sub_8261DC68(ctx, base);
  EXPECT_EQ(texture, kBlock + 0x10C);
}

TEST_F(SwingRigEffectStageTest, ThePairLockBindsNoVariantAndTheNextStageAnswers) {
  put_u32(0x83986230, 0x7000);
  // This word is the pair lock. With it set, the two variant binds drop out, the pair call and the
  // draw remain, and the word at kPassFlags + 28 ends as 1 instead of 0.
  put_u32(kCache + 2592, 1);
  put_u32(kStage + 4, kNextStage);
  put_u32(kNextStage, kNextTable);
  // The next stage is called through the word at +16 of its method table, with the same pass, and
  // its result 7 is returned in place of the last stage's 1.
  put_u32(kNextTable + 16, 0x82500400);
  fake(0x82500400, [this](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), kNextStage);
    EXPECT_EQ(guest::r32(c.r4), kPass);
    c.r3 = 7;
  });
  ctx.r3 = kStage;
  ctx.r4 = kPass;
  sub_8261DC68(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 7u);
  EXPECT_EQ(calls, (std::vector<std::string>{"pair " + std::to_string(0x7000), "draw"}));
  EXPECT_EQ(u32(kPassFlags + 28), 1u);
}

}  // namespace
}  // namespace velra::test
