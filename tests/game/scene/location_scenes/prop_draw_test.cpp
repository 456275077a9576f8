// The prop draws of scene classes B, C and D: which props each walk draws,
// in which order and with which draw variant, draw word and highlight, read
// back at the moment each prop's model draw starts; then class D's props of
// the animated parameter records.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "ppc/unbuilt_routine.h"
#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kScene = 0x83E20000;
constexpr uint32_t kSceneClass = 0x83E20100;
constexpr uint32_t kProps = 0x83E10000;  // 40 bytes each, 130 of them
constexpr uint32_t kPropCount = 130;
constexpr uint16_t kPlainVariant = 4;  // drawn at once by the model draw

using engine_matrix = game::engine::Mat4;

struct Drawn {
  uint32_t index;
  uint16_t variant;
  uint32_t word;
  bool flagged;
  bool operator==(const Drawn&) const = default;
};

// One class's prop draw and its tables.
struct ClassCase {
  const char* name;
  void (*draw)(PPCContext&, uint8_t*);
  uint32_t count;
  uint32_t exclusions;
  uint32_t exclusion_count;
  uint32_t variants;
  uint32_t variant_count;
};

const ClassCase kClasses[] = {
    {"B", sub_825D0278, 113, 0x82B827D0, 18, 0x82B8281C, 3},
    {"C", sub_825D3478, 43, 0x82B825C8, 1, 0x82E31518, 10},
    {"D", sub_825D6DA0, 127, 0x82B81B58, 49, 0x82B81C28, 12},
};

class PropDrawTest : public DrawObjectFixture {
 protected:
  void SetUp() override {
    DrawObjectFixture::SetUp();
    game::kScratchRing(base).capacity = 0xF000;
    put_u32(kScene, kSceneClass);
    put_u32(kScene + 4, kProps);
    put_u32(kScene + 8, 3);  // the walks do not read the count
    const uint32_t slot17 = next_fake();
    put_u32(kSceneClass + 4 * 17, slot17);
    fake(slot17, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kScene);
      EXPECT_TRUE(drawn.empty()) << "slot 17 comes before the props";
      ++slot17_calls;
    });
    // The model draw starts with the prop's method +24: record the prop's
    // state there and end the draw by hiding the prop.
    model_fake(6, [this](PPCContext& c, uint8_t*) {
      const uint32_t p = guest::r32(c.r3);
      drawn.push_back({(p - kProps) / 40, u16(p + 8), u32(p + 12), (u32(p + 28) & 1) != 0});
      last_commands.push_back(u32(guest::r32(c.r4) + 4));
      put_u32(p + 36, 0);
    });
    reset_props();
    // The prop id is also the model part the draw uses: the fixture's model
    // gets eight parts that share its one matrix record.
    put_u32(kModel + 80 + 8, kPartLists + 16 * kParts);
    for (uint32_t n = 0; n < kParts; ++n) {
      put_u32(kPartLists + 16 * n + 4, kMatrixRecords);
      put_u32(kPartLists + 16 * n + 8, kMatrixRecords + 144);
    }
  }

  // Every exclusion word names an index beyond every walk, every variant row
  // an id no prop has.
  void neutral_tables(const ClassCase& c) {
    reset_props();
    for (uint32_t k = 0; k < c.exclusion_count; ++k) put_u32(c.exclusions + 4 * k, 500);
    for (uint32_t k = 0; k < c.variant_count; ++k) put_u32(c.variants + 12 * k, 0xDEAD);
  }
  static constexpr uint32_t kParts = 8;
  void reset_props() {
    for (uint32_t i = 0; i < kPropCount; ++i) {
      const uint32_t p = kProps + 40 * i;
      make_object(p);
      put_u16(p + 8, kPlainVariant);
      put_u32(p + 12, 0x5000 + i);
    }
  }
  void set_id(uint32_t prop, uint32_t id) { put_u32(kProps + 40 * prop + 20, id); }
  void variant_row(const ClassCase& c, uint32_t k, uint32_t id, uint32_t variant, uint32_t word) {
    put_u32(c.variants + 12 * k, id);
    put_u32(c.variants + 12 * k + 4, variant);
    put_u32(c.variants + 12 * k + 8, word);
  }
  // The walk's draws: the first `n` recorded.
  std::vector<Drawn> run(const ClassCase& c) {
    drawn.clear();
    last_commands.clear();
    slot17_calls = 0;
    for (uint32_t i = 0; i < kPropCount; ++i) put_u32(kProps + 40 * i + 36, 0xFFFFFFFF);
    ctx.r3 = kScene;
    c.draw(ctx, base);
    EXPECT_EQ(slot17_calls, 1);
    return drawn;
  }
  std::vector<uint32_t> indices(const std::vector<Drawn>& d, size_t n) {
    std::vector<uint32_t> out;
    for (size_t k = 0; k < n && k < d.size(); ++k) out.push_back(d[k].index);
    return out;
  }
  const Drawn* find(const std::vector<Drawn>& d, uint32_t index, size_t n) {
    for (size_t k = 0; k < n && k < d.size(); ++k) {
      if (d[k].index == index) return &d[k];
    }
    return nullptr;
  }

  // Calls of routines not translated yet, with r3 and r4; `answers` sets r3.
  void watch_unbuilt() {
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      unbuilt.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
      if (auto it = answers.find(address); it != answers.end()) c.r3 = it->second;
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    DrawObjectFixture::TearDown();
  }
  struct Unbuilt {
    uint32_t address, r3, r4;
    bool operator==(const Unbuilt&) const = default;
  };
  std::vector<Unbuilt> unbuilt;
  std::map<uint32_t, uint32_t> answers;

  std::vector<Drawn> drawn;
  std::vector<uint32_t> last_commands;  // the last command of each model draw's list
  int slot17_calls = 0;
};

// Class B's highlight index and class C's highlighted props.
constexpr uint32_t kHighlightWord = 0x82B82818;
constexpr uint32_t kClassCHighlights[] = {21, 10, 39, 4};

TEST_F(PropDrawTest, EachWalkDrawsItsFixedCountInOrderLeavingOutEveryExcludedIndex) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    neutral_tables(c);
    put_u32(kHighlightWord, 500);
    // C's one word excludes 0; B and D exclude the count's last prop (first
    // word), 7 (named twice) and 0 (last word).
    const bool one_word = c.exclusion_count == 1;
    if (!one_word) {
      put_u32(c.exclusions, c.count - 1);
      put_u32(c.exclusions + 4, 7);
      put_u32(c.exclusions + 8, 7);
    }
    put_u32(c.exclusions + 4 * (c.exclusion_count - 1), 0);
    std::vector<uint32_t> expected;
    for (uint32_t i = 1; i < c.count; ++i) {
      if (!one_word && (i == c.count - 1 || i == 7)) continue;
      expected.push_back(i);
    }
    const auto d = run(c);
    EXPECT_EQ(indices(d, expected.size()), expected);
    for (size_t k = expected.size(); k < d.size(); ++k) {
      EXPECT_LT(d[k].index, c.count) << "nothing past the fixed count";
    }
  }
}

TEST_F(PropDrawTest, TheFirstMatchingVariantRowWinsAndMissesKeepOrReset) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    neutral_tables(c);
    put_u32(kHighlightWord, 500);
    set_id(3, 3);
    set_id(5, 5);
    set_id(6, 6);
    variant_row(c, 0, 3, 0x10006, 0x61);  // low 16 bits only
    variant_row(c, 1, 3, 0x2, 0x62);      // the same id again: never used
    variant_row(c, 2, 5, 0x0, 0x63);
    const auto d = run(c);
    const size_t n = c.count - 1;  // exclusion word 500 excludes nothing
    ASSERT_NE(find(d, 3, n), nullptr);
    EXPECT_EQ(*find(d, 3, n), (Drawn{3, 6, 0x61, false}));
    EXPECT_EQ(*find(d, 5, n), (Drawn{5, 0, 0x63, false}));
    const Drawn miss = *find(d, 6, n);
    if (c.draw == sub_825D3478) {
      EXPECT_EQ(miss, (Drawn{6, 1, 0, false})) << "class C draws a miss as a plain prop";
    } else {
      EXPECT_EQ(miss, (Drawn{6, kPlainVariant, 0x5006, false})) << "a miss keeps its variant";
    }
  }
}

TEST_F(PropDrawTest, ClassBHighlightsItsIndexUnlessExcludedAndItsVariantRowComesAfter) {
  const ClassCase& b = kClasses[0];
  struct Case {
    const char* name;
    bool excluded;
    bool has_row;
    Drawn expected;
  } cases[] = {
      {"highlighted", false, false, {9, 2, 0, true}},
      {"row after highlight", false, true, {9, 6, 0x77, true}},
      {"excluded", true, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    neutral_tables(b);
    put_u32(kHighlightWord, 9);
    if (k.excluded) put_u32(b.exclusions + 20, 9);
    set_id(9, 1);
    if (k.has_row) variant_row(b, 1, 1, 6, 0x77);
    put_u32(kProps + 40 * 9 + 28, 0x100);
    const auto d = run(b);
    const Drawn* p = find(d, 9, 112);
    if (k.excluded) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(u32(kProps + 40 * 9 + 28), 0x100u) << "not highlighted either";
      EXPECT_EQ(u16(kProps + 40 * 9 + 8), kPlainVariant);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, k.expected);
    EXPECT_EQ(u32(kProps + 40 * 9 + 28), 0x100u) << "the highlight bit is cleared after";
    EXPECT_EQ(u16(kProps + 40 * 9 + 8), 0u);
    EXPECT_EQ(u32(kProps + 40 * 9 + 12), 0u);
  }
}

TEST_F(PropDrawTest, ClassCHighlightsBeatItsLookupAndItsExclusionBeatsBoth) {
  const ClassCase& c = kClasses[1];
  neutral_tables(c);
  for (uint32_t k = 0; k < 4; ++k) {
    set_id(kClassCHighlights[k], 1 + k);
    variant_row(c, k, 1 + k, 6, 0x70 + k);
  }
  put_u32(c.exclusions, 39);
  const auto d = run(c);
  for (uint32_t i : {21u, 10u, 4u}) {
    SCOPED_TRACE(i);
    ASSERT_NE(find(d, i, 42), nullptr);
    EXPECT_EQ(*find(d, i, 42), (Drawn{i, 2, 0, true}));
    EXPECT_EQ(u16(kProps + 40 * i + 8), 0u);
    EXPECT_EQ(u32(kProps + 40 * i + 28) & 1, 0u);
  }
  EXPECT_EQ(find(d, 39, 42), nullptr);
  EXPECT_EQ(u32(kProps + 40 * 39 + 28) & 1, 0u);
}

TEST_F(PropDrawTest, ClassDDrawsItsParameterPropsWithTheirCommandAndVariant) {
  const ClassCase& dc = kClasses[2];
  neutral_tables(dc);
  set_id(120, 1);
  set_id(2, 2);
  variant_row(dc, 0, 1, 6, 0x99);
  variant_row(dc, 1, 2, 6, 0x42);
  for (uint32_t j = 0; j < 6; ++j) {
    const uint32_t record = 0x82B82430 + 48 * j;
    put_u32(record + 40, 120 + j);
    put_u32(record + 12, 0x3F000000 + j);
    // Envelope 0.5 x (1 + j) x (cos(0) + 1): the held span of its time.
    put_f32(record, 1.0f + j);
    put_f32(record + 24, 2.0f);
    put_f32(record + 28, 5.0f);
    put_f32(record + 44, 3.0f);
  }
  put_f32(0x821CE398, 0.5f);
  put_u32(dc.exclusions, 120);  // the main walk leaves prop 120 to the records
  put_u16(kProps + 40 * 2 + 8, kPlainVariant);
  const auto d = run(dc);
  ASSERT_GE(d.size(), 6u);
  std::vector<Drawn> tail(d.end() - 6, d.end());
  EXPECT_EQ(tail[0], (Drawn{120, 6, 0x99, false})) << "variant given before its draw";
  for (uint32_t j = 1; j < 6; ++j) EXPECT_EQ(tail[j].index, 120 + j);
  EXPECT_EQ(tail[1].variant, kPlainVariant);
  for (uint32_t j = 0; j < 6; ++j) {
    SCOPED_TRACE(j);
    const uint32_t command = last_commands[last_commands.size() - 6 + j];
    EXPECT_EQ(u32(command), 0x823C1458u) << "the parameter command closes the list";
    EXPECT_EQ(u32(command + 4), 0u);
    EXPECT_EQ(u32(command + 8), 0x3F000000u + j) << "the record's fraction";
    EXPECT_EQ(f32(command + 12), 1.0f + j) << "the record's envelope";
  }
  EXPECT_EQ(u16(kProps + 40 * 2 + 8), 6u) << "prop 2 takes its variant without a draw";
  EXPECT_EQ(u32(kProps + 40 * 2 + 12), 0x42u);
}

// After its props class B queues its two commands (last prop, then
// composite) and the target pass request, and copies two image words.
TEST_F(PropDrawTest, ClassBQueuesItsCommandsAfterItsProps) {
  neutral_tables(kClasses[0]);
  put_u32(0x821CE5A0, 0x11111111);
  put_u32(0x821CE4BC, 0x22222222);
  run(kClasses[0]);
  EXPECT_EQ(u32(0x82B8CCDC), 0x11111111u);
  EXPECT_EQ(u32(0x82B8CD54), 0x22222222u);
  auto queued_with = [&](int list, uint32_t callback) {
    std::vector<uint32_t> out;
    for (uint32_t e : entries(list)) {
      if (u32(e + 4) == callback) out.push_back(e);
    }
    return out;
  };
  const auto last_prop = queued_with(3, 0x825D16B0), composite = queued_with(5, 0x825D1358);
  ASSERT_EQ(last_prop.size(), 1u);
  ASSERT_EQ(composite.size(), 1u);
  EXPECT_EQ(composite[0], last_prop[0] + 16) << "queued one after the other";
  EXPECT_EQ(u32(last_prop[0] + 8), kScene);
  EXPECT_EQ(u32(composite[0] + 8), kScene);
}

// Class C draws its rig for view 0 while the rig gate holds and the rig's
// sub-objects are bound or can be bound, its models while the model gate holds.
TEST_F(PropDrawTest, ClassCDrawsItsRigAndModelsByTheEventGates) {
  constexpr uint32_t kRigObject = 0x82E31DE0, kRigClass = 0x83E21000, kBind = 0x82619400;
  constexpr uint32_t kRigDraw = 0x825D5048, kModelDraw = 0x825D66B8;
  uint32_t bound = 0;
  int asked = 0;
  put_u32(kRigObject, kRigClass);
  const uint32_t slot1 = next_fake();
  put_u32(kRigClass + 4, slot1);
  fake(slot1, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), kRigObject);
    ++asked;
    c.r3 = bound;
  });
  put_u32(0x82B825CC, 77);
  put_u32(0x82B825D0, 88);
  struct Case {
    const char* name;
    uint8_t active;
    uint16_t id;
    uint32_t bound, bind;
    std::vector<Unbuilt> calls;
    int asked;
  } cases[] = {
      {"no event", 0, 77, 1, 1, {}, 0},
      {"other event", 1, 99, 1, 1, {}, 0},
      {"bound", 1, 88, 1, 0, {{kRigDraw, 0x82E316A0, 0}}, 1},
      {"bound now", 1, 77, 0, 1, {{kBind, kRigObject, 0}, {kRigDraw, 0x82E316A0, 0}}, 1},
      {"not loaded", 1, 77, 0, 0, {{kBind, kRigObject, 0}}, 1},
      {"model event", 1, 206, 0, 0, {{kModelDraw, 0, 0}}, 0},
  };
  watch_unbuilt();
  // The binding and the two draws stand in for themselves in the same log.
  for (const uint32_t address : {kBind, kRigDraw, kModelDraw}) {
    fake(address, [this, address](PPCContext& c, uint8_t*) {
      unbuilt.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
      if (auto it = answers.find(address); it != answers.end()) c.r3 = it->second;
    });
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    neutral_tables(kClasses[1]);
    put_u8(0x833B4C68, k.active);
    put_u16(0x833B4C6E, k.id);
    bound = k.bound;
    answers[kBind] = k.bind;
    asked = 0;
    unbuilt.clear();
    run(kClasses[1]);
    std::vector<Unbuilt> calls;
    for (const Unbuilt& u : unbuilt) {
      if (u.address == kRigDraw || u.address == kModelDraw) {
        calls.push_back({u.address, u.r3, u.address == kRigDraw ? u.r4 : 0});
      } else if (u.address == kBind) {
        calls.push_back({u.address, u.r3, 0});
      }
    }
    EXPECT_EQ(calls, k.calls);
    EXPECT_EQ(asked, k.asked);
  }
}

// Class D's animated model is drawn at its base pose unless the event test
// says the event moves it.
uint32_t event_answer = 0;

TEST_F(PropDrawTest, ClassDResetsTheAnimatedModelUnlessTheEventMovesIt) {
  constexpr uint32_t kModelRecord = 0x82E34070;
  watch_unbuilt();
  for (const uint32_t moving : {0u, 1u}) {
    SCOPED_TRACE(moving);
    neutral_tables(kClasses[2]);
    for (uint32_t k = 0; k < 16; ++k) {
      put_f32(kModelRecord + 0xA0 + 4 * k, 10.0f + k);
      put_f32(kModelRecord + 0xE0 + 4 * k, 50.0f + k);
    }
    // The event test answers; any non-zero answer moves the model.
    event_answer = moving ? 0x100 : 0;
    fake(
        0x825D8730, +[](PPCContext& c, uint8_t*) { c.r3 = event_answer; });
    run(kClasses[2]);
    for (uint32_t k = 0; k < 16; ++k) {
      EXPECT_EQ(f32(kModelRecord + 0xE0 + 4 * k), (moving ? 50.0f : 10.0f) + k) << k;
    }
  }
}

// The callbacks of the last prop (B) and of the screen animation (D): the
// object comes in r4, its prop is drawn with its own list closed by the
// class's command.
TEST_F(PropDrawTest, ClassBLastPropCallbackDrawsProp112WithTheSceneCallbackObject) {
  put_u16(kProps + 40 * 112 + 8, kPlainVariant);
  ctx.r3 = 1;
  ctx.r4 = kScene;
  sub_825D16B0(ctx, base);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], (Drawn{112, 512, 0, false}));
  EXPECT_EQ(u16(kProps + 40 * 112 + 8), 512u) << "keeps its variant";
  const uint32_t block = last_commands[0];
  EXPECT_EQ(u32(block), 0x823C02E4u);
  EXPECT_EQ(u32(block + 4), 0u);
  EXPECT_EQ(u32(block + 8), kScene);
}

TEST_F(PropDrawTest, ClassDScreenCallbackSetsTheIdentityAndDrawsTheScreenProp) {
  constexpr uint32_t kShaderWords[2] = {0x83DC67F4, 0x83DC67F8};
  put_u32(0x8398513C, 5);
  std::vector<engine_matrix> matrices;
  model_fake(8, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), kProps + 40 * 5);
    matrices.push_back(game::engine::matrix_argument(c, base, 1));
    EXPECT_EQ(u32(guest::r32(c.r1) + 100), 0u) << "instance number";
    EXPECT_EQ(u32(kShaderWords[0]), 0u);
  });
  put_u32(kShaderWords[0], 7);
  put_u32(kShaderWords[1], 7);
  ctx.r3 = 1;
  ctx.r4 = kScene;
  sub_825D7670(ctx, base);
  ASSERT_EQ(matrices.size(), 1u);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(matrices[0].m[i][j], i == j ? 1.0f : 0.0f);
  }
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], (Drawn{5, 2, 0, false}));
  EXPECT_EQ(u32(last_commands[0]), 0x823C03A4u);
  EXPECT_EQ(u32(last_commands[0] + 4), 0u);
  for (uint32_t w : kShaderWords) EXPECT_EQ(u32(w), 1u);
}

// The camera-target scene's draw: props 0, 8 to 58 and 67 are drawn
// elsewhere; the render states come first (r3 = 0), the screen command last,
// and no view-mode transform follows the props.
TEST_F(PropDrawTest, CameraTargetDrawLeavesOutFlipbookFramesAndScreenProp) {
  std::vector<std::string> order;
  fake(0x8254B018, [&](PPCContext& c, uint8_t*) {
    order.push_back(fmt::format("states {}", guest::r32(c.r3)));
  });
  fake(0x825DE140, [&](PPCContext& c, uint8_t*) {
    order.push_back(fmt::format("queue {:X} after {}", guest::r32(c.r3), drawn.size()));
  });
  watch_unbuilt();
  for (uint32_t i = 0; i < kPropCount; ++i) put_u32(kProps + 40 * i + 36, 0xFFFFFFFF);
  ctx.r3 = kScene;
  sub_825DD010(ctx, base);
  std::vector<uint32_t> expected;
  for (uint32_t i = 1; i < 82; ++i) {
    if ((i < 8 || i > 58) && i != 67) expected.push_back(i);
  }
  EXPECT_EQ(indices(drawn, drawn.size()), expected);
  EXPECT_EQ(order,
            (std::vector<std::string>{"states 0", fmt::format("queue {:X} after 29", kScene)}));
  EXPECT_EQ(slot17_calls, 0);
  for (const auto& u : unbuilt) EXPECT_NE(u.address, 0x825A75D0u);
}

// The camera-target scene's screen callback draws prop 67 at the identity
// closed by its own command, the shader words back at 1.
TEST_F(PropDrawTest, CameraTargetScreenCallbackDrawsProp67ClosedByItsCommand) {
  put_u32(kProps + 40 * 67 + 36, 0xFFFFFFFF);
  ctx.r3 = 1;
  ctx.r4 = kScene;
  sub_825DDD08(ctx, base);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].index, 67u);
  EXPECT_EQ(drawn[0].variant, 2u);
  EXPECT_EQ(u32(last_commands[0]), 0x823C07FCu);
  EXPECT_EQ(u32(0x83DC67F4), 1u);
  EXPECT_EQ(u32(0x83DC67F8), 1u);
}

// PropSceneF's screen callback draws element 57 the same way, closed by the
// draw-list command.
TEST_F(PropDrawTest, PropSceneFScreenCallbackDrawsElement57ClosedByItsCommand) {
  put_u32(kProps + 40 * 57 + 36, 0xFFFFFFFF);
  ctx.r3 = 1;
  ctx.r4 = kScene;
  sub_82605700(ctx, base);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].index, 57u);
  EXPECT_EQ(drawn[0].variant, 2u);
  EXPECT_EQ(u32(last_commands[0]), 0x823C03A4u);
  EXPECT_EQ(u32(0x83DC67F4), 1u);
  EXPECT_EQ(u32(0x83DC67F8), 1u);
}

// The swarm scene gives every prop it draws variant 2 and draw word 0, runs
// no class method around the walk, and after it draws its five hooked props,
// its eleven late props (excluded from the walk or not) and its closed prop.
TEST_F(PropDrawTest, SwarmDrawsItsPropsWithOneVariantAndThenItsLateProps) {
  std::vector<uint32_t> excluded{1, 62, 5, 6, 7, 8, 9, 10};
  for (uint32_t k = 20; k <= 30; ++k) excluded.push_back(k);
  for (uint32_t k = 0; k < 35; ++k)
    put_u32(0x82B814B8 + 4 * k, k < excluded.size() ? excluded[k] : 500);
  for (uint32_t k = 0; k < 11; ++k) put_u32(0x82B8148C + 4 * k, 20 + k);
  for (uint32_t k = 0; k < 5; ++k) put_u32(0x82B81988 + 4 * k, 5 + k);
  put_u32(0x82B8199C, 10);
  put_u32(0x82E34C5C, 0);  // no swarm records
  put_u32(kScene + 40, 0);
  drawn.clear();
  for (uint32_t i = 0; i < kPropCount; ++i) put_u32(kProps + 40 * i + 36, 0xFFFFFFFF);
  ctx.r3 = kScene;
  sub_825D8CA8(ctx, base);
  EXPECT_EQ(slot17_calls, 0);
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 63; ++i) {
    if (std::find(excluded.begin(), excluded.end(), i) == excluded.end()) expected.push_back(i);
  }
  for (uint32_t k = 5; k <= 9; ++k) expected.push_back(k);
  for (uint32_t k = 20; k <= 30; ++k) expected.push_back(k);
  expected.push_back(10);
  EXPECT_EQ(indices(drawn, drawn.size()), expected);
  for (const Drawn& d : drawn) {
    EXPECT_EQ(d.variant, 2) << d.index;
    EXPECT_EQ(d.word, 0u) << d.index;
  }
}

}  // namespace
}  // namespace velra::test
