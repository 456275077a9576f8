// The small methods of the location scene classes: forwarders, getters,
// arena takes, destructors, pass lists and the emitter draw.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Checks the small scene methods one routine at a time by calling them on a made-up object in
// guest memory. Routines they call are replaced by fakes that note their arguments, and the
// results are read from the registers, the object's words and the trace. Most tests are tables of
// cases, with marker values placed in registers and neighbouring words so that a stray write or a
// lost argument shows.
constexpr uint32_t kMethodsObject = 0x83E10000;

class SceneMethodsTest : public GameTest {
 protected:
  // Replaces the routine at `address` by one that logs its address and r3.
  void log_calls_to(uint32_t address) {
    // The fake leaves r3 as it found it, so what a routine returns after the call is its own
    // doing.
    fake(address, [this, address](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X} r3={:08X}", address, r32(c.r3)));
    });
  }
  std::vector<std::string> trace;
};

TEST_F(SceneMethodsTest, ForwardersContinueInTheirTargetWithTheObjectOrItsEmbeddedBlock) {
  struct Case {
    PPCFunc* routine;
    uint32_t target, r3_offset;
  };
  // An offset of 48 means that the target receives the address of a block inside the object
  // instead of the object itself.
  const Case cases[] = {
      {sub_825CBBC0, 0x825CBAB0, 0},  {sub_825D0690, 0x825D0578, 0}, {sub_825D3828, 0x825D3710, 0},
      {sub_825D7148, 0x825D7038, 0},  {sub_825D3470, 0x825D3830, 0}, {sub_825CA840, 0x825AD3B8, 48},
      {sub_825CA848, 0x825AD488, 48},
  };
  for (const Case& c : cases) {
    uint32_t seen_r3 = 0, seen_r4 = 0;
    double seen_f1 = 0;
    // The fake writes to this iteration's locals, so it is installed again for each case and must
    // run before the iteration ends.
    fake(c.target, [&](PPCContext& x, uint8_t*) {
      seen_r3 = r32(x.r3);
      seen_r4 = r32(x.r4);
      seen_f1 = x.f1;
    });
    ctx.r3 = kMethodsObject;
    // The markers in r4 and f1 have to reach the target unchanged, as a forwarder passes its other
    // arguments through.
    ctx.r4 = 0x77;
    ctx.f1 = 2.5;
    c.routine(ctx, base);
    EXPECT_EQ(seen_r3, kMethodsObject + c.r3_offset) << fmt::format("{:08X}", c.target);
    EXPECT_EQ(seen_r4, 0x77u);
    EXPECT_EQ(seen_f1, 2.5);
  }
}

TEST_F(SceneMethodsTest, GettersAnswerTheirConstantAndTheEmptyMethodNothing) {
  struct Case {
    PPCFunc* routine;
    uint32_t float_at;  // 0: answers in r3
    uint32_t word;
  };
  const Case cases[] = {
      {sub_825CA850, 0x8228B9B0, 0}, {sub_825CFE58, 0x823EB980, 0}, {sub_825CFEC0, 0x82063DE0, 0},
      {sub_825CFED0, 0x82B1EE80, 0}, {sub_825CFE68, 0, 0x00FFFFFF},
  };
  // The constants become 2.25, 3.75, 5.25 and 6.75. They differ, so a getter reading a neighbour's
  // address fails, and they are exact in binary, so comparing them with the double in f1 is exact.
  float value = 0.75f;
  for (const Case& c : cases) {
    if (c.float_at != 0) put_f32(c.float_at, value += 1.5f);
  }
  for (const Case& c : cases) {
    ctx.r3 = kMethodsObject;
    ctx.f1 = -9.0;
    c.routine(ctx, base);
    if (c.float_at != 0) {
      EXPECT_EQ(ctx.f1, f32(c.float_at)) << fmt::format("{:08X}", c.float_at);
      // A float getter must leave r3 alone, and the word getter must leave f1 alone.
      EXPECT_EQ(r32(ctx.r3), kMethodsObject);
    } else {
      EXPECT_EQ(r32(ctx.r3), c.word);
      EXPECT_EQ(ctx.f1, -9.0);
    }
  }
  ctx.r3 = kMethodsObject;
  ctx.f1 = -9.0;
  sub_825D370C(ctx, base);
  EXPECT_EQ(r32(ctx.r3), kMethodsObject);
  EXPECT_EQ(ctx.f1, -9.0);
}

TEST_F(SceneMethodsTest, ArenaTakesReturnTheCursorAndRoundOnlyTheNextOne) {
  struct Case {
    uint32_t cursor, bytes, result, next;
  };
  // The next cursor is cursor + bytes rounded up to 16: 0x1004 + 17 = 0x1015 becomes 0x1020. The
  // result is the old cursor unrounded, so a cursor of 0x1004 is handed out as it is.
  const Case cases[] = {
      {0x1000, 0, 0x1000, 0x1000},
      {0x1000, 1, 0x1000, 0x1010},
      {0x1004, 17, 0x1004, 0x1020},
      {0x1010, 16, 0x1010, 0x1020},
      {0, 64, 0, 0},  // no arena: 0 and stays 0
  };
  const std::pair<PPCFunc*, uint32_t> takes[] = {
      {sub_825CA7C8, 12}, {sub_825CA7F0, 16}, {sub_825CA818, 20}};
  for (const auto& [take, word] : takes) {
    for (const Case& c : cases) {
      // All three cursors get a marker before the tested one is overwritten, so a take from the
      // wrong arena changes a marker.
      for (const uint32_t w : {12u, 16u, 20u}) put_u32(kMethodsObject + w, 0xABC0);
      put_u32(kMethodsObject + word, c.cursor);
      ctx.r3 = kMethodsObject;
      ctx.r4 = c.bytes;
      take(ctx, base);
      EXPECT_EQ(r32(ctx.r3), c.result) << word << " " << c.cursor << " " << c.bytes;
      EXPECT_EQ(u32(kMethodsObject + word), c.next) << word;
      for (const uint32_t w : {12u, 16u, 20u}) {
        if (w != word) {
          EXPECT_EQ(u32(kMethodsObject + w), 0xABC0u) << word << " " << w;
        }
      }
    }
  }
}

TEST_F(SceneMethodsTest, DestructorsRestoreTheBaseTableAndFreeOnlyWhenAsked) {
  // Both forms of free are logged, so calling the wrong one fails the comparison as surely as a
  // missing call.
  log_calls_to(0x829EE200);  // free
  log_calls_to(0x829EE208);  // array free
  constexpr uint32_t kBaseTable = 0x823C01FC;
  struct Case {
    PPCFunc* routine;
    uint32_t flags;
    std::vector<std::string> frees;
  };
  const std::string single_free = fmt::format("829EE200 r3={:08X}", kMethodsObject);
  const Case cases[] = {
      {sub_825CFE78, 0, {}}, {sub_825CFE78, 1, {single_free}},
      {sub_825CFE78, 2, {}},  // no array form: bit 1 alone frees nothing
      {sub_825D2CA8, 0, {}}, {sub_825D2CA8, 1, {single_free}},
  };
  for (const Case& c : cases) {
    trace.clear();
    put_u32(kMethodsObject, 0x11111111);
    // A plausible element count in front of the object: a routine that wrongly took the array form
    // would find three records to walk.
    put_u32(kMethodsObject - 16, 3);
    put_u32(kMethodsObject + 144, 0x22222222);
    ctx.r3 = kMethodsObject;
    ctx.r4 = c.flags;
    c.routine(ctx, base);
    EXPECT_EQ(u32(kMethodsObject), kBaseTable);
    // The object's address is returned even when it has just been freed.
    EXPECT_EQ(r32(ctx.r3), kMethodsObject);
    EXPECT_EQ(trace, c.frees) << c.flags;
    if (c.routine == sub_825CFE78) {
      // The word 144 bytes on is where a second record would start, and it must stay untouched.
      EXPECT_EQ(u32(kMethodsObject + 144), 0x22222222u);
    }
  }
}

TEST_F(SceneMethodsTest, TheEmitterArrayDestructorWalksTheCountedRecords) {
  log_calls_to(0x829EE200);
  log_calls_to(0x829EE208);
  constexpr uint32_t kArray = kMethodsObject + 0x100;
  // Bit 1 selects the array form and bit 0 asks for the free, so 2 only resets the records and 3
  // also frees the block.
  for (const uint32_t flags : {2u, 3u}) {
    trace.clear();
    put_u32(kArray - 16, 3);
    // Four records are marked but the count says three, which leaves the fourth as a guard.
    for (uint32_t k = 0; k < 4; ++k) put_u32(kArray + 144 * k, 0x11111111);
    ctx.r3 = kArray;
    ctx.r4 = flags;
    sub_825D2CA8(ctx, base);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(kArray + 144 * k), 0x823C01FCu) << k;
    EXPECT_EQ(u32(kArray + 144 * 3), 0x11111111u);  // past the count
    // The block starts 16 bytes before the first record, at the count, and that address is both
    // returned and freed.
    EXPECT_EQ(r32(ctx.r3), kArray - 16);
    const std::vector<std::string> frees =
        flags == 3 ? std::vector<std::string>{fmt::format("829EE208 r3={:08X}", kArray - 16)}
                   : std::vector<std::string>{};
    EXPECT_EQ(trace, frees);
  }
  // An empty array: nothing written, the block still returned.
  put_u32(kArray - 16, 0);
  put_u32(kArray, 0x11111111);
  ctx.r3 = kArray;
  ctx.r4 = 2;
  sub_825D2CA8(ctx, base);
  EXPECT_EQ(u32(kArray), 0x11111111u);
  EXPECT_EQ(r32(ctx.r3), kArray - 16);
}

TEST_F(SceneMethodsTest, PassListsRunTheirPassesInOrderOnTheObject) {
  struct Case {
    PPCFunc* routine;
    uint32_t first, second;
  };
  const Case cases[] = {{sub_825D0240, 0x825D21F8, 0x825D1EC0},
                        {sub_825D6D68, 0x825D82F0, 0x825D7BB8}};
  for (const Case& c : cases) {
    trace.clear();
    fake(c.first, [this, c](PPCContext& x, uint8_t*) {
      trace.push_back(fmt::format("{:08X} r3={:08X}", c.first, r32(x.r3)));
      // The list therefore has to keep the object's address itself and load it again for the
      // second pass.
      x.r3 = 0;  // the pass leaves r3 changed
    });
    log_calls_to(c.second);
    ctx.r3 = kMethodsObject;
    c.routine(ctx, base);
    EXPECT_EQ(trace, (std::vector<std::string>{
                         fmt::format("{:08X} r3={:08X}", c.first, kMethodsObject),
                         fmt::format("{:08X} r3={:08X}", c.second, kMethodsObject)}));
  }
}

TEST_F(SceneMethodsTest, TheEmitterDrawSetsItsWordsAroundTheTwoPasses) {
  constexpr uint32_t kBlend = 0x83984F20, kDrawFlag = 0x839478AC;
  constexpr uint32_t kCache = 0x83DC67F4;
  // The draw copies this word into the blend word, where the trace shows it.
  put_u32(0x821CB094, 0x3F400000);
  // Samples the words at the moment of each call, so the trace fixes when they are written and not
  // just their final values.
  auto state = [this] {
    return fmt::format(" blend={:08X} flag={} cache={}{}", u32(kBlend), u32(kDrawFlag), u32(kCache),
                       u32(kCache + 4));
  };
  fake(0x8254B018, [&](PPCContext& x, uint8_t*) {
    trace.push_back(fmt::format("display r3={}", r32(x.r3)) + state());
  });
  fake(0x826717D8, [&](PPCContext&, uint8_t*) { trace.push_back("shader" + state()); });
  fake(0x826738A8, [&](PPCContext&, uint8_t*) { trace.push_back("geometry" + state()); });
  fake(0x8273C920, [&](PPCContext& x, uint8_t*) {
    trace.push_back(fmt::format("render state {:08X} {} {}", r32(x.r3), r32(x.r4), r32(x.r5)) +
                    state());
  });
  // The render state call expects 0 in r5, so this marker shows that the draw sets that argument
  // itself.
  ctx.r5 = 9;
  sub_825D04A8(ctx, base);
  // The display call comes before any word is set, and the blend and flag words are in place
  // before the shader and geometry passes. Both cache words turn to 1 only after the geometry,
  // before the render state call.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "display r3=0 blend=00000000 flag=0 cache=00",
                       "shader blend=3F400000 flag=1 cache=00",
                       "geometry blend=3F400000 flag=1 cache=00",
                       "render state 83DC4EE8 60 0 blend=3F400000 flag=1 cache=11",
                   }));
}

}  // namespace
}  // namespace velra::test
