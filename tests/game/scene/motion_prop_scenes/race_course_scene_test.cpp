// The race course scene: its set-up row, start and shutdown, the resource
// variants, the keyframe player's clip choice, the frame messages, the
// camera spring, the trigger zones and the action step.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kRaceObject = 0x83E00000;
constexpr uint32_t kRaceObjectTable = 0x83E00100;
constexpr uint32_t kRaceProps = 0x83E01000;
constexpr uint32_t kRaceHolder = 0x83E02000;
constexpr uint32_t kRaceImage = 0x83E03000;
constexpr uint32_t kRaceBlock = 0x83E08000;
constexpr uint32_t kRaceHostTable = 0x83E0A000;
constexpr uint32_t kRaceActors = 0x83E10000;
constexpr uint32_t kRaceZones = 0x83E20000;
constexpr uint32_t kRaceTables = 0x83E21000;
constexpr uint32_t kRaceCode = 0x82500000;  // fake methods
constexpr uint32_t kState = 0x82E37830;
constexpr uint32_t kPause = 0x82E2DD3C;
constexpr uint32_t kSpring = 0x8398A484;

// Gives the scene tests one log of calls. Fakes made by logging() record their address and first
// two arguments, so both the order and the targets of the calls can be compared.
class RaceCourseSceneTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    log.clear();
  }
  // The format string is checked against the argument types at compile time, which is why the
  // arguments are a template pack and are forwarded unchanged.
  template <typename... A>
  void note(fmt::format_string<A...> f, A&&... a) {
    log.push_back(fmt::format(f, std::forward<A>(a)...));
  }
  // A fake that logs its address with r3 and r4.
  void logging(uint32_t address) {
    // The address is captured by value, since the fake runs after this function has returned.
    fake(address, [this, address](PPCContext& c, uint8_t*) {
      note("{:08X} {:08X} {:08X}", address, r32(c.r3), r32(c.r4));
    });
  }
  std::vector<std::string> log;
};

// ---- Set-up ----

TEST_F(RaceCourseSceneTest, SetUpHandsTheCourseCountsFloatsAndConditions) {
  put_u8(0x833B745F, 0);
  put_u32(0x839850A8, kRaceBlock);
  // The block's first word is the offset of its header, and the five header words are offsets from
  // the header itself: the first gives header + 0x100, the fifth header + 0x500.
  put_u32(kRaceBlock, 0x40);
  const uint32_t header = kRaceBlock + 0x40;
  for (uint32_t w = 0; w < 5; ++w) put_u32(header + 4 * w, 0x100 * (w + 1));
  put_u32(0x82E2DB50, kRaceHostTable);
  // One call on the host's table with the arguments the test checks. The last word is read from
  // the caller's stack at r1 + 84, and f holds f1 to f5.
  struct HostCall {
    uint32_t slot, r4, r5, r6, r7, r10, stack84;
    double f[5];
  };
  std::vector<HostCall> calls;
  for (const uint32_t slot : {0u, 2u, 4u}) {
    put_u32(kRaceHostTable + 4 * slot, kRaceCode + 4 * slot);
    fake(kRaceCode + 4 * slot, [&calls, slot](PPCContext& c, uint8_t* b) {
      calls.push_back({slot,
                       r32(c.r4),
                       r32(c.r5),
                       r32(c.r6),
                       r32(c.r7),
                       r32(c.r10),
                       guest::load_u32(b, r32(c.r1) + 84),
                       {c.f1, c.f2, c.f3, c.f4, c.f5}});
    });
  }
  const uint32_t floats[] = {0x823EBDE8, 0x823EBDDC, 0x8228AD78,
                             0x823EBDE0, 0x823EBDE4, 0x821E2778};
  // The six constants get the distinct values 1.5 to 6.5 in the order of their expected use: the
  // first goes to slot 2, the other five to slot 4 as f1 to f5. A swapped constant therefore
  // fails.
  for (int i = 0; i < 6; ++i) put_f32(floats[i], 1.5f + i);
  put_u32(0x82E2DB40, 0);

  sub_825DFED8(ctx, base);

  // The asserted size guards the indexing below; the slots must come in the order 2, 4, 0.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(u32(0x82E2DB40), 1u);
  EXPECT_EQ(calls[0].slot, 2u);
  EXPECT_EQ(calls[0].r4, header + 0x100);
  EXPECT_EQ(calls[0].r5, 2533u);
  EXPECT_EQ(calls[0].r6, header + 0x200);
  EXPECT_EQ(calls[0].r7, 4561u);
  EXPECT_EQ(calls[0].f[0], 1.5);
  EXPECT_EQ(calls[1].slot, 4u);
  EXPECT_EQ(calls[1].r4, header + 0x300);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(calls[1].f[i], 2.5 + i);
  EXPECT_EQ(calls[1].r10, 87u);
  EXPECT_EQ(calls[1].stack84, 89u);
  EXPECT_EQ(calls[2].slot, 0u);
  EXPECT_EQ(calls[2].r4, 0x82E2DB40u);
  // The last two header offsets, 0x400 and 0x500, end up as addresses in this row.
  EXPECT_EQ(u32(0x82E2DBD0 + 4), 276u);
  EXPECT_EQ(u32(0x82E2DBD0 + 8), header + 0x400);
  EXPECT_EQ(u32(0x82E2DBD0 + 12), header + 0x500);
}

// ---- Start and shutdown ----

TEST_F(RaceCourseSceneTest, StartRunsItsStepsInOrderAndClearsTheLazyStartFlags) {
  put_u32(kRaceObject, kRaceObjectTable);
  put_u32(kRaceObject + 36, 1);
  put_u32(kRaceObject + 40, 0x83E0F000);
  // Slots 0 and 1 of the object's class are logged, because the start calls slot 1 twice with
  // different arguments.
  for (uint32_t s = 0; s < 2; ++s) put_u32(kRaceObjectTable + 4 * s, kRaceCode + 0x100 + 4 * s);
  logging(kRaceCode + 0x100);
  logging(kRaceCode + 0x104);
  // Every prop shares one class whose load counts the calls.
  uint32_t loads = 0;
  // All 98 prop records point to one class, so a single counting fake at its byte 12 sees every
  // load.
  for (uint32_t i = 0; i < 98; ++i) put_u32(0x82E36768 + 40 * i, kRaceObjectTable + 0x40);
  put_u32(kRaceObjectTable + 0x40 + 12, kRaceCode + 0x200);
  fake(kRaceCode + 0x200, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r4), 0x83E0F000u);
    ++loads;
  });
  for (const uint32_t a : {0x825DFF58u, 0x825D2C10u, 0x82673768u, 0x8264C268u, 0x825E0A10u,
                           0x825ACE20u, 0x825AC358u, 0x825E03E0u})
    logging(a);
  // The old value 7 makes the clearing visible: both flags must be 0 after the start, so that the
  // lazy starts run again.
  put_u32(0x82E37830 + 0x64, 7);
  put_u32(0x83985218, 7);

  ctx.r3 = kRaceObject;
  sub_825DF3A8(ctx, base);

  EXPECT_EQ(loads, 98u);
  EXPECT_EQ(u32(kRaceObject + 8), 98u);
  EXPECT_EQ(u32(kRaceObject + 24), 0x04212810u);
  EXPECT_EQ(u32(kRaceObject + 28), 0x0004B3D0u);
  const std::string obj = fmt::format("{:08X}", kRaceObject);
  // Each entry is the beginning of a log line. Calls with one argument of interest leave out r4,
  // whose value is not fixed. The prop addresses are record offsets: 880 is prop 22, 1320 is prop
  // 33 and 1280 is prop 32.
  const std::vector<std::string> names = {
      fmt::format("{:08X} {} 04212810", kRaceCode + 0x100, obj),
      fmt::format("{:08X} {} 0004B3D0", kRaceCode + 0x104, obj),
      "825DFF58 " + obj,
      "825D2C10 " + obj + " 00000500",
      "82673768 00000001",
      fmt::format("{:08X} {} 00000001", kRaceCode + 0x104, obj),  // the lists' commit
      "8264C268 00000000",
      "8264C268 00000001",
      "825E0A10 " + obj,
      fmt::format("825ACE20 82E38070 {:08X}", 0x82E36768 + 880),
      fmt::format("825AC358 82E38088 {:08X}", 0x82E36768 + 1320),
      fmt::format("825AC358 82E38150 {:08X}", 0x82E36768 + 1280),
      "825E03E0 " + obj,
  };
  // The sizes must match before the loop, which indexes both lists by the same number.
  ASSERT_EQ(log.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(log[i].substr(0, names[i].size()), names[i]) << i;
  EXPECT_EQ(u32(kState + 0x5C), 1u);
  EXPECT_EQ(u32(kState + 0x64), 0u);
  EXPECT_EQ(u32(0x83985218), 0u);
}

TEST_F(RaceCourseSceneTest, ShutdownReleasesTheInstanceAndTheFiveSoundsInOrder) {
  put_u32(kRaceObject + 80, 3);
  put_u32(0x83986698, 0x83E0E000);
  for (uint32_t i = 0; i < 5; ++i) put_u32(0x82B802F4 + 4 * i, 100 + i);
  logging(0x825C03E0);
  logging(0x824AEF68);
  // The last argument, r9, is a pointer, so the fake loads the word behind it to compare the value
  // 10.
  fake(0x82667B00, [this](PPCContext& c, uint8_t* b) {
    note("82667B00 {:08X} {} {} {} {} {} {}", r32(c.r3), r32(c.r4), r32(c.r5),
         static_cast<int32_t>(c.r6), static_cast<int32_t>(c.r7), static_cast<int32_t>(c.r8),
         guest::load_u32(b, r32(c.r9)));
  });
  ctx.r3 = kRaceObject;
  sub_825DF5B0(ctx, base);
  ASSERT_EQ(log.size(), 7u);
  // Just the address is compared here, as the arguments of this first call are not fixed by the
  // test.
  EXPECT_EQ(log[0].substr(0, 8), "825C03E0");
  EXPECT_EQ(log[1], "824AEF68 00000003 00000000");
  for (uint32_t i = 0; i < 5; ++i)
    EXPECT_EQ(log[2 + i], fmt::format("82667B00 83E0E000 0 {} -2 -1 -2 10", 100 + i));
}

// ---- Resource variants ----

TEST_F(RaceCourseSceneTest, VariantsResolveTwelveNodesAndRebindBothOthersToNodeA) {
  // Holder -> word -> image; directory at image + 0x100 with first resource 2.
  put_u32(kRaceHolder, kRaceHolder + 0x10);
  // The scene reaches the image through two steps, holder to word to image, so both words must be
  // set.
  put_u32(kRaceHolder + 0x10, kRaceImage);
  put_u32(kRaceImage + 20, 0x100);
  put_u32(kRaceImage + 0x100 + 24, 2);
  // Resource m has its entry at image + 16 * (m + 2) + 20, the 2 being the directory's first
  // resource. The offset there counts from image + 12, so node 3 is image + 12 + 0x1030.
  for (uint32_t m = 0; m < 12; ++m) {
    put_u32(0x82B80104 + 4 * m, m);
    put_u32(kRaceImage + 16 * (m + 2) + 20, 0x1000 + 0x10 * m);
    // The fourth word of each 16-byte row is a marker: three nodes belong to a row and this word
    // must stay untouched.
    put_u32(0x839851B0 + 16 * (m / 3) + 12, 0xABCD);
  }
  fake(0x825AD060, [this](PPCContext& c, uint8_t*) {
    note("{:08X} {:08X} {:08X}", r32(c.r3), r32(c.r4), r32(c.r5));
  });
  // The second pass has no holder, and every node must then become 0 instead of keeping the
  // address from the first pass.
  for (const uint32_t holder : {kRaceHolder, 0u}) {
    log.clear();
    put_u32(kRaceObject + 40, holder);
    // The current variant starts at 3 so that its reset to 0 can be seen.
    put_u32(kRaceObject + 60, 3);
    ctx.r3 = kRaceObject;
    sub_825DFF58(ctx, base);
    for (uint32_t m = 0; m < 12; ++m) {
      const uint32_t want = holder ? kRaceImage + 12 + 0x1000 + 0x10 * m : 0;
      EXPECT_EQ(u32(0x839851B0 + 16 * (m / 3) + 4 * (m % 3)), want) << m;
    }
    EXPECT_EQ(u32(0x839851B0 + 12), 0xABCDu);
    EXPECT_EQ(u32(kRaceObject + 48), kRaceObject);
    EXPECT_EQ(u32(kRaceObject + 52), 0x839851B0u);
    EXPECT_EQ(u32(kRaceObject + 56), 4u);
    EXPECT_EQ(u32(kRaceObject + 60), 0u);
    // Four rows with two rebinds each give 8 calls. Entries 2 and 3 belong to row 1 and pass its
    // second and third node, each with the first node as the target.
    ASSERT_EQ(log.size(), 8u);
    const uint32_t e1 = holder ? kRaceImage + 12 + 0x1000 + 0x30 : 0;
    EXPECT_EQ(log[2],
              fmt::format("{:08X} {:08X} {:08X}", kRaceObject + 48, holder ? e1 + 0x10 : 0, e1));
    EXPECT_EQ(log[3],
              fmt::format("{:08X} {:08X} {:08X}", kRaceObject + 48, holder ? e1 + 0x20 : 0, e1));
  }
}

// ---- Keyframe player ----

TEST_F(RaceCourseSceneTest, KeyframePlayerTakesTheClipsOfTheSelectorsVariant) {
  // Variant v gets the clip numbers 10 * v + i and a block at 0x1000 * v, so each stored value
  // names both the variant and the clip it came from.
  for (uint32_t v = 0; v < 10; ++v) {
    put_u32(0x82B802A4 + 4 * v, kRaceTables + 0x20 * v);
    put_u32(0x82B802CC + 4 * v, 0x83E30000 + 0x1000 * v);
    for (uint32_t i = 0; i < 5; ++i) put_u32(kRaceTables + 0x20 * v + 4 * i, 10 * v + i);
  }
  put_u32(0x839850C8, 0x83E40000);
  // The index list is reversed, so the first pointer must lead to record 38 and the last to record
  // 0; a plain copy in record order would fail.
  for (uint32_t j = 0; j < 39; ++j) put_u32(0x82B80140 + 4 * j, 38 - j);
  put_u32(kRaceObject + 36, 2);
  logging(0x825A4210);
  // Selector -> variant: 0 and 1 swap, even values to 16 step by one, odd
  // values from 3 and anything past 16 give variant 1.
  const uint32_t cases[][2] = {{0, 1},  {1, 0},  {2, 2},  {3, 1},  {4, 3},         {7, 1},
                               {14, 8}, {16, 9}, {17, 1}, {18, 1}, {0xFFFFFFFF, 1}};
  for (const auto& c : cases) {
    log.clear();
    put_u32(0x834D86B0, c[0]);
    ctx.r3 = kRaceObject;
    sub_825E0A10(ctx, base);
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(u32(0x83C5E040 + 12 * i + 4), 10 * c[1] + i) << c[0];
      // Clip i lies 48 * i bytes into the variant's block, and the player's records are 12 bytes
      // apart.
      EXPECT_EQ(u32(0x83C5E040 + 12 * i + 8), 0x83E30000 + 0x1000 * c[1] + 48 * i) << c[0];
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "825A4210 82E3780C 00000002");
  }
  EXPECT_EQ(u32(0x834BDA98), 0x83E40000u + 40 * 38);
  EXPECT_EQ(u32(0x834BDA98 + 4 * 38), 0x83E40000u);
  EXPECT_EQ(u32(0x82E37814), 0x834BDA98u);
  EXPECT_EQ(u32(0x82E37818), 39u);
  EXPECT_EQ(u32(0x82E37828), 0x83C55FC0u);
}

// ---- Frame messages ----

TEST_F(RaceCourseSceneTest, FrameMessagesRunTheirStepsAndOnesAndThreesNothing) {
  logging(0x825E21A8);
  logging(0x825A4550);
  logging(0x82672C20);
  // A null call means that the message must log nothing; otherwise call is the beginning of the
  // single expected line.
  struct Case {
    uint32_t message, wanted;
    const char* call;
  };
  const Case cases[] = {{0, 0, "825E21A8 82E37830 00000000"},
                        {1, 1, nullptr},
                        {2, 0, nullptr},
                        {2, 1, "82672C20"},
                        {3, 1, nullptr},
                        {4, 0, "825A4550 82E3780C"},
                        {5, 1, nullptr}};
  for (const Case& c : cases) {
    log.clear();
    // Message 2 makes its call when this word is 1 and does nothing when it is 0, so both values
    // are tried.
    put_u32(0x834E7D84, c.wanted);
    ctx.r3 = kRaceObject;
    ctx.r4 = c.message;
    sub_825DFD50(ctx, base);
    if (c.call == nullptr) {
      EXPECT_TRUE(log.empty()) << c.message;
    } else {
      ASSERT_EQ(log.size(), 1u) << c.message;
      EXPECT_EQ(log[0].substr(0, std::string(c.call).size()), c.call);
    }
  }
}

// ---- Per-frame update ----

TEST_F(RaceCourseSceneTest, UpdateMakesItsTargetOnceAndMarksOnlyAnInstanceWithData) {
  put_u32(kRaceObject, kRaceObjectTable);
  put_u32(kRaceObject + 4, kRaceProps);
  for (uint32_t i = 0; i < 98; ++i) put_u32(kRaceProps + 40 * i, kRaceObjectTable + 0x40);
  put_u32(kRaceObjectTable + 0x40 + 32, kRaceCode + 0x300);
  uint32_t matrices = 0;
  // The props share this matrix method, and the count must reach 98 in every run.
  fake(kRaceCode + 0x300, [&](PPCContext&, uint8_t*) { ++matrices; });
  uint32_t targets = 0;
  fake(0x826F6B80, [&](PPCContext& c, uint8_t*) {
    ++targets;
    EXPECT_EQ(r32(c.r3), 800u);
    EXPECT_EQ(r32(c.r4), 464u);
    EXPECT_EQ(r32(c.r8), 0x28280144u);
    c.r3 = 0x5150;
  });
  std::vector<uint32_t> sounds;
  fake(0x82667130, [&](PPCContext& c, uint8_t*) { sounds.push_back(r32(c.r4)); });
  for (const uint32_t a :
       {0x825ACF40u, 0x825A7298u, 0x82650A78u, 0x825E3E00u, 0x825A4320u, 0x825E2990u, 0x825E1EF0u})
    logging(a);
  for (uint32_t i = 0; i < 5; ++i) put_u32(0x82B802F4 + 4 * i, 40 + i);
  // Cleared once, outside the loop, so the second and third runs find what the first left behind
  // and must not create the target again.
  put_u32(0x83985224, 0);
  put_f32(0x823E9434, 0.0f);
  const uint32_t instance = 0x83C0B740 + 128 * 2;
  struct Case {
    int32_t handle;
    uint32_t data;
    uint32_t marked;
  };
  // The instance is marked when the handle is valid and the record has data. The third case keeps
  // data in record 2 but has the handle -1, so nothing may be marked there.
  const Case cases[] = {{2, 0x77, 1}, {2, 0, 0}, {-1, 0x77, 0}};
  for (const Case& c : cases) {
    log.clear();
    sounds.clear();
    matrices = 0;
    put_u32(kRaceObject + 80, static_cast<uint32_t>(c.handle));
    put_u32(instance + 64, c.data);
    put_u32(instance + 104, 0);
    put_u32(kRaceObject + 40, 0);
    // The stale 9s must be overwritten with 0, because the object has no holder to resolve nodes
    // from.
    put_u32(0x839866F8, 9);
    put_u32(0x839866FC, 9);
    // The spring starts displaced and active, to show that the update puts it back to rest.
    put_f32(kSpring, 2.0f);
    put_u32(kSpring + 12, 1);
    ctx.r3 = kRaceObject;
    sub_825DF628(ctx, base);
    EXPECT_EQ(u32(instance + 104), c.marked) << c.handle << " " << c.data;
    EXPECT_EQ(matrices, 98u);
    EXPECT_EQ(sounds, (std::vector<uint32_t>{40, 41, 42, 43, 44}));
    EXPECT_EQ(u32(0x839866F8), 0u);  // no model: both node words 0
    EXPECT_EQ(u32(0x839866FC), 0u);
    EXPECT_EQ(f32(kSpring), 0.0f);
    EXPECT_EQ(u32(kSpring + 12), 0u);
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[6], fmt::format("825E1EF0 82E37830 {:08X}", kRaceObject));
  }
  // Counted over all three runs, not per run.
  EXPECT_EQ(targets, 1u);
  EXPECT_EQ(u32(0x8398664C), 0x5150u);
}

TEST_F(RaceCourseSceneTest, TheRandomRestartTakesTheLowestBitAndTheViewModesFloat) {
  put_f32(0x823EC134, 2.5f);
  put_f32(0x823E9434, 0.0f);
  uint32_t word = 0;
  fake(0x8273FA10, [&](PPCContext& c, uint8_t*) { c.r3 = word; });
  fake(0x825AD290, [this](PPCContext& c, uint8_t*) {
    note("{:08X} {} {} {}", r32(c.r3), static_cast<int32_t>(c.r4), r32(c.r5), c.f1);
  });
  // Each row is the random word and the view mode. 0xFFFFFFFE has a clear lowest bit and gives 0;
  // 0x80000001 gives 1. Even modes pass the 2.5 constant and odd modes 0.
  const uint32_t cases[][2] = {{0xFFFFFFFE, 0}, {3, 1}, {0x80000001, 2}};
  for (const auto& c : cases) {
    log.clear();
    word = c[0];
    put_u32(0x82E2DDD8, c[1]);
    ctx.r3 = kRaceObject;
    sub_825DFEE0(ctx, base);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              fmt::format("{:08X} -1 {} {}", kRaceObject + 48, c[0] & 1, c[1] % 2 ? 0.0 : 2.5));
  }
}

// ---- Spring ----

class RaceCourseSpringTest : public RaceCourseSceneTest {
 protected:
  // Chooses constants that keep the arithmetic exact: a time step of 0.5, a stiffness of -4 and a
  // damping of 0.5. The velocity limits of -100 and 100 are wide enough to stay out of play in
  // these tests.
  void SetUp() override {
    RaceCourseSceneTest::SetUp();
    put_f32(0x823E9434, 0.0f);    // rest
    put_f32(0x823EBF88, -100.f);  // velocity floor
    put_f64(0x823EBF80, -100.0);
    put_f32(0x82E72078, 100.f);  // ceiling
    put_f64(0x823EBF78, 100.0);
    put_f32(0x821CE820, 0.5f);  // crossing damping
    put_f32(0x823EBF70, -4.0f);
    // The two limits for coming to rest, one for the speed and one for the acceleration.
    put_f32(0x823EB33C, 0.01f);
    put_f32(0x823EBF6C, 0.01f);
    put_f32(0x82E2DD44, 0.5f);
    put_u32(kPause, 0);
  }
  // Also sets the active flag, without which the step leaves the spring alone.
  void spring(float x, float v, float a) {
    put_f32(kSpring, x);
    put_f32(kSpring + 4, v);
    put_f32(kSpring + 8, a);
    put_u32(kSpring + 12, 1);
  }
};

TEST_F(RaceCourseSpringTest, StepsDampAtACrossingAndComeToRestOnlyWhenBothAreSmall) {
  // x 1 with v -2 lands exactly on the rest value: a crossing, the speed halves.
  spring(1.0f, -2.0f, 3.0f);
  sub_825E02E0(ctx, base);
  EXPECT_EQ(f32(kSpring), 0.0f);
  EXPECT_EQ(f32(kSpring + 8), -0.0f);
  // The speed is halved to -1 and then gains the old acceleration times the step, 3 * 0.5, which
  // gives 0.5. The new acceleration, -4 * 0, is stored afterwards and counts from the next step.
  EXPECT_EQ(f32(kSpring + 4), -1.0f + 3.0f * 0.5f);
  EXPECT_EQ(u32(kSpring + 12), 1u);
  // No crossing: the speed stays.
  spring(1.0f, 1.0f, 0.0f);
  sub_825E02E0(ctx, base);
  EXPECT_EQ(f32(kSpring), 1.5f);
  EXPECT_EQ(f32(kSpring + 4), 1.0f);
  // The position moves first, 1 + 1 * 0.5 = 1.5, and the acceleration follows from it as -4 * 1.5
  // = -6. The speed above is still 1 because the old acceleration was 0.
  EXPECT_EQ(f32(kSpring + 8), -6.0f);
  // Small speed but a large acceleration: still moving.
  spring(0.5f, 0.0f, 0.0f);
  sub_825E02E0(ctx, base);
  // The position stays 0.5, so the acceleration becomes -2, far above the 0.01 limit, although the
  // speed is 0.
  EXPECT_EQ(u32(kSpring + 12), 1u);
  // Both small: at rest.
  spring(0.001f, 0.0f, 0.0f);
  sub_825E02E0(ctx, base);
  // The acceleration is -4 * 0.001 = -0.004, within the limit like the speed, so the spring stops
  // and its position is set to exactly 0.
  EXPECT_EQ(u32(kSpring + 12), 0u);
  EXPECT_EQ(f32(kSpring), 0.0f);
  EXPECT_EQ(f32(kSpring + 4), 0.0f);
  // Paused or inactive: nothing changes.
  spring(1.0f, 1.0f, 2.0f);
  // The flag set by spring() is still 1 here, so the pause alone must hold the step back; the
  // check after it swaps the two conditions.
  put_u32(kPause, 1);
  sub_825E02E0(ctx, base);
  EXPECT_EQ(f32(kSpring), 1.0f);
  EXPECT_EQ(f32(kSpring + 8), 2.0f);
  put_u32(kPause, 0);
  put_u32(kSpring + 12, 0);
  sub_825E02E0(ctx, base);
  EXPECT_EQ(f32(kSpring), 1.0f);
}

}  // namespace
}  // namespace velra::test
