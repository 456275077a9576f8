// The water-slide location object's set-up, per-frame update, draws, phase
// step, texture flipbook, scene quad and water render-state hook.
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
namespace engine = game::engine;
using engine::Vec4;

// Drives the routines of one location object against hand-built guest memory and checks their
// effects. Callees are replaced by fakes that append a line to trace, so one ordered list shows
// which steps ran, in what order and with which registers. Other results are read back from fixed
// guest globals, which the routines share: the event words, the pause word, the placement matrix
// and the sub-object table. Tests that loop over cases clear the trace or reset the outputs
// between runs, but some state is carried from case to case on purpose.
constexpr uint32_t kSlideObj = 0x83E20000;
constexpr uint32_t kSlideObjTable = 0x83E20100;
constexpr uint32_t kSlideLocation = 0x83E20200;
constexpr uint32_t kSlideLocationTable = 0x83E20300;
constexpr uint32_t kSlideBundle = 0x83E30000;  // handle -> pointer -> header
// Holds 56 records of 40 bytes, 0x8C0 bytes in total, so it ends at 0x82E3C070, exactly where the
// keyed-draw rows used further down begin.
constexpr uint32_t kSlideSubObjects = 0x82E3B7B0;
// Code addresses whose call slots the tests fill with fakes (virtual methods).
constexpr uint32_t kSlideMethodA = 0x82A74430, kSlideMethodB = 0x82A74434;

class WaterSlideFrameTest : public GameTest {
 protected:
  // The fake leaves r3 as it was, so the caller gets its own argument back as the result. Both
  // registers are always printed, even where r4 means nothing to the test, which is why the tests
  // compare only a prefix of the line.
  void log(uint32_t target) {
    fake(target, [this, target](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X} r3={:08X} r4={:X}", target, r32(c.r3), r32(c.r4)));
    });
  }
  // A packed bundle whose entry i resolves to header + 16 i + 12 + 0x100.
  uint32_t build_bundle(uint32_t handle) {
    const uint32_t header = handle + 0x40;
    put_u32(handle, handle + 8);
    put_u32(handle + 8, header);
    put_u32(header + 20, 0x8000);  // directory
    put_u32(header + 0x8000 + 24, 0);
    // The stored offset is relative to the header and the resolved address lies 12 bytes past it:
    // entry 20 gives header + 0x140 + 0x10C = header + 0x24C. The highest entry used by these
    // tests is 110, so 120 entries are enough.
    for (uint32_t i = 0; i < 120; ++i) put_u32(header + 16 * i + 20, 16 * i + 0x100);
    return header;
  }
  std::vector<std::string> trace;
};

// ---- Set-up ----

TEST_F(WaterSlideFrameTest, SetUpLoadsEverySubObjectThenRunsItsStepsInOrder) {
  put_u32(kSlideObj, kSlideObjTable);
  put_u32(kSlideObjTable + 4, kSlideMethodA);  // arena commit
  put_u32(kSlideObj + 16, 0x83E40000);
  // The words at + 36, + 40 and + 16 come back as arguments in the expected trace: 1 and
  // 0x83E40000 for 82673768, and 0x77 for 825F5358 and for the load method of the sub-objects.
  put_u32(kSlideObj + 36, 1);
  put_u32(kSlideObj + 40, 0x77);
  put_u32(kSlideObjTable + 64, 0);
  const uint32_t sub_table = 0x83E20400;
  put_u32(sub_table + 12, kSlideMethodB);
  // The sub-objects share one method table, so a single fake sees all 56 loads and tells them
  // apart by r3.
  for (uint32_t i = 0; i < 56; ++i) put_u32(kSlideSubObjects + 40 * i, sub_table);
  std::vector<uint32_t> loaded;
  fake(kSlideMethodB, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r4), 0x77u);
    loaded.push_back(r32(c.r3));
  });
  log(kSlideMethodA);
  for (uint32_t t : {0x825F5358u, 0x825A4210u, 0x82673768u, 0x825F5C60u, 0x825F5638u, 0x825F8AD8u})
    log(t);
  // The returned address is later expected at 0x839866A4 + 4, with the requested 512 at 0x839866AC
  // + 4.
  fake(0x825D2C10, [this](PPCContext& c, uint8_t*) {
    trace.push_back(fmt::format("825D2C10 r4={}", r32(c.r4)));
    c.r3 = 0x83E50000;
  });
  put_u32(0x839850C8, 0x83E60000);
  // Only the first and last of the 39 index words are set, which pins both ends of the resolved
  // list. Resolved entries are 40 bytes apart: index 3 gives base + 120 and index 5 gives base +
  // 200.
  put_u32(0x82B7EF70, 3);
  put_u32(0x82B7EF70 + 4 * 38, 5);
  // A pointer that set-up has to follow: the sub-object table address is expected 12 bytes into
  // the block it names.
  put_u32(0x82B7F1FC, 0x83E21000);
  put_u32(0x83986950 + 184 + 40, 0xFFFF);  // the slot's kind record is cleared

  ctx.r3 = kSlideObj;
  sub_825F4670(ctx, base);

  ASSERT_EQ(loaded.size(), 56u);
  // Besides the count, this fixes the load order: ascending, one call per 40-byte record.
  for (uint32_t i = 0; i < 56; ++i) EXPECT_EQ(loaded[i], kSlideSubObjects + 40 * i);
  EXPECT_EQ(u32(kSlideObj + 4), kSlideSubObjects);
  EXPECT_EQ(u32(kSlideObj + 8), 56u);
  const std::vector<std::string> expected = {
      "825F5358 r3=83E20000 r4=77",
      "825A4210 r3=82E3C260 r4=1",
      "825D2C10 r4=512",
      "82673768 r3=00000001 r4=83E40000",
      "82A74430 r3=83E20000",
      "825F5C60 r3=83E20000",
      "825F5638 r3=83E20000",
      "825F8AD8 r3=83E20000",
  };
  // The size is asserted first so that an extra call fails the test and the loop below cannot
  // index past the end.
  ASSERT_EQ(trace.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(trace[k].substr(0, expected[k].size()), expected[k]) << k;
  EXPECT_EQ(u32(0x834BE100), 0x83E60000u + 120);
  EXPECT_EQ(u32(0x834BE100 + 4 * 38), 0x83E60000u + 200);
  EXPECT_EQ(u32(0x82E3C268), 0x834BE100u);
  EXPECT_EQ(u32(0x82E3C26C), 39u);
  EXPECT_EQ(u32(0x83C6D758 + 12 * 2 + 8), 0x82E71150u);
  EXPECT_EQ(u32(0x83986950 + 184 + 40), 0u);
  EXPECT_EQ(u32(0x839866A4 + 4), 0x83E50000u);
  EXPECT_EQ(u32(0x839866AC + 4), 512u);
  EXPECT_EQ(u32(0x839866C8 + 4), 1u);
  EXPECT_EQ(u32(0x83E21000 + 12), kSlideSubObjects);
  // Records here are 96 bytes apart; numbers 0 and 11 are checked, both holding the sub-object
  // table address at + 88.
  EXPECT_EQ(u32(0x83C72540 + 88), kSlideSubObjects);
  EXPECT_EQ(u32(0x83C72540 + 96 * 11 + 88), kSlideSubObjects);
  EXPECT_EQ(u32(0x82E3C318), kSlideObj);
  EXPECT_EQ(u32(0x82E3C328), 0x82B7F20Cu);
  EXPECT_EQ(u32(0x82E3C32C), 0x82B7F1CCu);
}

TEST_F(WaterSlideFrameTest, EmitterTexturesTakeTheNineSharedEntriesInOrder) {
  log(0x826727C8);
  put_u32(kSlideObj + 36, 1);
  // Nonzero filler, so that the zeros expected after the first call must have been written by it.
  for (uint32_t k = 0; k < 9; ++k) put_u32(0x83986740 + 4 * k, 0xAA);
  // The second pass runs with a null set. The nine pointers left by the first pass must then be
  // replaced by zeros, not kept.
  for (const bool with_set : {true, false}) {
    const uint32_t header = with_set ? build_bundle(kSlideBundle) : 0;
    put_u32(0x839850C4, with_set ? kSlideBundle : 0);
    ctx.r3 = kSlideObj;
    sub_825F8170(ctx, base);
    // Entries 94 and 104 appear twice, so slots 1 and 7 share a pointer, as do slots 2 and 8. Slot
    // 0 takes entry 91, which is header + 0x5B0 + 0x10C.
    constexpr uint32_t kEntries[9] = {91, 94, 104, 103, 109, 98, 110, 94, 104};
    for (uint32_t k = 0; k < 9; ++k) {
      EXPECT_EQ(u32(0x839866D0 + 4 * k), with_set ? header + 16 * kEntries[k] + 0x10C : 0u) << k;
      EXPECT_EQ(u32(0x83986740 + 4 * k), 0u);
    }
  }
  // One call per run, with or without a set.
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0].substr(0, 20), "826727C8 r3=00000001");
}

TEST_F(WaterSlideFrameTest, TextureSwapsResolveFourteenTriplesAndRebindInRecordOrder) {
  const uint32_t header = build_bundle(kSlideBundle);
  put_u32(kSlideObj + 40, kSlideBundle);
  put_u32(kSlideObj + 60, 9);
  // Numbers the 42 words 0 to 41, so that any resolved pointer can be traced back to its triple
  // and its place in it.
  for (uint32_t k = 0; k < 14; ++k)
    for (uint32_t j = 0; j < 3; ++j) put_u32(0x82B7CCB8 + 12 * k + 4 * j, 3 * k + j);
  std::vector<std::pair<uint32_t, uint32_t>> rebinds;
  fake(0x825AD060, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), kSlideObj + 48);
    // Undoes the bundle's address formula to turn both pointers back into entry numbers: header +
    // 0x11C becomes (0x11C - 0x10C) / 16 = 1.
    rebinds.push_back({(r32(c.r4) - header - 0x10C) / 16, (r32(c.r5) - header - 0x10C) / 16});
  });
  ctx.r3 = kSlideObj;
  sub_825F5358(ctx, base);
  // The last word of the last record. Source triples are 12 bytes apart but resolved records are
  // 16 apart, so the two tables need different strides.
  EXPECT_EQ(u32(0x839856F0 + 16 * 13 + 8), header + 16 * 41 + 0x10C);
  // The block at + 48 receives its owner, the record table, the count of 14 and a zero that
  // replaces the 9 stored above. This same block is the r3 of the rebind calls.
  EXPECT_EQ(u32(kSlideObj + 48), kSlideObj);
  EXPECT_EQ(u32(kSlideObj + 52), 0x839856F0u);
  EXPECT_EQ(u32(kSlideObj + 56), 14u);
  EXPECT_EQ(u32(kSlideObj + 60), 0u);
  ASSERT_EQ(rebinds.size(), 28u);
  for (uint32_t k = 0; k < 14; ++k) {
    // The first word of a triple is the second argument in both of its calls. Triple 2 holds
    // entries 6, 7 and 8 and gives the pairs (7, 6) and (8, 6).
    EXPECT_EQ(rebinds[2 * k], std::make_pair(3 * k + 1, 3 * k));
    EXPECT_EQ(rebinds[2 * k + 1], std::make_pair(3 * k + 2, 3 * k));
  }
}

// ---- Per-frame update ----

struct SlideFrameCase {
  const char* name;
  // Values for the guest words and the code byte that the update reads; active and id together
  // decide whether the slide steps run, which takes a nonzero active and id 4.
  uint32_t active, id, state, sub_state, paused, code;
  std::vector<std::string> calls;  // prefixes of the trace, in order
  bool cycle_advances;
};

TEST_F(WaterSlideFrameTest, UpdateRunsTheSlideStepsAndGatesOnlyTheCycleAndSurfaceOnPause) {
  // In these rows the location method (slot24) runs exactly where the effect mode is 1: in state
  // 1, state 4 with sub-state 0, and state 7. State 2 and state 4 with sub-state 1 give mode 0 and
  // skip it. The surface pass 8262B080 is absent from the paused row and from state 1. 825A7298 is
  // in every row, whatever the event.
  const std::vector<SlideFrameCase> cases = {
      {"paused slide runs steps 1 to 4",
       1,
       4,
       4,
       0,
       1,
       3,
       {"slot24 r3=83E20200", "82538048 mode=1", "825A7298 r3=83C4502C", "825F83D0"},
       false},
      {"other event: draw state and cycle only", 1, 5, 4, 0, 0, 3, {"825A7298"}, true},
      {"no event", 0, 4, 7, 0, 0, 3, {"825A7298"}, true},
      {"state 1: effect on, no surface pass",
       1,
       4,
       1,
       0,
       0,
       3,
       {"slot24", "82538048 mode=1", "825A7298", "825F83D0"},
       true},
      {"state 2: effect off, surface pass",
       1,
       4,
       2,
       0,
       0,
       3,
       {"82538048 mode=0", "825A7298", "825F83D0", "8262B080 r3=83C73630"},
       true},
      {"state 4 sub-state 1: effect off",
       1,
       4,
       4,
       1,
       0,
       3,
       {"82538048 mode=0", "825A7298", "825F83D0", "8262B080"},
       true},
      {"code 44 selects entry s alone",
       1,
       4,
       7,
       9,
       0,
       44,
       {"slot24 r3=83E20200", "82538048 mode=1", "825A7298", "825F83D0", "8262B080"},
       true},
  };
  // Byte offset 96 is slot 24 of the method table, hence the slot24 label in the trace.
  put_u32(kSlideLocationTable + 96, kSlideMethodA);
  put_u32(kSlideLocation, kSlideLocationTable);
  fake(kSlideMethodA, [this](PPCContext& c, uint8_t*) {
    trace.push_back(fmt::format("slot24 r3={:08X}", r32(c.r3)));
  });
  // Reads the mode byte at the moment of the call, which proves that it was stored before the call
  // and not after.
  fake(0x82538048, [this](PPCContext&, uint8_t*) {
    trace.push_back(fmt::format("82538048 mode={}", u8(0x82BDCF74)));
  });
  // The rider frame at (4, 5, 6) with no up vector: the placement's rows are
  // zero but the last, the constant row moved to the position.
  engine::store_vec4(base, 0x83957D80, {4.0f, 5.0f, 6.0f, 0.0f});
  engine::store_vec4(base, 0x8219AAC0, {0.0f, 0.0f, 0.0f, 1.0f});
  for (uint32_t t : {0x825A7298u, 0x825F83D0u, 0x8262B080u, 0x825A57F8u}) log(t);
  // This byte is the s of the entry formula below; it also picks which byte at 0x833B851C holds
  // the code.
  put_u8(0x833B745F, 2);
  for (const auto& tc : cases) {
    trace.clear();
    put_u32(0x834204BC, tc.active);
    put_u32(0x833B7454, tc.id);
    put_u32(0x8395794C, tc.state);
    put_u32(0x83957950, tc.sub_state);
    put_u32(0x82E2DD3C, tc.paused);
    put_u8(0x833B851C + 2, static_cast<uint8_t>(tc.code));
    // entry s + 2c = 8 for code 3, entry s = 2 for code 44
    put_u32(0x82B82CF8 + 4 * (tc.code < 44 ? 2 + 2 * tc.code : 2), kSlideLocation);
    // 39 is the last value before the cycle wraps, so a single advance shows as 0, while a paused
    // update leaves 39.
    put_u32(0x83985694, 39);
    // Wipes the placement so that a matrix left by the previous case cannot satisfy the check
    // below.
    for (uint32_t k = 0; k < 16; ++k) put_u32(0x82E3C1A0 + 4 * k, 0);
    ctx.r3 = kSlideObj;
    sub_825F4BD8(ctx, base);
    ASSERT_EQ(trace.size(), tc.calls.size()) << tc.name;
    for (size_t k = 0; k < tc.calls.size(); ++k)
      EXPECT_EQ(trace[k].substr(0, tc.calls[k].size()), tc.calls[k]) << tc.name << " " << k;
    EXPECT_EQ(u32(0x83985694), tc.cycle_advances ? 0u : 39u) << tc.name;
    // The placement is built only by the slide steps, so rows without the slide event have nothing
    // to compare.
    if (tc.active != 0 && tc.id == 4) {
      EXPECT_EQ(engine::load_vec4(base, 0x82E3C1A0 + 48), (Vec4{4, 5, 6, 1})) << tc.name;
    }
  }
}

TEST_F(WaterSlideFrameTest, UpdateAnimatesTheRiderAndRereadsTheEventAfterTheEmitter) {
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 4);
  put_u32(0x8395794C, 2);
  // A nonzero byte here makes the update call 825A57F8, which none of the rows in the table test
  // expects.
  put_u8(0x83957D4D, 1);
  for (uint32_t t : {0x82538048u, 0x825A57F8u, 0x825A7298u, 0x8262B080u}) log(t);
  // Ends the event from inside the emitter step without adding to the trace. State 2 would
  // otherwise go on to the surface pass, so its absence shows that the event word is read again
  // after this call.
  fake(0x825F83D0, [this](PPCContext&, uint8_t*) { put_u32(0x834204BC, 0); });
  ctx.r3 = kSlideObj;
  sub_825F4BD8(ctx, base);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[1].substr(0, 21), "825A57F8 r3=82E3C100 ");
  EXPECT_EQ(trace[2].substr(0, 8), "825A7298");  // no surface pass once the slide ended
}

TEST_F(WaterSlideFrameTest, UpdateStopsTheSlideStepsWhenTheLocationMethodEndsTheEvent) {
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 4);
  put_u32(0x8395794C, 7);
  put_u8(0x833B745F, 0);
  // Code 50 is not below 44, so the entry is s alone. With s = 0 that is the first word of the
  // table, set on the next line.
  put_u8(0x833B851C, 50);
  put_u32(0x82B82CF8, kSlideLocation);
  put_u32(kSlideLocation, kSlideLocationTable);
  put_u32(kSlideLocationTable + 96, kSlideMethodA);
  // Ends the event in the middle of the slide steps. The effect call still follows, but the
  // emitter step 825F83D0 is skipped; 825A7298 runs because it does not depend on the event.
  fake(kSlideMethodA, [this](PPCContext&, uint8_t*) { put_u32(0x834204BC, 0); });
  for (uint32_t t : {0x82538048u, 0x825A7298u, 0x825F83D0u, 0x8262B080u}) log(t);
  ctx.r3 = kSlideObj;
  sub_825F4BD8(ctx, base);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0].substr(0, 8), "82538048");
  EXPECT_EQ(trace[1].substr(0, 8), "825A7298");
}

TEST_F(WaterSlideFrameTest, SurfacePhaseWrapsOnceBelowZero) {
  struct Case {
    float phase, step, result;
  };
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 4);
  put_u32(0x8395794C, 2);
  for (uint32_t t : {0x82538048u, 0x825A7298u, 0x8262B080u, 0x825F83D0u}) log(t);
  // Taken from guest memory so that the expected values follow whatever wrap length the routine
  // itself uses.
  const float wrap = f32(0x82063DE0);
  // The step is subtracted and the wrap length added once if the result is negative. The third
  // case steps by 2.5 lengths: 0.1 - 2.5 * wrap + wrap stays negative, which shows that the
  // addition is not repeated.
  for (const Case& c : {Case{0.5f, 0.25f, 0.25f}, Case{0.1f, 0.25f, 0.1f - 0.25f + wrap},
                        Case{0.1f, 2.5f * wrap, 0.1f - 2.5f * wrap + wrap}}) {
    put_f32(0x839857D0, c.phase);
    put_f32(0x82B7CCB4, c.step);
    ctx.r3 = kSlideObj;
    sub_825F4BD8(ctx, base);
    EXPECT_FLOAT_EQ(f32(0x839857D0), c.result);
    // The new phase is also copied to this second global.
    EXPECT_FLOAT_EQ(f32(0x83C72C98), c.result);
  }
}

// ---- Draws ----

TEST_F(WaterSlideFrameTest, DrawRunsItsStepsAndTheRiderOnlyDuringTheSlide) {
  put_u32(kSlideObj, kSlideObjTable);
  put_u32(kSlideObjTable + 68, kSlideMethodA);
  log(kSlideMethodA);
  for (uint32_t t : {0x825A4798u, 0x825F5150u, 0x825A6F18u, 0x825A75D0u, 0x825F8888u, 0x825F8C20u,
                     0x825F5FF8u, 0x825AE108u})
    log(t);
  // Gives the 16 placement words distinct values. The last one, 0x50F, serves as the sign that the
  // matrix was copied to 0x82E3C1E0.
  for (uint32_t k = 0; k < 16; ++k) put_u32(0x82E3C1A0 + 4 * k, 0x500 + k);
  struct Case {
    uint32_t active, animated;
    bool drawn, copied;
  };
  // The copy needs an active slide whose rider is not animated; with the animated byte set, the
  // rider is drawn but the second matrix keeps its zero.
  for (const Case& c :
       {Case{0, 0, false, false}, Case{1, 1, true, false}, Case{1, 0, true, true}}) {
    trace.clear();
    put_u32(0x82E3C1E0 + 60, 0);
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, 4);
    put_u8(0x83957D4D, static_cast<uint8_t>(c.animated));
    ctx.r3 = kSlideObj;
    sub_825F4E48(ctx, base);
    std::vector<std::string> expected = {"82A74430 r3=83E20000", "825A4798 r3=82E3C260",
                                         "825F5150 r3=83E20000"};
    // The rider draw has to be inserted here, between the sub-object pass 825F5150 and 825A75D0,
    // for the order check to hold.
    if (c.drawn) expected.push_back("825A6F18 r3=82E3C100 r4=0");
    for (const char* s :
         {"825A75D0 r3=83C4502C", "825F8888 r3=83E20000", "825F8C20 r3=83E20000 r4=0",
          "825F5FF8 r3=83E20000", "825AE108 r3=82E3C314"})
      expected.push_back(s);
    ASSERT_EQ(trace.size(), expected.size()) << c.active << c.animated;
    for (size_t k = 0; k < expected.size(); ++k)
      EXPECT_EQ(trace[k].substr(0, expected[k].size()), expected[k]);
    EXPECT_EQ(u32(0x82E3C1E0 + 60), c.copied ? 0x50Fu : 0u);
  }
}

TEST_F(WaterSlideFrameTest, SubObjectPassRunsHooksForEveryIndexAndSkipsOnlyTheDefaultDraw) {
  put_u32(kSlideObj + 4, kSlideSubObjects);
  for (uint32_t k = 0; k < 9; ++k) put_u32(0x82B7CC90 + 4 * k, 40 + k);  // 40..48 left out
  // Hooks: two on index 41 (left out), one on 3; tests give 1, 0, 1.
  const uint32_t hooks[6][4] = {{41, 0x825F4F58, 0x82A74430, 0x82A74434},
                                {3, 0x825F4F30, 0x82A74434, 0x82A74430},
                                {41, 0x825F48A0, 0x82A74430, 0x82A74434},
                                {60, 0, 0, 0},
                                {60, 0, 0, 0},
                                {60, 0, 0, 0}};
  for (uint32_t h = 0; h < 6; ++h)
    for (uint32_t w = 0; w < 4; ++w) put_u32(0x82E3C0A0 + 16 * h + 4 * w, hooks[h][w]);
  for (uint32_t t : {0x825F4F58u, 0x825F4F30u, 0x825F48A0u}) {
    fake(t, [this, t](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("test {:08X}", t));
      c.r3 = t == 0x825F4F30 ? 0 : 1;
    });
  }
  for (uint32_t t : {0x82A74430u, 0x82A74434u}) {
    fake(t, [this, t](PPCContext& c, uint8_t*) {
      // Turns the sub-object's address back into its index, using the 40-byte record size.
      trace.push_back(fmt::format("{:08X} {}", t, (r32(c.r3) - kSlideSubObjects) / 40));
    });
  }
  std::vector<uint32_t> drawn;
  fake(0x825F4FC8,
       [&](PPCContext& c, uint8_t*) { drawn.push_back((r32(c.r3) - kSlideSubObjects) / 40); });
  ctx.r3 = kSlideObj;
  sub_825F5150(ctx, base);
  // Sub-objects are visited in ascending order, so index 3 comes before 41 although its row is
  // second. The two hooks on 41 run in row order, and they run even though 41 is on the list left
  // out of the default draw.
  const std::vector<std::string> expected = {"test 825F4F30", "82A74430 3",    "test 825F4F58",
                                             "82A74430 41",   "test 825F48A0", "82A74430 41"};
  EXPECT_EQ(trace, expected);
  // 56 sub-objects less the nine left out give 47. Position 39 is still index 39, and position 40
  // jumps to 49.
  ASSERT_EQ(drawn.size(), 47u);
  EXPECT_EQ(drawn[39], 39u);
  EXPECT_EQ(drawn[40], 49u);
  EXPECT_EQ(drawn.back(), 55u);
}

TEST_F(WaterSlideFrameTest, KeyedDrawUsesTheKeyRowOrOneAndZeroAndClearsBoth) {
  const uint32_t sub = 0x83E22000;
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(0x82E3C070 + 12 * k, 10 + k);
    // The upper half is nonzero on purpose: the variant field is 16 bits wide, so only the lower
    // half may arrive there.
    put_u32(0x82E3C070 + 12 * k + 4, 0x00070003 + k);
    put_u32(0x82E3C070 + 12 * k + 8, 0x900 + k);
  }
  uint32_t seen_variant = 0, seen_word = 0;
  fake(0x825B4458, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), sub);
    EXPECT_EQ(r32(c.r5), 0u);
    // Both fields have to be captured during the call, because they are back at zero once
    // sub_825F5098 returns.
    seen_variant = u16(sub + 8);
    seen_word = u32(sub + 12);
  });
  struct Case {
    uint32_t key, variant, word;
  };
  // Key 12 matches row 2, whose word 0x00070005 gives variant 5 and whose last word is 0x902. Key
  // 99 matches no row and falls back to variant 1 and word 0.
  for (const Case& c : {Case{12, 5, 0x902}, Case{99, 1, 0}}) {
    put_u32(sub + 20, c.key);
    // Stale values that have to be replaced before the inner draw and cleared after it.
    put_u16(sub + 8, 0x44);
    put_u32(sub + 12, 0x55);
    ctx.r3 = sub;
    sub_825F5098(ctx, base);
    EXPECT_EQ(seen_variant, c.variant) << c.key;
    EXPECT_EQ(seen_word, c.word) << c.key;
    EXPECT_EQ(u16(sub + 8), 0u);
    EXPECT_EQ(u32(sub + 12), 0u);
  }
}

TEST_F(WaterSlideFrameTest, OffscreenMethodRunsItsThreePassesInOrder) {
  for (uint32_t t : {0x825F6760u, 0x825F61A8u, 0x825F6548u}) log(t);
  ctx.r3 = kSlideObj;
  sub_825F4E08(ctx, base);
  const std::vector<std::string> expected = {"825F6760 r3=83E20000", "825F61A8 r3=83E20000",
                                             "825F6548 r3=83E20000"};
  ASSERT_EQ(trace.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(trace[k].substr(0, expected[k].size()), expected[k]);
}

// ---- Phase, flipbook, quad and hook ----

TEST_F(WaterSlideFrameTest, PhaseStepAlternatesItsParameterWithTheViewMode) {
  std::vector<float> params;
  fake(0x825AD290, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), kSlideObj + 48);
    EXPECT_EQ(r32(c.r4), 0xFFFFFFFFu);
    EXPECT_EQ(r32(c.r5), 0xFFFFFFFFu);
    // The guest register holds a double, so it is narrowed to float for an exact comparison with
    // the stored constants.
    params.push_back(static_cast<float>(c.f1));
  });
  // Four modes rather than two show that the choice follows the lowest bit: 0 and 2 give the first
  // constant, 1 and 3 the second.
  for (uint32_t mode = 0; mode < 4; ++mode) {
    put_u32(0x82E2DDD8, mode);
    ctx.r3 = kSlideObj;
    sub_825F4F60(ctx, base);
  }
  const float a = f32(0x82064320), b = f32(0x823EBF30);
  EXPECT_EQ(params, (std::vector<float>{a, b, a, b}));
}

TEST_F(WaterSlideFrameTest, FlipbookAdvancesOnItsPeriodAndBindsOnlyOnAdvance) {
  const uint32_t records = 0x82B7F0E4;
  const uint32_t frames = 0x83E23000;
  const uint32_t header = build_bundle(kSlideBundle);
  put_u32(kSlideObj + 40, kSlideBundle);
  for (uint32_t k = 0; k < 3; ++k) put_u32(frames + 4 * k, 20 + k);
  for (uint32_t r = 0; r < 2; ++r) {
    const uint32_t rec = records + 28 * r;
    // A record holds the frame list, frame count, node, part, stage, period and current frame. The
    // two records differ in node (1 and 2) and in period (3 and 4), and both start on their last
    // frame, 2.
    put_u32(rec, frames);
    put_u32(rec + 4, 3);
    put_u32(rec + 8, 1 + r);
    put_u32(rec + 12, 2);
    put_u32(rec + 16, 5);
    put_u32(rec + 20, r == 0 ? 3 : 4);
    put_u32(rec + 24, 2);
  }
  // Node g's part b has six 64-byte stages at part + 0x40.
  put_u32(header + 36, 0x9000);
  // The 0x9000 stored above overwrites the offset that build_bundle put at header + 36 for entry
  // 1, so it must come after that call. The frames use entries 20 to 22 and are not affected.
  const uint32_t nodes = header + 0x9000;
  put_u32(nodes + 32, 3);
  put_u32(nodes + 44, nodes + 0x100);
  // Parts are 0x200 bytes apart. Six stages of 64 bytes starting at 0x40 end at 0x1C0, so
  // neighbouring parts do not overlap.
  const auto part_of = [header](uint32_t g, uint32_t b) {
    return header + 0xA000 + 0x800 * g + 0x100 + 0x200 * b;
  };
  for (uint32_t g = 0; g < 3; ++g) {
    const uint32_t node = header + 0xA000 + 0x800 * g;
    put_u32(nodes + 0x100 + 4 * g, node);
    put_u32(node + 20, 3);
    put_u32(node + 32, node + 0x40);
    for (uint32_t b = 0; b < 3; ++b) {
      put_u32(node + 0x40 + 4 * b, part_of(g, b));
      put_u32(part_of(g, b) + 24, 6);
      put_u32(part_of(g, b) + 28, 0x40);
    }
  }
  // Record 0 targets node 1, part 2, stage 5; the bound pointer is expected 12 bytes into that
  // stage. Record 1 differs only in using node 2.
  const uint32_t stage0 = part_of(1, 2) + 0x40 + 64 * 5 + 12;
  const uint32_t stage1 = part_of(2, 2) + 0x40 + 64 * 5 + 12;
  struct Case {
    uint32_t counter, paused;
    uint32_t bound0, bound1;  // offsets from the header; 0: nothing bound
    uint32_t current0, current1;
  };
  // A record advances when the counter is a multiple of its period: 6 suits period 3 but not 4, 7
  // suits neither and 0 suits both. The rows depend on their order, because current frames carry
  // over: record 0 reaches frame 0 in the second row and so moves to frame 1 in the last. Frame 0
  // is entry 20, at 0x24C, and frame 1 is entry 21, at 0x25C.
  const std::vector<Case> cases = {
      {6, 1, 0, 0, 2, 2},          // paused: nothing
      {6, 0, 0x24C, 0, 0, 2},      // record 0 wraps to frame 0
      {7, 0, 0, 0, 0, 2},          // neither period: nothing bound
      {0, 0, 0x25C, 0x24C, 1, 0},  // counter 0: both advance
  };
  for (const Case& c : cases) {
    // Cleared before each run so that a pointer bound by an earlier case is not mistaken for a new
    // one.
    put_u32(stage0, 0);
    put_u32(stage1, 0);
    put_u32(kSlideObj + 44, c.counter);
    put_u32(0x82E2DD3C, c.paused);
    ctx.r3 = kSlideObj;
    sub_825F8980(ctx, base);
    EXPECT_EQ(u32(stage0), c.bound0 != 0 ? header + c.bound0 : 0u) << c.counter;
    EXPECT_EQ(u32(stage1), c.bound1 != 0 ? header + c.bound1 : 0u) << c.counter;
    EXPECT_EQ(u32(records + 24), c.current0) << c.counter;
    EXPECT_EQ(u32(records + 28 + 24), c.current1) << c.counter;
  }
}

TEST_F(WaterSlideFrameTest, FlipbookAndStartKeepARecordWithoutFramesAtFrameZero) {
  const uint32_t records = 0x82B7F0E4;
  for (uint32_t r = 0; r < 2; ++r) {
    put_u32(records + 28 * r + 4, 0);  // no frames
    // With a period of 1 any counter value is due, so the frame count of zero is what decides the
    // result.
    put_u32(records + 28 * r + 20, 1);
    put_u32(records + 28 * r + 24, 7);
  }
  ctx.r3 = kSlideObj;
  sub_825F8980(ctx, base);
  EXPECT_EQ(u32(records + 24), 0u);
  EXPECT_EQ(u32(records + 28 + 24), 0u);
  // The flipbook has just zeroed these fields, so they are set to 7 again to show that
  // sub_825F48A8 resets them too.
  for (uint32_t r = 0; r < 2; ++r) put_u32(records + 28 * r + 24, 7);
  fake(0x8273FA10, [this](PPCContext& c, uint8_t*) { c.r3 = 0x12345 + trace.size(); });
  for (uint32_t t : {0x825B3D90u, 0x825ACF40u, 0x825A7298u, 0x825A4320u, 0x825F8170u, 0x825F5E20u,
                     0x825F5638u, 0x825AFF68u, 0x82667130u})
    log(t);
  ctx.r3 = kSlideObj;
  sub_825F48A8(ctx, base);
  EXPECT_EQ(u32(records + 24), 0u);
  EXPECT_EQ(u32(records + 28 + 24), 0u);
}

TEST_F(WaterSlideFrameTest, SceneQuadFillsTheUnitQuadAndHandsItToTheRegistry) {
  const uint32_t registry_table = 0x83E24000;
  // The registry object sits at this fixed address and its first word is its method table, so the
  // two methods are reached through slots 3 and 8.
  put_u32(0x82E2DB50, registry_table);
  put_u32(registry_table + 12, kSlideMethodA);
  put_u32(registry_table + 32, kSlideMethodB);
  log(0x825C03E0);
  fake(kSlideMethodA, [this](PPCContext& c, uint8_t*) {
    trace.push_back(fmt::format("add {:08X} {:08X} {} {:08X} {}", r32(c.r3), r32(c.r4), r32(c.r5),
                                r32(c.r6), r32(c.r7)));
  });
  float height = 0;
  fake(kSlideMethodB, [&](PPCContext& c, uint8_t*) {
    trace.push_back(fmt::format("height {:08X}", r32(c.r3)));
    height = static_cast<float>(c.f1);
  });
  // A marker next to the flag byte at + 12. It has to survive, which shows that the flag is stored
  // as a single byte and not as a whole word.
  put_u8(0x834BE1C0 + 13, 0xEE);
  sub_825F5228(ctx, base);
  const float h = f32(0x82200960);
  const float corners[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f32(0x834BE1C0 + 16 * i), corners[i][0]);
    EXPECT_EQ(f32(0x834BE1C0 + 16 * i + 4), h);
    // The corners span x and z, while y holds the same height in all four vertices.
    EXPECT_EQ(f32(0x834BE1C0 + 16 * i + 8), corners[i][1]);
    EXPECT_EQ(u8(0x834BE1C0 + 16 * i + 12), 1u);
  }
  EXPECT_EQ(u8(0x834BE1C0 + 13), 0xEEu);
  EXPECT_EQ(bytes(0x834BE2A0, 16),
            (std::vector<uint8_t>{0, 0, 0, 1, 0, 2, 3, 128, 0, 3, 0, 2, 0, 1, 3, 128}));
  const std::vector<std::string> expected = {"825C03E0", "add 82E2DB50 834BE1C0 3 834BE2A0 1",
                                             "height 82E2DB50"};
  ASSERT_EQ(trace.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(trace[k].substr(0, expected[k].size()), expected[k]);
  // The height passed to the registry is the same value that was written into the vertices.
  EXPECT_EQ(height, h);
}

TEST_F(WaterSlideFrameTest, WaterHookUpdatesTheSurfaceThenForwardsSlotFive) {
  const uint32_t hook = 0x83E25000, next = 0x83E25100, next_table = 0x83E25200;
  log(0x8262AB40);
  put_u32(next, next_table);
  // Byte offset 20 is slot 5 of the next object's table.
  put_u32(next_table + 20, kSlideMethodA);
  fake(kSlideMethodA, [this](PPCContext& c, uint8_t*) {
    trace.push_back(fmt::format("next {:08X} {:X}", r32(c.r3), r32(c.r4)));
    c.r3 = 7;
  });
  // Runs once with a next object and once without. The surface update happens in both runs;
  // without a next object the hook returns 0.
  for (const uint32_t link : {next, 0u}) {
    trace.clear();
    put_u32(hook + 4, link);
    ctx.r3 = hook;
    ctx.r4 = 0x31;
    sub_825F58F0(ctx, base);
    ASSERT_EQ(trace.size(), link != 0 ? 2u : 1u);
    EXPECT_EQ(trace[0].substr(0, 20), "8262AB40 r3=83C73630");
    if (link != 0) {
      EXPECT_EQ(trace[1], "next 83E25100 31");
    }
    EXPECT_EQ(r32(ctx.r3), link != 0 ? 7u : 0u);
  }
}

}  // namespace
}  // namespace velra::test
