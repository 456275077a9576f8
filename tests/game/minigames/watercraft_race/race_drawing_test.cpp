// The race's render stages: racer models drawn part by part with their part
// transforms, the fade pass with its sampler changes and its three-command
// chains per fading part, and the fade command's states.
#include <utility>
#include <vector>

#include "core/engine/shader_state_test.h"
#include "minigames/watercraft_race/race_model_fixture.h"

namespace velra::test {
namespace {

namespace rm = race_models;

constexpr uint32_t kRing = 0x83DC880C;
constexpr uint32_t kRingStorage = 0x83A00000;
constexpr uint32_t kLightSet = 0x83DC7510;
constexpr uint32_t kWorldSlot = 0x83DC7260 + 128;
constexpr uint32_t kPartTransforms = 0x83C0E200;
constexpr uint32_t kHidden = 0x83DC95C8;
constexpr uint32_t kModel = 0x83B10000;
constexpr uint32_t kFakes = 0x82600000;
constexpr uint32_t kStateId = 4;  // the answer of the shading-state snapshot below

constexpr uint32_t kFadeRecords = 0x83CA3BD0;
constexpr uint32_t kFadeSkip = 0x821CE408;
constexpr uint32_t kFadeInstances = 0x82B498BC;
constexpr uint32_t kDescriptors = 0x82B82CF8;
constexpr uint32_t kDescriptor = 0x83B20000;
constexpr uint32_t kObjects = 0x83B30000;  // object array O: 40-byte instances
constexpr uint32_t kInstanceTable = 0x83B40000;
constexpr uint32_t kSampler0 = 0x83E00000 + 1024;  // the fixture device's sampler 0 fetch word
// Bit of the device's 64-bit word at offset 16 that must be set whenever sampler 0's fetch word is
// changed.
constexpr uint64_t kSampler0Dirty = uint64_t{1} << 43;
constexpr uint32_t kSetters = 0x82580000;

// Prepares the guest state that drawing needs and replaces the final calls with recorders: part
// submissions go to `submissions`, render-state changes to `states`. The tests then read the
// commands back from guest memory through the recorded addresses.
class RaceDrawingTest : public ShaderStateTest {
 protected:
  void SetUp() override {
    ShaderStateTest::SetUp();
    put_u32(kRing + 0, kRingStorage);
    put_u32(kRing + 4, 0x400);
    put_u32(kRing + 8, kRingStorage);
    put_u32(kRing + 20, kRingStorage);
    // A full snapshot table: every draw gets the last index without a compare.
    put_u32(kLightSet + 0, 0x83B80000);
    // With five entries in use the last index is 4, which is why the part commands are expected to
    // hold kStateId.
    put_u32(kLightSet + 4, kStateId + 1);
    put_u32(kLightSet + 8, kStateId + 1);
    put_u32(kLightSet + 12, kStateId + 1);
    put_u32(0x83984F04, 0x83E0F100);  // the screen-quad shaders exist
    rm::route_opacity(base, kFakes);
    fake(kFakes, [this](PPCContext& c, uint8_t*) { rm::record_submission(submissions, c); });
    auto& device = d3d::device_record(base, kDevice);
    for (uint32_t state : {72u, 76u}) {
      // The setter table is indexed by state / 4, so states 72 and 76 use entries 18 and 19. Each
      // gets its own fake address, which lets the recorder tell which state was set.
      device.state_setters[state / 4] = kSetters + 16 * state;
      fake(kSetters + 16 * state, [this, state](PPCContext& c, uint8_t*) {
        states.push_back({state, guest::r32(c.r4)});
      });
    }
  }

  // Part transform k of racer i: element e is 100 k + e + 2 + 1000 i.
  void put_transforms(uint32_t i) {
    // The values cannot collide: an element adds at most 17, a part steps by 100 and a racer by
    // 1000. Element 0 of part 2 of racer 2 is 2202, so a byte comparison identifies both the part
    // and the racer.
    for (uint32_t k = 0; k < 6; ++k)
      for (uint32_t e = 0; e < 16; ++e)
        put_f32(kPartTransforms + 384 * i + 64 * k + 4 * e, 100.0f * k + e + 2 + 1000.0f * i);
  }
  std::vector<uint8_t> transform_bytes(uint32_t i, uint32_t k) const {
    return bytes(kPartTransforms + 384 * i + 64 * k, 64);
  }
  // Builds the two-word draw entry, racer then model slot, and passes its address in r3, as the
  // routine expects.
  void draw_entry(uint32_t racer, uint32_t slot) {
    put_u32(0x83D00000, racer);
    put_u32(0x83D00004, slot);
    ctx.r3 = 0x83D00000;
    sub_8263C078(ctx, base);
  }

  std::vector<rm::Submission> submissions;
  std::vector<std::pair<uint32_t, uint32_t>> states;
};

TEST_F(RaceDrawingTest, RacerModelDrawsEachShownPartWithTheRacersTransform) {
  // Three parts but only two descriptions, so part 2 has to be drawn without one. Racer 2 and slot
  // 3 differ on purpose: mixing up the two entry words would find no model or no active racer.
  rm::place_model(base, kModel, 3, 2);
  put_u32(rm::kModelSlots + 4 * 3, kModel);
  put_u32(rm::kRacerActive + 4 * 2, 1);
  put_transforms(2);
  put_u32(kHidden + 4 * 1, 1);
  const auto untouched = bytes(rm::instance(kModel, 1), 64);

  draw_entry(2, 3);

  ASSERT_EQ(submissions.size(), 2u);
  EXPECT_EQ(submissions[0].description, rm::description(kModel, 0));
  EXPECT_EQ(submissions[1].description, 0u) << "part 2 lies past the two descriptions";
  // Part 1 is hidden, so the second submission belongs to part 2. Meshes and transforms must
  // follow the part number, not the count of parts drawn so far.
  const uint32_t parts[2] = {0, 2};
  for (int n = 0; n < 2; ++n) {
    const uint32_t k = parts[n], command = submissions[n].command;
    EXPECT_EQ(u32(command), rm::kPartCommandTable);
    EXPECT_EQ(u32(command + 4), 0u);
    EXPECT_EQ(u32(command + 8), rm::mesh_word(kModel, k));
    EXPECT_EQ(u32(command + 12), rm::instance(kModel, k) + 64) << "the instance's world matrix";
    EXPECT_EQ(u32(command + 16), kStateId);
    // The racer's transform goes into the first 64 bytes of the instance, while the command points
    // at the separate matrix 64 bytes further on.
    EXPECT_EQ(bytes(rm::instance(kModel, k), 64), transform_bytes(2, k)) << k;
  }
  EXPECT_EQ(bytes(rm::instance(kModel, 1), 64), untouched) << "a hidden part is not placed";
  // The shared world slot must hold the identity, since each part is placed through its own
  // instance.
  const Mat4 world = load_mat4(base, kWorldSlot);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(world.m[r][c], r == c ? 1.0f : 0.0f);
}

TEST_F(RaceDrawingTest, RacerModelDrawsNothingWithoutAnActiveRacerAndAModel) {
  struct Case {
    const char* what;
    uint32_t racer, active, slot_model;
  };
  // Each case breaks one condition only. For racer 4 the word after the four active flags is set
  // as well, so it must be turned away by its number and not by a clear flag.
  const Case cases[] = {{"inactive racer", 1, 0, kModel},
                        {"empty model slot", 1, 1, 0},
                        {"racer outside 0..3", 4, 1, kModel}};
  rm::place_model(base, kModel, 2, 2);
  for (const Case& c : cases) {
    submissions.clear();
    // Publishing the identity would overwrite this 7 with 1, so the marker shows that the routine
    // left before touching the matrix.
    put_f32(kWorldSlot, 7.0f);
    put_u32(rm::kRacerActive + 4 * c.racer, c.active);
    put_u32(rm::kModelSlots, c.slot_model);
    draw_entry(c.racer, 0);
    EXPECT_TRUE(submissions.empty()) << c.what;
    EXPECT_EQ(f32(kWorldSlot), 7.0f) << c.what << ": no matrix published";
    // Clears the flag again so that a case cannot lean on the racer activated by the one before.
    put_u32(rm::kRacerActive + 4 * c.racer, 0);
  }
}

TEST_F(RaceDrawingTest, RacerModelDrawsAtMostTheSixTransformedParts) {
  // Eight parts with eight descriptions leave the number of transforms, six per racer, as the only
  // limit. Part 6 has no transform of its own: reading on would take the next racer's first one.
  rm::place_model(base, kModel, 8, 8);
  put_u32(rm::kModelSlots, kModel);
  put_u32(rm::kRacerActive, 1);
  const auto seventh = bytes(rm::instance(kModel, 6), 64);
  draw_entry(0, 0);
  ASSERT_EQ(submissions.size(), 6u);
  EXPECT_EQ(submissions[5].description, rm::description(kModel, 5));
  EXPECT_EQ(bytes(rm::instance(kModel, 6), 64), seventh);
}

TEST_F(RaceDrawingTest, FadeStageClearsSampler0AddressModesUnderTheChangeRule) {
  struct Case {
    uint8_t tracking;
    uint32_t recorded;
    bool applied;
  };
  // Without tracking a change is applied but not recorded; with tracking it is applied only if
  // there is room to record it. Records are 8 bytes from offset 512, so 84 of them end at 512 +
  // 672 = 1184, exactly where the count is stored. One more would overwrite the count.
  for (const Case& c : {Case{0, 0, true}, Case{1, 10, true}, Case{1, 84, false}}) {
    put_u32(kSampler0, 0xFFFFFFFF);
    put_u64(kDevice + 16, 0);
    put_u8(kRenderContext + 76, c.tracking);
    put_u32(kRenderContext + 1184, c.recorded);
    sub_8263CB78(ctx, base);
    // Only bits 10 to 15 are cleared; the rest of the fetch word has to survive.
    EXPECT_EQ(u32(kSampler0), c.applied ? 0xFFFF03FFu : 0xFFFFFFFFu) << c.recorded;
    EXPECT_EQ(u64(kDevice + 16) & kSampler0Dirty, c.applied ? kSampler0Dirty : 0) << c.recorded;
    // The effect shader set's own sampler changes come first; sampler 0's
    // two are the last ones recorded.
    const uint32_t count = u32(kRenderContext + 1184);
    if (!c.tracking || !c.applied) {
      EXPECT_EQ(count, c.recorded);
    } else {
      ASSERT_GE(count, c.recorded + 2);
      // Steps back two records from the new count. Both name sampler 0 in their first word,
      // followed by 1 and then 2, so the order of the two changes is checked as well.
      const uint32_t e = kRenderContext + 512 + 8 * (count - 2);
      EXPECT_EQ((std::vector<uint32_t>{u32(e), u32(e + 4), u32(e + 8), u32(e + 12)}),
                (std::vector<uint32_t>{0, 1, 0, 2}));
    }
  }
}

// The location's fading model behind the render-variant descriptor: the
// object array's instances share one class table whose slot 1 answers the
// model and whose prepare slot (6) records each queued draw with its chain.
class RaceFadeTest : public RaceDrawingTest {
 protected:
  void SetUp() override {
    RaceDrawingTest::SetUp();
    // Two parts and no descriptions: instance numbers 0 and 1 have a mesh, higher ones do not.
    rm::place_model(base, kModel, 2, 0);
    put_u8(0x833B745F, 1);                        // L
    put_u8(0x833B851C + 1, 5);                    // b
    put_u32(kDescriptors + 4 * 11, kDescriptor);  // 2b + L
    put_u32(kDescriptor + 4, kObjects);
    for (uint32_t g = 0; g < 4; ++g) put_u32(kObjects + 40 * g, kInstanceTable);
    put_u32(kInstanceTable + 4, kFakes + 0x10);
    // The answer is read at the time of the call, so a test can change `model_answer` after
    // set-up.
    fake(kFakes + 0x10, [this](PPCContext& c, uint8_t*) { c.r3 = model_answer; });
    put_u32(kInstanceTable + 24, kFakes + 0x20);
    fake(kFakes + 0x20, [this](PPCContext& c, uint8_t* b) {
      // Walks the chain while the draw is being queued: r4 points at the word holding the first
      // command, and each command keeps its successor at offset 4, with zero as the end. Only
      // addresses are kept, so the tests read the commands' contents afterwards.
      Draw d{guest::r32(c.r3), {}};
      for (uint32_t n = guest::load_u32(b, guest::r32(c.r4)); n != 0; n = guest::load_u32(b, n + 4))
        d.chain.push_back(n);
      draws.push_back(d);
    });
    // Parts 0 and 3 are queued, on instances 1 and 3.
    const uint32_t skip[6] = {0, 1, 1, 0, 1, 1};
    const uint32_t instance[6] = {1, 9, 9, 3, 9, 9};
    for (uint32_t k = 0; k < 6; ++k) {
      put_u32(kFadeSkip + 4 * k, skip[k]);
      put_u32(kFadeInstances + 4 * k, instance[k]);
    }
  }
  // A record has a 64-byte head followed by six blocks of 96 bytes: 64 + 6 * 96 = 640, the full
  // record size.
  static uint32_t block(uint32_t j, uint32_t k) { return kFadeRecords + 640 * j + 64 + 96 * k; }
  void put_block(uint32_t j, uint32_t k) {
    // The first two values identify record and part, the third only the record: block (3, 3) holds
    // 33.5, 33.25 and 0.5. All are exact in binary, so they can be compared without a tolerance.
    put_f32(block(j, k) + 8, 10.0f * j + k + 0.5f);
    put_f32(block(j, k) + 12, 10.0f * j + k + 0.25f);
    put_f32(block(j, k) + 20, 0.125f * (j + 1));
  }
  struct Draw {
    uint32_t instance;
    std::vector<uint32_t> chain;
  };
  uint32_t model_answer = kModel;
  std::vector<Draw> draws;
};

TEST_F(RaceFadeTest, FadeStageQueuesTheKeptPartsOfEachActiveRecord) {
  // Only a count above zero makes a record active, so -1 must be skipped like 0. Records 0 and 3
  // remain, with two kept parts each: four draws.
  const int32_t drawn[4] = {1, 0, -1, 5};
  for (uint32_t j = 0; j < 4; ++j) {
    put_u32(kFadeRecords + 640 * j + 52, static_cast<uint32_t>(drawn[j]));
    for (uint32_t k = 0; k < 6; ++k) put_block(j, k);
  }
  // Fills two fields of object 1 with ones, so that the values 2 and 0 expected at the end must
  // have been written by the stage.
  put_u16(kObjects + 40 + 8, 0xFFFF);
  put_u32(kObjects + 40 + 12, 0xFFFFFFFF);

  sub_8263CB78(ctx, base);

  ASSERT_EQ(draws.size(), 4u);
  struct Want {
    uint32_t j, k, instance, mesh;
  };
  // The mesh follows the instance number, not the part number: part 0 is drawn on instance 1 and
  // so takes mesh 1.
  const Want want[4] = {{0, 0, 1, rm::mesh_word(kModel, 1)},
                        {0, 3, 3, 0},  // instance 3 lies past the model's two parts
                        {3, 0, 1, rm::mesh_word(kModel, 1)},
                        {3, 3, 3, 0}};
  for (int n = 0; n < 4; ++n) {
    const Want& w = want[n];
    const Draw& d = draws[n];
    const uint32_t b = block(w.j, w.k);
    EXPECT_EQ(d.instance, kObjects + 40 * w.instance) << n;
    ASSERT_EQ(d.chain.size(), 3u) << n;
    // The order matters: the part command comes first, then the value, and the fade command closes
    // the chain with a zero link.
    const uint32_t part = d.chain[0], value = d.chain[1], fade = d.chain[2];
    EXPECT_EQ(u32(part), rm::kPartCommandTable);
    EXPECT_EQ(u32(part + 8), w.mesh) << n;
    // Where a racer's part command points into the model instance, this one points at the record's
    // own block.
    EXPECT_EQ(u32(part + 12), b) << n;
    EXPECT_EQ(u32(part + 16), kStateId);
    EXPECT_EQ(u32(value), 0x822A78E8u);
    EXPECT_EQ(u32(value + 8), u32(b + 20));
    EXPECT_EQ(u32(fade), 0x823C165Cu);
    EXPECT_EQ(u32(fade + 4), 0u);
    EXPECT_EQ(f32(fade + 8), f32(b + 8));
    EXPECT_EQ(f32(fade + 12), f32(b + 12));
    EXPECT_EQ(f32(fade + 16), 0.125f * (w.j + 1));
  }
  EXPECT_EQ(u16(kObjects + 40 + 8), 2u);
  EXPECT_EQ(u32(kObjects + 40 + 12), 0u);
}

TEST_F(RaceFadeTest, FadeRecordFindsItsModelThroughTheVariantDescriptor) {
  struct Case {
    const char* what;
    uint8_t bank;
    uint32_t index;  // of the descriptor word the rule reads
    uint32_t model;
    size_t draws;
  };
  // Bank 5 gives 2 * 5 + 1 = 11 and bank 44 gives 1. If bank 44 still used the first rule, it
  // would read word 89, which is cleared, and draw nothing.
  const Case cases[] = {{"bank below 44: 2b + L", 5, 11, kModel, 2},
                        {"bank 44 or above: L", 44, 1, kModel, 2},
                        {"no descriptor", 44, 1, 0xFFFFFFFF, 0},
                        {"object array answers no model", 5, 11, 0, 0}};
  for (const Case& c : cases) {
    draws.clear();
    // Removes the descriptor from set-up, so that only the word named by the case can lead to a
    // model.
    for (uint32_t i = 0; i < 100; ++i) put_u32(kDescriptors + 4 * i, 0);
    put_u8(0x833B851C + 1, c.bank);
    if (c.model != 0xFFFFFFFF) put_u32(kDescriptors + 4 * c.index, kDescriptor);
    model_answer = c.model;
    put_f32(kWorldSlot, 7.0f);
    ctx.r3 = 0;
    ctx.r4 = kFadeRecords;
    sub_8263CE88(ctx, base);
    EXPECT_EQ(draws.size(), c.draws) << c.what;
    EXPECT_EQ(f32(kWorldSlot), 1.0f) << c.what << ": the identity is published first";
  }
}

TEST_F(RaceDrawingTest, FadeCommandSetsItsStatesAndEndsTheChain) {
  // A value other than one shows that the first three colour components are read from this
  // constant; the fourth comes from the command's word at offset 16.
  put_f32(kK1, 0.875f);
  const uint32_t command = 0x83D10000;
  put_f32(command + 8, 0.5f);
  put_f32(command + 12, 0.75f);
  put_f32(command + 16, 0.375f);
  put_u32(kSampler0, 0xFFFFFFFF);
  ctx.r3 = command;
  ctx.r4 = 0x1234;
  sub_8263CCB8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(vec(0x83DC6270), (Vec4{0.875f, 0.875f, 0.875f, 0.375f}));
  EXPECT_EQ(vec(0x83DC6280), (Vec4{0.875f, 0.875f, 0.875f, 0.375f}));
  EXPECT_EQ(vertex_constant(80)[0], 0.5f);
  EXPECT_EQ(vertex_constant(80)[1], 0.75f);
  EXPECT_EQ(u32(0x83DC8618), 1u) << "constant 80 remembered";
  EXPECT_EQ(u32(0x83DC5D40 + 2848), 1u) << "boolean 2";
  // Both the values and their order are checked: state 72 is set before state 76.
  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{{72, 6}, {76, 1}}));
  EXPECT_EQ(u32(kSampler0), 0xFFFF03FFu);
}

TEST_F(RaceDrawingTest, FadeCommandRunsTheNextCommandWithTheValueHandedOn) {
  const uint32_t command = 0x83D10000, next = 0x83D10100, table = 0x83D10200;
  put_u32(command + 4, next);
  put_u32(next, table);
  // The next command is run through the entry at offset 16 of the table named by its first word.
  put_u32(table + 16, kFakes + 0x40);
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  fake(kFakes + 0x40, [&](PPCContext& c, uint8_t*) {
    runs.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    // An answer other than the 1 of a chain that ends here shows that the next command's result is
    // passed back to the caller.
    c.r3 = 7;
  });
  ctx.r3 = command;
  ctx.r4 = 0x1234;
  sub_8263CCB8(ctx, base);
  EXPECT_EQ(runs, (std::vector<std::pair<uint32_t, uint32_t>>{{next, 0x1234}}));
  EXPECT_EQ(ctx.r3, 7u);
}

}  // namespace
}  // namespace velra::test
