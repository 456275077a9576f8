// The prop draws of scene classes B, C and D: which props each walk draws,
// in which order and with which draw variant, draw word and highlight, read
// back at the moment each prop's model draw starts; then class D's props of
// the animated parameter records.
#include <functional>
#include <vector>

#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kScene = 0x83E20000;
constexpr uint32_t kSceneClass = 0x83E20100;
constexpr uint32_t kProps = 0x83E10000;  // 40 bytes each, 130 of them
constexpr uint32_t kPropCount = 130;
constexpr uint16_t kPlainVariant = 4;  // drawn at once by the model draw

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
  }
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
  }
  EXPECT_EQ(u16(kProps + 40 * 2 + 8), 6u) << "prop 2 takes its variant without a draw";
  EXPECT_EQ(u32(kProps + 40 * 2 + 12), 0x42u);
}

}  // namespace
}  // namespace velra::test
