// Deformed part submission: world matrices from bones, the matrix handed down
// and the entry matrix; node matrices, command lists and their submission by
// the job's mode; parts on bones the set does not hold.
#include "deform_draw_test.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
// Each value is the address a command holds in its first word, so the lists that tables() returns
// can be compared by kind and order.
constexpr uint32_t kMeshDraw = 0x822A7930, kWorld = 0x822A79EC, kTwo = 0x822A7978,
                   kThree = 0x822A799C, kMeshState = 0x822A79C8, kBegin = 0x822A7A10,
                   kEnd = 0x822A7A34;
// The character draw entry every drawn part's list carries.
constexpr uint32_t kShade = 0x822A7B24;

class DeformPartSubmissionTest : public DeformDrawTest {
 protected:
  // Node records are 256 bytes apart and begin with the part's world matrix.
  Mat4 node_matrix(uint32_t part) const { return engine::load_mat4(base, kDdNodes + 256 * part); }
  // The default matrix is a scale because it does not commute with the translations used for bones
  // and entries, so factors multiplied in the wrong order fail the comparison. Nothing here
  // empties built, so a test that calls this in a loop and checks the lists must clear it first.
  void run(const Mat4& m = dd_scale(2)) {
    load_args(md::kDeformDrawEntries, m);
    sub_824908E0(ctx, base);
  }
};

// An unattached part is placed by entry matrix, then bone matrix, then the matrix handed down.
TEST_F(DeformPartSubmissionTest, UnattachedPartTakesEntryBoneModelAndRemappedBone) {
  struct Case {
    int32_t bone;
    float used_bone;  // the bone matrix the part is placed by; < 0: left out
  };
  // Bones 4, 8, 10 and 14 are placed by 24, 26, 25 and 27 instead, while 0 and 31 stand for
  // themselves. 32 is the first bone past the set.
  for (const Case& c : {Case{0, 0}, Case{4, 24}, Case{8, 26}, Case{10, 25}, Case{14, 27},
                        Case{31, 31}, Case{32, -1}, Case{40, -1}}) {
    SCOPED_TRACE(c.bone);
    built.clear();
    // This marker value is written again for each case, so a node matrix that is still a scale of
    // 5 afterwards was not touched by this run.
    engine::store_mat4(base, kDdNodes + 256 * 3, dd_scale(5));
    put_entry(0, 3, c.bone, 0, dd_translation(0, 1, 0));
    // A part number of -1 ends the entry list.
    put_entry(1, -1, 0, 0);
    run();
    if (c.used_bone < 0) {
      EXPECT_TRUE(built.empty());
      EXPECT_TRUE(dd_same(node_matrix(3), dd_scale(5)));
      continue;
    }
    // For bone 4 this is a translation by (24, 1, 0) followed by the scale of 2.
    const Mat4 expected =
        dd_mul(dd_mul(dd_translation(0, 1, 0), dd_translation(c.used_bone, 0, 0)), dd_scale(2));
    EXPECT_TRUE(dd_same(node_matrix(3), expected));
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(tables(built[0]), (std::vector<uint32_t>{kMeshDraw, kShade}));
    const uint32_t command = built[0][0].address;
    EXPECT_EQ(u32(command + 8), kDdParts + 16 * 3);
    EXPECT_EQ(u32(command + 12), 0u);
    EXPECT_EQ(u32(command + 16), 7u);
    // The command carries its own copy of the world matrix, equal to the one in the node.
    EXPECT_TRUE(dd_same(engine::load_mat4(base, command + 32), expected));
  }
}

// Attached parts multiply in another order: bone, then the matrix handed down, then the entry
// matrix last. The job word at 0x20 must be set for them to be placed at all.
TEST_F(DeformPartSubmissionTest, AttachedPartsAreSkippedUnlessTheJobDrawsThem) {
  struct Case {
    uint32_t attach_flag;
    int32_t bone;
    bool placed;
  };
  put_u32(kDdJob, 3);  // a mode that only places the parts
  // The first two cases differ only in the flag. Bone 31 is the last one accepted, and 32 and 63
  // leave the node as it was.
  for (const Case& c : {Case{0, 2, false}, Case{1, 2, true}, Case{1, 31, true}, Case{1, 32, false},
                        Case{1, 63, false}}) {
    SCOPED_TRACE(testing::Message() << c.attach_flag << " " << c.bone);
    built.clear();
    engine::store_mat4(base, kDdNodes + 256 * 5, dd_scale(5));
    put_u32(kDdJob + 0x20, c.attach_flag);
    put_entry(0, 5, c.bone, 1, dd_translation(0, 0, 3));
    put_entry(1, -1, 0, 0);
    run();
    EXPECT_TRUE(built.empty());
    const Mat4 w =
        dd_mul(dd_mul(dd_translation(float(c.bone), 0, 0), dd_scale(2)), dd_translation(0, 0, 3));
    EXPECT_TRUE(dd_same(node_matrix(5), c.placed ? w : dd_scale(5)));
  }
}

// A skinned part's node takes output 0 of its skin set, and the following outputs go into an extra
// matrix command between the mesh draw and the shading entry.
TEST_F(DeformPartSubmissionTest, SkinnedPartsTakeTheirSkinSetAndExtraMatrices) {
  // Skin set k: one sequence per output, each copying bone k + output.
  for (uint32_t k = 0; k < 24; ++k) {
    const uint32_t r = 0x82D635A0 + 16 * k;
    put_bytes(
        r, {4, uint8_t(k), 0xFF, uint8_t(k + 1), 0xFF, uint8_t(k + 2), 0xFF, uint8_t(k + 3), 0xFF});
  }
  // Bones 4 and 10 each appear twice with different sets, so the bone alone does not decide the
  // set.
  const int32_t bones[] = {4, 4, 10, 10, 21, 18, 3, 2};
  const uint32_t sets[] = {18, 20, 19, 21, 3, 2, 10, 0};
  for (uint32_t n = 0; n < 8; ++n) {
    // A nonzero word at offset 60 of the mesh marks it as skinned.
    put_u32(kDdMeshes + 128 * n + 60, 1);
    put_entry(n, int32_t(n), bones[n], 0, dd_translation(0, 0, 9));
  }
  put_entry(8, -1, 0, 0);
  run();
  ASSERT_EQ(built.size(), 8u);
  for (uint32_t n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    // Output k of set s equals bone s + k. Part 0 uses set 18, so its node gets bone 18 and its
    // two extra matrices are bones 19 and 20.
    const auto out = [&](uint32_t k) {
      return dd_mul(dd_mul(dd_translation(0, 0, 9), dd_translation(float(sets[n] + k), 0, 0)),
                    dd_scale(2));
    };
    // Parts on bones 21 and 18 carry three extra matrices, the others two.
    const bool three = bones[n] == 21 || bones[n] == 18;
    EXPECT_EQ(tables(built[n]), (std::vector<uint32_t>{kMeshDraw, three ? kThree : kTwo, kShade}));
    EXPECT_TRUE(dd_same(node_matrix(n), out(0)));
    const uint32_t matrices = built[n][1].address + 16;
    for (uint32_t k = 0; k < (three ? 3u : 2u); ++k)
      EXPECT_TRUE(dd_same(engine::load_mat4(base, matrices + 64 * k), out(1 + k)));
  }
}

// Optional commands keep a fixed order: mesh state, then world matrix, then the bracket around the
// shading entry.
TEST_F(DeformPartSubmissionTest, ListCommandsFollowTheJobAndTheMesh) {
  struct Case {
    uint32_t mode, mesh_state_job, mesh_state_mesh, bracket;
    std::vector<uint32_t> list;
  };
  // The second row sets the mesh state flag on the job alone and gets no command; the job and the
  // mesh must both ask for it. Mode 2 adds the world matrix whatever the other flags are.
  const std::vector<Case> cases = {
      {0, 0, 0, 0, {kMeshDraw, kShade}},
      {0, 1, 0, 0, {kMeshDraw, kShade}},
      {0, 1, 1, 1, {kMeshDraw, kMeshState, kBegin, kShade, kEnd}},
      {2, 1, 1, 0, {kMeshDraw, kMeshState, kWorld, kShade}},
      {2, 0, 0, 1, {kMeshDraw, kWorld, kBegin, kShade, kEnd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.mode << c.mesh_state_job << c.mesh_state_mesh << c.bracket);
    built.clear();
    put_u32(kDdJob, c.mode);
    put_u32(kDdJob + 8, c.mesh_state_job);
    put_u32(kDdMeshes + 80, c.mesh_state_mesh);
    put_u32(kDdJob + 0xC, c.bracket);
    put_entry(0, 0, 1, 0, dd_translation(4, 0, 0));
    put_entry(1, -1, 0, 0);
    run();
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(tables(built[0]), c.list);
    for (const DdCommand& command : built[0]) {
      if (command.table == kMeshState) {
        EXPECT_EQ(u32(command.address + 8), kDdMeshes);
      }
      if (command.table == kWorld) {
        EXPECT_TRUE(dd_same(engine::load_mat4(base, command.address + 16), node_matrix(0)));
      }
    }
  }
}

TEST_F(DeformPartSubmissionTest, EffectItemsAddTheirParametersWhenEnabled) {
  constexpr uint32_t kEffect = 0x822A7A58;
  struct Case {
    uint32_t job_effect, item, record_item, enable;
    bool added;
  };
  // Beyond the job's flag, the record must repeat the item number and its enable word must be
  // exactly 1, since 2 is refused. Item 330 is the first accepted. Item 366 is refused although
  // its record is filled in correctly, so the number itself rules it out.
  for (const Case& c :
       {Case{1, 340, 340, 1, true}, Case{0, 340, 340, 1, false}, Case{1, 340, 341, 1, false},
        Case{1, 340, 340, 2, false}, Case{1, 366, 366, 1, false}, Case{1, 330, 330, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.job_effect << " " << c.item << " " << c.enable);
    built.clear();
    // Records are 16 bytes each, counted from item 330, so item 340 uses the one at offset 160.
    const uint32_t record = 0x82D63750 + 16 * (c.item - 330);
    put_u32(record, c.record_item);
    put_u32(record + 4, c.enable);
    put_u32(record + 8, 0xA1);
    put_u32(record + 12, 0xB2);
    put_u32(kDdJob + 0x1C, c.job_effect);
    put_u16(kDdJob + 0x10, static_cast<uint16_t>(c.item));
    put_entry(0, 2, 1, 0);
    put_entry(1, -1, 0, 0);
    run();
    ASSERT_EQ(built.size(), 1u);
    ASSERT_EQ(tables(built[0]), c.added ? (std::vector<uint32_t>{kMeshDraw, kEffect, kShade})
                                        : (std::vector<uint32_t>{kMeshDraw, kShade}));
    if (!c.added) continue;
    const uint32_t command = built[0][1].address;
    // The mesh is found by part number 2, not by the entry's position 0.
    EXPECT_EQ(u32(command + 8), kDdMeshes + 128 * 2);
    EXPECT_EQ(u32(command + 12), 0xA1u);
    EXPECT_EQ(u32(command + 16), 0xB2u);
    EXPECT_EQ(u32(command + 20), 0u);
  }
}

TEST_F(DeformPartSubmissionTest, SpecialWornItemsOfModeZeroGetTheExtraPass) {
  constexpr uint32_t kItemRecord = 0x83E31000, kLayerCount = 0x834561F0;
  constexpr uint32_t kLayers = 0x83C148F0;
  // The job's item number, 200 here, picks a pointer from this table, and the first halfword of
  // the record it leads to is the item type.
  put_u32(0x82BEB0F0 + 4 * 200, kItemRecord);
  put_u32(kDdJob + 0x18, 2);  // accessory index
  struct Case {
    uint32_t asset, item_type, mode, special_id;
    int32_t bone;
    bool skinned;
    int32_t layer_type;  // -1: no extra pass
    uint32_t point;
  };
  // The last four rows each change one condition of the first row (mode, special id, item type,
  // asset) and lose the pass. The point is the bone after remapping, so bone 4 gives 24.
  const std::vector<Case> cases = {
      {1, 2, 0, 7, 1, false, 0, 1},  {1, 2, 0, 7, 21, true, 1, 21}, {1, 2, 0, 7, 4, true, 2, 24},
      {1, 2, 2, 7, 1, false, -1, 0}, {1, 2, 0, 8, 1, false, -1, 0}, {1, 1, 0, 7, 1, false, -1, 0},
      {0, 2, 0, 7, 1, false, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.asset << c.item_type << c.mode << " " << c.special_id << " " << c.bone);
    // With the count back at 0, a new layer lands in the first record, which is the one read
    // below.
    put_u32(kLayerCount, 0);
    put_u16(0x839473E4 + 20 * 2, static_cast<uint16_t>(c.special_id));
    put_u16(kItemRecord, static_cast<uint16_t>(c.item_type));
    put_u32(kDdJob, c.mode);
    put_u32(kDdJob + 4, c.asset);
    put_u16(kDdJob + 0x10, 200);
    put_u32(kDdMeshes + 60, c.skinned ? 1 : 0);
    put_entry(0, 0, c.bone, 0);
    put_entry(1, -1, 0, 0);
    run();
    ASSERT_EQ(u32(kLayerCount), c.layer_type < 0 ? 0u : 1u);
    if (c.layer_type < 0) continue;
    EXPECT_EQ(u32(kLayers), uint32_t(c.layer_type));
    EXPECT_EQ(u32(kLayers + 4), c.point);
  }
}

TEST_F(DeformPartSubmissionTest, ModeOneRunsTheHeadCommandInsteadOfTheDrawBuilder) {
  // Both addresses go into the mesh draw table, at offsets 8 and 32, so calls made through that
  // table reach the fakes below.
  const uint32_t ready_code = title::kCodeBase + 0x3A10, run_code = title::kCodeBase + 0x3A20;
  put_u32(kMeshDraw + 8, ready_code);
  put_u32(kMeshDraw + 32, run_code);
  for (const uint32_t ready : {0u, 1u}) {
    SCOPED_TRACE(ready);
    built.clear();
    std::vector<uint32_t> asked, runs;
    // Registered again on each pass because the lambdas capture that pass's vectors by reference.
    fake(ready_code, [&](PPCContext& c, uint8_t*) {
      asked.push_back(guest::r32(c.r3));
      c.r3 = ready;
    });
    fake(run_code, [&](PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3, c.r4);
      runs.push_back(guest::r32(c.r3));
    });
    put_u32(kDdJob, 1);
    put_entry(0, 0, 1, 0);
    put_entry(1, -1, 0, 0);
    run();
    EXPECT_TRUE(built.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(u32(asked[0]), kMeshDraw);
    // The second function runs on the same command, and only when the first answered nonzero.
    EXPECT_EQ(runs, ready ? asked : std::vector<uint32_t>{});
  }
}

TEST_F(DeformPartSubmissionTest, SpecialItemsAreRecordedUpToSixtyFourAndStillDrawn) {
  put_u16(kDdJob + 0x10, 450);
  // One place is left of the 64, so the first entry fills it and the second is not recorded, yet
  // both are drawn.
  put_u32(0x83456248, 63);
  put_entry(0, 0, 1, 0, dd_translation(0, 6, 0));
  put_entry(1, 1, 2, 0);
  put_entry(2, -1, 0, 0);
  run();
  EXPECT_EQ(u32(0x83456248), 64u);
  const uint32_t record = 0x83C206F0 + 80 * 63;
  EXPECT_TRUE(dd_same(engine::load_mat4(base, record), node_matrix(0)));
  EXPECT_EQ(u32(record + 64), kDdParts);
  // The same value that the draw command carries at offset 16.
  EXPECT_EQ(u32(record + 68), 7u);
  EXPECT_EQ(built.size(), 2u);
}

TEST_F(DeformPartSubmissionTest, WholeModelDrawsEveryMeshWithOneMatrix) {
  set_part_count(3);
  const Mat4 w = dd_translation(1, 2, 3);
  ctx.r3 = 5;
  ctx.r4 = kDdModel;
  // The matrix is passed by value after r3 and r4, which take slots 0 and 1.
  md::matrix_to_slots(ctx, base, guest::r32(ctx.r1), 2, w);
  sub_82491958(ctx, base);
  ASSERT_EQ(built.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    // Here no shading entry follows, and the three extra matrices are identities.
    EXPECT_EQ(tables(built[i]), (std::vector<uint32_t>{kMeshDraw, kThree}));
    EXPECT_EQ(u32(built[i][0].address + 8), kDdParts + 16 * i);
    // The value given in r3 reaches each draw command unchanged.
    EXPECT_EQ(u32(built[i][0].address + 16), 5u);
    EXPECT_TRUE(dd_same(engine::load_mat4(base, built[i][0].address + 32), w));
    for (uint32_t k = 0; k < 3; ++k)
      EXPECT_TRUE(
          dd_same(engine::load_mat4(base, built[i][1].address + 16 + 64 * k), dd_identity()));
  }
}

}  // namespace
}  // namespace velra::test
