// The creature location's set-up: the order of its steps, the props loaded
// with one handle, the 39 item pointers, the emitter tables of its slot, the
// texture swaps without a model and the creature records.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// The location has a class table of its own, while the 72 props share a second one, so arena calls
// and prop loads can be told apart.
constexpr uint32_t kLocation = 0x83E00000;
constexpr uint32_t kTable = 0x83E01000;
constexpr uint32_t kPropTable = 0x83E01100;
constexpr uint32_t kArenaReserve = 0x82500070;
constexpr uint32_t kArenaCommit = 0x82500080;
constexpr uint32_t kPropLoad = 0x82500090;
constexpr uint32_t kShared = 0x83E20000;

void emitter_records(PPCContext& c, uint8_t*) { c.r3 = 0x83E30000; }
void emitter_lists(PPCContext& c, uint8_t*) { c.r3 = 0x300; }

// Steps are traced with r3 and r4, but prop loads are only counted, as 72 equal lines would bury
// the order of the steps.
class CreatureSetupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Faking the steps leaves just the sequencing of sub_826064E0 to test. Later tests call
    // sub_8260A870 and sub_8260BBE8 directly and check memory that these loggers never write, so
    // there the real bodies have to run.
    for (uint32_t target :
         {0x8260A870u, 0x8260AB50u, 0x82626548u, 0x825B97C0u, 0x825A4210u, 0x826092B0u, 0x8260AC58u,
          0x8260BBE8u, 0x8260C538u, 0x82608270u, kArenaReserve, kArenaCommit}) {
      fake(target, [this, target](PPCContext& c, uint8_t*) {
        trace.push_back(fmt::format("{:08X} {:X} {:X}", target, r32(c.r3), r32(c.r4)));
      });
    }
    fake(kPropLoad, [this](PPCContext& c, uint8_t*) {
      ++loads;
      // The handle comes from the location's word +40; a load with any other value is counted here
      // and fails the test at the end.
      if (r32(c.r4) != 0x4444) ++wrong_handles;
    });
    fake(0x825D2C10, emitter_records);
    fake(0x82673768, emitter_lists);
    put_u32(kLocation, kTable);
    // The location's table has the reserve in word 0 and the commit in word 1; the prop table has
    // its load in word 3.
    put_u32(kTable, kArenaReserve);
    put_u32(kTable + 4, kArenaCommit);
    put_u32(kPropTable + 12, kPropLoad);
    for (uint32_t i = 0; i < 72; ++i) put_u32(0x82E4890C + 40 * i, kPropTable);
    // Word +36 is the slot, which picks the entry in the per-slot tables, and +40 is the handle
    // passed to the prop loads.
    put_u32(kLocation + 36, 1);
    put_u32(kLocation + 40, 0x4444);
    put_u32(0x839850C8, kShared);
    // Indices run from 2 to 40, so none equals its own position and an item that used its position
    // instead would point to the wrong record.
    for (uint32_t i = 0; i < 39; ++i) put_u32(0x82B79EA8 + 4 * i, i + 2);
  }
  std::vector<std::string> trace;
  int loads = 0, wrong_handles = 0;
};

TEST_F(CreatureSetupTest, SetUpRunsItsStepsInOrder) {
  ctx.r3 = kLocation;
  sub_826064E0(ctx, base);
  // The reserve must come before the first commit. 82500080 runs twice, first with the fixed size
  // 0x27450 and later with the 0x300 returned by the emitter-list fake.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "82500070 83E00000 253B010", "82500080 83E00000 27450",
                       "8260A870 83E00000 4444", "8260AB50 83E00000 4444", "82626548 83E00050 1",
                       "825B97C0 83C7BE10 83E00000", "825A4210 82E49810 1", "82500080 83E00000 300",
                       "826092B0 83E00000 300", "8260AC58 83E00000 300", "8260BBE8 83E00000 300",
                       "8260C538 83E00000 300", "82608270 83E00000 300"}));
  EXPECT_EQ(loads, 72);
  EXPECT_EQ(wrong_handles, 0);
  EXPECT_EQ(u32(kLocation + 4), 0x82E4890Cu);
  EXPECT_EQ(u32(kLocation + 8), 72u);
  // Items: shared record i + 2 each, exactly 39 of them.
  EXPECT_EQ(u32(0x834BE508), kShared + 80);
  // Item 38 sits at 4 * 38 = 152 and has index 40, hence shared record 40 of 40 bytes each. The
  // word at 156 would be a fortieth item.
  EXPECT_EQ(u32(0x834BE508 + 152), kShared + 40 * 40);
  EXPECT_EQ(u32(0x834BE508 + 156), 0u);
  EXPECT_EQ(u32(0x82E49818), 0x834BE508u);
  EXPECT_EQ(u32(0x82E4981C), 39u);
  EXPECT_EQ(u32(0x82E4982C), 0x83C76C80u);
  EXPECT_EQ(u32(0x83C762D0 + 4), 30u);
  EXPECT_EQ(u32(0x83C762D0 + 32), 0x82B79FB0u);
  // The emitter pool of slot 1.
  EXPECT_EQ(u32(0x839866A4 + 4), 0x83E30000u);
  EXPECT_EQ(u32(0x839866AC + 4), 512u);
  EXPECT_EQ(u32(0x839866C8 + 4), 1u);
  EXPECT_EQ(u32(0x839866A4), 0u) << "slot 0's entry untouched";
}

TEST_F(CreatureSetupTest, TextureSwapsWithoutAModelResolveToZeroAndStillRebind) {
  std::vector<uint32_t> rebinds;
  // Each call adds two numbers, so the 24 expected below are 12 calls. The OR of r4 and r5 is zero
  // only if both are zero.
  fake(0x825AD060, [&](PPCContext& c, uint8_t*) {
    rebinds.push_back(r32(c.r3));
    rebinds.push_back(r32(c.r4) | r32(c.r5));
  });
  // Six records of four words are filled with a marker, so a zero afterwards proves that the word
  // was written.
  for (uint32_t w = 0; w < 24; ++w) put_u32(0x83985EB0 + 4 * w, 0xDEAD);
  // A zero handle is the case without a model. The 9 at +60 is there to be cleared.
  put_u32(kLocation + 40, 0);
  put_u32(kLocation + 60, 9);
  ctx.r3 = kLocation;
  sub_8260A870(ctx, base);
  for (uint32_t w = 0; w < 24; ++w) EXPECT_EQ(u32(0x83985EB0 + 4 * w), 0u) << w;
  ASSERT_EQ(rebinds.size(), 24u) << "two rebinds for each of the six records";
  for (size_t k = 0; k < rebinds.size(); k += 2) {
    EXPECT_EQ(rebinds[k], kLocation + 48);
    EXPECT_EQ(rebinds[k + 1], 0u);
  }
  // The four words from +48 form the header passed to each rebind: the owner, the record array,
  // the count and a cleared word.
  EXPECT_EQ(u32(kLocation + 48), kLocation);
  EXPECT_EQ(u32(kLocation + 52), 0x83985EB0u);
  EXPECT_EQ(u32(kLocation + 56), 6u);
  EXPECT_EQ(u32(kLocation + 60), 0u);
}

TEST_F(CreatureSetupTest, SceneModelsTakeTheNamedPropAndCreaturesTheirRows) {
  std::vector<std::string> models;
  // The three stack words are printed as adjacent digits, so 001 and 010 show which of these
  // arguments is set for each model.
  fake(0x825A5530, [&](PPCContext& c, uint8_t* b) {
    const uint32_t sp = r32(c.r1);
    models.push_back(fmt::format("{:X} {:X} {} {}{}{}", r32(c.r3), r32(c.r4), r32(c.r5),
                                 guest::load_u32(b, sp + 116), guest::load_u32(b, sp + 124),
                                 guest::load_u32(b, sp + 132)));
  });
  put_u32(kLocation + 4, 0x83E40000);
  // Prop number 3 in the 40-byte array gives 0x83E40000 + 3 * 40 = 0x83E40078, the r4 expected for
  // both models.
  put_u32(0x83985F10, 3);
  // Each word of the 256-byte row encodes its own offset. The row is copied to creature + 112, so
  // its last word, 0x100 + 252 = 0x1FC, ends up at + 364.
  for (uint32_t b = 0; b < 256; b += 4) put_u32(0x82E49E70 + b, 0x100 + b);
  put_u32(0x83C7AB60 + 368 * 12 + 40, 0x7777);
  ctx.r3 = kLocation;
  sub_8260BBE8(ctx, base);
  EXPECT_EQ(models,
            (std::vector<std::string>{"82E49BA0 83E40078 0 001", "82E49CF0 83E40078 0 010"}));
  EXPECT_EQ(u32(0x82E49BA0 + 324), 0x82B7A648u);
  EXPECT_EQ(u32(0x82E49BA0 + 328), 1u);
  // Records 0 and 12 are the two ends of the array; the check on record 13 guards against one step
  // too many.
  for (uint32_t i : {0u, 12u}) {
    const uint32_t creature = 0x83C7AB60 + 368 * i;
    EXPECT_EQ(u32(creature + 96), 0x83E40000u);
    EXPECT_EQ(u32(creature + 108), 8u);
    EXPECT_EQ(u32(creature + 112), 0x100u);
    EXPECT_EQ(u32(creature + 364), 0x1FCu);
  }
  EXPECT_EQ(u32(0x83C7AB60 + 368 * 12 + 40), 0x7777u) << "the placement's fields stay";
  EXPECT_EQ(u32(0x83C7AB60 + 368 * 13 + 108), 0u) << "13 records only";
}

// The deformable model instance: the block found through the location's data
// block (+8 self-relative), the handle at +176 and, for a real handle, the
// instance record linked to the bundle handle, the flag word +180 and the
// creatures' matrix block.
class CreatureInstanceTest : public GameTest {
 protected:
  std::vector<std::string> trace;
};

TEST_F(CreatureInstanceTest, HandleAtItsWordAndARealOneLinked) {
  constexpr uint32_t kObject = 0x83E50000;
  constexpr uint32_t kMethods = 0x83E50400;
  constexpr uint32_t kData = 0x83E51000;
  // The same set-up runs with a real handle and with -1, the failed creation.
  for (int32_t handle : {5, -1}) {
    SCOPED_TRACE(handle);
    trace.clear();
    put_u32(kObject, kMethods);
    put_u32(kMethods + 4, kArenaCommit);
    // The address is not a multiple of 16 and must be rounded up before use: 0x83E60004 becomes
    // 0x83E60010 in the create call.
    put_u32(kObject + 16, 0x83E60004);
    put_u32(kObject + 36, 3);
    put_u32(kObject + 40, 0x4444);
    // Slot 3 selects the block pointer at 12 * 3 = 36, so the entries of this table are 12 bytes
    // apart.
    put_u32(0x833B88B8 + 36, kData);
    put_u32(kData + 8, 0x200);
    const uint32_t record = 0x83C0B740 + 128 * 5;
    // Markers in the three link words show that a handle of -1 leaves the instance record alone.
    for (uint32_t w : {76u, 80u, 84u}) put_u32(record + w, 0xEE);
    fake(0x824AECD8, [this, handle](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("create {:X} {:X} {} {}", r32(c.r3), r32(c.r4), r32(c.r5),
                                  static_cast<int32_t>(r32(c.r6))));
      c.r3 = static_cast<uint32_t>(handle);
    });
    // Returns the size that is then taken from the arena. The expected trace is the same for both
    // handles, so the memory is taken even when creation fails.
    fake(
        0x82491C68, +[](PPCContext& c, uint8_t*) { c.r3 = 0x180; });
    fake(kArenaCommit, [this](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("take {:X} {:X}", r32(c.r3), r32(c.r4)));
    });
    ctx.r3 = kObject;
    sub_8260AB50(ctx, base);
    EXPECT_EQ(trace,
              (std::vector<std::string>{fmt::format("create {:X} 83E60010 0 -1", kData + 0x200),
                                        fmt::format("take {:X} 180", kObject)}));
    EXPECT_EQ(static_cast<int32_t>(u32(kObject + 176)), handle);
    EXPECT_EQ(u32(kObject + 80), 0u) << "the shared scene classes' handle word is not used";
    EXPECT_EQ(u32(record + 80), handle < 0 ? 0xEEu : 0x4444u);
    // The record points back to the word right after the object's handle, so the object must stay
    // in place while the instance is linked.
    EXPECT_EQ(u32(record + 84), handle < 0 ? 0xEEu : kObject + 180);
    EXPECT_EQ(u32(record + 76), handle < 0 ? 0xEEu : 0x83C7AB20u);
  }
}

}  // namespace
}  // namespace velra::test
