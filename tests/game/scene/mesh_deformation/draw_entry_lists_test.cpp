// Deformation draw entry lists: the part list with its posture gates and
// attach marks, the matrix list, and both cut to 47 entries before their
// terminator.
#include "deform_draw_test.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
constexpr uint32_t kList = 0x83E50000;

class DeformEntryListTest : public DeformDrawTest {
 protected:
  void SetUp() override {
    DeformDrawTest::SetUp();
    // Parts on a bone are skipped by this job: the entries are read, nothing drawn.
    put_u32(kDdJob + 0x20, 0);
    put_u32(kDdJob, 3);
  }
  void put_words(std::vector<int32_t> words) {
    for (size_t k = 0; k < words.size(); ++k)
      put_u32(kList + 4 * uint32_t(k), static_cast<uint32_t>(words[k]));
  }
  struct Entry {
    int32_t part, bone;
    uint32_t attach;
    bool operator==(const Entry&) const = default;
  };
  // The entries up to and including the terminator (at most 48).
  std::vector<Entry> entries() const {
    std::vector<Entry> out;
    for (uint32_t n = 0; n < md::kDeformDrawEntryCount; ++n) {
      const uint32_t e = md::deform_draw_entry(n);
      out.push_back({int32_t(u32(e + 64)), int32_t(u32(e + 68)), u32(e + 72)});
      if (out.back().part == -1) break;
    }
    return out;
  }
};

TEST_F(DeformEntryListTest, PostureCodesGatePartsAndLastGateCounts) {
  struct Case {
    uint32_t posture;
    std::vector<Entry> expected;
  };
  // Pairs (bone, part) with their modifiers: part 10 under -7, part 11 under
  // -6, part 12 under -5 and -4, part 13 under -6 then -7 (the last counts),
  // part 14 under -9 only.
  put_words({1, 10, -7, 2, 11, -6, 3, 12, -5, -4, 4, 13, -6, -7, 5, 14, -9, -1});
  const std::vector<Case> cases = {
      {0, {{10, 1, 0}, {12, 3, 1}, {13, 4, 0}, {14, 5, 0}, {-1, 0, 0}}},
      {2, {{11, 2, 0}, {14, 5, 0}, {-1, 0, 0}}},
      {1, {{12, 3, 1}, {14, 5, 0}, {-1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posture);
    for (uint32_t n = 0; n < 8; ++n) put_u32(md::deform_draw_entry(n) + 68, 0);
    for (uint32_t n = 0; n < 8; ++n) put_u32(md::deform_draw_entry(n) + 72, 0);
    load_args(kList, dd_scale(2), c.posture);
    sub_82490510(ctx, base);
    EXPECT_EQ(entries(), c.expected);
    EXPECT_TRUE(dd_same(engine::load_mat4(base, md::deform_draw_entry(0)), dd_identity()));
  }
}

TEST_F(DeformEntryListTest, MoreThanFortySevenPartsAreCutToFortySeven) {
  struct Case {
    uint32_t parts;
    bool matrix_list;
  };
  for (const Case& c : {Case{0, false}, Case{46, false}, Case{47, false}, Case{48, false},
                        Case{60, false}, Case{0, true}, Case{47, true}, Case{60, true}}) {
    SCOPED_TRACE(testing::Message() << c.parts << (c.matrix_list ? " matrix list" : " part list"));
    for (uint32_t n = 0; n < md::kDeformDrawEntryCount; ++n)
      put_u32(md::deform_draw_entry(n) + 64, 0x55);
    if (c.matrix_list) {
      for (uint32_t n = 0; n <= c.parts; ++n) {
        const uint32_t r = kList + 72 * n;
        put_u32(r, n == c.parts ? 0xFFFFFFFFu : n);
        put_u32(r + 4, n + 1);
        engine::store_mat4(base, r + 8, dd_translation(float(n), 0, 0));
      }
    } else {
      std::vector<int32_t> words;
      for (uint32_t n = 0; n < c.parts; ++n) {
        words.push_back(int32_t(n + 1));
        words.push_back(int32_t(n));
        words.push_back(-4);
      }
      words.push_back(-1);
      put_words(words);
    }
    load_args(kList, dd_scale(2));
    if (c.matrix_list) {
      sub_82490740(ctx, base);
    } else {
      sub_82490510(ctx, base);
    }
    const uint32_t kept = std::min(c.parts, 47u);
    const std::vector<Entry> got = entries();
    ASSERT_EQ(got.size(), kept + 1);
    for (uint32_t n = 0; n < kept; ++n) {
      EXPECT_EQ(got[n], (Entry{int32_t(n), int32_t(n + 1), c.matrix_list ? 0u : 1u}));
      if (c.matrix_list) {
        EXPECT_TRUE(dd_same(engine::load_mat4(base, md::deform_draw_entry(n)),
                            dd_translation(float(n), 0, 0)));
      }
    }
    EXPECT_EQ(got[kept].part, -1);
    // A matrix list's end record is copied whole into the terminator.
    if (c.matrix_list && c.parts < 47) {
      EXPECT_EQ(got[kept].bone, int32_t(c.parts + 1));
      EXPECT_TRUE(dd_same(engine::load_mat4(base, md::deform_draw_entry(kept)),
                          dd_translation(float(c.parts), 0, 0)));
    }
  }
}

TEST_F(DeformEntryListTest, ExpandersHandTheirArgumentsToThePartSubmission) {
  // A taken unattached part is drawn: the submission saw the matrix and the
  // stack words the expanders were given.
  put_u32(kDdJob, 0);
  put_words({7, 2, -1});
  for (const bool matrix_list : {false, true}) {
    SCOPED_TRACE(matrix_list);
    built.clear();
    if (matrix_list) {
      put_u32(kList, 2);
      put_u32(kList + 4, 7);
      engine::store_mat4(base, kList + 8, dd_identity());
      put_u32(kList + 72, 0xFFFFFFFFu);
    }
    load_args(kList, dd_translation(0, 0, 5), 0, 1, 9);
    if (matrix_list) {
      sub_82490740(ctx, base);
    } else {
      sub_82490510(ctx, base);
    }
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(u32(built[0][0].address + 16), 9u);
    EXPECT_TRUE(dd_same(engine::load_mat4(base, built[0][0].address + 32),
                        dd_mul(dd_translation(7, 0, 0), dd_translation(0, 0, 5))));
  }
  // Without a model or a list nothing is written.
  put_u32(md::deform_draw_entry(0) + 64, 0x55);
  load_args(0, dd_identity());
  sub_82490510(ctx, base);
  sub_82490740(ctx, base);
  EXPECT_EQ(u32(md::deform_draw_entry(0) + 64), 0x55u);
}

}  // namespace
}  // namespace velra::test
