// Loading of the lobby characters: the load-state driver, the body set-up
// from the loaded files, group A's regions, the joint count and bind
// matrices, and the relocation of the motion tables.
#include "online/lobby_scene/lobby_loading_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBody = 0x83100000;
constexpr uint32_t kMotion = 0x83110000;
constexpr uint32_t kCatalogue = 0x83120000;
constexpr uint32_t kModel = 0x83140000;
constexpr uint32_t kGroupA = 0x40200000, kGroupB = 0x40300000;
constexpr uint32_t kBodyEntry = kCatalogue + 0x100;

class LobbyActorLoadingTest : public LobbyLoadingFixture {
 protected:
  // Loaded files of character `index`: a body file of `version` (region
  // sizes at +0x100 when `sizes` is set), a three-table motion file, a
  // catalogue listing bodies 0 to 5 (body 4 with tables at +0x400, +0x500)
  // and a model without joints.
  void place_files(uint32_t index, uint32_t version = 7, bool sizes = false) {
    put_words(kBody, {version, 0x40, 0x80, 0xC0, 0, 0, sizes ? 0x100u : 0u});
    put_u8(kBody + 0x40, 2);
    put_words(kBody + 0xC0, {6, static_cast<uint32_t>(-4), 10, 3});
    put_words(kMotion, {3, 0x20, 0x30, 0x40});
    put_words(kMotion + 0x20, {0});
    put_words(kMotion + 0x30, {0});
    put_words(kMotion + 0x40, {0});
    put_u32(kCharacterCatalogueWord, kCatalogue);
    put_words(kCatalogue, {0, 0x10});
    put_words(kCatalogue + 0x10, {6, 0, 0, 0, 0, 0x100, 0});
    put_u32(kBodyEntry + 52, 0x400);
    put_u32(kBodyEntry + 56, 0x500);
    auto& slot = actor_asset_slot(base, index);
    slot.body_file = kBody;
    slot.motion_file = kMotion;
    slot.group_a_block = kGroupA;
    slot.group_b_block = kGroupB;
    put_u32(0x839471B8 + 4 * index, place_model(kModel, {}, {}, {}).holder);
  }
  LobbyActor& actor(uint32_t i) { return lobby_actor(base, i); }
  uint32_t matrices(uint32_t i) const { return kActorMatrixBlocks + kActorMatrixBlockBytes * i; }
  void set_up_body(uint32_t index) {
    ctx.r3 = index;
    sub_8256A8D0(ctx, base);
  }
};

TEST_F(LobbyActorLoadingTest, MotionTablesAreRelocatedOnceAndTheFourthOnlyAboveVersionThree) {
  struct Case {
    uint32_t version, second_count;
    bool fourth;
  } cases[] = {{3, 1, false}, {4, 1, true}, {4, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version * 10 + c.second_count);
    place_files(1);
    // Tables 1 to 4 at +0x20, +0x40, +0x60, +0x80; each entry names a
    // later offset, except the first table's second entry, which already
    // holds an address above itself.
    put_words(kMotion, {c.version, 0x20, 0x40, 0x60, 0x80});
    put_words(kMotion + 0x20, {2, 0x100, 0x8F000000});
    put_words(kMotion + 0x40, {c.second_count, 0x110});
    put_words(kMotion + 0x60, {1, 0x120});
    put_words(kMotion + 0x80, {1, 0x130});
    for (int run = 0; run < 2; ++run) {
      ctx.r3 = 1;
      sub_8256DC20(ctx, base);
    }
    EXPECT_EQ(u32(kMotion + 0x24), kMotion + 0x100);
    EXPECT_EQ(u32(kMotion + 0x28), 0x8F000000u);
    EXPECT_EQ(u32(kMotion + 0x44), c.second_count ? kMotion + 0x110 : 0x110u);
    EXPECT_EQ(u32(kMotion + 0x64), kMotion + 0x120);
    EXPECT_EQ(u32(kMotion + 0x84), c.fourth ? kMotion + 0x130 : 0x130u);
    const LobbyActor& a = actor(1);
    EXPECT_EQ(a.motion_tables[0], kMotion + 0x24);                        // +296
    EXPECT_EQ(a.motion_tables[1], kMotion + 0x64);                        // +300 third
    EXPECT_EQ(a.motion_tables[2], c.second_count ? kMotion + 0x44 : 0u);  // +304 second
    EXPECT_EQ(a.motion_tables[3], c.fourth ? kMotion + 0x84 : 0u);        // +308 fourth
    EXPECT_EQ(u32(lobby_actor_address(1) + 200), 0xFFFFFFFFu);
  }
}

TEST_F(LobbyActorLoadingTest, GroupARegionsTakeTheBodyFileSizesOnlyAboveVersionFive) {
  struct Case {
    uint32_t version;
    bool sizes;
    uint32_t expected[4];
  } cases[] = {
      {5, true, {0x5F000, 0x29000, 0x10000, 0x10000}},
      {6, false, {0x5F000, 0x29000, 0x10000, 0x10000}},
      {6, true, {0x3000, 0x1000, 0x2000, 0x4000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version * 10 + c.sizes);
    place_files(3, c.version, c.sizes);
    put_words(kBody + 0x100, {0x3000, 0x1000, 0x2000, 0x4000});
    const uint32_t total = c.expected[0] + c.expected[1] + c.expected[2] + c.expected[3];
    const uint32_t block =
        kernel.AllocateVirtual(0, total, orun::kMemCommit | orun::kMemReserve, 2).address;
    ASSERT_NE(block, 0u);
    actor(3).group_a_block = block;
    ctx.r3 = 0;
    ctx.r4 = 3;
    sub_82569478(ctx, base);
    const LobbyActor& a = actor(3);
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(a.group_a_slots[2 * k], 15 + k);
    uint32_t start = block;
    const uint32_t ends[4] = {0, 4, 6, 8};   // +556, +572, +580, +588
    EXPECT_EQ(a.group_a_regions[2], block);  // +564
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(kernel.QueryProtection(start), 4u) << "region " << k;
      start += c.expected[k];
      EXPECT_EQ(a.group_a_regions[ends[k]], start) << "region " << k;
    }
    kernel.FreeVirtual(block, 0, orun::kMemRelease);
  }
}

TEST_F(LobbyActorLoadingTest, JointCountEndsAtTheFirstNodeKindAboveOne) {
  struct Case {
    std::vector<uint32_t> meshes, skins;
    uint32_t count;
  } cases[] = {
      {{0, 0, 0}, {0, 1, 0, 0}, 3},  // bounded by the mesh count
      {{0, 0, 0}, {1, 2, 0}, 1},
      {{}, {0, 0}, 0},
      {{0, 0, 0, 0}, {0, 1}, 2},  // and by the node kind table's own count
  };
  for (const Case& c : cases) {
    const Model m = place_model(kModel, c.meshes, c.skins, {});
    ctx.r3 = m.holder;
    sub_8256CC38(ctx, base);
    EXPECT_EQ(ctx.r3, c.count);
  }
  ctx.r3 = 0;
  sub_8256CC38(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "no holder, no joints";
}

TEST_F(LobbyActorLoadingTest, BodySetUpBuildsTheRecordFromItsFiles) {
  place_files(2);
  const uint32_t record = lobby_actor_address(2);
  for (uint32_t i = 0; i < kLobbyActorBytes; ++i) put_u8(record + i, 0x5A);
  LobbyActor& a = actor(2);
  a.body_id = 4;
  put_u32(matrices(2) + 100, 0x12345678);
  put_u32(kActorWorkBlocks + kActorWorkBlockBytes * 2 + 1532, 0x12345678);
  set_up_body(2);

  EXPECT_EQ(a.index, 2);
  EXPECT_EQ(a.present, 0);
  EXPECT_EQ(a.body_flag, 2);
  EXPECT_EQ(a.joint_flags, kBody + 0x41);
  EXPECT_EQ(a.joint_list, kBody + 0x80);
  for (const uint32_t at : {24u, 28u, 32u, 40u, 44u}) EXPECT_EQ(f32(record + at), kZero) << at;
  EXPECT_EQ(a.yaw, 0u);
  EXPECT_EQ(a.target_yaw, 0u);
  EXPECT_EQ(a.body_values[0], 3.0f);
  EXPECT_EQ(a.body_values[1], -2.0f);
  EXPECT_EQ(a.body_values[2], 5.0f);
  EXPECT_EQ(a.body_value4, 1.5f);
  EXPECT_EQ(a.kind_table, kCatalogue + 0x400);
  EXPECT_EQ(a.part_list_table, kCatalogue + 0x500);
  EXPECT_EQ(a.matrix_block, matrices(2));
  EXPECT_EQ(a.work_block, kActorWorkBlocks + kActorWorkBlockBytes * 2);
  EXPECT_EQ(u32(matrices(2) + 100), 0u);
  EXPECT_EQ(u32(kActorWorkBlocks + kActorWorkBlockBytes * 2 + 1532), 0u);
  EXPECT_EQ(a.group_a_block, kGroupA);
  EXPECT_EQ(a.group_b_block, kGroupB);
  for (uint32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(a.group_a_selectors[k], 255);
    EXPECT_EQ(a.group_a_slots[2 * k], 10 + k) << "numbered by the regions' set-up";
    EXPECT_EQ(a.group_a_slots[2 * k + 1], 255);
    EXPECT_EQ(a.group_a_requests[k], 0xFFFF);
    EXPECT_EQ(a.group_a_held[2 * k], 0xFFFF);
    EXPECT_EQ(a.group_a_held[2 * k + 1], 0xFFFF);
    EXPECT_EQ(a.group_b_selectors[k], 255);
    EXPECT_EQ(a.group_b_requests[k], 0xFFFF);
    EXPECT_EQ(a.group_b_held[2 * k], 0xFFFF);
    EXPECT_EQ(a.group_b_held[2 * k + 1], 0xFFFF);
  }
  EXPECT_EQ(a.group_b_pending[0], 0x5A) << "group B's pending flags are not the set-up's";
  // The load state and part ids stay; the bytes between the cleared ones too.
  EXPECT_EQ(a.slot_in_use, 0x5A);
  EXPECT_EQ(a.part_ids[9], 0x5A);
  EXPECT_EQ(a.requested_action, 1);
  EXPECT_EQ(a.joint_count, 0);
  EXPECT_EQ(u32(record + 292), 1u);
  EXPECT_EQ(u32(record + 200), 0xFFFFFFFFu);
  EXPECT_EQ(a.motion_tables[3], 0u);
  // Without skinned meshes the binding keeps the four static components.
  EXPECT_EQ(a.skinned, 0);
  const uint32_t binding = kActorBindings + 32 * 2;
  for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(u32(binding + 4 + 4 * c), kStaticComponents[c]);
  // The part memory is cut into the slot-0 buffers by the sizes of the body
  // flag (the body file has no size table): part 3 is empty.
  const uint32_t cuts[5] = {0, 0x29000, 0x3A000, 0x3F000, 0x3F000};
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(a.group_b_buffers[2 * k], kGroupB + cuts[k]) << k;
}

TEST_F(LobbyActorLoadingTest, BodyIdsTheCatalogueDoesNotListKeepTheTables) {
  for (const uint32_t id : {6u, 255u}) {
    place_files(0);
    LobbyActor& a = actor(0);
    a.body_id = static_cast<uint8_t>(id);
    a.kind_table = 0x1111;
    a.part_list_table = 0x2222;
    set_up_body(0);
    EXPECT_EQ(a.kind_table, 0x1111u);
    EXPECT_EQ(a.part_list_table, 0x2222u);
  }
  // A listed body without tables keeps them too.
  place_files(0);
  put_u32(kBodyEntry + 52, 0);
  actor(0).body_id = 4;
  set_up_body(0);
  EXPECT_EQ(actor(0).kind_table, 0x1111u);
  EXPECT_EQ(actor(0).part_list_table, kCatalogue + 0x500);
}

TEST_F(LobbyActorLoadingTest, BindMatricesAreRelativeToTheParentAndInverted) {
  place_files(1);
  // Joint 0 a root, 1 a child of 0, 2 whose parent entry is null, 3 without
  // a record, 4 whose parent lies outside the section.
  const std::vector<std::vector<float>> nodes = {placed(2, 1, 2, 3), placed(4, 6, 10, 14),
                                                 placed(2, 8, 0, 0), placed(0.5f, 0, 4, 0),
                                                 placed(1, 0, 0, 2)};
  const Model m = place_model(kModel, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0},
                              {{0, -1}, {1, 0}, {2, 3}, {0xFFFF, 0}, {4, 9}}, nodes);
  put_u32(0x839471B8 + 4, m.holder);
  set_up_body(1);
  ASSERT_EQ(actor(1).joint_count, 5);
  const uint32_t block = matrices(1);
  // Joint 1 relative to joint 0: scale 4 / 2, translation ((6, 10, 14) - (1, 2, 3)) / 2.
  EXPECT_EQ(matrix(block + 3072 + 64), placed(2, 2.5f, 4, 5.5f));
  for (uint32_t j : {0u, 2u, 3u, 4u}) EXPECT_EQ(matrix(block + 3072 + 64 * j), nodes[j]) << j;
  EXPECT_EQ(matrix(block + 4608), placed(0.5f, -0.5f, -1, -1.5f));
  EXPECT_EQ(matrix(block + 4608 + 64 * 3), placed(2, 0, -8, 0));
  EXPECT_EQ(u32(block), 0u) << "the composed matrices are not the set-up's";
}

TEST_F(LobbyActorLoadingTest, JointCountIsClampedToTheMatrixBlock) {
  place_files(4);
  const std::vector<uint32_t> meshes(30, 0), skins(30, 0);
  std::vector<std::vector<float>> nodes(30, placed(1, 0, 0, 0));
  nodes[24] = placed(2, 7, 7, 7);
  const Model m = place_model(kModel, meshes, skins, {}, nodes);
  put_u32(0x839471B8 + 16, m.holder);
  put_u32(matrices(5), 0xCAFEF00D);
  set_up_body(4);
  EXPECT_EQ(actor(4).joint_count, 24);
  EXPECT_EQ(matrix(matrices(4) + 4608), placed(1, 0, 0, 0)) << "joint 0's inverse stays";
  EXPECT_EQ(u32(matrices(5)), 0xCAFEF00Du) << "the next character's block stays";
}

TEST_F(LobbyActorLoadingTest, BodyWithSkinnedMeshesIsBoundToTheModel) {
  place_files(1);
  // One mesh with a batch of two vertex streams.
  const uint32_t part = 0x83150000, batch = 0x83150100, mesh = 0x83150200;
  put_u32(part + 20, 1);
  put_u32(part + 32, part + 0x40);
  put_u32(part + 0x40, batch);
  put_u32(batch + 12, mesh);
  put_u32(mesh + 4, 2);
  const Model m = place_model(kModel, {part}, {2}, {});
  put_u32(0x839471B8 + 4, m.holder);
  const uint32_t binding = kActorBindings + 32;
  const uint32_t table = 0x83160000, c4 = 0x83160100, c8 = 0x83160200;
  std::vector<std::string> seen;
  put_u32(binding, table);
  put_u32(table + 8, 0x82500000);
  fake(0x82500000, [&](PPCContext& c, uint8_t*) {
    seen.push_back(fmt::format("bind {:X} {:X} {}", c.r3, c.r4, c.r5));
    put_u32(binding + 4, c4);
    put_u32(binding + 8, c8);
  });
  put_u32(c8, table + 0x40);
  put_u32(table + 0x40 + 96, 0x82500010);
  fake(0x82500010,
       [&](PPCContext& c, uint8_t*) { seen.push_back(fmt::format("slot24 {:X}", c.r3)); });
  put_u32(c4, table + 0x80);
  put_u32(table + 0x80 + 4, 0x82500020);
  fake(0x82500020, [&](PPCContext& c, uint8_t*) {
    seen.push_back(fmt::format("slot1 {:X} {:X}", c.r3, c.r4));
  });
  set_up_body(1);
  EXPECT_EQ(actor(1).skinned, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{fmt::format("bind {:X} {:X} 0", binding, m.holder),
                                            fmt::format("slot24 {:X}", c8),
                                            fmt::format("slot1 {:X} {:X}", c4, m.section(4))}));
}

// ---- The load-state driver ----

class LobbyLoadDriverTest : public LobbyActorLoadingTest {
 protected:
  void step() {
    clear_calls();
    ctx.r3 = kLobbySceneBlock;
    sub_825686B8(ctx, base);
  }
  std::vector<uint32_t> r4_list(uint32_t address) const {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == address) out.push_back(static_cast<uint32_t>(arg_r4[i]));
    return out;
  }
};

TEST_F(LobbyLoadDriverTest, IdleRecordsRequestTheirBody) {
  struct Case {
    uint8_t body_id, request_state, requested;
    bool requests, releases;
  } cases[] = {
      {5, 255, 9, true, false},  // another id, slot idle
      {5, 0, 9, true, true},     // another id still loading: released first
      {5, 0, 5, false, false},   // already asked for
      {255, 255, 9, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.requested) * 1000 + c.request_state);
    LobbyActor& a = actor(6);
    a.slot_in_use = 1;
    a.body_requested = a.model_loaded = a.body_built = 0;
    a.body_id = c.body_id;
    auto& request = actor_asset_request(base, 6);
    request.state = c.request_state;
    request.byte1 = 7;
    request.byte2 = c.requested;
    request.byte3 = 3;
    request.sound_bank_a = 0x1234;
    velra::game::sound_manager::asset_manager(base).work_pending = 0;
    step();
    EXPECT_EQ(a.body_requested, c.body_id != 255 ? 1 : 0);
    EXPECT_EQ(request.state, c.requests ? 0 : c.request_state);
    EXPECT_EQ(request.byte1, c.requests ? 0 : 7);
    EXPECT_EQ(request.byte2, c.requests ? 5 : c.requested);
    EXPECT_EQ(velra::game::sound_manager::asset_manager(base).work_pending, c.requests ? 1 : 0);
    // The release forgets the loaded id and the slot's sound banks.
    EXPECT_EQ(request.byte3, c.releases ? 255 : 3);
    EXPECT_EQ(request.sound_bank_a, c.releases ? 0u : 0x1234u);
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(LobbyLoadDriverTest, WaitingRecordBuildsItsBodyOnceTheWantedFileIsThere) {
  struct Case {
    uint8_t state, loaded;
    bool builds;
  } cases[] = {{255, 4, true}, {255, 3, false}, {0, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state) * 1000 + c.loaded);
    place_files(7);
    LobbyActor& a = actor(7);
    a.slot_in_use = 1;
    a.body_requested = 1;
    a.model_loaded = a.body_built = 0;
    a.body_id = 4;
    a.requested_action = 0;
    auto& request = actor_asset_request(base, 7);
    request.state = c.state;
    request.byte3 = c.loaded;
    step();
    EXPECT_EQ(a.requested_action, c.builds ? 1 : 0) << "the body set-up ran";
    EXPECT_EQ(a.body_requested, c.builds ? 0 : 1);
    EXPECT_EQ(a.body_built, c.builds ? 1 : 0);
  }
}

TEST_F(LobbyLoadDriverTest, PartsPendingBecomeReadyOnceNoItemIsStillLoading) {
  // Body 4's kind table lists no kind: every item query answers "still
  // preparing" without data, so the assembly reports loading. Without a
  // catalogue every query answers 0 and the parts count as built.
  for (const bool loading : {true, false}) {
    SCOPED_TRACE(loading);
    place_files(9);
    put_u32(kCatalogue + 0x400, 0);
    if (!loading) put_u32(kCharacterCatalogueWord, 0);
    LobbyActor& a = actor(9);
    a.body_id = 4;
    a.slot_in_use = 1;
    a.present = 1;
    a.body_built = 1;
    a.model_loaded = 0;
    std::fill(std::begin(a.kinds_done), std::end(a.kinds_done), 0);
    step();
    EXPECT_EQ(a.model_loaded, loading ? 0 : 1);
    EXPECT_EQ(a.body_built, loading ? 1 : 0);
    EXPECT_EQ(a.present, loading ? 1 : 0);
  }
  // Ready records are only updated: the switch of a new part request counts
  // its delay down once a frame; a record not in use is left alone.
  LobbyActor& a = actor(9);
  a.group_a_requests[0] = 9;
  a.group_a_held[0] = a.group_a_held[1] = 0xFFFF;
  a.group_a_delays[0] = 3;
  step();
  EXPECT_EQ(a.group_a_delays[0], 2);
  a.slot_in_use = 0;
  step();
  EXPECT_EQ(a.group_a_delays[0], 2);
}

}  // namespace
}  // namespace velra::test
