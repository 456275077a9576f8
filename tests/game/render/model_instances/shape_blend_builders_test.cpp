// The shape-blend builders: the value each member writes through the
// scatter list into the current parity's buffers (the target members from
// the other set's position), the index refusals, the scatter word decoding
// and the release of every acquired buffer.
#include <functional>

#include "render/model_instances/shape_blend_parts_test.h"

namespace velra::test {
namespace {

class ShapeBlendBuilderTest : public ShapeBlendPartTest {
 protected:
  static constexpr uint32_t kList = kFree + 0x8000;  // indices, weights at +0x40
  using Builder = void (*)(PPCContext&, uint8_t*);

  void run(Builder builder, const Part& p, std::array<int32_t, 3> shapes, std::array<float, 3> w) {
    ctx.r3 = kModel;
    ctx.r4 = p.set;
    ctx.r5 = static_cast<uint32_t>(shapes[0]);
    ctx.r7 = static_cast<uint32_t>(shapes[1]);
    ctx.r9 = static_cast<uint32_t>(shapes[2]);
    ctx.f1 = w[0];
    ctx.f2 = w[1];
    ctx.f3 = w[2];
    builder(ctx, base);
  }
  void run_list(const Part& p, std::vector<std::pair<int32_t, float>> pairs) {
    for (uint32_t k = 0; k < pairs.size(); ++k) {
      put(kList + 4 * k, static_cast<uint32_t>(pairs[k].first));
      guest::store_f32(base, kList + 0x40 + 4 * k, pairs[k].second);
    }
    ctx.r3 = kModel;
    ctx.r4 = p.set;
    ctx.r5 = static_cast<uint32_t>(pairs.size());
    ctx.r6 = kList;
    ctx.r7 = kList + 0x40;
    sub_824B4A00(ctx, base);
  }
  static float s(uint32_t shape, uint32_t v, uint32_t lane) { return value(shape, v, lane); }
  static float prev(uint32_t v, uint32_t lane) { return 100.0f + lane + 10.0f * v; }
};

// Every member on both parities: record 0 at offset 0 from vector 0, then
// record 1 at offset 24 from vector 1 (bit 31 moves the sources first). The
// target members blend from what the other set holds at the same place.
TEST_F(ShapeBlendBuilderTest, EachMemberWritesItsBlendIntoTheCurrentParitysBuffers) {
  const Part p = add_blend_part(2);
  scatter(p, {word(0, 0), word(1, 24, true), 0xFFFFFFFFu});
  const float c1 = 1.0f;
  struct Row {
    const char* name;
    std::function<void()> call;
    std::function<float(uint32_t v, uint32_t lane)> expected;
  };
  const Row rows[] = {
      {"copy A",
       [&] {
         run(sub_824B4128, p, {2, -1, -1}, {0.5f, 0, 0});
       },
       [](uint32_t v, uint32_t l) { return s(2, v, l); }},
      {"A and B",
       [&] {
         run(sub_824B42A8, p, {0, 1, -1}, {0.75f, 0.5f, 0});
       },
       [](uint32_t v, uint32_t l) { return s(0, v, l) * 0.75f + 0.5f * s(1, v, l); }},
      {"A, B and C",
       [&] {
         run(sub_824B45D8, p, {1, 1, 2}, {0.5f, 0.25f, 0.125f});
       },
       [](uint32_t v, uint32_t l) {
         return (s(1, v, l) * 0.5f + 0.25f * s(1, v, l)) + 0.125f * s(2, v, l);
       }},
      {"list",
       [&] {
         run_list(p, {{2, 0.5f}, {0, 0.25f}, {2, 2.0f}});
       },
       [](uint32_t v, uint32_t l) {
         return 2.0f * s(2, v, l) + (0.25f * s(0, v, l) + (0.5f * s(2, v, l) + 0.0f));
       }},
      {"toward B",
       [&] {
         run(sub_824B4E00, p, {1, -1, -1}, {0.25f, 0, 0});
       },
       [&](uint32_t v, uint32_t l) { return prev(v, l) * (c1 - 0.25f) + 0.25f * s(1, v, l); }},
      {"toward B and C",
       [&] {
         run(sub_824B5180, p, {0, 2, -1}, {0.5f, 0.25f, 0});
       },
       [&](uint32_t v, uint32_t l) {
         return (prev(v, l) * (c1 - (0.5f + 0.25f)) + 0.5f * s(0, v, l)) + 0.25f * s(2, v, l);
       }},
  };
  for (uint32_t parity = 0; parity < 2; ++parity) {
    put(sb::kBufferParity, parity);
    for (const Row& row : rows) {
      mark_buffers(-7.0f);
      put_vec(p.other[parity][0], 0, {prev(0, 0), prev(0, 1), prev(0, 2)});
      put_vec(p.other[parity][1], 24, {prev(1, 0), prev(1, 1), prev(1, 2)});
      row.call();
      for (uint32_t l = 0; l < 3; ++l) {
        EXPECT_EQ(vec(p.current[parity][0], 0)[l], row.expected(0, l)) << row.name << parity;
        EXPECT_EQ(vec(p.current[parity][1], 24)[l], row.expected(1, l)) << row.name << parity;
      }
      EXPECT_EQ(vec(p.current[parity][0], 12)[0], -7.0f) << row.name << ": nothing else";
      EXPECT_EQ(vec(p.other[parity][0], 0)[0], prev(0, 0)) << row.name << ": other set kept";
      for (uint32_t j = 0; j < 2; ++j)
        EXPECT_EQ(u32(p.bindings[j] + 8), p.current[parity][j])
            << row.name << ": the draw takes the current set";
      expect_released(p);
    }
  }
}

// An index outside its range ends a member before anything is built: no
// buffer is written, acquired or bound. A and the target B are only tested
// against the count.
TEST_F(ShapeBlendBuilderTest, AnIndexOutOfRangeRefusesTheMember) {
  const Part p = add_blend_part(1);
  scatter(p, {word(0, 0), 0xFFFFFFFFu});
  const uint32_t bound = u32(p.bindings[0] + 8);
  const struct {
    const char* name;
    Builder builder;
    std::array<int32_t, 3> shapes;
  } rows[] = {
      {"A at the count", sub_824B4128, {3, 0, 0}},
      {"B at the count", sub_824B42A8, {0, 3, 0}},
      {"B negative", sub_824B42A8, {0, -1, 0}},
      {"C negative", sub_824B45D8, {0, 1, -1}},
      {"C at the count", sub_824B45D8, {0, 1, 3}},
      {"target at the count", sub_824B4E00, {3, 0, 0}},
      {"second target negative", sub_824B5180, {0, -1, 0}},
  };
  for (const auto& row : rows) {
    mark_buffers(-7.0f);
    run(row.builder, p, row.shapes, {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(vec(p.current[0][0], 0)[0], -7.0f) << row.name;
    EXPECT_EQ(u32(p.bindings[0] + 8), bound) << row.name << ": nothing built";
    EXPECT_EQ(work_records::locks(base, p.current[0][0]), 0) << row.name;
  }
  for (const int32_t bad : {-1, 3}) {
    run_list(p, {{0, 1.0f}, {bad, 1.0f}});
    EXPECT_EQ(vec(p.current[0][0], 0)[0], -7.0f) << "listed index " << bad;
  }
  run_list(p, {{0, 0.0f}, {1, 0.0f}});
  EXPECT_EQ(vec(p.current[0][0], 0), (V3{0.0f, 0.0f, 0.0f})) << "all weights 0 give zeros";
}

// Words without bit 31 write the same source again; layout 2 moves the
// sources by 24 bytes; words naming a record that was not built, a record
// without a buffer or a place beyond the buffer are skipped.
TEST_F(ShapeBlendBuilderTest, ScatterWordsRepeatAdvanceAndSkipWhatNamesNoBuffer) {
  const Part wide = add_blend_part(2, 2, true);  // record 2 is a placeholder
  const uint32_t single_set_buffer = u32(u32(kMeshes + 0x100 * (mesh_count - 1)) + 8);
  scatter(wide, {word(0, 0), word(1, 12), word(0, 36, true), word(2, 0), word(5, 0), word(1, 0x3F8),
                 word(1, 0x3F4, true), 0xFFFFFFFFu});
  mark_buffers(-7.0f);
  run(sub_824B4128, wide, {1, -1, -1}, {});
  for (uint32_t l = 0; l < 3; ++l) {
    EXPECT_EQ(vec(wide.current[0][0], 0)[l], s(1, 0, l));
    EXPECT_EQ(vec(wide.current[0][1], 12)[l], s(1, 0, l)) << "no advance: the same vector";
    EXPECT_EQ(vec(wide.current[0][0], 36)[l], s(1, 1, l)) << "24-byte vectors";
    EXPECT_EQ(vec(wide.current[0][1], 0x3F4)[l], s(1, 2, l)) << "the last place of the buffer";
  }
  EXPECT_EQ(vec(single_set_buffer, 0)[0], -7.0f) << "a placeholder record is skipped";
  EXPECT_EQ(vec(wide.other[0][1], 0)[0], -7.0f) << "a place past the buffer is skipped";
  expect_released(wide);
}

TEST_F(ShapeBlendBuilderTest, LayoutsOneAndThreeAndAnEmptyListBuildAndReleaseWithoutWriting) {
  Part p = add_blend_part(1);
  for (const uint32_t layout : {1u, 3u, 0u}) {
    put(p.set + 16, layout);
    scatter(p, layout == 0 ? std::initializer_list<uint32_t>{0xFFFFFFFFu}
                           : std::initializer_list<uint32_t>{word(0, 0), 0xFFFFFFFFu});
    mark_buffers(-7.0f);
    put(p.bindings[0] + 8, 0);
    run(sub_824B4128, p, {0, -1, -1}, {});
    EXPECT_EQ(vec(p.current[0][0], 0)[0], -7.0f) << layout;
    EXPECT_EQ(u32(p.bindings[0] + 8), p.current[0][0]) << layout << ": the records were built";
    expect_released(p);
  }
}

// A part with more bindings than the builder's 32 records is not built.
TEST_F(ShapeBlendBuilderTest, APartOfMoreThan32RecordsIsRefused) {
  const Part p = add_blend_part(33);
  scatter(p, {word(0, 0), 0xFFFFFFFFu});
  put(p.bindings[0] + 8, 0);
  mark_buffers(-7.0f);
  run(sub_824B4128, p, {0, -1, -1}, {});
  EXPECT_EQ(u32(p.bindings[0] + 8), 0u);
  EXPECT_EQ(vec(p.current[0][0], 0)[0], -7.0f);
}

}  // namespace
}  // namespace velra::test
