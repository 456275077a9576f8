// The poolside scene class: its set-up for both ground services, its model
// objects, the evaluator records of its props, the two frame updates (props,
// sounds, drops, channels, sway parts, the element reset, the quad) and the
// prop draw callbacks.
#include <bit>
#include <vector>

#include "game_test.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/poolside_scenes/poolside_scene.h"

namespace velra::test {
namespace {

namespace ls = velra::game::location_scenes;
namespace pool = velra::game::location_scenes::poolside;
using guest::r32;

constexpr uint32_t kPoolClass = 0x83E00000;       // class tables of the fixture's objects
constexpr uint32_t kPoolMethods = 0x82A70000;     // fake methods, 4 bytes apart
constexpr uint32_t kPoolBlock = 0x83E01000;       // the location's data block
constexpr uint32_t kPoolObject = 0x83E40000;      // the scene object
constexpr uint32_t kPoolProps = 0x83E41000;       // its 189 props
constexpr uint32_t kPoolSway = 0x83E50000;        // the sway table
constexpr uint32_t kPoolElements = 0x83E52000;    // the element array
constexpr uint32_t kPoolDefinition = 0x83E51000;  // the element definition
constexpr uint32_t kMotionObject = 0x82E3AA70;

// Shared fixture for the scene tests. Direct calls and calls through class tables go into one log
// as pairs of a tag and r3, so their relative order can be checked too.
class PoolsideTest : public GameTest {
 protected:
  // Every call to `address` is logged with its r3.
  void log_calls(std::initializer_list<uint32_t> addresses) {
    for (const uint32_t a : addresses) {
      fake(a, [this, a](PPCContext& c, uint8_t*) { calls.push_back({a, r32(c.r3)}); });
    }
  }
  // Class table `table` whose slots `slots` log (table, slot, r3).
  uint32_t class_table(uint32_t table, std::initializer_list<uint32_t> slots) {
    // Tables and their methods both lie 0x100 apart. With 4 bytes per slot the slot numbers must
    // stay below 64, or the methods would run into those of the next table.
    const uint32_t t = kPoolClass + 0x100 * table;
    for (const uint32_t s : slots) {
      const uint32_t m = kPoolMethods + 0x100 * table + 4 * s;
      put_u32(t + 4 * s, m);
      fake(m, [this, table, s](PPCContext& c, uint8_t*) {
        // A table call is tagged 0xF0000000 with the table in the second byte from the right and
        // the slot in the lowest: table 1, slot 8 gives 0xF0000108. The high digit keeps the tags
        // apart from the routine addresses used here.
        calls.push_back({0xF0000000u | table << 8 | s, r32(c.r3)});
      });
    }
    return t;
  }
  // Counts by tag only, whatever r3 was.
  size_t count(uint32_t what) const {
    size_t n = 0;
    for (const auto& c : calls) n += c.first == what;
    return n;
  }
  std::vector<std::pair<uint32_t, uint32_t>> calls;
};

// ---- Set-up ----

struct GroundCall {
  // The arguments of one service call, plus the length of the condition list at that moment. The
  // length places the registration of the entries between the service calls without a separate
  // log.
  uint32_t object, slot, r4, r5, r6, r7, r10, stack84;
  uint32_t list_count;
};

TEST_F(PoolsideTest, SetupHandsBothGroundServicesTheirTablesAndRegisters658Entries) {
  std::vector<GroundCall> ground;
  for (const uint32_t service : {ls::kGroundService, ls::kSecondGroundService}) {
    const uint32_t table = service == ls::kGroundService ? 0x83E00800 : 0x83E00900;
    put_u32(service, table);
    // The slots that set-up calls on a service; the calls are expected in the order 2, 4, 0.
    for (const uint32_t slot : {0u, 2u, 4u}) {
      const uint32_t m = (service == ls::kGroundService ? 0x82A71000 : 0x82A71100) + 4 * slot;
      put_u32(table + 4 * slot, m);
      fake(m, [&ground, slot](PPCContext& c, uint8_t* b) {
        // One argument of slot 4 is passed on the stack and is read from r1 + 84.
        ground.push_back({r32(c.r3), slot, r32(c.r4), r32(c.r5), r32(c.r6), r32(c.r7), r32(c.r10),
                          guest::load_u32(b, r32(c.r1) + 84),
                          guest::load_u32(b, ls::kConditionList + 4)});
      });
    }
  }
  // Headers at block + 0x40 and + 0x840, each record 0x100 further.
  put_u8(0x833B745F, 0);
  put_u32(ls::kLocationData, kPoolBlock);
  put_u32(kPoolBlock, 0x40);
  put_u32(kPoolBlock + 4, 0x840);
  // The five header words are offsets from the header itself, not from the block, so word w leads
  // to header + 0x100 * (w + 1).
  for (uint32_t k = 0; k < 2; ++k) {
    for (uint32_t w = 0; w < 5; ++w)
      put_u32(kPoolBlock + 0x40 + 0x800 * k + 4 * w, 0x100 * (w + 1));
  }
  sub_825E7440(ctx, base);

  const uint32_t h0 = kPoolBlock + 0x40, h1 = kPoolBlock + 0x840;
  ASSERT_EQ(ground.size(), 6u);
  // Slots 2 and 4 use different registers. The zeros listed for registers a slot does not use are
  // fillers and are not compared below.
  const GroundCall expect[] = {
      {ls::kGroundService, 2, h0 + 0x100, 1614, h0 + 0x200, 2615, 0, 0, 0},
      {ls::kGroundService, 4, h0 + 0x300, 0, 0, 0, 91, 87, 0},
      {ls::kGroundService, 0, 0x82E2DB40, 0, 0, 0, 0, 0, 0},
      {ls::kSecondGroundService, 2, h1 + 0x100, 1673, h1 + 0x200, 2354, 0, 0, 658},
      {ls::kSecondGroundService, 4, h1 + 0x300, 0, 0, 0, 107, 80, 658},
      {ls::kSecondGroundService, 0, 0x82E2DB40, 0, 0, 0, 0, 0, 658},
  };
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ground[i].object, expect[i].object);
    EXPECT_EQ(ground[i].slot, expect[i].slot);
    EXPECT_EQ(ground[i].r4, expect[i].r4);
    if (expect[i].slot == 2) {
      EXPECT_EQ(ground[i].r5, expect[i].r5);
      EXPECT_EQ(ground[i].r6, expect[i].r6);
      EXPECT_EQ(ground[i].r7, expect[i].r7);
    }
    if (expect[i].slot == 4) {
      EXPECT_EQ(ground[i].r10, expect[i].r10);
      EXPECT_EQ(ground[i].stack84, expect[i].stack84);
    }
    // The entries are registered after the first service and before the second.
    EXPECT_EQ(ground[i].list_count, expect[i].list_count);
  }
  // The word whose address went to slot 0 of both services ends at 1.
  EXPECT_EQ(u32(0x82E2DB40), 1u);
  // The condition entries come from the last two offsets of the first header.
  EXPECT_EQ(u32(ls::kConditionList + 8), h0 + 0x400);
  EXPECT_EQ(u32(ls::kConditionList + 12), h0 + 0x500);
}

TEST_F(PoolsideTest, AmbientVoiceThunkHandsTheThreeSoundsToTheVoiceRoutine) {
  std::vector<std::array<uint32_t, 3>> voices;
  put_u32(0x83986698, 0x83E30000);
  // The sound numbers come from this table, so the ids 100 to 102 also show the order in which the
  // sounds are started.
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B7FDD0 + 4 * k, 100 + k);
  fake(0x82667B00, [&](PPCContext& c, uint8_t* b) {
    // r9 is a pointer, and the word behind it is read during the call because it may be gone once
    // the caller returns.
    voices.push_back({r32(c.r3), r32(c.r5), guest::load_u32(b, r32(c.r9))});
    EXPECT_EQ(r32(c.r6), 0xFFFFFFFEu);
    EXPECT_EQ(r32(c.r8), 0xFFFFFFFEu);
  });
  sub_825E71C0(ctx, base);
  ASSERT_EQ(voices.size(), 3u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(voices[k][0], 0x83E30000u);
    EXPECT_EQ(voices[k][1], 100 + k);
    EXPECT_EQ(voices[k][2], 10u);
  }
}

// ---- Links and screen textures ----

TEST_F(PoolsideTest, LinksGiveTheSharedAndOwnRecordsTheirArraysAndStartTheComposite) {
  constexpr uint32_t kShared = 0x83E10000;
  put_u32(0x839850C8, kShared);
  put_u32(kPoolObject + 4, kPoolProps);
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B7FC08 + 4 * k, 0x83E11000 + 0x20 * k);
  // Each 16-byte record holds an index at +8 and gets a pointer to that 40-byte entry of the
  // shared array at +12. Index 3 in record 2 leads to kShared + 120.
  for (uint32_t k = 0; k < 6; ++k) put_u32(0x82E3AC08 + 16 * k + 8, k + 1);
  std::vector<std::array<uint32_t, 5>> composites;
  fake(0x825AFDA8, [&](PPCContext& c, uint8_t*) {
    composites.push_back({r32(c.r3), r32(c.r4), r32(c.r5), r32(c.r6), r32(c.r7)});
  });
  put_u32(kPoolObject + 36, 1);
  ctx.r3 = kPoolObject;
  sub_825F0018(ctx, base);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(0x83E11000 + 0x20 * k + 12), kShared);
  EXPECT_EQ(u32(0x83C63DE0 + 88), kPoolProps);
  // Record 36 is the last of the 37 records that get the props; record 37 must stay untouched.
  EXPECT_EQ(u32(0x83C63DE0 + 96 * 36 + 88), kPoolProps);
  EXPECT_EQ(u32(0x83C63DE0 + 96 * 37 + 88), 0u);
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(u32(0x82E3AC08 + 16 * k + 12), kShared + 40 * (k + 1));
  ASSERT_EQ(composites.size(), 1u);
  // The composite is handed the six records just filled in, so it has to start after the links are
  // made.
  EXPECT_EQ(composites[0], (std::array<uint32_t, 5>{0x82E3AC68, kPoolObject, 1, 6, 0x82E3AC08}));
}

TEST_F(PoolsideTest, ScreenTexturesPlaceBothHeadersOnPagesOfTheSlotArena) {
  constexpr uint32_t kArena = 0x83E30000, kArenaBase = 0x83E80000;
  std::vector<uint32_t> takes;
  put_u32(kArena, kPoolClass);
  put_u32(kPoolClass + 8, kPoolMethods + 8);
  // A simple arena: it returns the address at the current fill and then advances the fill at +20
  // by the requested size. Padding is requested in the same way as the textures, so it shows up in
  // takes.
  fake(kPoolMethods + 8, [&](PPCContext& c, uint8_t* b) {
    const uint32_t fill = guest::load_u32(b, kArena + 20);
    takes.push_back(r32(c.r4));
    guest::store_u32(b, kArena + 20, fill + r32(c.r4));
    c.r3 = kArenaBase + fill;
  });
  // Class index 1 with its byte 43: the arena of entry 1 + 86.
  put_u32(kPoolObject + 36, 1);
  put_u8(0x833B851C + 1, 43);
  put_u32(0x82B82CF8 + 4 * 87, kArena);
  // A fill that is not on a page boundary, so that the first request has to be padding: 0x2000 -
  // 0x1234 = 0xDCC bytes.
  put_u32(kArena + 20, 0x1234);
  ctx.r3 = kPoolObject;
  sub_825E8B18(ctx, base);
  EXPECT_EQ(u32(0x83985480), 0x834BDD34u);
  EXPECT_EQ(u32(0x83985484), 0x834BDC64u);
  // The surface effect's three slot textures come first, each on a page of
  // the same arena; then the two screen textures.
  ASSERT_EQ(takes.size(), 10u);
  // Requests come in pairs of padding and texture: 0 to 5 belong to the effect, 6 and 7 to the
  // first screen texture, 8 and 9 to the second.
  EXPECT_EQ(takes[0], 0x2000u - 0x1234u);
  // The first screen texture starts on a page, so its size alone gives the padding after it. The
  // outer remainder turns a full page into 0 when the size is already a multiple of 0x1000.
  EXPECT_EQ(takes[8], (0x1000 - takes[7] % 0x1000) % 0x1000);  // the second starts on a page
  EXPECT_EQ(takes[7], takes[9]);
  // The sum includes the paddings of the effect, because they move the fill as well.
  uint32_t effect_bytes = 0;
  for (uint32_t k = 0; k < 6; ++k) effect_bytes += takes[k];
  const auto offsets = platform::d3d::CallLog().records("OffsetResourceAddress");
  ASSERT_EQ(offsets.size(), 5u);
  EXPECT_EQ(offsets[0].args[0], 0x834C0A28u + 52);
  // The first screen header is moved to the address behind its own padding, which is takes[6].
  EXPECT_EQ(offsets[3].args,
            (std::vector<uint64_t>{0x834BDD34, kArenaBase + 0x1234 + effect_bytes + takes[6]}));
  EXPECT_EQ(offsets[4].args[0], 0x834BDC64u);
}

// ---- Model objects ----

TEST_F(PoolsideTest, ModelObjectsTakeTheirIdOrPropMatrixAndWords) {
  // What one initialiser call received. Two matrix elements from distant places are enough to show
  // that the whole matrix was passed and not shifted.
  struct Setup {
    uint32_t initialiser, object, r4, r5;
    float m01, m30;  // matrix elements [0][1] and [3][0]
    uint32_t words[3];
  };
  std::vector<Setup> setups;
  for (const uint32_t a : {0x825A5678u, 0x825A5530u}) {
    fake(a, [&setups, a](PPCContext& c, uint8_t* b) {
      // The matrix is passed by value, partly in registers and partly on the stack. The low half
      // of r6 is element [0][1], and the high half of the doubleword at r1 + 96 is element [3][0].
      const uint64_t d0 = c.r6, d6 = guest::load_u64(b, r32(c.r1) + 96);
      Setup s{a,
              r32(c.r3),
              r32(c.r4),
              r32(c.r5),
              std::bit_cast<float>(static_cast<uint32_t>(d0)),
              std::bit_cast<float>(static_cast<uint32_t>(d6 >> 32)),
              {}};
      // Three more words follow on the stack, 8 bytes apart, starting at r1 + 116.
      for (uint32_t i = 0; i < 3; ++i) s.words[i] = guest::load_u32(b, r32(c.r1) + 116 + 8 * i);
      setups.push_back(s);
    });
  }
  put_u32(kPoolObject + 4, kPoolProps);
  // The matrix has rows of 16 bytes, so [0][1] is at +4 and [3][0] at +48.
  put_f32(0x83C6C110 + 4, 0.25f);  // [0][1]
  put_f32(0x83C6C110 + 48, 7.0f);  // [3][0]
  ctx.r3 = kPoolObject;
  sub_825F3340(ctx, base);
  ctx.r3 = kPoolObject;
  sub_825F3630(ctx, base);
  // r3 is set again before each set-up method, since the one before may have changed it.
  ctx.r3 = kPoolObject;
  sub_825F3D60(ctx, base);
  ctx.r3 = kPoolObject;
  sub_825F3EC8(ctx, base);
  ctx.r3 = kPoolObject;
  sub_825F4470(ctx, base);

  // The five methods start seven objects. Object 1 alone goes through 0x825A5530 and takes a prop
  // in place of an id: 2440 is 61 * 40, so prop 61, along with the matrix written above.
  const Setup expect[] = {
      {0x825A5678, pool::model_object(0), 793, 0, 0, 0, {0, 0, 0}},
      {0x825A5530, pool::model_object(1), kPoolProps + 2440, 1, 0.25f, 7.0f, {0, 0, 1}},
      {0x825A5678, pool::model_object(2), 780, 0, 0, 0, {0, 1, 0}},
      {0x825A5678, pool::model_object(3), 772, 0, 0, 0, {0, 1, 0}},
      {0x825A5678, pool::model_object(4), 783, 0, 0, 0, {0, 0, 0}},
      {0x825A5678, pool::model_object(5), 781, 0, 0, 0, {0, 0, 0}},
      {0x825A5678, pool::model_object(6), 776, 0, 0, 0, {0, 0, 0}},
  };
  ASSERT_EQ(setups.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(setups[i].initialiser, expect[i].initialiser);
    EXPECT_EQ(setups[i].object, expect[i].object);
    EXPECT_EQ(setups[i].r4, expect[i].r4);
    EXPECT_EQ(setups[i].r5, expect[i].r5);
    EXPECT_EQ(setups[i].m01, expect[i].m01);
    EXPECT_EQ(setups[i].m30, expect[i].m30);
    for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(setups[i].words[w], expect[i].words[w]);
  }
}

// ---- Evaluator records ----

TEST_F(PoolsideTest, EvaluatorRecordsBindEachEvaluatorToItsPropAndLinkTheRecords) {
  constexpr uint32_t kSet = 0x83E20000, kIdx = 0x83E20100, kWords = 0x83E20200;
  constexpr uint32_t kRecords = 0x83E21000, kEvaluators = 0x83E22000;
  struct Case {
    // n1 is the number of evaluators and n2 the number of records. The second case checks that
    // empty sets bind nothing and leave the record's link at 0.
    uint32_t n1, n2;
  };
  for (const Case c : {Case{2, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.n1);
    calls.clear();
    std::vector<std::array<uint32_t, 3>> binds;
    // Starts at a value no case asks for, so the 0 expected with no evaluators proves that the
    // take was still made.
    uint32_t taken = 0xFFFF;
    put_u32(kPoolObject, class_table(0, {}));
    put_u32(kPoolClass + 4, kPoolMethods + 4);
    // The fakes are installed again for each case because they refer to binds and taken, which
    // live for one turn of the loop.
    fake(kPoolMethods + 4, [&](PPCContext& cx, uint8_t* b) {
      taken = r32(cx.r4);
      // The take moves the scene's arena cursor at +16, which is why the set must have saved the
      // old cursor as the start of its pointer array.
      guest::store_u32(b, kPoolObject + 16, 0x83E23000 + taken);
    });
    put_u32(kPoolObject + 4, kPoolProps);
    put_u32(kPoolObject + 16, 0x83E23000);
    fake(
        0x825B0F98, +[](PPCContext& cx, uint8_t*) { cx.r3 = kEvaluators; });
    fake(0x825AB868, [&](PPCContext& cx, uint8_t*) {
      binds.push_back({r32(cx.r3), r32(cx.r4), r32(cx.r5)});
    });
    put_u32(kSet + 0, kRecords);
    put_u32(kSet + 12, kIdx);
    put_u32(kSet + 16, kWords);
    put_u32(kSet + 20, c.n2);
    put_u32(kSet + 24, c.n1);
    put_u32(kIdx, 3);
    put_u32(kIdx + 4, 7);
    put_u32(kWords, 0xA1);
    put_u32(kWords + 4, 0xA2);
    // The record names prop 5 at +152 and gets its address at +160: 5 * 40 = 200 bytes into the
    // props.
    put_u32(kRecords + 152, 5);
    put_u32(kRecords + 160, 0);
    ctx.r3 = kSet;
    ctx.r4 = kPoolObject;
    sub_825F2EF8(ctx, base);

    EXPECT_EQ(u32(kSet + 4), kEvaluators);
    EXPECT_EQ(u32(kSet + 8), 0x83E23000u);  // the cursor before the take
    // One 4-byte pointer per evaluator: two evaluators take 8 bytes.
    EXPECT_EQ(taken, 4 * c.n1);
    ASSERT_EQ(binds.size(), c.n1);
    for (uint32_t i = 0; i < c.n1; ++i) {
      // The index list holds 3 and 7, so the pointer array gets the props at +120 and +280. The
      // same address goes to the bind call, together with the 140-byte evaluator and the scene.
      const uint32_t prop = kPoolProps + 40 * u32(kIdx + 4 * i);
      EXPECT_EQ(u32(0x83E23000 + 4 * i), prop);
      EXPECT_EQ(binds[i][0], kEvaluators + 140 * i);
      EXPECT_EQ(binds[i][1], prop);
      EXPECT_EQ(binds[i][2], kPoolObject);
      EXPECT_EQ(u32(kEvaluators + 140 * i + 4), 0xA1 + i);
    }
    EXPECT_EQ(u32(kRecords + 160), c.n2 ? kPoolProps + 200 : 0u);
  }
}

// ---- First frame update ----

class PoolsideFrameTest : public PoolsideTest {
 protected:
  void SetUp() override {
    PoolsideTest::SetUp();
    put_u32(kPoolObject, class_table(0, {}));
    put_u32(kPoolObject + 4, kPoolProps);
    const uint32_t prop_table = class_table(1, {8});
    // The props share one class table, so slot 8 called for each of them adds up to a count of
    // 189.
    for (uint32_t i = 0; i < 189; ++i) put_u32(kPoolProps + 40 * i, prop_table);
    put_u32(ls::kSecondGroundService, class_table(2, {3}));
    put_u32(kMotionObject, class_table(3, {1, 15}));
    put_u32(kMotionObject + 48, kPoolDefinition);
    put_u32(kMotionObject + 52, kPoolElements);
    put_u32(0x82E2ED40, class_table(4, {1}));
    log_calls({0x82667130,          0x825ACF40,      0x825E74D8,      0x825E8CD8,
               0x825A7298,          0x825EECD0,      0x825A4320,      0x825AFF68,
               0x825B6458,          0x825B7330,      0x825B8AD8,      0x825F3030,
               0x82551830,          0x8262AEB0,      0x825EB2F0,      pool::kShadingStep,
               pool::kPoseDropStep, pool::kQuadStep, pool::kLateStep, 0x825A57F8,
               0x825518F8});
    fake(0x8273FA10, [this](PPCContext& c, uint8_t*) {
      ++random_words;
      // Returns 1001, 1002 and so on, so a result can be traced back to the draw that made it.
      c.r3 = 1000 + random_words;
    });
    fake(0x8273F948, [this](PPCContext& c, uint8_t*) {
      ++random_floats;
      c.f1 = 0.5;
    });
    put_u32(pool::kSwayParts + 52, kPoolSway);
    // The value the reset writes, fixed at zero here so that tests can seed other values and see
    // them go.
    put_f32(pool::kRestValue, 0.0f);
    // The word at +4 of a channel is the number of choices it has. Lengths 3 to 6 differ so that a
    // mix-up of channels would show.
    for (uint32_t k = 0; k < 4; ++k) put_u32(pool::kChannels + 28 * k + 4, 3 + k);
  }
  void frame_start() {
    ctx.r3 = kPoolObject;
    sub_825E64F0(ctx, base);
  }
  void frame_finish() {
    ctx.r3 = kPoolObject;
    sub_825E6A30(ctx, base);
  }
  uint32_t random_words = 0, random_floats = 0;
};

TEST_F(PoolsideFrameTest, StartPlacesThePropsAndDrawsFourChannelWordsWithoutSwayParts) {
  put_u32(pool::kSwayParts + 36, 0);
  put_u32(pool::kDropCount, 9);
  put_f32(pool::kDrops + 32 * 3 + 16, 5.0f);
  put_u32(pool::kDrops + 32 * 3 + 20, 0xBEEF);
  frame_start();
  EXPECT_EQ(count(0xF0000108u), 189u);  // slot 8 of every prop
  EXPECT_EQ(random_words, 4u);
  EXPECT_EQ(random_floats, 0u);
  // The drawn word is reduced to the channel's length: channel 0 gets 1001 % 3 = 2 and channel 2
  // gets 1003 % 5 = 3.
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(u32(pool::kChannels + 28 * k + 24), (1001 + k) % (3 + k));
  EXPECT_EQ(u32(pool::kDropCount), 0u);
  // The count returns to zero and the strength of a drop in the array is reset too, so a stale
  // strength does not outlast the start.
  EXPECT_EQ(f32(pool::kDrops + 32 * 3 + 16), 0.0f);
  EXPECT_EQ(u32(pool::kDrops + 32 * 3 + 20), 0xBEEFu);  // past the strength: left
  EXPECT_EQ(count(0x82667130), 0u);                     // the location kind is not 20
  EXPECT_EQ(count(0xF0000203u), 1u);                    // the quad handed over once
}

TEST_F(PoolsideFrameTest, StartDrawsThreeFloatsPerSwayPart) {
  // Two parts at three draws each make the six floats expected below. As each draw is 0.5, the
  // start phase of 2.5 is half the period of 5.0 and so lies inside it.
  put_u32(pool::kSwayParts + 36, 2);
  put_f32(0x823EB8DC, 2.0f);
  put_f32(0x823EBE50, 1.0f);
  put_f32(0x8206434C, 4.0f);
  put_f32(0x821CE47C, 3.0f);
  frame_start();
  EXPECT_EQ(random_floats, 6u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(f32(kPoolSway + 16 * i + 0), 2.5f);  // u3 x period
    EXPECT_EQ(f32(kPoolSway + 16 * i + 4), 5.0f);
    EXPECT_EQ(f32(kPoolSway + 16 * i + 8), 2.0f);
  }
}

// The sounds need three things at once: a view mode other than 3, a mode byte other than 1 and
// location kind 20. Each refused case breaks one of these.
TEST_F(PoolsideFrameTest, AmbientSoundsOnlyAtTheirLocationOutsideViewModeThreeAndModeOne) {
  struct Case {
    uint32_t view;
    uint8_t mode, kind;
    size_t sounds;
  };
  const Case cases[] = {{2, 0, 20, 3}, {3, 0, 20, 0}, {2, 1, 20, 0}, {2, 0, 19, 0}};
  // The current location's index, which picks the kind byte at 0x833B851C + 5 written below.
  put_u8(0x833B745F, 5);
  for (const Case& c : cases) {
    calls.clear();
    put_u32(0x82E2DDD8, c.view);
    put_u8(0x833B851B, c.mode);
    put_u8(0x833B851C + 5, c.kind);
    frame_start();
    EXPECT_EQ(count(0x82667130), c.sounds) << c.view << " " << int(c.mode) << " " << int(c.kind);
  }
}

TEST_F(PoolsideFrameTest, ElementResetReleasesOnlyElementsTheArrayHas) {
  struct Case {
    uint32_t array, count;
    bool first, far;
  };
  // The far element is number 40, so a count of 40 ends just before it and 41 is the smallest that
  // includes it. With a null array neither may be touched, whatever the count says.
  const Case cases[] = {
      {kPoolElements, 41, true, true}, {kPoolElements, 40, true, false}, {0, 41, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    put_u32(kMotionObject + 52, c.array);
    put_u32(kPoolDefinition + 20, c.count);
    // Both elements get nonzero values first, so the expected zeros and the 6.0 can only come from
    // the reset.
    for (const uint32_t e : {0u, 40u}) {
      const uint32_t el = kPoolElements + 112 * e;
      put_f32(el, 3.0f);
      put_f32(el + 80, 9.0f);
      put_u32(el + 96, 1);
    }
    put_u32(96, 0xAAAA);  // what element 0 of a null array would overwrite
    put_f32(0x823EC12C, 6.0f);
    frame_start();
    const uint32_t first = kPoolElements, far = kPoolElements + 112 * 40;
    EXPECT_EQ(f32(first), c.first ? 0.0f : 3.0f);
    EXPECT_EQ(u32(first + 96), c.first ? 0u : 1u);
    EXPECT_EQ(f32(first + 80), c.first ? 0.0f : 9.0f);
    EXPECT_EQ(f32(far), c.far ? 6.0f : 3.0f);
    EXPECT_EQ(f32(far + 80), c.far ? 6.0f : 9.0f);  // pinned at its new position
    EXPECT_EQ(u32(far + 96), c.far ? 0u : 1u);
    EXPECT_EQ(u32(96), 0xAAAAu);
  }
  // The object's reset and settle methods run first, in that order, and the
  // definition takes its new length.
  calls.clear();
  put_f32(0x823EC130, 2.5f);
  frame_start();
  // Keeps just the calls made through table 3, the motion object's, and strips the tag down to the
  // slot number. Calls of other steps in between do not disturb the check.
  std::vector<uint32_t> motion;
  for (const auto& call : calls) {
    if ((call.first & 0xFFFFFF00u) == 0xF0000300u) motion.push_back(call.first & 0xFF);
  }
  EXPECT_EQ(motion, (std::vector<uint32_t>{1, 15}));
  EXPECT_EQ(f32(kPoolDefinition), 2.5f);

  // Without a definition no length is stored (at 0); the far element, which
  // the definition's count admits, stays as it is.
  put_u32(kMotionObject + 48, 0);
  // The length is the first float of the definition, so with a null definition a store would land
  // at address 0. The marker there has to survive.
  put_u32(0, 0xAAAA5555);
  put_u32(kPoolElements + 112 * 40 + 96, 1);
  frame_start();
  EXPECT_EQ(u32(0), 0xAAAA5555u);
  EXPECT_EQ(u32(kPoolElements + 112 * 40 + 96), 1u);
}

TEST_F(PoolsideFrameTest, QuadGoesToTheSecondGroundServiceOnlyWhileItsEventsPlay) {
  std::vector<std::array<uint32_t, 4>> handed;
  // Replaces the logging method that the fixture put in slot 3 of the second ground service, to
  // see the arguments as well.
  fake(kPoolMethods + 0x200 + 12, [&](PPCContext& c, uint8_t*) {
    handed.push_back({r32(c.r4), r32(c.r5), r32(c.r6), r32(c.r7)});
  });
  // The service is called in both turns. When the events are not playing it gets four zeros, which
  // takes the place of the quad from an earlier frame.
  for (const uint8_t active : {1, 0}) {
    handed.clear();
    put_u8(0x833B4C68, active);
    put_u16(0x833B4C6E, 105);
    frame_start();
    ASSERT_EQ(handed.size(), 1u);
    const std::array<uint32_t, 4> expect =
        active ? std::array<uint32_t, 4>{pool::kQuadVertices, 4, pool::kQuadTriangles, 2}
               : std::array<uint32_t, 4>{0, 0, 0, 0};
    EXPECT_EQ(handed[0], expect);
  }
}

// ---- Second frame update ----

TEST_F(PoolsideFrameTest, FinishFeedsAtMostTheSixteenQueuedDrops) {
  std::vector<float> strengths;
  fake(0x8262AEB0, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), 0x83C653D0u);
    strengths.push_back(static_cast<float>(c.f1));
  });
  // Each drop's strength is its own index, so the last strength fed shows that the drops are taken
  // in order from the start of the array.
  for (uint32_t k = 0; k < 16; ++k) put_f32(pool::kDrops + 32 * k + 16, static_cast<float>(k));
  // A count of 20 exceeds the 16 places in the queue; 16 drops are fed and the count still goes
  // back to 0.
  for (const uint32_t n : {0u, 3u, 16u, 20u}) {
    strengths.clear();
    put_u32(pool::kDropCount, n);
    frame_finish();
    EXPECT_EQ(strengths.size(), std::min(n, 16u)) << n;
    EXPECT_EQ(u32(pool::kDropCount), 0u);
    if (!strengths.empty()) {
      EXPECT_EQ(strengths.back(), static_cast<float>(strengths.size() - 1));
    }
  }
}

TEST_F(PoolsideFrameTest, SwayPhasesWrapOnceAndHoldWhilePaused) {
  put_u32(pool::kSwayParts + 36, 3);
  put_f32(0x82E2DD44, 1.0f);
  // Pairs of phase and period, advanced by a step of 1.0. The first reaches 2.0, equal to its
  // period, and wraps to 0; the second becomes 1.5 of 4.0; the third checks that a phase that is
  // not a number stays one.
  const float phases[3][2] = {{1.0f, 2.0f}, {0.5f, 4.0f}, {std::nanf(""), 1.0f}};
  // The paused turn comes first. The log is not cleared between the turns, so the four hierarchy
  // calls per frame add up to 4 and then 8.
  for (const uint32_t paused : {1u, 0u}) {
    for (uint32_t i = 0; i < 3; ++i) {
      put_f32(kPoolSway + 16 * i, phases[i][0]);
      put_f32(kPoolSway + 16 * i + 4, phases[i][1]);
    }
    put_u32(0x82E2DD3C, paused);
    frame_finish();
    EXPECT_EQ(f32(kPoolSway), paused ? 1.0f : 0.0f);  // exactly the period wraps to 0
    EXPECT_EQ(f32(kPoolSway + 16), paused ? 0.5f : 1.5f);
    EXPECT_TRUE(std::isnan(f32(kPoolSway + 32)));
    EXPECT_EQ(count(0x825B8AD8), paused ? 4u : 8u);  // the hierarchies run either way
  }
}

TEST_F(PoolsideFrameTest, FinishStepsTheModelObjectsOfThePlayingEvent) {
  struct Case {
    uint16_t id;
    std::vector<uint32_t> objects;
  };
  // Ids 159 and 212 share object 1 and differ in the second object. Id 42 steps object 4 and is
  // the one case with a call to 0x825518F8; id 7 steps nothing.
  const Case cases[] = {{159, {pool::model_object(1), pool::model_object(2)}},
                        {212, {pool::model_object(1), pool::model_object(3)}},
                        {42, {pool::model_object(4)}},
                        {7, {}}};
  put_u8(0x833B4C68, 1);
  for (const Case& c : cases) {
    calls.clear();
    put_u16(0x833B4C6E, c.id);
    frame_finish();
    std::vector<uint32_t> stepped;
    for (const auto& call : calls) {
      if (call.first == 0x825A57F8) stepped.push_back(call.second);
    }
    EXPECT_EQ(stepped, c.objects) << c.id;
    EXPECT_EQ(count(0x825518F8), c.id == 42 ? 1u : 0u);
  }
}

// ---- Prop draw callbacks ----

TEST_F(PoolsideTest, PropCallbacksDrawPlainlyOrHighlightedAndLeaveTheHighlightIdle) {
  constexpr uint32_t kProp = 0x83E60000;
  std::vector<std::array<uint32_t, 3>> marks;  // r4, r5, flag bit during the mark
  uint32_t drawn_mode = 0xFFFF, drawn_flags = 0;
  // Records the lowest flag bit while the mark call runs, since the callback changes that bit
  // between its two marks.
  fake(0x825B4D90, [&](PPCContext& c, uint8_t* b) {
    marks.push_back({r32(c.r4), r32(c.r5), guest::load_u32(b, kProp + 28) & 1});
  });
  fake(0x825B4458, [&](PPCContext& c, uint8_t* b) {
    // The mode and flags are read inside the draw, because the callbacks change them again before
    // returning.
    drawn_mode = guest::load_u16(b, r32(c.r3) + 8);
    drawn_flags = guest::load_u32(b, r32(c.r3) + 28);
    c.r3 = 0x77;
  });
  put_u16(kProp + 8, 2);
  put_u32(kProp + 12, 5);
  put_u32(kProp + 28, 0x10);
  ctx.r3 = kProp;
  sub_825E7688(ctx, base);
  // The plain callback replaces mode 2 with 1 for the draw, clears the word at +12 and passes on
  // what the draw returned.
  EXPECT_EQ(drawn_mode, 1u);
  EXPECT_EQ(u32(kProp + 12), 0u);
  EXPECT_EQ(r32(ctx.r3), 0x77u);
  EXPECT_TRUE(marks.empty());

  put_u16(kProp + 8, 2);
  // With bit 0 already set on entry the result must be the same. The bit is put down at the end,
  // not restored, while the unrelated 0x10 stays.
  put_u32(kProp + 28, 0x11);  // already marked on entry
  ctx.r3 = kProp;
  sub_825E76A8(ctx, base);
  EXPECT_EQ(drawn_mode, 2u);  // the mode is left as it came for the draw
  EXPECT_EQ(drawn_flags, 0x11u);
  ASSERT_EQ(marks.size(), 2u);
  // The highlight is a pair of marks around the draw: on with 1 while the flag bit is set, then
  // off with 0 after the bit is cleared.
  EXPECT_EQ(marks[0], (std::array<uint32_t, 3>{1, 0xFFFFFFFF, 1}));
  EXPECT_EQ(marks[1], (std::array<uint32_t, 3>{0, 0xFFFFFFFF, 0}));
  EXPECT_EQ(u16(kProp + 8), 0u);
  EXPECT_EQ(u32(kProp + 28), 0x10u);
}

// ---- Event tests ----

TEST_F(PoolsideTest, EventTestsAnswerZeroOrOneByModeAndId) {
  struct Case {
    PPCFunc* test;
    uint8_t active, mode;
    uint16_t id;
    uint32_t expect;
  };
  // The tests differ in what they accept. For 0x825F35C0 either active 1 or mode 2 will do, with
  // ids 159 and 212. 0x825F3E30 refuses its own id 231 in mode 2 when nothing is active, and
  // 0x825F4410 likewise refuses 72.
  const Case cases[] = {
      {sub_825F3E30, 1, 0, 231, 1}, {sub_825F3E30, 0, 2, 231, 0}, {sub_825F3E30, 1, 0, 230, 0},
      {sub_825F35C0, 0, 2, 212, 1}, {sub_825F35C0, 1, 0, 159, 1}, {sub_825F35C0, 0, 1, 159, 0},
      {sub_825F3CC0, 0, 2, 175, 1}, {sub_825F3CC0, 1, 0, 176, 0}, {sub_825F4410, 1, 0, 83, 1},
      {sub_825F4410, 0, 2, 72, 0},
  };
  for (const Case& c : cases) {
    put_u8(0x833B4C68, c.active);
    put_u8(0x833B851B, c.mode);
    put_u16(0x833B4C6E, c.id);
    // A leftover value in r3, so that an answer of 0 has to be written and cannot be an untouched
    // register.
    ctx.r3 = 0x55;
    c.test(ctx, base);
    EXPECT_EQ(ctx.r3, c.expect) << c.id << " " << int(c.active) << int(c.mode);
  }
}

}  // namespace
}  // namespace velra::test
