// Per-character deformation pass: the gates, the binding of the character's
// model instances (root, bones, model data, blend weights, parity word), the
// level-of-detail flags of scene events 0 and 1, the tint and scene
// parameter, and the special scene's substitute bones.
#include <array>
#include <vector>

#include "render/model_instances/model_instance_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
constexpr uint32_t kStates = 0x833B8520;
constexpr uint32_t kBodyModels = 0x834262C4, kSecondModels = 0x834262D4;
constexpr uint32_t kOutfitModels = 0x8342632C, kAlternative = 0x833B4DA1;
constexpr uint32_t kEnabled = 0x833B8510;
constexpr uint32_t kRoots = 0x833B7340, kRootMarkers = 0x833B8790, kTemplate = 0x82B77110;
constexpr uint32_t kBones = 0x833B5310;
constexpr uint32_t kWeights = 0x833A0FE8;
constexpr uint32_t kViewMode = 0x833B4C68, kSceneNumber = 0x833B4C6E, kSceneValue = 0x833B4C84;
constexpr uint32_t kEventActive = 0x834204BC, kEventId = 0x833B7454;
constexpr uint32_t kTrackIndex = 0x839BC4B8, kTrackSlots = 0x839BC490;
constexpr uint32_t kFar = 0x82063E7C, kMid = 0x821CE5A0, kRadius = 0x821CB16C;
constexpr uint32_t kParameterValue = 0x821CE4BC, kParameterGuard = 0x83DC9028;
constexpr uint32_t kLatch = 0x83DC89D8;

constexpr uint32_t kModelData = 0x83E30000;  // zero-filled model data, 0x100 apart
constexpr uint32_t kTrackArray = 0x83E50000;
constexpr uint32_t kOutfitBlock = 0x83E00800;
constexpr uint32_t kOutfitMemory = 0x83E80000;

class CharacterDeformationPassTest : public ModelInstanceTest {
 protected:
  // Character slot 1 holds slot 2 and outfit 3: instances 2, 6 and 11. The
  // body part (2) has a block of two entries and the outfit (11) one of one.
  static constexpr uint32_t kChar = 1, kSlot = 2, kOutfit = 3;
  static constexpr int32_t kBody = 2, kSecond = 6, kOutfitHandle = 11;

  void SetUp() override {
    ModelInstanceTest::SetUp();
    put_f32(kK0, 0.0f), put_f32(kK1, 1.0f);
    put_f32(kFar, 10.0f), put_f32(kMid, 5.0f), put_f32(kRadius, 1.0f);
    put_u32(kTrackSlots, kTrackArray);
    put_u32(kTrackIndex, 8);
    make_block(2);
    create(kBlock, kBody);
    make_block(1, {}, kOutfitBlock, 2);
    create(kOutfitBlock, kOutfitHandle, kOutfitMemory);
    character(kChar);
  }
  void character(uint32_t c) {
    const uint32_t state = kStates + 152 * c;
    put_u8(state + 3, kSlot), put_u8(state + 5, kOutfit), put_u8(state + 10, 1);
    put_u8(kEnabled + kSlot, 1);
    put_u32(kBodyModels + 4 * kSlot, kModelData);
    put_u32(kSecondModels + 4 * kSlot, kModelData + 0x100);
    put_u32(kOutfitModels + 4 * kOutfit, kModelData + 0x200);
  }
  uint32_t run(uint32_t c = kChar, uint32_t option = 0) {
    ctx.r3 = c;
    ctx.r4 = option;
    sub_8248A8F0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  static uint32_t field(int32_t h, uint32_t offset) { return mi::instance_address(h) + offset; }
  // Option bits of the body's entry 0 and of the outfit's entry.
  std::array<uint32_t, 2> flags() const { return {u32(control(0) + 196), u32(control(2) + 196)}; }
  void clear_flags() {
    for (uint32_t i = 0; i < 3; ++i) put_u32(control(i) + 196, 0);
  }
};

TEST_F(CharacterDeformationPassTest, ACharacterWithoutModelPresenceOrSlotIsSkipped) {
  for (int gate = 0; gate < 4; ++gate) {
    SCOPED_TRACE(gate);
    character(kChar);
    if (gate == 0) put_u32(kBodyModels + 4 * kSlot, 0);
    if (gate == 1) put_u8(kStates + 152 * kChar + 10, 0);
    if (gate == 2) put_u8(kEnabled + kSlot, 0);
    put_u32(field(kSecond, 72), 0xEEEEEEEE);
    const uint32_t result = run();
    EXPECT_EQ(result, gate == 3 ? 1u : 0u);
    EXPECT_EQ(u32(field(kSecond, 72)), gate == 3 ? kChar : 0xEEEEEEEE);
    EXPECT_EQ(u32(kParameterGuard), gate == 3 ? 1u : 0u) << "nothing touched when skipped";
  }
}

// Every model is bound to the character; a root marker equal to K1 first
// restores the root matrix from the template. With option 0x100 the outfit of
// the alternative byte (0 here: instance 8) is bound too.
TEST_F(CharacterDeformationPassTest, TheModelsAreBoundToTheCharacter) {
  std::vector<uint8_t> root(64), templ(64);
  for (uint32_t i = 0; i < 64; ++i) root[i] = static_cast<uint8_t>(i), templ[i] = 0xA0 + i % 16;
  put_bytes(kTemplate, templ.data(), 64);
  for (const uint32_t option : {0u, 0x100u}) {
    for (const float marker : {1.0f, 0.5f}) {
      SCOPED_TRACE(marker);
      put_bytes(kRoots + 64 * kChar, root.data(), 64);
      put_f32(kRootMarkers + 4 * kChar, marker);
      put_u32(field(8, 72), 0xEEEEEEEE);
      EXPECT_EQ(run(kChar, option), 1u);
      const auto& want_root = marker == 1.0f ? templ : root;
      const struct {
        int32_t h;
        uint32_t data;
        uint32_t block_flag;
      } bound[] = {{kBody, kModelData, 1},
                   {kSecond, kModelData + 0x100, 0},
                   {kOutfitHandle, kModelData + 0x200, 1}};
      for (const auto& b : bound) {
        SCOPED_TRACE(b.h);
        EXPECT_EQ(bytes(field(b.h, 0), 64), want_root);
        EXPECT_EQ(u32(field(b.h, 72)), kChar);
        EXPECT_EQ(u32(field(b.h, 76)), kBones + 2048 * kChar);
        EXPECT_EQ(u32(field(b.h, 80)), b.data);
        EXPECT_EQ(u32(field(b.h, 84)), 0x83C0A828u);
        EXPECT_EQ(u32(field(b.h, 112)), b.block_flag);
      }
      for (uint32_t e = 0; e < 3; ++e) {
        EXPECT_EQ(u32(control(e) + 208), kWeights + 56 * kSlot) << e;
        EXPECT_EQ(u32(control(e) + 212), kWeights + 56 * kSlot + 28) << e;
      }
      EXPECT_EQ(u32(field(8, 72)), option ? kChar : 0xEEEEEEEE);
    }
  }
}

// Outfit o is instance o + 8 of the 33: an outfit byte above 24 names no
// instance, so nothing is written past the table (nor, in the special scene,
// before it), while outfit 24 still binds the last instance.
TEST_F(CharacterDeformationPassTest, AnOutfitPastTheLastInstanceIsRefused) {
  character(0);
  put_u8(kViewMode, 1);  // the special scene: its set-up reaches the outfit's record
  put_u16(kSceneNumber, 66);
  put_f32(kSceneValue, 1.0f);
  place_scalar_sine_cosine(base);
  put_u8(kAlternative, 24);  // the fourth model: instance 32
  const uint32_t before = mi::instance_address(0) - 128;
  for (uint8_t outfit : {25, 0xFF}) {
    SCOPED_TRACE(int{outfit});
    put_u8(kStates + 5, outfit);
    const uint32_t past = mi::instance_address(outfit + 8);
    guest::fill_guest(base, past, 0xA5, 128);
    guest::fill_guest(base, before, 0xA5, 128);
    put_u32(kLatch, 0);
    put_u32(field(32, 72), 0xEEEEEEEE);
    EXPECT_EQ(run(0, 0x100), 1u);
    for (uint32_t i = 0; i < 128; ++i) {
      ASSERT_EQ(u8(past + i), 0xA5) << i;
      ASSERT_EQ(u8(before + i), 0xA5) << i;
    }
    EXPECT_EQ(u32(field(32, 72)), 0u) << "the last instance is bound";
  }
}

// Scene event 0 or 1: four times (once per present character with a body
// model) the character's own workload against 130,000 asks for 0x01. Event
// 1 also measures the distance of bone 0 from the camera track's position
// (the origin when the track slot is out of range or not valid): beyond the
// far distance, or outside the sphere test, 0x10; beyond the middle one,
// 0x01. Far and middle together give 0x10 only.
TEST_F(CharacterDeformationPassTest, SceneEventsFlagTheEntriesForLevelOfDetail) {
  struct Row {
    const char* what;
    uint32_t event, cost;
    int others;  // 3 present others, 2 = one absent, 1 = one without body model
    uint32_t track;
    bool valid;
    float z, radius;
    uint32_t want;
  } rows[] = {
      {"budget over", 0, 32501, 3, 8, false, 0, 1, 0x01},
      {"budget at the limit", 0, 32500, 3, 8, false, 0, 1, 0},
      {"three present", 0, 43334, 2, 8, false, 0, 1, 0x01},
      {"one without a body model", 0, 43333, 1, 8, false, 0, 1, 0},
      {"other events", 2, 32501, 3, 8, false, 11, -1, 0},
      {"near", 1, 0, 3, 8, false, 2, 1, 0},
      {"middle", 1, 0, 3, 8, false, 6, 1, 0x01},
      {"far", 1, 0, 3, 8, false, 11, 1, 0x10},
      {"outside the sphere test", 1, 0, 3, 8, false, 2, -1, 0x10},
      {"near the camera", 1, 0, 3, 0, true, 11, 1, 0},
      {"camera slot not valid", 1, 0, 3, 0, false, 11, 1, 0x10},
      {"far and over budget", 1, 32501, 3, 8, false, 11, 1, 0x10},
  };
  put_u32(kEventActive, 1);
  put_f32(kTrackArray + 208 + 8, 10.0f);  // track slot 0 at (0, 0, 10)
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    clear_flags();
    for (uint32_t e = 0; e < 3; ++e) set_cost(entry(e), e == 0 ? row.cost : 0);
    for (uint32_t j : {0u, 2u, 3u}) {
      put_u8(kStates + 152 * j + 3, kSlot);
      put_u8(kStates + 152 * j + 10, 1);
    }
    if (row.others == 2) put_u8(kStates + 152 * 3 + 10, 0);
    if (row.others == 1) put_u8(kStates + 152 * 3 + 3, 0);  // slot 0 has no body model
    put_u32(kEventId, row.event);
    put_u32(kTrackIndex, row.track);
    put_u32(kTrackArray + 3620, row.valid ? 1 : 0);
    put_f32(kBones + 2048 * kChar + 48 + 8, row.z);
    put_f32(kRadius, row.radius);
    run();
    EXPECT_EQ(flags(), (std::array<uint32_t, 2>{row.want, row.want}));
  }
}

// The tint of scene event 4 reaches every entry clamped; in view mode 1 the
// scene parameter reaches every entry in scenes 93, 211 and 234, and entries
// of the outfit (kind-2 models) get 0x08 in the flagged scenes.
TEST_F(CharacterDeformationPassTest, TintSceneParameterAndSceneFlags) {
  put_f32(0x821CE30C, 0.25f), put_f32(0x821CE308, 2.0f);  // tint B: {0.25, 2, 0.25, K0}
  put_u32(kEventActive, 1), put_u32(kEventId, 4), put_u32(0x8395794C, 3);
  put_f32(kParameterValue, 0.625f);
  run();
  for (uint32_t e = 0; e < 3; ++e) {
    std::array<float, 4> tint;
    for (uint32_t l = 0; l < 4; ++l) tint[l] = f32(control(e) + 176 + 4 * l);
    EXPECT_EQ(tint, (std::array<float, 4>{0.25f, 1.0f, 0.25f, 0.0f})) << e;
  }
  put_u32(kEventActive, 0);
  put_f32(kParameterValue, 9.0f);  // the pair was set once already
  const struct {
    uint8_t view;
    uint16_t scene;
    bool parameter, flagged;
  } rows[] = {{1, 93, true, true},
              {1, 37, false, true},
              {1, 234, true, true},
              {0, 93, false, false},
              {1, 66, false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.scene);
    clear_flags();
    for (uint32_t e = 0; e < 3; ++e) put_f32(control(e) + 192, -1.0f);
    put_u8(kViewMode, row.view);
    put_u16(kSceneNumber, row.scene);
    run();
    for (uint32_t e = 0; e < 3; ++e)
      EXPECT_EQ(f32(control(e) + 192), row.parameter ? 0.625f : -1.0f);
    EXPECT_EQ(flags(), (std::array<uint32_t, 2>{0, row.flagged ? 8u : 0u}));
  }
}

// Character slot 0 in view mode 1, scene value 1 and one of the special
// scenes: once, the outfit is set up ten times with substitute bones whose
// bone 2 is S x X x T x slot 0's bone 2; a kind-2 model outside the
// condition re-arms it.
TEST_F(CharacterDeformationPassTest, TheSpecialSceneSetsTheOutfitUpOnceWithSubstituteBones) {
  character(0);
  for (uint32_t i = 0; i < 16; ++i) put_f32(kTemplate + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  put_f32(0x821CD6DC, 2.0f), put_f32(0x82064494, 0.5f);  // scale x, z and y
  place_scalar_sine_cosine(base);
  put_f32(0x823EB9B8, 0.0f);                             // no turn
  put_f32(0x821CB0B8, 3.0f), put_f32(0x821CE654, 4.0f);  // shift y and z
  for (uint32_t i = 0; i < 16; ++i) put_f32(kBones + 128 + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  put_f32(kBones + 128 + 48, 10.0f), put_f32(kBones + 128 + 52, 20.0f);
  put_f32(kBones + 128 + 56, 30.0f);
  put_u8(kViewMode, 1);
  put_u16(kSceneNumber, 66);

  std::vector<uint32_t> posed, solved;  // bone arrays the kernels were given
  std::vector<float> bone2;
  on_kernel = [&](uint32_t a, PPCContext& c) {
    if (a == kPose && static_cast<uint32_t>(c.r3) == entry(2)) {
      posed.push_back(static_cast<uint32_t>(c.r4));
      for (uint32_t i = 0; i < 16; ++i)
        bone2.push_back(f32(static_cast<uint32_t>(c.r4) + 128 + 4 * i));
    }
    if (a == kSolve && static_cast<uint32_t>(c.r3) == entry(2))
      solved.push_back(static_cast<uint32_t>(c.r5));
  };
  const struct {
    float value;
    uint16_t scene;
    size_t set_ups;
    uint32_t latch;
  } rows[] = {{1.5f, 66, 10, 1}, {1.0f, 201, 0, 1}, {0.5f, 66, 0, 0}, {1.0f, 40, 10, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.scene);
    posed.clear(), solved.clear(), bone2.clear();
    put_f32(kSceneValue, row.value);
    put_u16(kSceneNumber, row.scene);
    run(0);
    EXPECT_EQ(solved.size(), row.set_ups);
    EXPECT_EQ(u32(kLatch), row.latch);
    EXPECT_EQ(u32(field(kOutfitHandle, 76)), kBones) << "the character's bones again";
    if (row.set_ups == 0) continue;
    ASSERT_EQ(posed.size(), 1u) << "posed once, on the restart";
    EXPECT_NE(posed[0], kBones);
    for (uint32_t b : solved) EXPECT_EQ(b, posed[0]);
    EXPECT_EQ(bone2, (std::vector<float>{2, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 2, 0, 10, 23, 34, 1}));
  }
}

}  // namespace
}  // namespace velra::test
