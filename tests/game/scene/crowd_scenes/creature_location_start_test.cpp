// The creature location's start: the order of its steps, the ambient sounds
// by view mode and mode byte, the textures without a resource set, the
// element record, the flipbook start frames of scene 124, the texture-cycle
// table and the scene-217 model.
#include <algorithm>
#include <string>
#include <vector>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "title_image.h"

namespace velra::test {
namespace {

using guest::r32;

// The object, its class table, its props and the other blocks each get a separate guest address,
// so a pointer found in a result identifies its source. The two code addresses serve only as
// targets for fakes.
constexpr uint32_t kCsObject = 0x83E90000;
constexpr uint32_t kCsClass = 0x83E90100;
constexpr uint32_t kCsProps = 0x83E91000;
constexpr uint32_t kCsTest = title::kCodeBase + 0x3A00;
constexpr uint32_t kCsSlot = title::kCodeBase + 0x3A04;
constexpr uint32_t kCsManager = 0x83E92000;
constexpr uint32_t kCsRecord = 0x83E93000;
constexpr uint32_t kCsTables = 0x83E94000;

class CreatureLocationStartTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The props pointer is needed by the start and by the element pairs. The -1 at +176 stands for
    // an object without a model instance, as after a failed creation.
    put_u32(kCsObject + 4, kCsProps);
    put_u32(kCsObject + 176, 0xFFFFFFFF);
  }
  // Records the target, r3 and r4, and only then overwrites r3 with the result. The default result
  // is 0, so a step whose answer matters has to be given one.
  void log(uint32_t a, uint32_t result = 0) {
    fake(a, [this, a, result](PPCContext& c, uint8_t*) {
      calls.push_back({a, r32(c.r3), r32(c.r4)});
      c.r3 = result;
    });
  }
  // Returns the r4 of each call to one target in call order; its size doubles as the number of
  // calls.
  std::vector<uint32_t> called(uint32_t a) const {
    std::vector<uint32_t> r4s;
    for (const auto& c : calls)
      if (c[0] == a) r4s.push_back(c[2]);
    return r4s;
  }
  std::vector<std::array<uint32_t, 3>> calls;
};

TEST_F(CreatureLocationStartTest, StartRunsItsStepsInOrder) {
  // The steps that must run in exactly this order. Calls to other faked targets may fall between
  // them and are filtered out before the comparison.
  const uint32_t order[] = {0x825ACF40, 0x826079D8, 0x82626638, 0x825A7298, 0x825B94B8,
                            0x825B9330, 0x825A4320, 0x82608E28, 0x8260A000, 0x825AFF68,
                            0x8260BE30, 0x8260C4E0, 0x8260C608, 0x82608418};
  // 8260C4E0 is the one step that answers 1; the rest answer 0.
  for (uint32_t a : order) log(a, a == 0x8260C4E0 ? 1 : 0);
  log(0x825B3D90);
  log(0x82641DF8);
  log(0x825C7EE8);
  log(kCsTest);
  log(kCsSlot);
  // Word +20 of each of the three 24-byte records is a function pointer and must be callable,
  // since the start goes through it.
  for (uint32_t e = 0; e < 3; ++e) put_u32(0x82E49A00 + 24 * e + 20, kCsTest);
  // Both global objects share one class table, and its words 1 and 2 lead to the same fake, so
  // their calls are told apart by r3.
  put_u32(0x83C7BE20, kCsClass);
  put_u32(0x82E2DA60, kCsClass);
  put_u32(kCsClass + 4, kCsSlot);
  put_u32(kCsClass + 8, kCsSlot);
  // Start frames 3 to 8 go into six flipbook records. Each must come back as twice its value in a
  // 48-byte drifting record: frame 8 of the last one gives 16.0.
  for (uint32_t j = 0; j < 6; ++j) put_u32(0x82B7A330 + 32 * j + 28, 3 + j);
  put_u8(0x833B4C68, 1);  // drifting records start from their base
  put_f32(0x82B7A410 + 4, 6.5f);
  put_u32(kCsObject + 36, 1);
  ctx.r3 = kCsObject;
  sub_82606768(ctx, base);
  std::vector<uint32_t> seen;
  // Repeats are kept as well, so a step that runs twice breaks the comparison just as a missing
  // one does.
  for (const auto& c : calls)
    if (std::find(std::begin(order), std::end(order), c[0]) != std::end(order))
      seen.push_back(c[0]);
  EXPECT_EQ(seen, std::vector<uint32_t>(std::begin(order), std::end(order)));
  EXPECT_EQ(called(0x825B3D90).size(), 72u);
  EXPECT_EQ(calls[0][1], 0x82E4890Cu) << "the fixed records, not the array +4";
  // Three of the calls come on top of the keyed table; the other ten are its entries, whose keys
  // are still zero here.
  EXPECT_EQ(called(0x825C7EE8).size(), 3u + 10u) << "character key 0 matches every empty entry";
  for (uint32_t texture : called(0x825C7EE8)) EXPECT_EQ(texture, 0u) << "no resource set";
  EXPECT_EQ(f32(0x82B7A410), 6.5f);
  for (uint32_t j = 0; j < 6; ++j) EXPECT_EQ(f32(0x82B7A410 + 48 * j + 44), 2.0f * (3 + j));
  // The global object's slot 1 takes 40, -1, the props and the slot.
  const auto& slot1 = calls[std::find_if(calls.begin(), calls.end(),
                                         [](const auto& c) { return c[1] == 0x82E2DA60; }) -
                            calls.begin()];
  EXPECT_EQ(slot1[2], 40u);
}

TEST_F(CreatureLocationStartTest, CharacterTexturesAreKeyedByTheRaceCourseChoice) {
  // The race's own course choice runs: time slot 2 at level 4 picks column
  // 2 of row 2, course 3. Keys 2 (the slot) and 4 (the level) must not match.
  for (uint32_t a : {0x825ACF40u, 0x826079D8u, 0x82626638u, 0x825A7298u, 0x825B94B8u, 0x825B9330u,
                     0x825A4320u, 0x82608E28u, 0x8260A000u, 0x825AFF68u, 0x8260BE30u, 0x8260C4E0u,
                     0x8260C608u, 0x82608418u, 0x825B3D90u, 0x825C7EE8u, kCsSlot})
    log(a);
  for (uint32_t e = 0; e < 3; ++e) put_u32(0x82E49A00 + 24 * e + 20, kCsSlot);
  put_u32(0x83C7BE20, kCsClass);
  put_u32(0x82E2DA60, kCsClass);
  put_u32(kCsClass + 4, kCsSlot);
  put_u32(kCsClass + 8, kCsSlot);
  // Slot 2 picks the level byte at 0x83989EF8 + 2, and the course is then read from a table with
  // 4-byte rows, at 4 * 2 + 2, where 3 is stored.
  put_u8(0x83989EA7, 2);
  put_u8(0x83989EF8 + 2, 4);
  put_u8(0x82B49338 + 4 * 2 + 2, 3);
  // The key counts differ on purpose: 3 occurs twice, 2 four times and 4 three times. A match on
  // the slot would give 3 + 4 calls and one on the level 3 + 3, instead of 3 + 2.
  const uint32_t keys[10] = {2, 3, 4, 2, 4, 9, 2, 3, 4, 2};
  for (uint32_t e = 0; e < 10; ++e) put_u32(0x82E4A0C0 + 8 * e, keys[e]);
  ctx.r3 = kCsObject;
  sub_82606768(ctx, base);
  EXPECT_EQ(called(0x825C7EE8).size(), 3u + 2u) << "the two entries of course 3";
}

TEST_F(CreatureLocationStartTest, AmbientSoundsOnlyWhereTheLocationIsCurrent) {
  std::vector<uint32_t> started;
  // Checks the manager inside the fake, so the list needs to hold only the sound numbers.
  fake(0x82667130, [&started](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), kCsManager);
    started.push_back(r32(c.r4));
  });
  fake(
      0x826079D8, +[](PPCContext&, uint8_t*) {});
  for (uint32_t a : {0x82626638u, 0x82608E28u, 0x8260A000u, 0x8260BE30u, 0x82608418u, 0x825B94B8u,
                     0x825B9330u, 0x825A4320u, 0x825AFF68u, 0x825ACF40u, 0x825B3D90u})
    log(a);
  put_u32(0x83C7BE20, kCsClass);
  put_u32(0x82E2DA60, kCsClass);
  put_u32(kCsClass + 4, kCsSlot);
  put_u32(kCsClass + 8, kCsSlot);
  log(kCsSlot);
  for (uint32_t e = 0; e < 3; ++e) put_u32(0x82E49A00 + 24 * e + 20, kCsSlot);
  put_u32(0x83986698, kCsManager);
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B7A7FC + 4 * k, 500 + k);
  // Slot 1 makes 0x833B851C + 1 the slot's code byte, which the cases below fill.
  put_u8(0x833B745F, 1);
  // The location's code is 18. In mode 1 the global word decides, in mode 0 the slot's byte, and
  // rows two and five set the source not in use to 18 to prove that it is ignored. View mode 3
  // silences the sounds even when both match, whereas view mode 2 does not.
  struct Case {
    const char* name;
    uint32_t view;
    uint8_t mode;
    uint32_t code_word;
    uint8_t slot_code;
    bool sounds;
  } cases[] = {
      {"slot code 18", 0, 0, 0, 18, true},      {"slot code 17", 0, 0, 18, 17, false},
      {"view mode 3", 3, 0, 18, 18, false},     {"mode 1, word 18", 2, 1, 18, 0, true},
      {"mode 1, word 17", 0, 1, 17, 18, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    started.clear();
    put_u32(0x82E2DDD8, c.view);
    put_u8(0x833B851B, c.mode);
    put_u32(0x82E2DDD0, c.code_word);
    put_u8(0x833B851C + 1, c.slot_code);
    ctx.r3 = kCsObject;
    sub_82606768(ctx, base);
    const std::vector<uint32_t> none, all = {500, 501, 502};
    EXPECT_EQ(started, c.sounds ? all : none);
  }
}

TEST_F(CreatureLocationStartTest, ElementRecordAndPairs) {
  put_u32(kCsObject + 36, 1);
  // Slot 1 selects the pointer at 12 * 1. The word at +4 of that block is an offset from the
  // block's start, so 0x40 resolves to kCsRecord + 0x40.
  put_u32(0x833B88B8 + 12, kCsRecord);
  put_u32(kCsRecord + 4, 0x40);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x8228BBA8, 3.0f);
  // Two pairs of a prop number and a value: 7 with 0x77 goes to word +24 of prop 7, at 40 * 7 + 24
  // in the props array.
  put_u32(0x82E49720, 7);
  put_u32(0x82E49724, 0x77);
  put_u32(0x82E49728, 9);
  put_u32(0x82E4972C, 0x99);
  ctx.r3 = kCsObject;
  sub_826079D8(ctx, base);
  const uint32_t r = 0x82E49730;
  EXPECT_EQ(u32(r + 144), 0x82E4A5C0u);
  EXPECT_EQ(u32(r + 148), kCsRecord + 0x40);
  EXPECT_EQ(u32(r + 156), 2u);
  EXPECT_EQ(u32(r + 176), 1u);
  // The two elements are 176 bytes apart and match the count of 2 stored at +156. Their three
  // values come from the two constants set above.
  for (uint32_t e = 0; e < 2; ++e) {
    EXPECT_EQ(f32(0x82E4A5C0 + 176 * e + 12), 1.0f);
    EXPECT_EQ(f32(0x82E4A5C0 + 176 * e + 16), 1.0f);
    EXPECT_EQ(f32(0x82E4A5C0 + 176 * e + 20), 3.0f);
  }
  EXPECT_EQ(u32(0x839850A4), r);
  EXPECT_EQ(u32(kCsProps + 40 * 7 + 24), 0x77u);
  EXPECT_EQ(u32(kCsProps + 40 * 9 + 24), 0x99u);
}

// Records 1 to 5 follow record 0 by fixed offsets; record 0 starts at 120 or
// 0 in the first stage of a scripted scene, else at its random frame.
TEST_F(CreatureLocationStartTest, FlipbookStartFramesInScene124) {
  log(0x82608F88);
  // Word +4 is the number of frames, the limit for a random start; word +28 receives the start
  // frame.
  for (uint32_t f = 0; f < 7; ++f) put_u32(0x82B7A330 + 32 * f + 4, 150);
  struct Case {
    const char* name;
    uint8_t byte;
    uint16_t number;
    uint32_t stage;
    int32_t first;  // -1: random
  } cases[] = {{"scene 124, stage 1", 1, 124, 1, 120},
               {"scene 111, stage 0", 1, 111, 0, 0},
               {"scene 124, stage 2", 1, 124, 2, -1},
               {"no scene", 0, 124, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(0x833B4C68, c.byte);
    put_u16(0x833B4C6E, c.number);
    put_u32(0x833B4C7C, c.stage);
    ctx.r3 = kCsObject;
    sub_82608E28(ctx, base);
    const uint32_t x = u32(0x82B7A330 + 28);
    if (c.first >= 0) {
      EXPECT_EQ(x, static_cast<uint32_t>(c.first));
    }
    EXPECT_LT(x, 150u);
    const uint32_t offsets[] = {4, 8, 80, 84, 88};
    // The followers wrap at 160, not at the 150 frames set above. From x = 120 they start at 124,
    // 128, 40, 44 and 48.
    for (uint32_t f = 1; f <= 5; ++f)
      EXPECT_EQ(u32(0x82B7A330 + 32 * f + 28), (x + offsets[f - 1]) % 160) << f;
    // Record 6 does not follow record 0, so only its range can be checked.
    EXPECT_LT(u32(0x82B7A330 + 32 * 6 + 28), 150u);
    EXPECT_EQ(calls.back()[1], kCsObject) << "the first frames are shown";
  }
}

// A flipbook without frames traps on its random start and starts at frame 0.
TEST_F(CreatureLocationStartTest, FlipbookWithoutFramesStartsAtZero) {
  log(0x82608F88);
  for (uint32_t f = 0; f < 7; ++f) put_u32(0x82B7A330 + 32 * f + 4, 150);
  put_u32(0x82B7A330 + 32 * 6 + 4, 0);
  // The marker makes sure that the final zero was really written.
  put_u32(0x82B7A330 + 32 * 6 + 28, 0xDEAD);
  constexpr uint32_t kEngine = 0x83DC6870;  // the random generator's state
  // The generator's state contains a critical section at +2504, which is initialised before the
  // generator is seeded and used.
  ctx.r3 = kEngine + 2504;
  RtlInitializeCriticalSection(ctx, base);
  // Seeding with the same number twice replays the same sequence, so the test can look ahead and
  // then let the real code draw those words.
  const auto seed = [&] {
    ctx.r3 = kEngine;
    ctx.r4 = 77;
    sub_824707C0(ctx, base);
  };
  seed();
  // There are seven flipbooks, and the seventh word is the one meant for the record without
  // frames. It must not be zero, or a start at frame 0 could come from the random word itself.
  for (int i = 0; i < 7; ++i) sub_8273FA10(ctx, base);
  ASSERT_NE(static_cast<uint32_t>(ctx.r3), 0u) << "the seventh word is a real one";
  seed();
  put_u8(0x833B4C68, 0);
  ctx.r3 = kCsObject;
  sub_82608E28(ctx, base);
  // PowerPC integer division does not fault on a zero divisor, so the guest code uses a trap
  // instruction for it. Here the trap is logged and execution goes on, which leaves frame 0.
  EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 0)"));
  EXPECT_EQ(u32(0x82B7A330 + 32 * 6 + 28), 0u);
}

TEST_F(CreatureLocationStartTest, TextureCycleTableWithoutSharedResources) {
  // The old value and the 0xDEAD fill stand for an earlier run: without shared resources the table
  // must be cleared rather than left alone.
  put_u32(0x83985EA0, 7);
  for (uint32_t i = 0; i < 40; ++i) put_u32(0x834BE5D8 + 4 * i, 0xDEAD);
  put_u32(0x82E2DDD8, 2);
  // View mode 2 selects word 2 of each table, hence the + 8. Three different values show that each
  // word reaches its own target.
  put_u32(0x82B79E4C + 8, 0x4C);
  put_u32(0x82B79E30 + 8, 0x30);
  put_u32(0x82B79E20 + 8, 0x20);
  sub_82608418(ctx, base);
  EXPECT_EQ(u32(0x83985EA0), 0u);
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(u32(0x834BE5D8 + 4 * i), 0u);
  EXPECT_EQ(u32(0x82B79E48), 0x4Cu);
  EXPECT_EQ(u32(0x82B79D7C), 0x30u);
  EXPECT_EQ(u32(0x82B79C4C), 0x20u);
}

TEST_F(CreatureLocationStartTest, Scene217ModelIsSetUpBoundAndPlaced) {
  fake(0x825A5678, [this](PPCContext& c, uint8_t*) {
    calls.push_back({0x825A5678, r32(c.r3), r32(c.r4)});
    // The 64-bit register carries two floats: 0x3F800000 is 1.0 in the upper half and the lower
    // half is 0.0, the first two elements of an identity matrix.
    EXPECT_EQ(c.r6, uint64_t{0x3F80000000000000}) << "the identity from r6";
    EXPECT_EQ(guest::load_u32(base, r32(c.r1) + 116), 0u) << "the first word after the matrix";
  });
  put_u32(0x82E49F70, kCsClass);
  put_u32(kCsClass + 4, kCsSlot);
  // The returned address is recognisable later in the instance's word +80.
  fake(
      kCsSlot, +[](PPCContext& c, uint8_t*) { c.r3 = kCsTables; });
  // Answers slot 2, so the instance is 2 + 12 = 14, which fixes the record address used below.
  fake(
      0x8266F6A8, +[](PPCContext& c, uint8_t*) { c.r3 = 2; });
  log(0x824AEF10);
  const uint32_t instance = 0x83C0B740 + 128 * 14;
  put_u32(instance + 64, 1);
  // Sixteen different floats make the final 64-byte comparison sensitive to a swapped or missing
  // element.
  for (uint32_t k = 0; k < 16; ++k) put_f32(0x833B5450 + 4 * k, 2.0f + k);
  sub_8260C608(ctx, base);
  // The model has to be set up before its instance is placed, so the first two recorded calls are
  // checked by position.
  EXPECT_EQ(calls[0], (std::array<uint32_t, 3>{0x825A5678, 0x82E49F70, 788}));
  EXPECT_EQ(calls[1][1], 14u) << "the instance h = slot + 12 is placed";
  EXPECT_EQ(u32(instance + 72), 0u);
  EXPECT_EQ(u32(instance + 84), 0x83C762F4u);
  EXPECT_EQ(u32(instance + 80), kCsTables);
  EXPECT_EQ(u32(instance + 76), 0x833B5310u);
  EXPECT_EQ(u32(instance + 104), 1u);
  EXPECT_EQ(bytes(0x82E4A010, 64), bytes(0x833B5450, 64));
}

}  // namespace
}  // namespace velra::test
