// Part update driver: the published character and mesh index, the skip
// rules (the part index still counts), the chain update chosen by draw id
// and pass, the anchor read from a vertex of the mesh's work records or
// blended from the morph positions, the 32-record budget and the second
// draw set put back after its dispatch.
#include "render/model_slots/part_frames_test.h"
#include "render/model_slots/work_record_layout.h"

namespace {

using velra::test::V4;

constexpr uint32_t kData = 0x83600000, kIds = 0x83610000, kVertices = 0x83620000;
constexpr uint32_t kSecondSet = 0x83630000;

class PartUpdateTest : public velra::test::PartFrameTest {
 protected:
  void SetUp() override {
    PartFrameTest::SetUp();
    put_u16(kIds, 0x0001);
    put_u16(kIds + 2, 0xFFFF);
    put_u16(kIds + 4, 0xFFFE);
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t p = part(i);
      if (i > 0) guest::copy_guest(base, p, kPart, 320);
      put_u8(p + 2, 1);
      put_u8(p + 3, static_cast<uint8_t>(5 + i));
      put_u32(p + 80, kIds);
    }
    put_u32(kSlot + 55288, kData);
    put_u32(kSlot + 55296, 0x8364F000);
    set_record_count(1);
    velra::test::work_records::reset_tracker(ctx, base);
  }
  static uint32_t part(uint32_t i) { return kPart + 320 * i; }
  // Model data: mesh 5 with one group of `records` work records.
  void set_record_count(uint32_t records) {
    const uint32_t d = kData + 0x100, h = d + 0x40, meshes = h + 0x40, mesh = meshes + 0x40;
    put_u32(kData, kData + 8);
    put_u32(kData + 8, d);
    put_u32(d + 36, 0x40);
    put_u32(h + 32, 8);
    put_u32(h + 44, meshes);
    put_u32(meshes + 4 * 5, mesh);
    put_u32(mesh + 40, mesh + 0x40);
    put_u32(mesh + 0x40 + 20, 1);
    put_u32(mesh + 0x40 + 32, mesh + 0x80);
    put_u32(mesh + 0x80, kGroup);
    // Record k (binding k of the group) on the vertex data kVertices + 0x100 k.
    velra::test::work_records::put_group(base, d, kGroup, records, kVertices, 0x100, 1, 3, 0);
    records_ = records;
  }
  static constexpr uint32_t kGroup = kData + 0x280;
  int builds() const { return velra::test::work_records::group_builds(base, kGroup); }
  int released() const { return velra::test::work_records::group_released(base, kGroup, records_); }
  void drive(int32_t count, uint32_t hold = 0, uint32_t pass = 0, uint32_t character = 3) {
    ctx.r3 = kPart;
    ctx.r4 = static_cast<uint32_t>(count);
    ctx.r5 = character;
    ctx.r6 = hold;
    ctx.r7 = 0x1234;
    ctx.r8 = pass;
    sub_824784B8(ctx, base);
  }
  bool updated(uint32_t i) const { return f32(part(i) + 256 + 60) == 1.0f; }
  V4 anchor() const { return {f32(kPart + 20), f32(kPart + 24), f32(kPart + 28), 0}; }

  uint32_t records_ = 1;
};

TEST_F(PartUpdateTest, NoPartsOnlyPublishesTheCharacter) {
  put_u32(0x8335864C, 77);
  for (int32_t count : {0, -1}) {
    drive(count, 0, 0, 9);
    EXPECT_EQ(u32(0x83358650), 9u);
    EXPECT_EQ(u32(0x8335864C), 77u);
    EXPECT_FALSE(updated(0));
  }
}

TEST_F(PartUpdateTest, SkippedPartsPublishTheirMeshAndStillCount) {
  struct Case {
    uint32_t offset, value;
  } skips[] = {{112, 1}, {0, 0}};
  for (const Case& s : skips) {
    SetUp();
    if (s.offset == 0) {
      put_u8(part(0), 0);
    } else {
      put_u32(part(0) + s.offset, s.value);
    }
    put_u8(part(1) + 3, 7);
    drive(2, 0, 0, 4);
    EXPECT_FALSE(updated(0));
    EXPECT_TRUE(updated(1));
    EXPECT_EQ(phase_, 3u);  // part index 1: (3 * 1) & 7
    EXPECT_EQ(selector_, 4u);
    EXPECT_EQ(u32(0x8335864C), 7u);
  }
  // Bone 128 waits for the visibility byte.
  SetUp();
  put_u8(kPart + 1, 128);
  drive(1);
  EXPECT_FALSE(updated(0));
  EXPECT_EQ(u32(0x8335864C), 5u);
  put_u8(kSlot + 55348, 1);
  identity(kSlot + 53392);
  drive(1);
  EXPECT_TRUE(updated(0));
}

TEST_F(PartUpdateTest, TheChainUpdateFollowsTheDrawIdAndThePass) {
  struct Case {
    uint32_t id_offset, pass;
    bool update;
  } cases[] = {{0, 0, true}, {0, 1, false}, {2, 0, false},
               {2, 1, true}, {4, 0, false}, {4, 2, true}};
  for (const Case& c : cases) {
    SetUp();
    put_u32(kPart + 80, kIds + c.id_offset);
    drive(1, 0, c.pass);
    EXPECT_EQ(updated(0), c.update) << c.id_offset << " " << c.pass;
  }
  // Without the chain byte only the dispatch runs.
  SetUp();
  put_u8(kPart + 2, 0);
  put_u32(kPart + 68, 0x00000010);
  drive(1);
  EXPECT_FALSE(updated(0));
  EXPECT_EQ(builds(), 0);
}

TEST_F(PartUpdateTest, TheAnchorComesFromTheVertexOfRecordK) {
  set_record_count(2);
  put_v4(kVertices + 0x100 + 0x20, {1.5f, 2.5f, 3.5f, 0});
  put_u32(kPart + 68, 0x01000020);  // record 1, offset 0x20
  drive(1);
  EXPECT_EQ(anchor(), (V4{1.5f, 2.5f, 3.5f, 0}));
  EXPECT_EQ(released(), 2);
  EXPECT_TRUE(updated(0));
}

TEST_F(PartUpdateTest, AnAnchorThatCannotBeReadIsLeftAsItWas) {
  struct Case {
    uint32_t word, built, records;
    bool builds;
  } cases[] = {
      {0x00000022, 1, 1, true},    // not a multiple of 4
      {0x01000020, 1, 1, true},    // record 1 of one built
      {0x00000020, 1, 33, false},  // more records than the array holds
  };
  for (const Case& c : cases) {
    SetUp();
    set_record_count(c.records);
    put_v4(kVertices + 0x20, {9, 9, 9, 9});
    put_v4(kVertices + 0x100 + 0x20, {9, 9, 9, 9});
    put_v4(kVertices + 0x22, {9, 9, 9, 9});
    put_f32(kPart + 20, 0.5f);
    put_u32(kPart + 68, c.word);
    drive(1);
    EXPECT_EQ(anchor(), (V4{0.5f, 0, 0, 0})) << std::hex << c.word;
    EXPECT_EQ(builds(), c.builds ? 1 : 0);
    EXPECT_EQ(released(), c.builds ? static_cast<int>(c.built) : 0);
    EXPECT_TRUE(updated(0));
  }
  // The hold flag: no refresh, the update still runs.
  SetUp();
  put_u32(kPart + 68, 0x00000020);
  drive(1, 1);
  EXPECT_EQ(builds(), 0);
  EXPECT_TRUE(updated(0));
}

TEST_F(PartUpdateTest, AMorphGroupBlendsTheMorphPositions) {
  put_f32(0x821CE3C0, 0.5f);   // c
  put_f32(0x8228B96C, 1.0f);   // k
  put_f64(0x823EB800, 0.125);  // below 0
  put_f64(0x823EB870, 0.875);  // at or past K1
  put_u8(kSlot + 55353, 1);
  const uint32_t row = 0x833A0FE8 + 56;
  for (uint32_t j = 0; j < 14; ++j) put_f32(row + 4 * j, 0.0f);
  put_f32(row + 0, 1.0f);      // S0 with P0
  put_f32(row + 4 * 8, 1.0f);  // S8 with P1
  set_record_count(7);         // a morph group: seven streams
  struct Case {
    float x;
    V4 want;
  } cases[] = {
      {0.25f, {0.25f * 0.75f + 1.0f, 0.75f + 2.0f, 1.5f + 3.0f, 0}},     // W = 0.75, 0.25
      {0.75f, {0.75f * 0.875f + 0.5f, 0.875f + 1.0f, 1.75f + 1.5f, 0}},  // W = 0.875, 0.125
  };
  for (const Case& c : cases) {
    put_v4(kPart + 128, {c.x, 1, 2, 0});
    put_v4(kPart + 144, {4, 8, 12, 0});
    put_u32(kPart + 68, 0x80000000);
    drive(1);
    EXPECT_EQ(anchor(), c.want) << c.x;
  }
  // Bit 31 without a morph group reads the vertex.
  set_record_count(1);
  put_v4(kVertices, {6, 7, 8, 0});
  drive(1);
  EXPECT_EQ(anchor(), (V4{6, 7, 8, 0}));
}

TEST_F(PartUpdateTest, TheSecondDrawSetIsPutBackAfterItsDispatch) {
  const uint32_t words[5] = {kIds, 0x11, 0x22, 0x33, 0x44};
  for (uint32_t w = 0; w < 5; ++w) {
    put_u32(kPart + 80 + 4 * w, words[w]);
    put_u32(kSecondSet + 4 * w, kIds + 2 + w);
  }
  put_u32(kPart + 100, kSecondSet);
  drive(1);
  for (uint32_t w = 0; w < 5; ++w) EXPECT_EQ(u32(kPart + 80 + 4 * w), words[w]);
  EXPECT_EQ(samples_, 1);  // the second set takes no chain update
}

}  // namespace
