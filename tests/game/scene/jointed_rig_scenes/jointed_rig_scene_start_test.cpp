// The jointed-rig scene's start: the order of its steps, the ambient sounds
// by view mode and mode byte, the phase table of a starting sequence, the
// fades seeded from the phases and the particles aged and pre-rolled.
#include <algorithm>
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kJsObject = 0x83E42000;
constexpr uint32_t kJsClass = 0x83E42100;
constexpr uint32_t kJsProps = 0x83E43000;
constexpr uint32_t kJsMethod = kCodeBase + 0x7A00;
constexpr uint32_t kJsManager = 0x83E44000;
constexpr uint32_t kJsPhases = 0x82B78B40;
constexpr uint32_t kJsRandom = 0x8273FA10;

// Routines faked through log() append their address and the r3 and r4 they were entered with to
// one list, so step order, arguments and call counts can all be read from calls.
class JointedRigStartTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kJsObject + 4, kJsProps);
    put_u32(kJsObject + 176, 0xFFFFFFFF);
    put_u32(0x83C87250, kJsClass);
    put_u32(0x82E2DA60, kJsClass);
    // Slots 0 to 2 share one routine, so a call through any of them is recorded; the object in r3
    // and the argument in r4 are what tell such calls apart.
    for (uint32_t k = 0; k < 3; ++k) put_u32(kJsClass + 4 * k, kJsMethod);
    for (uint32_t i = 0; i < 18; ++i) put_u32(0x82E4F5C0 + 40 * i, kJsClass);
    log(kJsMethod);
  }
  // The arguments are copied before r3 is overwritten with the result, so a record shows what the
  // caller passed and not what it got back. A later log() of the same address replaces the earlier
  // one, which the fade test relies on to switch an answer between its two rounds.
  void log(uint32_t a, uint32_t result = 0) {
    fake(a, [this, a, result](PPCContext& c, uint8_t*) {
      calls.push_back({a, r32(c.r3), r32(c.r4)});
      c.r3 = result;
    });
  }
  size_t count(uint32_t a) const {
    return std::count_if(calls.begin(), calls.end(), [a](const auto& c) { return c[0] == a; });
  }
  // calls is not cleared here, so a test that starts the scene more than once has to empty it
  // before counting.
  void run_start() {
    ctx.r3 = kJsObject;
    sub_82612330(ctx, base);
  }
  std::vector<std::array<uint32_t, 3>> calls;
};

TEST_F(JointedRigStartTest, StartRunsItsStepsInOrder) {
  const uint32_t order[] = {0x825ACF40, 0x82613498, 0x82626638, 0x825A7298, 0x825B94B8, 0x825B9330,
                            0x825A4320, 0x825C7F78, 0x82614D08, 0x8261F4A8, 0x82616F88, 0x825AFF68,
                            0x82618D88, 0x82619400, 0x8261BB20, 0x8261BC48, 0x82614540, 0x82532F18,
                            0x82532BD8, 0x825501A8, 0x82550508};
  // The answer 1 from 0x8261F4A8 is what holds the fades, so 0x825D80B8 is expected to stay
  // uncalled below.
  for (uint32_t a : order) log(a, a == 0x8261BB20 || a == 0x8261F4A8 ? 1 : 0);
  log(0x825B3D90);
  log(0x825D80B8);
  log(0x8273FAB8, 17);
  put_u32(kJsObject + 36, 1);
  put_u32(0x834319DC, 0x1234);
  run_start();
  std::vector<uint32_t> seen;
  // Routines outside the order list are skipped before the comparison, so they cannot split a run
  // of repeats. Repeats in a row then collapse to one entry, as with the 500 calls of 0x825501A8,
  // while a step that came back after a different one would show up twice and fail.
  for (const auto& c : calls) {
    if (std::find(std::begin(order), std::end(order), c[0]) == std::end(order)) continue;
    if (seen.empty() || seen.back() != c[0]) seen.push_back(c[0]);
  }
  EXPECT_EQ(seen, std::vector<uint32_t>(std::begin(order), std::end(order)));
  EXPECT_EQ(count(0x825B3D90), 154u);
  EXPECT_EQ(calls[0][1], 0x82E4C270u) << "the fixed props";
  EXPECT_EQ(count(0x825C7F78), 3u);
  // One question for each of the six fade records.
  EXPECT_EQ(count(0x8261F4A8), 6u);
  EXPECT_EQ(count(0x825D80B8), 0u) << "the fade test holds every fade";
  EXPECT_EQ(count(0x825501A8), 500u);
  EXPECT_EQ(count(0x82550508), 60u);
  for (const auto& c : calls) {
    if (c[0] == 0x825501A8) {
      EXPECT_EQ(c[2], 17u) << "age from the random draw";
    } else if (c[0] == 0x82532F18) {
      // The word put at 0x834319DC arrives here as r3 and is also expected at 0x83459B0C once the
      // start has finished.
      EXPECT_EQ(c[1], 0x1234u);
    } else if (c[0] == 0x82626638) {
      EXPECT_EQ(c[1], kJsObject + 80);
    } else if (c[0] == 0x82619400) {
      EXPECT_EQ(c[1], 0x82E4F5C0u);
    }
  }
  EXPECT_EQ(u32(0x83459B0C), 0x1234u);
  // The global object's slot 1 takes props 87 and 88.
  const auto global = std::find_if(calls.begin(), calls.end(), [](const auto& c) {
    // Other objects reach the same fake routine, so the match needs r3 as well as the address.
    return c[0] == kJsMethod && c[1] == 0x82E2DA60;
  });
  // Has to stop the test here, since the next line dereferences the iterator.
  ASSERT_NE(global, calls.end());
  EXPECT_EQ((*global)[2], 87u);
}

TEST_F(JointedRigStartTest, AmbientSoundsOnlyWhereTheLocationIsCurrent) {
  std::vector<uint32_t> started;
  // The sound number arrives in r4; collecting it in call order lets one vector comparison check
  // which sounds started, how many and in what order.
  fake(0x82667130, [&started](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), kJsManager);
    EXPECT_EQ(r32(c.r6), 1u);
    EXPECT_EQ(c.f1, 1.0);
    started.push_back(r32(c.r4));
  });
  for (uint32_t a :
       {0x825B3D90u, 0x825ACF40u, 0x82613498u, 0x82626638u, 0x825B94B8u, 0x825B9330u, 0x825A4320u,
        0x825C7F78u, 0x82614D08u, 0x82616F88u, 0x825AFF68u, 0x82618D88u, 0x82619400u, 0x82614540u,
        0x82532F18u, 0x82532BD8u, 0x825501A8u, 0x82550508u, 0x825D80B8u})
    log(a);
  put_f32(0x82063DE0, 1.0f);
  put_u32(0x83986698, kJsManager);
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B79168 + 4 * k, 700 + k);
  put_u8(0x833B745F, 3);
  // In mode 0 the slot code decides and the code word is ignored: 15 starts the sounds, while 14
  // does not even with the word at 15. In mode 1 it is the reverse, so word 15 starts them with
  // slot code 0 and word 14 blocks them with slot code 15. View mode 3 gives silence although both
  // codes are 15.
  const struct {
    const char* name;
    uint32_t view;
    uint8_t mode;
    uint32_t code_word;
    uint8_t slot_code;
    bool sounds;
  } cases[] = {
      {"slot code 15", 0, 0, 0, 15, true},      {"slot code 14", 0, 0, 15, 14, false},
      {"view mode 3", 3, 0, 15, 15, false},     {"mode 1, word 15", 2, 1, 15, 0, true},
      {"mode 1, word 14", 0, 1, 14, 15, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    started.clear();
    put_u32(0x82E2DDD8, c.view);
    put_u8(0x833B851B, c.mode);
    put_u32(0x82E2DDD0, c.code_word);
    // The index 3 matches the byte put at 0x833B745F before the loop.
    put_u8(0x833B851C + 3, c.slot_code);
    run_start();
    const std::vector<uint32_t> none, all = {700, 701, 702};
    EXPECT_EQ(started, c.sounds ? all : none);
  }
}

TEST_F(JointedRigStartTest, PhaseTableFollowsTheStartingSequence) {
  uint32_t next = 0;
  // Draw n returns 1000 + 7n and record i uses draw i. Record 10 therefore ends at 1070 % 160 =
  // 110, and record 12 keeps the whole 1084.
  fake(kJsRandom, [&next](PPCContext& c, uint8_t*) { c.r3 = 1000 + 7 * next++; });
  // A record is 32 bytes long, with its period at +4 and its phase at +28. Record 12 alone gets
  // the period 0.
  for (uint32_t i = 0; i < 16; ++i) put_u32(kJsPhases + 32 * i + 4, i == 12 ? 0 : 160);
  const struct {
    const char* name;
    uint8_t state;
    uint16_t sequence;
    int32_t step;
    uint32_t zero;  // record 0's phase
  } cases[] = {{"sequence 34, step 0", 1, 34, 0, 125},
               {"sequence 12, step 1", 1, 12, 1, 60},
               {"sequence 78", 1, 78, -4, 5},
               {"another sequence", 1, 9, 0, 0},
               {"step 2: the random phase", 1, 34, 2, 1000 % 160},
               {"no sequence", 0, 34, 0, 1000 % 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarting the draws gives record i the same draw in each case, so the fixed expectations
    // for records 10 and 12 hold for all of them.
    next = 0;
    put_u8(0x833B4C68, c.state);
    put_u16(0x833B4C6E, c.sequence);
    put_u32(0x833B4C7C, static_cast<uint32_t>(c.step));
    sub_82614D08(ctx, base);
    // Records 0 to 9 follow record 0's phase v and its opposite o, half a period of 80 away. For
    // the draw 1000, v is 40 and o is 120, so record 1 gets 44, although its own draw of 1007
    // would have given 47.
    const uint32_t v = c.zero, o = (v + 80) % 160;
    const uint32_t expect[10] = {v,
                                 (v + 4) % 160,
                                 (v + 8) % 160,
                                 o,
                                 (o + 4) % 160,
                                 (o + 8) % 160,
                                 (v + 4) % 160,
                                 (v + 8) % 160,
                                 (o + 4) % 160,
                                 (o + 8) % 160};
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(u32(kJsPhases + 32 * i + 28), expect[i]) << i;
    EXPECT_EQ(u32(kJsPhases + 32 * 10 + 28), (1000 + 70) % 160) << "records 10 on keep theirs";
    EXPECT_EQ(u32(kJsPhases + 32 * 12 + 28), 1000u + 84) << "no period: the raw word";
  }
  // The worked case: records 0, 3, 1, 2, 4, 5 of sequence 34 at step 0.
  next = 0;
  put_u8(0x833B4C68, 1);
  put_u16(0x833B4C6E, 34);
  put_u32(0x833B4C7C, 0);
  sub_82614D08(ctx, base);
  const uint32_t records[] = {0, 3, 1, 2, 4, 5}, phases[] = {125, 45, 129, 133, 49, 53};
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(u32(kJsPhases + 32 * records[k] + 28), phases[k]);
  // Record 12's zero period leaves no remainder to take. The trap is logged and the routine still
  // finishes, as the phases checked above show.
  EXPECT_TRUE(logged("cpu", "trap"));
}

TEST_F(JointedRigStartTest, FadesHoldOrRandomiseAndStartAtTwiceTheirPhase) {
  // 0x82614D08, which fills the phase table, is among the faked routines, so the phases written
  // below reach the fades unchanged.
  for (uint32_t a :
       {0x825B3D90u, 0x825ACF40u, 0x82613498u, 0x82626638u, 0x825B94B8u, 0x825B9330u, 0x825A4320u,
        0x825C7F78u, 0x82614D08u, 0x82616F88u, 0x825AFF68u, 0x82618D88u, 0x82619400u, 0x82614540u,
        0x82532F18u, 0x82532BD8u, 0x825501A8u, 0x82550508u, 0x825D80B8u})
    log(a);
  for (const uint32_t hold : {0u, 1u}) {
    SCOPED_TRACE(hold);
    calls.clear();
    log(0x8261F4A8, hold);
    for (uint32_t i = 0; i < 6; ++i) {
      const uint32_t r = 0x82B78D40 + 48 * i;
      put_f32(r, 9.0f);
      put_f32(r + 4, 2.5f);
      put_f32(r + 12, 4.0f);
      put_f32(r + 20, 4.0f);
      put_u32(0x82B78B40 + 32 * i + 28, 10 + i);
    }
    // The doubling is done in 32 bits before the conversion to float: 0x80000001 gives 2.0, where
    // converting first would give about 4.29e9.
    put_u32(0x82B78B40 + 28, 0x80000001);  // twice it wraps to 2
    run_start();
    EXPECT_EQ(count(0x825D80B8), hold ? 0u : 6u);
    for (uint32_t i = 0; i < 6; ++i) {
      const uint32_t r = 0x82B78D40 + 48 * i;
      EXPECT_EQ(f32(r + 44), i == 0 ? 2.0f : 2.0f * (10 + i));
      // Holding copies the float at +4 to +0 and clears +12. Without a hold both fields keep their
      // seeds, because 0x825D80B8, which would set the record, is faked.
      EXPECT_EQ(f32(r), hold ? 2.5f : 9.0f);
      EXPECT_EQ(f32(r + 12), hold ? 0.0f : 4.0f);
    }
  }
}

TEST_F(JointedRigStartTest, EmitterTexturesAndTheViewModesWords) {
  log(0x826727C8);
  // A shared resource set whose entry n lies at kSet + 12 + n.
  constexpr uint32_t kSet = 0x83E45000;
  put_u32(0x839850C4, 0x83E44F00);
  put_u32(0x83E44F00, 0x83E44F10);
  put_u32(0x83E44F10, kSet);
  put_u32(kSet + 20, 0x1000);
  put_u32(kSet + 0x1000 + 24, 0);
  // Starts at 1 because index 0's word, at kSet + 20, already holds 0x1000. The words for n up to
  // 119 end well below kSet + 0x1000, so the two areas do not overlap.
  for (uint32_t n = 1; n < 120; ++n) put_u32(kSet + 16 * n + 20, n);
  put_u32(0x82E2DDD8, 2);
  put_u32(0x82B78FC4 + 8, 0xBEEF);
  put_u32(0x839867A0, 0x1111);
  // The seed 9 makes a cleared word visible: the scene's kinds go to 0 while kind 10 keeps its 9.
  for (uint32_t k = 0; k < 21; ++k) put_u32(0x83986740 + 4 * k, 9);
  put_u32(kJsObject + 36, 1);
  ctx.r3 = kJsObject;
  sub_82616F88(ctx, base);
  // Also guarantees that calls is not empty before back() is used.
  ASSERT_EQ(count(0x826727C8), 1u);
  EXPECT_EQ(calls.back()[1], 1u) << "the scene's slot";
  const struct {
    uint32_t kind, entry;
  } kinds[] = {{0, 91}, {9, 111}, {16, 92}, {18, 98}, {13, 49}, {15, 50}, {19, 49}, {20, 49}};
  for (const auto& k : kinds) {
    EXPECT_EQ(u32(0x839866D0 + 4 * k.kind), kSet + 12 + k.entry) << k.kind;
    EXPECT_EQ(u32(0x83986740 + 4 * k.kind), 0u) << k.kind;
  }
  EXPECT_EQ(u32(0x83986740 + 4 * 10), 9u) << "kind 10 is not the scene's";
  // The view mode is 2, so the word comes from 0x82B78FC4 + 4 * 2. It lands in the table at
  // 0x839867A0 under kinds 19 and 20, at +76 and +80.
  EXPECT_EQ(u32(0x839867EC), 0xBEEFu);
  EXPECT_EQ(u32(0x839867F0), 0xBEEFu);
  EXPECT_EQ(u32(0x839867A0), 0x1111u) << "only kinds 19 and 20 take the view word";
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u32(0x834BD170 + 176 * k), 2u);
}

TEST_F(JointedRigStartTest, EntrySetIsPublishedAndTheFourPropsTakeTheirValues) {
  constexpr uint32_t kKindData = 0x83E45800;
  put_u32(kJsObject + 36, 2);
  put_u32(0x833B88B8 + 24, kKindData);
  put_u32(kKindData + 8, 0x40);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x8228BBA8, 3.5f);
  // Each pair is a prop index and the word for +24 of that 40-byte prop; index 5, for instance,
  // puts 22 at kJsProps + 224. Indices 0 and 153 are the two ends of the 154 props.
  const uint32_t pairs[][2] = {{0, 11}, {5, 22}, {153, 33}, {7, 44}};
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(0x82E4DBE0 + 8 * k, pairs[k][0]);
    put_u32(0x82E4DBE0 + 8 * k + 4, pairs[k][1]);
  }
  ctx.r3 = kJsObject;
  sub_82613498(ctx, base);
  EXPECT_EQ(u32(0x839850A4), 0x82E4DC00u);
  EXPECT_EQ(u32(0x82E4DC00 + 0x90), 0x82E4DA80u);
  // The 0x40 stored in the kind data is an offset from the start of that data, and is published as
  // an address.
  EXPECT_EQ(u32(0x82E4DC00 + 0x94), kKindData + 0x40);
  EXPECT_EQ(u32(0x82E4DC00 + 0x9C), 2u);
  EXPECT_EQ(u32(0x82E4DC00 + 0xB0), 1u);
  // Two entries of 176 bytes fill the space up to 0x82E4DBE0, where the pairs begin, so a third
  // entry would overwrite them.
  for (uint32_t e = 0; e < 2; ++e) {
    EXPECT_EQ(f32(0x82E4DA80 + 176 * e + 12), 1.0f);
    EXPECT_EQ(f32(0x82E4DA80 + 176 * e + 16), 1.0f);
    EXPECT_EQ(f32(0x82E4DA80 + 176 * e + 20), 3.5f);
  }
  for (const auto& p : pairs) EXPECT_EQ(u32(kJsProps + 40 * p[0] + 24), p[1]);
}

}  // namespace
}  // namespace velra::test
