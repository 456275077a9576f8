// The 141-element scene's load, start and entry set: the order of the load's
// steps, the emitter pool without a memory area, the ambient sounds by view
// mode and location, the sequence-56 restart window and the entry set's
// per-entry floats and element values.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Guest addresses the tests fill in themselves. The scene's first word points at kLsTable, whose
// slots 0 and +4 lead to the reserve and commit routines, while the elements share kLsElementTable
// with its load routine at +12. The three 0x825000xx values are code addresses answered by fakes.
constexpr uint32_t kLsScene = 0x83E00000;
constexpr uint32_t kLsTable = 0x83E01000;
constexpr uint32_t kLsElementTable = 0x83E01100;
constexpr uint32_t kLsReserve = 0x82500070;
constexpr uint32_t kLsCommit = 0x82500080;
constexpr uint32_t kLsLoad = 0x82500090;
constexpr uint32_t kLsShared = 0x83E20000;

void ls_nothing(PPCContext&, uint8_t*) {}
void ls_one(PPCContext& c, uint8_t*) { c.r3 = 1; }
void ls_zero(PPCContext& c, uint8_t*) { c.r3 = 0; }
// The 0x300 answered here comes back in the load's trace as the argument of the second commit and
// of the three steps after it, which shows the value is handed on.
void ls_lists(PPCContext& c, uint8_t*) { c.r3 = 0x300; }

class LineObjectSetupTest : public GameTest {
 protected:
  // Writes the target and the low words of r3 and r4 in hex, so a trace line checks the order of a
  // call and its first two arguments together. Both registers are printed whether or not the
  // callee reads r4.
  void log(uint32_t target) {
    fake(target, [this, target](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X} {:X} {:X}", target, r32(c.r3), r32(c.r4)));
    });
  }
  // The start's callees, quiet; the two objects it calls through their
  // tables get one.
  void quiet_start() {
    // The list also holds 0x825000A0, the code address put in the table slots below, and
    // 0x82620C48, the entry set, which has a test of its own further down.
    for (uint32_t t : {0x825B3D90u, 0x825ACF40u, 0x82626638u, 0x825A7298u, 0x825B94B8u, 0x825B9330u,
                       0x826243A0u, 0x825A4320u, 0x826220B8u, 0x825D80B8u, 0x826233F0u, 0x826218A0u,
                       0x825AFF68u, 0x82551830u, 0x825000A0u, 0x82620C48u})
      fake(t, ls_nothing);
    fake(0x8261F4A8, ls_one);
    // One table serves both objects. Slots +4 and +8 must lead to a faked address before the start
    // runs, because it calls through them.
    put_u32(0x83E05000 + 4, 0x825000A0);
    put_u32(0x83E05000 + 8, 0x825000A0);
    put_u32(0x83C99D40, 0x83E05000);
    put_u32(0x82E2DA60, 0x83E05000);
  }
  std::vector<std::string> trace;
};

// The load takes its inputs from scene words +36 (1 here) and +40 (0x4444), and both turn up in
// the trace as second arguments of the early steps.
TEST_F(LineObjectSetupTest, LoadRunsItsStepsInOrderAndKeepsAPoolWithoutAreaEmpty) {
  for (uint32_t t : {0x82623DA0u, 0x82624080u, 0x82626548u, 0x826241F0u, 0x825B97C0u, 0x825A4210u,
                     0x826216F8u, 0x82622A18u, 0x826230F8u, 0x825A5530u, 0x82625B00u, 0x82625BD0u,
                     0x82625CA0u, 0x82625FE0u, kLsReserve, kLsCommit})
    log(t);
  int loads = 0;
  // Counts only the calls that receive scene word +40, so the 141 expected below means each
  // element was loaded with that value. These calls stay out of the trace, which therefore says
  // nothing about their place in the order.
  fake(kLsLoad, [&](PPCContext& c, uint8_t*) { loads += r32(c.r4) == 0x4444; });
  fake(0x825D2C10, ls_zero);  // no memory area: no records
  fake(0x82673768, ls_lists);
  put_u32(kLsScene, kLsTable);
  put_u32(kLsTable, kLsReserve);
  put_u32(kLsTable + 4, kLsCommit);
  put_u32(kLsElementTable + 12, kLsLoad);
  for (uint32_t i = 0; i < 141; ++i) put_u32(0x82E51130 + 40 * i, kLsElementTable);
  put_u32(kLsScene + 36, 1);
  put_u32(kLsScene + 40, 0x4444);
  put_u32(0x839850C8, kLsShared);
  // The item indices are 0 to 38, and each stored pointer is the shared base plus 40 times its
  // index: index 38 gives kLsShared + 1520.
  for (uint32_t i = 0; i < 39; ++i) put_u32(0x82B77448 + 4 * i, i);
  put_u32(0x82B7743C, 0x83E02000);
  // Both records start with 7 at +88. Record 18 is the last the load should fill and record 19 the
  // first it must leave, so the pair pins down the count.
  put_u32(0x83C8C340 + 18 * 96 + 88, 7);
  put_u32(0x83C8C340 + 19 * 96 + 88, 7);
  ctx.r3 = kLsScene;
  sub_8261F4D8(ctx, base);
  // 82E516A8 is 0x82E51130 + 40 * 35, the address of element 35.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "82500070 83E00000 24A0010", "82500080 83E00000 15320",
                       "82623DA0 83E00000 4444", "82624080 83E00000 4444", "82626548 83E00050 1",
                       "826241F0 83E00000 1", "825B97C0 83C99D30 83E00000", "825A4210 82E52C18 1",
                       "82500080 83E00000 300", "826216F8 83E00000 300", "82622A18 83E00000 300",
                       "826230F8 83E00000 300", "825A5530 82E53110 82E516A8",
                       "82625B00 83E00000 82E516A8", "82625BD0 83E00000 82E516A8",
                       "82625CA0 83E00000 82E516A8", "82625FE0 83E00000 82E516A8"}));
  EXPECT_EQ(loads, 141);
  EXPECT_EQ(u32(0x834C08C0 + 38 * 4), kLsShared + 38 * 40);
  EXPECT_EQ(u32(0x834C08C0 + 39 * 4), 0u) << "exactly 39 item pointers";
  EXPECT_EQ(u32(0x839866A4 + 4), 0u);
  EXPECT_EQ(u32(0x839866AC + 4), 0u) << "a pool without records holds none";
  EXPECT_EQ(u32(0x83E02000 + 12), kLsShared);
  EXPECT_EQ(u32(0x83C8C340 + 18 * 96 + 88), 0x82E51130u);
  EXPECT_EQ(u32(0x83C8C340 + 19 * 96 + 88), 7u) << "19 records only";
  EXPECT_EQ(u32(0x82E52C40), kLsScene);
  EXPECT_EQ(u32(0x82E52C50), 0x82B77C58u);
}

// The location is compared with 17. In mode 0 it comes from the slot byte, in mode 1 from the
// running code. View mode 3 or a running event 0 silences the sounds, but event 3 does not.
TEST_F(LineObjectSetupTest, StartPlaysTheAmbientSoundsOnlyForTheCurrentLocation) {
  std::vector<uint32_t> sounds;
  fake(0x82667130, [&](PPCContext& c, uint8_t*) { sounds.push_back(r32(c.r4)); });
  for (uint32_t k = 0; k < 3; ++k) put_u32(0x82B78040 + 4 * k, 0x50 + k);
  put_u32(0x83986698, 0x83E03000);
  put_u32(kLsScene + 176, 0xFFFFFFFF);
  quiet_start();
  struct Case {
    const char* name;
    uint32_t view_mode;
    uint8_t mode;
    uint32_t running_code;
    uint8_t slot_code;
    uint32_t event_active, event_id;
    bool plays;
  } cases[] = {
      {"current location", 0, 0, 0, 17, 0, 0, true},
      {"view mode 3", 3, 0, 0, 17, 0, 0, false},
      {"other location", 0, 0, 17, 16, 0, 0, false},
      {"mode 1 running code 17", 0, 1, 17, 5, 0, 0, true},
      {"mode 1 other code", 0, 1, 16, 17, 0, 0, false},
      {"event 0 runs", 0, 0, 0, 17, 1, 0, false},
      {"event 3 runs", 0, 0, 0, 17, 1, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sounds.clear();
    put_u32(0x82E2DDD8, c.view_mode);
    put_u8(0x833B851B, c.mode);
    put_u32(0x82E2DDD0, c.running_code);
    // The slot index 2 selects which byte after 0x833B851C holds the location code, so the code is
    // written at offset 2.
    put_u8(0x833B745F, 2);
    put_u8(0x833B851C + 2, c.slot_code);
    put_u32(0x834204BC, c.event_active);
    put_u32(0x833B7454, c.event_id);
    ctx.r3 = kLsScene;
    sub_8261F838(ctx, base);
    EXPECT_EQ(sounds,
              (c.plays ? std::vector<uint32_t>{0x50, 0x51, 0x52} : std::vector<uint32_t>{}));
  }
}

// The bounds fit a frame cut down to a whole number: 500.99 counts as 500 and restarts the entry,
// 501.0 does not, and 429.9 counts as 429, where rounding would have let it in.
TEST_F(LineObjectSetupTest, StartRestartsTheSequenceEntryInsideFrames430To500OfSequence56) {
  put_u32(kLsScene + 176, 0xFFFFFFFF);
  quiet_start();
  // View mode 3 keeps the ambient sounds from starting, as the test above checks; their routine is
  // not faked here.
  put_u32(0x82E2DDD8, 3);
  put_u8(0x833B4C68, 1);
  put_u16(0x833B4C6E, 56);
  struct Case {
    float frame;
    uint32_t after;
  } cases[] = {{429.9f, 9}, {430.0f, 0}, {500.99f, 0}, {501.0f, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    put_f32(0x833B4C84, c.frame);
    // Set to 9 again for each case, so that a 0 can only come from this call.
    put_u32(0x82B77BC4, 9);
    ctx.r3 = kLsScene;
    sub_8261F838(ctx, base);
    EXPECT_EQ(u32(0x82B77BC4), c.after);
  }
}

TEST_F(LineObjectSetupTest, EntrySetGivesEachEntryItsOwnFloatAndSetsSixElementValues) {
  put_u32(kLsScene + 4, 0x82E51130);
  put_u32(kLsScene + 36, 2);
  // The pointer expected at +148 is built from two words: base 0x83E04000 plus the offset 0x20
  // stored at base + 4 gives 0x83E04020.
  put_u32(0x833B88B8 + 24, 0x83E04000);
  put_u32(0x83E04000 + 4, 0x20);
  put_f32(0x82063DE0, 1.0f);
  // Five floats are given although four entries take one, so a loop running one too far would
  // write 4.5 rather than a zero.
  for (uint32_t i = 0; i < 5; ++i) put_f32(0x82B77338 + 4 * i, 0.5f + i);
  // Each 12-byte row holds an element index and the value for that element's word at +24: row 0
  // sends 100 to element 10, row 5 sends 105 to element 15.
  for (uint32_t j = 0; j < 6; ++j) {
    put_u32(0x82E52AE0 + 12 * j, 10 + j);
    put_u32(0x82E52AE4 + 12 * j, 100 + j);
  }
  ctx.r3 = kLsScene;
  sub_82620C48(ctx, base);
  EXPECT_EQ(u32(0x839850A4), 0x82E52B30u);
  EXPECT_EQ(u32(0x82E52B30 + 148), 0x83E04020u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f32(0x82E52820 + 176 * i + 12), 1.0f);
    EXPECT_EQ(f32(0x82E52820 + 176 * i + 20), 0.5f + i);
  }
  // A fifth entry would start at 0x82E52AE0, where the six rows above lie. Its +20 falls on the
  // third word of row 1, which the test never writes.
  EXPECT_EQ(u32(0x82E52820 + 176 * 4 + 20), 0u) << "entries 0 to 3 only";
  for (uint32_t j = 0; j < 6; ++j) EXPECT_EQ(u32(0x82E51130 + 40 * (10 + j) + 24), 100 + j);
}

TEST_F(LineObjectSetupTest, RecordTablesTakeTheElementArrayForRecordsZeroToEightAndFifteen) {
  put_u32(kLsScene + 4, 0x82E51130);
  for (uint32_t i = 0; i < 10; ++i) put_u32(0x82B77DFC + 4 * i, 0x83E06000 + 16 * i);
  // The 7 marks records the call must not touch. Records 9 to 14 and 16 have to keep it.
  for (uint32_t m = 0; m < 17; ++m) put_u32(0x83C91B80 + 96 * m + 88, 7);
  ctx.r3 = kLsScene;
  sub_826230F8(ctx, base);
  EXPECT_EQ(u32(0x83E06000 + 16 * 9 + 12), 0x82E51130u);
  for (uint32_t m = 0; m < 17; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(u32(0x83C91B80 + 96 * m + 88), m <= 8 || m == 15 ? 0x82E51130u : 7u);
  }
  EXPECT_EQ(u32(0x82E52DAC), kLsScene);
  EXPECT_EQ(u32(0x82E52DC0), 0x82B77D14u);
}

// The word at +4 of a hook links to the next one. With no link the hook answers 1; otherwise it
// calls slot +16 of the next hook's table with the same r4 and returns that answer, 5 here.
TEST_F(LineObjectSetupTest, RenderHookSetsItsStatesThenEndsOrForwardsTheArgument) {
  std::vector<uint32_t> states;
  fake(0x8273C920, [&](PPCContext& c, uint8_t*) { states.push_back(r32(c.r4)); });
  uint32_t forwarded = 0;
  fake(0x825000E0, [&](PPCContext& c, uint8_t*) {
    forwarded = r32(c.r4);
    c.r3 = 5;
  });
  put_u32(0x83E07000, 0x83E07100);  // the next hook and its table
  put_u32(0x83E07100 + 16, 0x825000E0);
  // The end of the chain has to be tried first: forwarded is not reset between passes, so its 0
  // proves that nothing was called only while no pass has forwarded yet.
  for (uint32_t next : {0u, 0x83E07000u}) {
    SCOPED_TRACE(next);
    states.clear();
    put_u32(0x83E07200 + 4, next);
    ctx.r3 = 0x83E07200;
    ctx.r4 = 0x1234;
    sub_8261F428(ctx, base);
    EXPECT_EQ(states, (std::vector<uint32_t>{204, 208}));
    EXPECT_EQ(r32(ctx.r3), next == 0 ? 1u : 5u);
    EXPECT_EQ(forwarded, next == 0 ? 0u : 0x1234u);
  }
}

}  // namespace
}  // namespace velra::test
