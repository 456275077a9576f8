// Vertex exchange of a soft-body unit through a faked vertex access: the
// read-back and the write-out of the pins for 0 to 5 pins with skipped codes
// (no vertex, direction pin, a record that was not filled), the blend groups
// of the write-out, and every opened view released with its count.
#include "scene/soft_body/soft_body_exchange_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kModel = 0x1234, kSecond = 0x5678;
constexpr uint32_t kBlendSource = 0x83E04000;
constexpr uint32_t kGroups = 0x83E04100;
constexpr uint32_t kGroupCodes = 0x83E04200;
constexpr uint32_t kStreams = 0x83E04400;  // 0x40 bytes a stream
constexpr uint32_t kRows = 0x83E04800;     // 0x40 bytes a row

using Triple = std::array<float, 3>;

class SoftBodyVertexTest : public SoftBodyExchangeTest {
 protected:
  // Five pins: 0 with bit 31 in its code, 1 a direction pin, 2 without a
  // vertex, 3 naming record 5 (only 3 are filled), 4 the vertex of pin 0.
  static constexpr uint32_t kPinCodes[5] = {0x80000000u | (1u << 24) | 0x10, (0u << 24) | 0x20,
                                            0xFFFFFFFFu, (5u << 24), (1u << 24) | 0x10};
  static constexpr bool kExchanged[5] = {true, false, false, false, true};

  void put_pins(int32_t count) {
    put_pin_set(count);
    for (uint32_t i = 0; i < 5; ++i) {
      put_vec(pin(i), {100.0f + i, 200.0f + i, 300.0f + i, 9});
      put_u32(pin(i) + 24, i == 1 ? 1 : 0);
      put_u32(kCodes + 4 * i, kPinCodes[i]);
    }
  }
  // The vertex that a code names, in the records the fake fills.
  static uint32_t vertex(uint32_t code) {
    return data(sb::vertex_record(code)) + sb::vertex_offset(code);
  }
  // Every vertex of the records starts as (-1, -1, -1) beside its own
  // marker (record, offset / 16, 1).
  void put_vertices() {
    for (uint32_t r = 0; r < 8; ++r)
      for (uint32_t off = 0; off < 0x100; off += 16) put_vec(data(r) + off, {-1, -1, -1, 0});
  }
  void put_markers() {
    for (uint32_t r = 0; r < 8; ++r)
      for (uint32_t off = 0; off < 0x100; off += 16)
        put_vec(data(r) + off, {float(r), float(off / 16), 1, 0});
  }
  void put_blend_source(std::vector<uint32_t> codes) {
    put_u32(kUnit + 88, kBlendSource);
    put_u32(kBlendSource + 36, kGroups);
    put_u32(kGroups + 12, 9);
    put_u32(kGroups + 24, kGroupCodes);
    for (uint32_t i = 0; i < codes.size(); ++i) put_u32(kGroupCodes + 4 * i, codes[i]);
    for (uint32_t k = 0; k < 7; ++k) put_u32(kGroups + 28 + 4 * k, kStreams + 0x40 * k);
  }
  void call(void (*routine)(PPCContext&, uint8_t*), uint32_t unit, uint32_t model) {
    ctx.r3 = unit;
    ctx.r4 = model;
    ctx.r5 = kSecond;
    routine(ctx, base);
  }
  void expect_views(const std::vector<uint32_t>& selectors, uint32_t model = kModel) {
    ASSERT_EQ(opens.size(), selectors.size());
    ASSERT_EQ(closes.size(), selectors.size());
    for (size_t i = 0; i < selectors.size(); ++i) {
      EXPECT_EQ(opens[i].model, model);
      EXPECT_EQ(opens[i].selector, selectors[i]);
      EXPECT_EQ(opens[i].second, kSecond);
      EXPECT_EQ(opens[i].mode, 1u);
      EXPECT_EQ(closes[i].records, opens[i].records) << "the same records released";
      EXPECT_EQ(closes[i].count, filled) << "with the count the access gave";
    }
  }
};

TEST_F(SoftBodyVertexTest, TheReadBackFillsEachExchangedPinFromItsVertex) {
  for (int32_t count = 0; count <= 5; ++count) {
    opens.clear();
    closes.clear();
    put_markers();
    put_pins(count);
    call(sub_824938B0, kUnit, kModel);
    for (uint32_t i = 0; i < 5; ++i) {
      const bool read = static_cast<int32_t>(i) < count && kExchanged[i];
      const auto v = vec(vertex(kPinCodes[i]));
      const std::array<float, 4> expected =
          read ? std::array<float, 4>{v[0], v[1], v[2], 0}
               : std::array<float, 4>{100.0f + i, 200.0f + i, 300.0f + i, 9};
      EXPECT_EQ(vec(pin(i)), expected) << "count " << count << " pin " << i;
    }
    expect_views({7});
  }
  EXPECT_EQ(vec(pin(0)), (std::array<float, 4>{1, 1, 1, 0})) << "bit 31 takes no part";
}

TEST_F(SoftBodyVertexTest, APinSetOutsideTheExchangeOpensNothing) {
  struct Case {
    const char* name;
    uint32_t unit, model, at, word;
  } cases[] = {
      {"version 1", kUnit, kModel, kPinSet + 16, 1},
      {"header of 40 bytes", kUnit, kModel, kPinSet + 20, 40},
      {"exchange bit clear", kUnit, kModel, kPinSet + 32, 2},
      {"no codes", kUnit, kModel, kPinSet + 40, 0},
      {"no pin set", kUnit, kModel, kUnit + 44, 0},
      {"no model", kUnit, 0, kPinSet + 16, 2},
      {"no unit", 0, kModel, kPinSet + 16, 2},
      {"unbound unit", kUnit, kModel, kUnit + 28, 0},
  };
  put_markers();
  for (const auto& c : cases) {
    put_pins(5);
    put_u32(kUnit + 28, 1);
    put_u32(c.at, c.word);
    call(sub_824938B0, c.unit, c.model);
    EXPECT_TRUE(opens.empty()) << c.name;
    EXPECT_EQ(vec(pin(0)), (std::array<float, 4>{100, 200, 300, 9})) << c.name;
  }
}

TEST_F(SoftBodyVertexTest, TheWriteOutPutsEachExchangedPinIntoItsVertex) {
  put_blend_source({0xFFFFFFFFu});
  for (int32_t count = 0; count <= 5; ++count) {
    opens.clear();
    closes.clear();
    put_vertices();
    put_pins(count);
    call(sub_824969F0, kUnit, kModel);
    for (uint32_t i = 0; i < 5; ++i) {
      if (kPinCodes[i] == 0xFFFFFFFFu || i == 4) continue;
      // Pin 4 names pin 0's vertex: the later pin's vector stays.
      const uint32_t writer = i == 0 && count == 5 ? 4 : i;
      const bool written = static_cast<int32_t>(writer) < count && kExchanged[writer];
      const Triple expected =
          written ? Triple{100.0f + writer, 200.0f + writer, 300.0f + writer} : Triple{-1, -1, -1};
      EXPECT_EQ(triple(vertex(kPinCodes[i])), expected) << "count " << count << " pin " << i;
      EXPECT_EQ(f32(vertex(kPinCodes[i]) + 12), 0.0f) << "w untouched";
    }
    EXPECT_EQ(triple(data(0) + 0x40), (Triple{-1, -1, -1})) << "groups list empty";
    expect_views({7, 9});
  }
}

TEST_F(SoftBodyVertexTest, TheWriteOutNeedsABlendSourceAndSkipsPinsWithoutAModel) {
  put_vertices();
  put_pins(5);
  call(sub_824969F0, kUnit, kModel);
  EXPECT_TRUE(opens.empty()) << "no blend source: not even the pins";
  EXPECT_EQ(triple(vertex(kPinCodes[0])), (Triple{-1, -1, -1}));

  put_blend_source({0xFFFFFFFFu});
  call(sub_824969F0, kUnit, 0);
  expect_views({9}, 0);
  EXPECT_EQ(triple(vertex(kPinCodes[0])), (Triple{-1, -1, -1}));
}

// Two groups: each blends seven source points with both coefficient rows and
// its two weights (C2 (C1 + t) and C2 (C1 - t), t = x of the first source,
// clamped to D_LOW below 0 and D_HIGH at 1 or more) and writes the result
// to every vertex of its group.
TEST_F(SoftBodyVertexTest, EachBlendGroupWritesItsBlendToEveryVertexOfTheGroup) {
  put_f32(0x821CE3C0, 0.5f);
  put_f32(0x8228B96C, 1.0f);
  put_f64(0x823EB800, 0.125);
  put_f64(0x823EB870, 0.875);
  const uint32_t g0a = 0;  // record 0, offset 0
  const uint32_t g0b = (2u << 24) | 0x10, g1a = 0x80000000u | (1u << 24) | 0x20;
  const uint32_t g1skipped = (6u << 24) | 0x30;
  put_blend_source({g0a, g0b, g1a, g1skipped, 0xFFFFFFFFu});
  const float rows[2][7] = {{1, 0, 2, 0, 0, 0, 1}, {0, 1, 0, 0, 4, 0, 0}};
  for (uint32_t j = 0; j < 2; ++j)
    for (uint32_t k = 0; k < 7; ++k) put_f32(kRows + 0x40 * j + 4 * k, rows[j][k]);
  put_u32(kSettings + 208, kRows);
  put_u32(kSettings + 212, kRows + 0x40);
  // Source k of group g: (k + g, g + 1, 1); the first source's x picks the weights.
  Triple sources[2][7];
  for (uint32_t g = 0; g < 2; ++g)
    for (uint32_t k = 0; k < 7; ++k) {
      sources[g][k] = {float(k + g), float(g + 1), 1};
      if (k == 0) sources[g][k][0] = g == 0 ? 0.25f : 2.0f;
      for (uint32_t l = 0; l < 3; ++l)
        put_f32(kStreams + 0x40 * k + 12 * g + 4 * l, sources[g][k][l]);
    }
  const float weights[2][2] = {{0.75f, 0.25f}, {0.875f, 0.125f}};
  put_vertices();
  call(sub_824969F0, kUnit, kModel);

  Triple blended[2];
  for (uint32_t g = 0; g < 2; ++g) {
    blended[g] = {0, 0, 0};
    for (uint32_t j = 0; j < 2; ++j)
      for (uint32_t k = 0; k < 7; ++k)
        for (uint32_t l = 0; l < 3; ++l)
          blended[g][l] += rows[j][k] * sources[g][k][l] * weights[g][j];
  }
  EXPECT_EQ(triple(vertex(g0a)), blended[0]);
  EXPECT_EQ(triple(vertex(g0b)), blended[0]);
  EXPECT_EQ(triple(vertex(g1a)), blended[1]);
  EXPECT_EQ(triple(vertex(g1skipped)), (Triple{-1, -1, -1})) << "record 6 was not filled";
  EXPECT_NE(blended[0], blended[1]);
  expect_views({9});
}

}  // namespace
}  // namespace velra::test
