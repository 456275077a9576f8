// Costume parts of the lobby characters: the catalogue look-up, preparing a
// part kind (resolution of its list, the loads it starts and waits for),
// building it (the list's entries applied to the record), the joint
// attachment and the texture binding on a model.
#include <bit>

#include "online/lobby_scene/lobby_loading_fixture.h"
#include "support/load_queue_world.h"

namespace velra::test {
namespace {

constexpr uint32_t kCatalogue = 0x83120000;
constexpr uint32_t kList0 = kCatalogue + 0x800, kList1 = kCatalogue + 0x900;
constexpr uint32_t kModel = 0x83140000;
constexpr uint32_t kOutput = 0x83130000;
constexpr uint32_t kIndex = 3;

class LobbyCostumePartsTest : public LobbyLoadingFixture {
 protected:
  void SetUp() override {
    LobbyLoadingFixture::SetUp();
    // Bodies 0 and 1; body 0 with kinds 0 to 8 (kind 3 without an id table),
    // part ids 0 and 1 naming lists 0 and 1, part id 2 a list index beyond
    // the two lists. Body 1 has no kind table.
    put_u32(kCharacterCatalogueWord, kCatalogue);
    put_words(kCatalogue, {0, 0x10});
    put_words(kCatalogue + 0x10, {2, 0x100, 0x200});
    put_u32(kCatalogue + 0x100 + 52, 0x400);
    put_u32(kCatalogue + 0x100 + 56, 0x500);
    put_u32(kCatalogue + 0x200 + 56, 0x500);
    put_words(kCatalogue + 0x400, {9, 0x600, 0x600, 0x600, 0, 0x600, 0x600, 0x600, 0x600, 0x600});
    put_words(kCatalogue + 0x600, {3, 0, 1, 7});
    put_words(kCatalogue + 0x500, {2, 0x800, 0x900});
    put_list(kList0, {0});
    LobbyActor& a = actor();
    a.index = kIndex;
    a.body_id = 0;
    for (uint32_t k = 0; k < 5; ++k) {
      a.group_a_selectors[k] = a.group_b_selectors[k] = 255;
      a.group_a_held[2 * k] = a.group_a_held[2 * k + 1] = 0xFFFF;
      a.group_b_held[2 * k] = a.group_b_held[2 * k + 1] = 0xFFFF;
      a.group_b_requests[k] = 0xFFFF;
    }
    for (auto& id : a.part_ids) id = 1;
    put_f32(kPartValueScale, 0.25f);
    put_f32(kPartOffsetScale, 0.5f);
    put_f32(kJointScaleUnit, 0.125f);
    put_f32(kAngleToRadians, 1.0f / 1024);
  }
  LobbyActor& actor(uint32_t i = kIndex) { return lobby_actor(base, i); }
  uint32_t record() const { return lobby_actor_address(kIndex); }

  // r3 and the output word of preparing `kind` with part id `part`.
  std::pair<uint32_t, uint32_t> prepare(uint32_t kind, uint32_t part = 0) {
    put_u32(kOutput, 0xDEADBEEF);
    ctx.r3 = kLobbySceneBlock;
    ctx.r4 = record();
    ctx.r5 = kind;
    ctx.r6 = 0x700 | part;  // only the low byte is the part id
    ctx.r7 = kOutput;
    sub_825696D0(ctx, base);
    return {static_cast<uint32_t>(ctx.r3), u32(kOutput)};
  }
  void build(uint32_t kind, uint32_t list) {
    ctx.r3 = kLobbySceneBlock;
    ctx.r4 = record();
    ctx.r5 = kind;
    ctx.r6 = list;
    sub_82568AF0(ctx, base);
  }
  void bind(uint32_t holder, uint32_t number, uint32_t file) {
    ctx.r3 = kLobbySceneBlock;
    ctx.r4 = holder;
    ctx.r5 = number;
    ctx.r6 = file;
    sub_82569D50(ctx, base);
  }
  // A model with two meshes: mesh 0's sub-parts are a null entry and one
  // with binding records naming textures 1, -1 and 3; mesh 1 has one sub-part
  // with a record naming 1. Every record's +12 starts as 0x77.
  Model place_textured_model(uint32_t at) {
    const uint32_t mesh0 = at + 0x20000, mesh1 = mesh0 + 0x100;
    const uint32_t part0 = mesh0 + 0x200, part1 = mesh0 + 0x400;
    put_u32(mesh0 + 20, 2);
    put_u32(mesh0 + 32, mesh0 + 0x80);
    put_words(mesh0 + 0x80, {0, part0});
    put_u32(mesh1 + 20, 1);
    put_u32(mesh1 + 32, mesh1 + 0x80);
    put_u32(mesh1 + 0x80, part1);
    put_words(part0 + 24, {3, 0x40});
    put_words(part1 + 24, {1, 0x40});
    const uint32_t named[4] = {1, 0xFFFFFFFF, 3, 1};
    for (uint32_t r = 0; r < 4; ++r) {
      const uint32_t binding = binding_record(at, r);
      put_u32(binding + 8, named[r]);
      put_u32(binding + 12, 0x77);
    }
    return place_model(at, {mesh0, mesh1}, {}, {});
  }
  static uint32_t binding_record(uint32_t at, uint32_t r) {
    return r < 3 ? at + 0x20200 + 0x40 + 64 * r : at + 0x20400 + 0x40;
  }
  std::vector<uint32_t> bound(uint32_t at) const {
    std::vector<uint32_t> out;
    for (uint32_t r = 0; r < 4; ++r) out.push_back(u32(binding_record(at, r) + 12));
    return out;
  }
};

TEST_F(LobbyCostumePartsTest, CatalogueLookUpWritesOnlyTheTablesTheBodyHas) {
  struct Case {
    uint32_t id, kinds, lists;
  } cases[] = {
      {0, kCatalogue + 0x400, kCatalogue + 0x500}, {1, 0x11, kCatalogue + 0x500}, {2, 0x11, 0x22}};
  for (const Case& c : cases) {
    put_u32(kOutput, 0x11);
    put_u32(kOutput + 4, 0x22);
    ctx.r4 = c.id;
    ctx.r5 = kOutput;
    ctx.r6 = kOutput + 4;
    sub_825762A8(ctx, base);
    EXPECT_EQ(u32(kOutput), c.kinds) << c.id;
    EXPECT_EQ(u32(kOutput + 4), c.lists) << c.id;
  }
}

TEST_F(LobbyCostumePartsTest, PreparationResolvesTheKindsPartList) {
  struct Case {
    const char* what;
    uint32_t kind, part, body;
    bool done;
    uint32_t result, output;
  } cases[] = {
      {"a list of nothing is ready", 0, 0, 0, false, 1, kList0},
      {"a kind done", 0, 0, 0, true, 0, 0},
      {"beyond the kind count", 8 + 1, 0, 0, false, 1, 0},
      {"no id table", 3, 0, 0, false, 0, 0},
      {"part id beyond the id table", 0, 3, 0, false, 0, 0},
      {"list index beyond the lists", 0, 2, 0, false, 0, 0},
      {"no kind table", 0, 0, 1, false, 0, 0},
      {"a body the catalogue does not list", 0, 0, 5, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    actor().body_id = static_cast<uint8_t>(c.body);
    actor().kinds_done[c.kind] = c.done;
    EXPECT_EQ(prepare(c.kind, c.part), std::make_pair(c.result, c.output));
    actor().kinds_done[c.kind] = 0;
  }
}

TEST_F(LobbyCostumePartsTest, PreparationOfTexturesCancelsOnlyLoadsThatAreNotWanted) {
  // Group B slot 1's pending load goes into the buffer its selector does not
  // pick: the second for selector 0, the first for selector 1.
  constexpr uint32_t kFirst = 0x40400000, kSecond = 0x40410000;
  struct Case {
    const char* what;
    uint16_t held, requested;
    bool ready, cancelled;
    uint8_t selector = 0;
  } cases[] = {
      {"held already: ready, the load stopped", 0x4242, 0x1111, true, true},
      {"a new id: the other load stopped", 0x1111, 0x2222, false, true},
      {"the id being loaded: kept", 0x1111, 0x4242, false, false},
      {"selector 1: the load into the first buffer stopped", 0x1111, 0x2222, false, true, 1},
  };
  put_list(kList1, {2, 5, 1, 0x42, 0x42, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_up_free_load_queue(base);
    auto& request = game::sound_manager::load_queue(base).requests[0];
    request.priority = 0;
    request.state = game::sound_manager::kRequestQueued;
    request.resource_id = 0x99;
    const uint32_t loading = c.selector != 0 ? kFirst : kSecond;
    request.buffer = loading;
    LobbyActor& a = actor();
    a.group_b_buffers[2] = kFirst;
    a.group_b_buffers[3] = kSecond;
    a.group_b_selectors[1] = c.selector;
    a.group_b_pending[1] = 1;
    a.group_b_held[3] = c.held;
    a.group_b_requests[1] = c.requested;
    EXPECT_EQ(prepare(0, 1), std::make_pair(1u, c.ready ? kList1 : 0u));
    EXPECT_EQ(a.group_b_requests[1], 0x4242);
    EXPECT_EQ(a.group_b_pending[1], c.cancelled ? 0 : 1);
    EXPECT_EQ(request.buffer == loading, !c.cancelled);
  }
  // Kinds 1 to 3 use only their own slot, kind 0 only slots 0 and 1.
  for (const auto& [kind, named] :
       std::vector<std::pair<uint32_t, uint8_t>>{{1, 3}, {0, 2}, {4, 1}}) {
    put_list(kList1, {2, 5, named, 0x42, 0x42, 0});
    actor().group_b_requests[named] = 0x1111;
    EXPECT_EQ(prepare(kind, 1), std::make_pair(1u, kList1)) << kind;
    EXPECT_EQ(actor().group_b_requests[named], 0x1111) << kind;
  }
}

TEST_F(LobbyCostumePartsTest, PreparationOfSlotsAndSlotTwoIds) {
  put_u8(kPartKindSlots, 2);  // kind 0's type-1 entries use group A slot 2
  struct Case {
    const char* what;
    std::vector<uint8_t> list;
    uint16_t held0, held1, request;
    bool ready, flag_cleared;
  } cases[] = {
      {"both held values set: waiting", {1, 6, 0, 0, 0, 0, 0}, 3, 4, 0, false, false},
      {"a held value of 0", {1, 6, 0, 0, 0, 0, 0}, 0, 4, 0, true, true},
      {"a request pending", {1, 6, 0, 0, 0, 0, 0}, 3, 4, 9, false, true},
      {"slot 2's id held", {8, 5, 0, 0x00, 0x20, 0}, 3, 4, 0, true, false},
      {"slot 2's id not held", {8, 5, 0, 0x00, 0x21, 0}, 3, 4, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_list(kList1, c.list);
    LobbyActor& a = actor();
    a.group_a_held[4] = c.held0;
    a.group_a_held[5] = c.held1;
    a.group_a_requests[2] = c.request;
    a.group_a_flags[2] = 1;
    a.group_b_selectors[2] = 1;
    a.slot2_base_ids[0] = 0xFFF0;  // + 0x20 wraps to 0x10
    a.group_b_held[5] = 0x10;
    a.group_b_requests[2] = 0;
    EXPECT_EQ(prepare(0, 1), std::make_pair(1u, c.ready ? kList1 : 0u));
    EXPECT_EQ(a.group_a_flags[2], c.flag_cleared ? 0 : 1);
    if (c.list[0] == 1) {
      EXPECT_EQ(a.group_a_requests[2], 0);
    }
    EXPECT_EQ(a.group_b_requests[2], c.list[0] == 8 && !c.ready ? 0x11 : 0);
  }
  // A kind whose slot byte is 255 has no group A slot: slot 0 is left alone.
  put_u8(kPartKindSlots, 255);
  put_list(kList1, {1, 6, 0, 0, 0, 0, 0});
  actor().group_a_held[0] = 3;
  actor().group_a_held[1] = 4;
  actor().group_a_requests[0] = 9;
  actor().group_a_flags[0] = 1;
  EXPECT_EQ(prepare(0, 1), std::make_pair(1u, kList1));
  EXPECT_EQ(actor().group_a_requests[0], 9);
  EXPECT_EQ(actor().group_a_flags[0], 1);
  put_u8(kPartKindSlots, 2);

  // Type 7 sets the base id that slot 2's selector picks.
  for (const uint8_t selector : {1, 0}) {
    put_list(kList1, {7, 4, 0x12, 0x34, 0});
    actor().group_b_selectors[2] = selector;
    actor().slot2_base_ids[0] = actor().slot2_base_ids[1] = 0;
    prepare(0, 1);
    EXPECT_EQ(actor().slot2_base_ids[selector ? 0 : 1], 0x1234);
    EXPECT_EQ(actor().slot2_base_ids[selector ? 1 : 0], 0);
  }
}

TEST_F(LobbyCostumePartsTest, BuildAppliesTheListToTheRecord) {
  put_u8(kPartKindSlots + 7, 1);
  LobbyActor& a = actor();
  a.group_a_held[2] = 5;
  a.group_a_held[3] = 0;  // slot 1's second held value 0: it is selected
  a.part_holders[5] = 0x1234;
  put_list(kList1,
           {1, 6,  5,    0,    0,    9,  // attach joint 5 at node 9
            4, 4,  0xFD, 5,              // part value from -3 and 5
            5, 20, 5,    0,    0,    6,    0, 0, 0, 2, 0xFF, 0xFC, 0, 6,  // offsets 2, -4, 6
            0, 45, 0,    90,   0x01, 0x68,                                // angles 45, 90, 360
            6, 3,  4,                                                     // kind 4 covered
            9, 5,  3,    0x01, 0x2C,                                      // joint 3 scaled by 300
            3, 2,  0});
  build(7, kList1);
  EXPECT_EQ(a.group_a_selectors[1], 1);
  EXPECT_EQ(a.part_holders[5], 0u);
  EXPECT_EQ(a.part_nodes[5], 9);
  EXPECT_EQ(a.adjusted_joints[0], 5);
  EXPECT_EQ(a.adjusted_joints[1], 0);
  EXPECT_EQ(a.part_value, 0.25f * (0.25f * 5 - 3));
  const float expected[6] = {1, -2, 3, 8, 16, 64};  // angle units / 1024
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(a.joint_offsets[i], expected[i]) << i;
  EXPECT_EQ(a.kinds_done[4], 1);
  EXPECT_EQ(a.kinds_done[7], 1);
  EXPECT_EQ(a.joint_scales[3], 37.5f);
  // Kind 8 adjusts the second joint; angle units truncate toward zero.
  put_u8(kPartKindSlots + 8, 3);
  put_list(kList1, {1,    6,    6,    0,    0, 2, 5, 20, 5, 0, 0, 5, 0, 0,  // attach joint 6
                    0,    0,    0,    0,    0, 0,                           //
                    0xFF, 0xD3, 0xFF, 0xFF, 0, 1, 0});                      // -45, -1, 1 degrees
  build(8, kList1);
  EXPECT_EQ(a.adjusted_joints[1], 6);
  EXPECT_EQ(a.adjusted_joints[0], 5) << "kind 7's joint stays";
  EXPECT_EQ(a.joint_offsets[9], -8.0f);
  EXPECT_EQ(a.joint_offsets[10], -182.0f / 1024);
  EXPECT_EQ(a.joint_offsets[11], 182.0f / 1024);
  EXPECT_EQ(a.joint_offsets[3], 8.0f) << "kind 7's joint keeps its angles";
  // A kind done is not built again.
  put_list(kList1, {4, 4, 1, 1, 0});
  build(7, kList1);
  EXPECT_EQ(a.part_value, 0.25f * (0.25f * 5 - 3));
}

TEST_F(LobbyCostumePartsTest, ThePartValuesInnerSumIsOneFusedMultiplyAdd) {
  // c1 = 1 + 2^-23: c1 x 127 - 127 is 127 x 2^-23 when fused, 2^-16 when the
  // product is rounded first.
  const float c1 = std::bit_cast<float>(0x3F800001u);
  put_f32(kPartValueScale, c1);
  put_list(kList1, {4, 4, 0x81, 0x7F, 0});  // -127, 127
  build(0, kList1);
  const float inner = guest::fma(c1, 127.0f, -127.0f);
  EXPECT_EQ(inner, 127.0f / 8388608);
  EXPECT_EQ(actor().part_value, c1 * inner);
}

TEST_F(LobbyCostumePartsTest, NoListBuildsOnlyTheKind) {
  // A list address of 0 is no list, whatever the guest's first bytes hold.
  put_list(0, {6, 3, 4, 0});
  build(1, 0);
  EXPECT_EQ(actor().kinds_done[4], 0);
  EXPECT_EQ(actor().kinds_done[1], 1);
  put_u32(0, 0);
}

TEST_F(LobbyCostumePartsTest, TypeFiveEntriesNeedBothSlotValuesToPass) {
  struct Case {
    const char* what;
    uint8_t t, v;
    uint8_t part_id;   // of the kind 5 + t, when t < 4
    uint16_t request;  // of group A slot t
    bool applied;
  } cases[] = {
      {"values of 5 and more pass", 5, 9, 1, 0, true},
      {"slot 4 with a request", 4, 5, 1, 7, false},
      {"slot 4 is not tested by a part id", 4, 5, 0, 0, true},
      {"slot 2 of a kind without a part", 2, 5, 0, 0, false},
      {"slot 2 with a part and no request", 2, 5, 1, 0, true},
      {"slot 2 with a request", 2, 5, 1, 3, false},
      {"the second value is tested too", 5, 2, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LobbyActor& a = actor();
    a.kinds_done[0] = 0;
    a.joint_offsets[0] = 99.0f;
    const uint8_t slot = c.t < 5 ? c.t : c.v;
    for (auto& id : a.part_ids) id = 1;
    for (auto& r : a.group_a_requests) r = 0;
    if (slot < 4) a.part_ids[5 + slot] = c.part_id;
    a.part_ids[9] = c.part_id;  // the byte after kind 8's, never a slot's
    if (slot < 5) a.group_a_requests[slot] = c.request;
    put_list(kList1, {5, 20, c.t, 0, 0, c.v, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    build(0, kList1);
    EXPECT_EQ(a.joint_offsets[0], c.applied ? 1.0f : 99.0f);
  }
}

TEST_F(LobbyCostumePartsTest, EntriesNamingJointsOrKindsOutsideTheRecordAreIgnored) {
  put_u8(kPartKindSlots + 1, 0);
  put_list(kList1, {1, 6, 64, 0, 0, 7,   1, 6,   255, 0, 0, 7,  // joints 64 and 255
                    9, 5, 64, 0, 1, 9,   5, 200, 0,   1,        // scales of them
                    6, 3, 10, 6, 3, 255,                        // kinds 10 and 255
                    0});
  for (uint32_t i = 0; i < 2 * kLobbyActorBytes; ++i) put_u8(record() + i, 0x5A);
  LobbyActor& a = actor();
  a.kinds_done[1] = 0;
  a.flags501[0] = 0;
  std::vector<uint8_t> expected = bytes(record(), 2 * kLobbyActorBytes);
  expected[offsetof(LobbyActor, kinds_done) + 1] = 1;
  build(1, kList1);
  EXPECT_EQ(bytes(record(), 2 * kLobbyActorBytes), expected);
}

TEST_F(LobbyCostumePartsTest, AnEntryOfLengthZeroEndsTheList) {
  put_list(kList1, {9, 0, 3, 0, 16, 9, 5, 4, 0, 16, 0});
  build(0, kList1);
  EXPECT_EQ(actor().joint_scales[3], 2.0f);
  EXPECT_EQ(actor().joint_scales[4], 0.0f);
  EXPECT_EQ(actor().kinds_done[0], 1);
}

TEST_F(LobbyCostumePartsTest, TexturesAreBoundToEveryRecordNamingThem) {
  const Model m = place_textured_model(kModel);
  const uint32_t file = 0x83170000;
  put_u32(file + 20, 0x300);
  bind(m.holder, 1, file);
  EXPECT_EQ(bound(kModel), (std::vector<uint32_t>{file + 0x30C, 0x77, 0x77, file + 0x30C}));
  // Without a file: the model's own texture section 3 (number 5 + 3).
  bind(m.holder, 3, 0);
  EXPECT_EQ(bound(kModel)[2], m.section(kTextureBase + 3));
  // A holder of 0 is a model without meshes, even with a model word at 0.
  put_u32(0, m.object);
  bind(0, 1, 0x83180000);
  EXPECT_EQ(bound(kModel)[0], file + 0x30C);
  put_u32(0, 0);
}

TEST_F(LobbyCostumePartsTest, BuildBindsTheTextureOfTheSelectedBuffer) {
  const Model m = place_textured_model(kModel);
  put_u32(0x839471B8 + 4 * kIndex, m.holder);
  const uint32_t first = 0x83170000, second = 0x83171000, slot2a = 0x83172000, slot2b = 0x83173000;
  for (const uint32_t f : {first, second, slot2a, slot2b}) put_u32(f + 20, 0x20);
  LobbyActor& a = actor();
  a.group_b_buffers[2] = first;
  a.group_b_buffers[3] = second;
  a.group_b_buffers[4] = slot2a;
  a.group_b_buffers[5] = slot2b;
  a.group_b_held[3] = 0x4242;  // group B slot 1's second buffer holds 0x4242
  a.group_b_selectors[2] = 0;
  a.slot2_base_ids[1] = 0x100;
  a.group_b_held[5] = 0x105;  // slot 2's second buffer holds 0x100 + 5
  struct Case {
    std::vector<uint8_t> list;
    uint32_t file;
  } cases[] = {
      {{2, 5, 1, 0x42, 0x42, 0}, second},
      {{2, 5, 1, 0x42, 0x43, 0}, first},
      {{8, 5, 3, 0x00, 0x05, 0}, slot2b},
  };
  for (const Case& c : cases) {
    a.kinds_done[0] = 0;
    put_list(kList1, c.list);
    build(0, kList1);
    const uint32_t number = c.list[2];
    const uint32_t record = binding_record(kModel, number == 3 ? 2 : 0);
    EXPECT_EQ(u32(record + 12), c.file + 0x2C) << number;
  }
  EXPECT_EQ(a.group_b_selectors[1], 0);
  EXPECT_EQ(a.group_b_selectors[2], 1);
}

TEST_F(LobbyCostumePartsTest, JointAttachmentSelectsTheSlotHoldingTheId) {
  struct Case {
    uint8_t selector;
    uint16_t held0, held1;
    uint8_t after;
  } cases[] = {{0, 8, 8, 0}, {0, 1, 8, 1}, {1, 8, 1, 0}, {255, 1, 8, 1}, {255, 8, 1, 0}};
  for (const Case& c : cases) {
    LobbyActor& a = actor();
    a.group_a_selectors[0] = 0;  // slot 0 holds other values
    a.group_a_held[0] = a.group_a_held[1] = 2;
    a.group_a_selectors[1] = c.selector;
    a.group_a_held[2] = c.held0;
    a.group_a_held[3] = c.held1;
    a.part_holders[0] = 0x1234;
    a.second_pass_node = 0x5678;
    ctx.r4 = record();
    ctx.r5 = 0;
    ctx.r6 = 8;
    ctx.r7 = 6;
    sub_82569C68(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(a.group_a_selectors[1], c.after) << int(c.selector) << " " << c.held0;
    EXPECT_EQ(a.part_holders[0], 0u);
    EXPECT_EQ(a.second_pass_node, 0u);
    EXPECT_EQ(a.part_nodes[0], 6);
  }
  // An id of 0xFFFF records no node; a joint of 64 or more changes nothing.
  actor().part_nodes[7] = 1;
  actor().part_holders[7] = 0x1234;
  ctx.r4 = record(), ctx.r5 = 7, ctx.r6 = 0xFFFF, ctx.r7 = 6;
  sub_82569C68(ctx, base);
  EXPECT_EQ(actor().part_nodes[7], 1);
  EXPECT_EQ(actor().part_holders[7], 0u);
  const auto before = bytes(record(), 2 * kLobbyActorBytes);
  ctx.r4 = record(), ctx.r5 = 64, ctx.r6 = 8, ctx.r7 = 6;
  sub_82569C68(ctx, base);
  EXPECT_EQ(bytes(record(), 2 * kLobbyActorBytes), before);
}

}  // namespace
}  // namespace velra::test
