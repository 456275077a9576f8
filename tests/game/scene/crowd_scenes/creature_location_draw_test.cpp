// The creature location's draws: the order of the two draw methods' steps,
// the special-draw loop (entries run for excluded props too), the highlighted
// and fading items with and without scratch memory, the creatures and the
// scene-217 model. Every callee is faked and logged.
#include <string>
#include <vector>

#include "game_test.h"
#include "title_image.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kCdObject = 0x83E50000;
constexpr uint32_t kCdClass = 0x83E50100;
constexpr uint32_t kCdProps = 0x83E51000;
constexpr uint32_t kCdSlot17 = title::kCodeBase + 0x3A00;
constexpr uint32_t kCdTestTrue = title::kCodeBase + 0x3A04;
constexpr uint32_t kCdTestFalse = title::kCodeBase + 0x3A08;
constexpr uint32_t kCdDrawA = title::kCodeBase + 0x3A0C;
constexpr uint32_t kCdDrawB = title::kCodeBase + 0x3A10;
constexpr uint32_t kCdScratch = 0x83E58000;

// The defaulted comparison lets whole call lists be compared at once, including their order.
struct Call {
  uint32_t address, r3, r4;
  bool operator==(const Call&) const = default;
};

// The object's class has one filled slot, 17, which is logged like the direct callees. A virtual
// call therefore appears in the same list and its place in the order can be checked.
class CreatureLocationDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kCdObject, kCdClass);
    put_u32(kCdObject + 4, kCdProps);
    put_u32(kCdClass + 4 * 17, kCdSlot17);
    log(kCdSlot17);
  }
  // Replaces a callee with one that records its address and first two arguments. It also
  // overwrites r3 with the result, so a later callee that takes no argument is logged with
  // whatever the previous one left there.
  void log(uint32_t a, uint32_t result = 0) {
    fake(a, [this, a, result](PPCContext& c, uint8_t*) {
      calls.push_back({a, r32(c.r3), r32(c.r4)});
      c.r3 = result;
    });
  }
  // Record 4 together with the other three values makes the condition true. Those are written for
  // both settings, so the byte alone decides.
  void camera_condition(bool on) {
    put_u8(0x82E54009, on ? 4 : 0);
    put_u32(0x839BC490, 0x83E5F000);
    put_u32(0x83E5F000 + 28484, 1);
    put_u32(0x839BC4BC, 6);
  }
  uint32_t prop(uint32_t i) const { return kCdProps + 40 * i; }
  std::vector<Call> calls;
};

TEST_F(CreatureLocationDrawTest, DrawMethodsRunTheirStepsInOrder) {
  for (uint32_t a : {0x8260C9B0u, 0x82607EA0u, 0x826076F0u, 0x826091A0u, 0x825A4798u, 0x825A4818u,
                     0x825BA400u, 0x826238A0u, 0x826094D0u, 0x82608610u, 0x826086F8u, 0x826095A8u,
                     0x825A6F18u, 0x8260C400u, 0x8260C948u})
    log(a);
  log(0x8260C4E0, 1);
  // The four steps that both draw methods begin with: the virtual call, the highlighted items, the
  // special-draw loop and the fading items.
  const std::vector<Call> opening = {{kCdSlot17, kCdObject, 0},
                                     {0x82607EA0, kCdObject, 0},
                                     {0x826076F0, kCdObject, 0},
                                     {0x826091A0, kCdObject, 0}};
  struct Case {
    const char* name;
    void (*draw)(PPCContext&, uint8_t*);
    uint32_t view_mode, code;
    bool camera;
    // The calls after the shared opening. View mode 3 drops the draw of 0x82E49810 in both
    // methods. In the second method that draw goes through 0x825A4818 for code 0 and through
    // 0x825A4798 for code 7.
    std::vector<Call> rest;
  } cases[] = {
      {"main",
       sub_82606E60,
       0,
       0,
       false,
       {{0x825A4798, 0x82E49810, 0},
        {0x825BA400, 0x83C7BE10, 0},
        {0x826238A0, kCdObject, 0},
        {0x826094D0, kCdObject, 0},
        {0x82608610, kCdObject, 0},
        {0x8260C400, kCdObject, 0},
        {0x8260C4E0, 0, 0},
        {0x8260C948, 0, 0}}},
      {"main, view mode 3",
       sub_82606E60,
       3,
       0,
       false,
       {{0x825BA400, 0x83C7BE10, 0},
        {0x826238A0, kCdObject, 0},
        {0x826094D0, kCdObject, 0},
        {0x82608610, kCdObject, 0},
        {0x8260C400, kCdObject, 0},
        {0x8260C4E0, 0, 0},
        {0x8260C948, 0, 0}}},
      {"second, another location",
       sub_82607050,
       0,
       7,
       false,
       {{0x825A4798, 0x82E49810, 0}, {0x826086F8, kCdObject, 0}, {0x826095A8, kCdObject, 0}}},
      {"second, this location",
       sub_82607050,
       1,
       0,
       true,
       {{0x825A4818, 0x82E49810, 0}, {0x826086F8, kCdObject, 0}, {0x826095A8, kCdObject, 0}}},
      {"second, view mode 3",
       sub_82607050,
       3,
       0,
       false,
       {{0x826086F8, kCdObject, 0}, {0x826095A8, kCdObject, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    put_u32(0x82E2DDD8, c.view_mode);
    put_u32(0x82E2DDD0, c.code);
    camera_condition(c.camera);
    ctx.r3 = kCdObject;
    c.draw(ctx, base);
    std::vector<Call> expected;
    // The camera preset must come before the opening, since what is drawn afterwards depends on
    // it.
    if (c.camera) expected.push_back({0x8260C9B0, kCdObject, 0});
    expected.insert(expected.end(), opening.begin(), opening.end());
    expected.insert(expected.end(), c.rest.begin(), c.rest.end());
    // The r4 of calls that take no second argument is whatever was left.
    for (size_t k = 0; k < calls.size() && k < expected.size(); ++k) {
      // 0x8260C400 keeps its logged r4 because that is its pass number, which must be 0 in the
      // main draw.
      if (expected[k].address != 0x8260C400) calls[k].r4 = expected[k].r4;
    }
    EXPECT_EQ(calls, expected);
  }
}

TEST_F(CreatureLocationDrawTest, SpecialDrawEntriesRunForExcludedPropsToo) {
  log(kCdTestTrue, 1);
  log(kCdTestFalse, 0);
  log(kCdDrawA);
  log(kCdDrawB);
  log(0x826072A8);
  // Prop numbers stop well below 500, so this filler excludes nothing. The real exclusion goes
  // into the last of the 45 words to show that the search reaches the end of the list.
  for (uint32_t k = 0; k < 45; ++k) put_u32(0x82B79CC8 + 4 * k, 500);
  put_u32(0x82B79CC8 + 4 * 44, 5);  // the last word excludes prop 5
  // A special-draw entry is a prop number, a test function and the draw to run for a true or a
  // false result.
  struct Entry {
    uint32_t index, test, yes, no;
  } entries[14] = {{3, kCdTestTrue, kCdDrawA, kCdDrawB},
                   {5, kCdTestFalse, kCdDrawA, kCdDrawB},
                   {3, kCdTestFalse, kCdDrawA, kCdDrawB}};
  // Unused entries hold null functions, which is harmless as long as their number matches no prop.
  for (uint32_t e = 3; e < 14; ++e) entries[e] = {500, 0, 0, 0};
  for (uint32_t e = 0; e < 14; ++e) {
    put_u32(0x82E494E0 + 16 * e, entries[e].index);
    put_u32(0x82E494E0 + 16 * e + 4, entries[e].test);
    put_u32(0x82E494E0 + 16 * e + 8, entries[e].yes);
    put_u32(0x82E494E0 + 16 * e + 12, entries[e].no);
  }
  ctx.r3 = kCdObject;
  sub_826076F0(ctx, base);
  std::vector<Call> around;  // the calls of props 2 to 6, tests and draws
  for (const Call& c : calls) {
    // Drops the usual draws of distant props but keeps each test and special draw, so an entry
    // that ran for a wrong prop would still be seen.
    if (c.address == 0x826072A8 && (c.r3 < prop(2) || c.r3 > prop(6))) continue;
    around.push_back({c.address, c.r3, 0});
  }
  // Prop 5 has a test and a special draw but no 0x826072A8 call: exclusion removes the usual draw
  // and leaves the entry alone.
  const std::vector<Call> expected = {{0x826072A8, prop(2), 0}, {kCdTestTrue, calls[0].r3, 0},
                                      {kCdDrawA, prop(3), 0},   {kCdTestFalse, kCdDrawA, 0},
                                      {kCdDrawB, prop(3), 0},   {0x826072A8, prop(3), 0},
                                      {0x826072A8, prop(4), 0}, {kCdTestFalse, prop(4), 0},
                                      {kCdDrawB, prop(5), 0},   {0x826072A8, prop(6), 0}};
  ASSERT_EQ(around.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(around[k].address, expected[k].address);
    // The tests take no argument, so their r3 is a leftover and is not compared.
    if (expected[k].address != kCdTestTrue && expected[k].address != kCdTestFalse) {
      EXPECT_EQ(around[k].r3, expected[k].r3);
    }
  }
  uint32_t defaults = 0;
  for (const Call& c : calls) defaults += c.address == 0x826072A8;
  // There are 72 props and one is excluded, which leaves 71 usual draws.
  EXPECT_EQ(defaults, 71u) << "every prop but the excluded one";
}

// Props 24 and 20 are drawn highlighted with the object command behind their
// own, without it when the scratch memory is used up; nothing is drawn under
// the camera condition.
TEST_F(CreatureLocationDrawTest, HighlightedItems) {
  uint32_t scratch = 0;
  fake(0x8275A6E0, [&scratch](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), 12u);
    c.r3 = scratch;
    // Hands out blocks 16 bytes apart for requests of 12. A start value of 0 stands for used-up
    // memory and stays 0 for later requests too.
    scratch += scratch != 0 ? 16 : 0;
  });
  fake(0x825B49E8, [this](PPCContext& c, uint8_t*) {
    calls.push_back({0x825B49E8, r32(c.r3), 0});
  });
  std::vector<uint32_t> marks;
  fake(0x825B4D90, [&marks](PPCContext& c, uint8_t*) { marks.push_back(r32(c.r4)); });
  struct Drawn {
    uint32_t prop, first;
    uint16_t variant;
    bool flagged;
  };
  // The prop's state is copied during the draw because the code puts it back right afterwards;
  // reading it after the call would show the restored values.
  std::vector<Drawn> drawn;
  fake(0x825B3F78, [this, &drawn](PPCContext& c, uint8_t*) {
    const uint32_t p = r32(c.r3);
    // r4 points to the head of a command list, so the word read through it is the first command,
    // or 0 when none could be made.
    drawn.push_back({p, u32(r32(c.r4)), u16(p + 8), (u32(p + 28) & 1) != 0});
  });
  struct Case {
    const char* name;
    bool camera;
    uint32_t scratch;
  } cases[] = {{"scratch", false, kCdScratch}, {"scratch used up", false, 0}, {"camera", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera_condition(c.camera);
    scratch = c.scratch;
    drawn.clear();
    marks.clear();
    ctx.r3 = kCdObject;
    sub_82607EA0(ctx, base);
    if (c.camera) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].prop, prop(24));
    EXPECT_EQ(drawn[1].prop, prop(20));
    // Each of the two items switches the mark on and then off again, with or without scratch
    // memory.
    EXPECT_EQ(marks, (std::vector<uint32_t>{1, 0, 1, 0}));
    for (const Drawn& d : drawn) {
      EXPECT_EQ(d.variant, 2u);
      EXPECT_TRUE(d.flagged);
      // Variant and flag are back to 0 after the draw. Leaving variant 2 or the flag set would
      // carry the highlight into later draws of the same prop.
      EXPECT_EQ(u16(d.prop + 8), 0u);
      EXPECT_EQ(u32(d.prop + 28) & 1, 0u);
    }
    if (c.scratch != 0) {
      EXPECT_EQ(drawn[0].first, kCdScratch);
      EXPECT_EQ(u32(kCdScratch), 0x823C12B4u);
      // The command carries the object it was made for in its third word. The second item gets its
      // own command 16 bytes on.
      EXPECT_EQ(u32(kCdScratch + 8), kCdObject);
      EXPECT_EQ(drawn[1].first, kCdScratch + 16);
    } else {
      EXPECT_EQ(drawn[0].first, 0u) << "drawn without the command";
    }
  }
}

TEST_F(CreatureLocationDrawTest, FadingItemsCarryPhaseAndEnvelope) {
  // The same block is returned for each request, so a later command overwrites the earlier one.
  // Its contents must therefore be read inside the draw fake.
  fake(0x8275A6E0, [this](PPCContext& c, uint8_t*) { c.r3 = kCdScratch + 0 * u32(0); });
  fake(0x82614FC0,
       [this](PPCContext& c, uint8_t*) { c.f1 = 0.25 * ((r32(c.r3) - 0x82B7A410) / 48 + 1); });
  log(0x82607230);
  fake(0x825B49E8, [this](PPCContext&, uint8_t*) {});
  std::vector<std::pair<uint32_t, float>> drawn;
  fake(0x825B3F78, [this, &drawn](PPCContext& c, uint8_t*) {
    const uint32_t command = u32(r32(c.r4));
    EXPECT_EQ(u32(command), 0x823C1458u);
    // The number of items drawn so far is the index of the current table entry. The phase is
    // compared as raw bits with the entry's word at 12, so it must be copied unchanged.
    EXPECT_EQ(u32(command + 8), u32(0x82B7A410 + 48 * drawn.size() + 12));
    drawn.push_back({r32(c.r3), f32(command + 12)});
  });
  for (uint32_t j = 0; j < 6; ++j) {
    // The entry names its prop at offset 40, so the six items are props 10 to 15.
    put_u32(0x82B7A410 + 48 * j + 40, 10 + j);
    put_f32(0x82B7A410 + 48 * j + 12, 0.5f + j);
  }
  ctx.r3 = kCdObject;
  sub_826091A0(ctx, base);
  ASSERT_EQ(drawn.size(), 6u);
  for (uint32_t j = 0; j < 6; ++j) {
    EXPECT_EQ(drawn[j].first, prop(10 + j));
    EXPECT_FLOAT_EQ(drawn[j].second, 0.25f * (j + 1));
    EXPECT_EQ(calls[j].r3, prop(10 + j)) << "draw settings before the draw";
  }
}

TEST_F(CreatureLocationDrawTest, CreaturesDrawOnlyInTheMainPassWhileASceneOrModeTwoRuns) {
  std::vector<uint32_t> placed;
  fake(0x825B4B50, [&placed](PPCContext& c, uint8_t*) { placed.push_back(r32(c.r5)); });
  log(0x825B3F78);
  log(0x825463F0);
  log(0x825A6F18);
  for (uint32_t i = 0; i < 13; ++i) {
    put_u32(0x83C7AB60 + 368 * i + 96, kCdProps);
    // The frame number the behaviour step stores at 100 selects the prop to draw from the list at
    // 96, so creature i is drawn with prop i.
    put_u32(0x83C7AB60 + 368 * i + 100, i);
  }
  struct Case {
    const char* name;
    uint8_t byte, mode;
    uint16_t number;
    uint32_t pass;
    size_t creatures;
    // Scene 124's model is drawn in pass 1 as well, while the creatures are not. Mode 2 brings the
    // creatures without the model, and number 124 with no scene playing draws nothing.
    bool model124;
  } cases[] = {{"no scene", 0, 0, 124, 0, 0, false},
               {"mode 2", 0, 2, 0, 0, 13, false},
               {"scene 124", 1, 0, 124, 0, 13, true},
               {"scene 124, pass 1", 1, 0, 124, 1, 0, true},
               {"scene 111", 1, 0, 111, 0, 13, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    placed.clear();
    put_u8(0x833B4C68, c.byte);
    put_u8(0x833B851B, c.mode);
    put_u16(0x833B4C6E, c.number);
    ctx.r3 = kCdObject;
    ctx.r4 = c.pass;
    sub_8260C400(ctx, base);
    ASSERT_EQ(placed.size(), c.creatures);
    for (size_t i = 0; i < placed.size(); ++i) {
      // Each creature is placed with its own world matrix at offset 32, the one its behaviour step
      // builds, so the step must have run for the placement to be current.
      EXPECT_EQ(placed[i], 0x83C7AB60 + 368 * i + 32);
      EXPECT_EQ(calls[i].r3, prop(i));
    }
    const bool restored = c.creatures != 0;
    // One extra call to 0x825463F0 follows the group when creatures were drawn and is left out
    // when none were. The exact total also rules out further calls.
    ASSERT_EQ(calls.size(), c.creatures + restored + c.model124);
    if (restored) {
      EXPECT_EQ(calls[c.creatures].address, 0x825463F0u);
    }
    if (c.model124) {
      EXPECT_EQ(calls.back(), (Call{0x825A6F18, 0x82E49BA0, c.pass}));
    }
  }
}

TEST_F(CreatureLocationDrawTest, Scene217ModelIsPlacedAtMatrixFive) {
  log(0x825A6F18);
  // Sixteen different values, 1.5 to 16.5, so a shifted or transposed copy would not match.
  for (uint32_t k = 0; k < 16; ++k) put_f32(0x833B5450 + 4 * k, 1.5f + k);
  ctx.r3 = 2;
  sub_8260C948(ctx, base);
  EXPECT_EQ(bytes(0x82E4A010, 64), bytes(0x833B5450, 64));
  // The matrix is stored twice, 64 bytes apart, within the model's data at 0xA0 and 0xE0. Both
  // copies must be written before the draw that uses the model.
  EXPECT_EQ(bytes(0x82E4A050, 64), bytes(0x833B5450, 64));
  ASSERT_EQ(calls.size(), 1u);
  // The method's own argument, the pass number 2, moves to the second place behind the model.
  EXPECT_EQ(calls[0], (Call{0x825A6F18, 0x82E49F70, 2}));
}

}  // namespace
}  // namespace velra::test
