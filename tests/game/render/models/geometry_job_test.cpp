// The geometry job of one slot (its flag words route the element lists, a
// stale stamp stops it, the pass word gates the extra passes and copies) and
// the vertex copy between two meshes.
#include <vector>

#include "render/models/geometry_jobs_test.h"

namespace velra::test {
namespace {

class GeometryJobRunTest : public GeometryJobTest {
 protected:
  static constexpr uint32_t kWords = kFree + 0x9000;
  void SetUp() override {
    GeometryJobTest::SetUp();
    add_part({{1}});
    fake(0x825C9D08, [this](PPCContext& c, uint8_t*) { forces.push_back(c.r6); });
  }
  void run(uint32_t owner, uint32_t s, uint32_t flags, uint32_t pass, uint32_t w) {
    put_u32(kWords, flags);
    put_u32(kWords + 4, 0);
    put_u32(kWords + 8, pass);
    ctx.r3 = owner;
    ctx.r4 = s;
    ctx.r5 = kWords;
    ctx.r6 = w;
    sub_82489538(ctx, base);
  }
  std::vector<uint64_t> forces;
};

TEST_F(GeometryJobRunTest, FlagWordsStampAndPassWordChooseTheWork) {
  const struct {
    uint32_t flags;
    bool stale;
    uint32_t pass;
    bool parts, anchored, extra;
  } rows[] = {
      {0x00, false, 1, true, true, true},   {0x23, false, 1, false, false, true},
      {0x00, false, 0, true, true, false},  {0x20, false, 1, true, false, true},
      {0x00, true, 1, false, false, false},
  };
  for (const auto& row : rows) {
    const uint32_t m = job_slot(4);
    if (row.stale) put_u32(m + 0xD80C, 6);
    put_u32(kPublishedOwner, 0);
    put_u32(scratch_cursor(2), 0);
    forces.clear();
    run(9, 4, row.flags, row.pass, 2);
    EXPECT_EQ(u32(kPublishedOwner) == 9, row.parts) << row.flags << row.stale << row.pass;
    EXPECT_EQ(forces.size(), row.anchored ? 1u : 0u) << row.flags << row.stale << row.pass;
    if (row.anchored) {
      EXPECT_EQ(forces[0], 9u) << "the job's owner value";
    }
    EXPECT_EQ(u32(scratch_cursor(2)) == scratch_end(2), row.extra)
        << "the extra pass draws in worker 2's area";
  }
  EXPECT_EQ(u32(scratch_cursor(0)), 0u);
  EXPECT_EQ(u32(scratch_cursor(1)), 0u);
}

TEST_F(GeometryJobRunTest, TheExtraPassesEndAfterTheFourthEntry) {
  const uint32_t m = job_slot(4);
  // Four entries without a rebuild record: their passes draw nothing.
  const uint32_t idle = kFree + 0x8000;
  for (uint32_t i = 0; i < 4; ++i) put_u32(m + 0xBD60 + 8 * i, idle);
  // The word after them is the first vertex copy: an empty description whose
  // second word, read as an extra pass entry, would name a rebuild record.
  const uint32_t copy = kFree + 0x8100;
  put_u32(copy + 4, rebuild_record());
  put_u32(m + 0xBD80, copy);
  run(9, 4, 0x00, 1, 2);
  // Only a rebuild moves the cursor to the area's end (the element lists
  // take scratch below it).
  EXPECT_NE(u32(scratch_cursor(2)), scratch_end(2)) << "no fifth extra pass";
}

class VertexCopyTest : public GeometryJobTest {
 protected:
  static constexpr uint32_t kDesc = kFree + 0x100, kList = kFree + 0x200;
  uint32_t slot = 0, d0 = 0, d1 = 0, d2 = 0;
  void SetUp() override {
    GeometryJobTest::SetUp();
    slot = prepare_slot(6);
    const auto source = add_part({{1}});
    const auto target = add_part({{2}});
    d0 = buffer_data(u32(u32(source[0]) + 8));
    d1 = buffer_data(u32(u32(target[0]) + 8));
    d2 = buffer_data(u32(u32(target[0]) + 16 + 8));
    put_u16(kDesc, 1);
    put_u16(kDesc + 2, 0x800);  // mesh 0 (bits above 10 ignored)
    put_u16(kDesc + 4, 1);
    put_u32(kDesc + 8, kList);
    put_u32(slot + 0xBD80, kDesc);
    for (uint32_t k = 0; k < 4; ++k) put_f32(d0 + 0x10 + 4 * k, 1.5f + k);
  }
  void list(std::initializer_list<uint32_t> words) {
    uint32_t a = kList;
    for (const uint32_t w : words) put_u32(a, w), a += 4;
  }
  void copy() {
    ctx.r3 = kDesc;
    ctx.r4 = slot + 0xC090;
    ctx.r5 = 0;
    sub_824839F8(ctx, base);
  }
  bool copied_to(uint32_t a) const {
    return f32(a) == 1.5f && f32(a + 4) == 2.5f && f32(a + 8) == 3.5f && f32(a + 12) == 0.0f;
  }
};

TEST_F(VertexCopyTest, OneSourceGoesToEveryTargetOfItsGroup) {
  // Source record 0 +0x10 to record 1 +0x20 (bit 0: one more) and record 0
  // +0x31 (offset 0x30); a target in a record not built is skipped; then a
  // source followed by the end copies nothing.
  list({0x00000010, 0x01000021, 0x05000040 | 1, 0x00000030, 0x00000010, 0xFFFFFFFF});
  copy();
  EXPECT_TRUE(copied_to(d2 + 0x20));
  EXPECT_TRUE(copied_to(d1 + 0x30)) << "the group goes on past the skipped target";
  EXPECT_EQ(f32(d1 + 0x10), 0.0f);
}

TEST_F(VertexCopyTest, NothingIsBuiltForAnEmptyDescriptionOrAMeshOverThirtyTwoRecords) {
  constexpr uint32_t kTracker = 0x83C9B828, kInUse = kTracker + 8224 + 4 * 512;
  ctx.r3 = kTracker;
  sub_8262D0F8(ctx, base);  // a fresh tracker: every build is counted in its in-use list
  list({0x00000010, 0x01000020, 0xFFFFFFFF});
  put_u16(kDesc, 0);
  copy();
  EXPECT_FALSE(copied_to(d2 + 0x20));
  put_u16(kDesc, 1);
  put_u32(kPartArray + 4, kParts + 0x200 * 2);  // the target: a part of 33 bindings
  add_part({{33}});
  put_u32(kDirectory + 0x20, 2);
  copy();
  EXPECT_FALSE(copied_to(d2 + 0x20));
  EXPECT_EQ(u32(kInUse), 0u) << "no buffer was made writable";
}

TEST_F(VertexCopyTest, TheJobCopiesOnlyWithAPassWord) {
  list({0x00000010, 0x01000020, 0xFFFFFFFF});
  constexpr uint32_t kWords = kFree + 0x9000;
  for (const uint32_t pass : {0u, 1u}) {
    put_u32(kWords, 0x23);
    put_u32(kWords + 8, pass);
    ctx.r3 = 1;
    ctx.r4 = 6;
    ctx.r5 = kWords;
    ctx.r6 = 1;
    sub_82489538(ctx, base);
    EXPECT_EQ(copied_to(d2 + 0x20), pass != 0);
  }
}

}  // namespace
}  // namespace velra::test
