// The life of a location scene: the begin and end of a location in a slot,
// the second location's dispatch, the late scene stage and the scene item
// pass with its linking of the location model's resource slots.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"
#include "sound_probe.h"
#include "ppc/unbuilt_routine.h"
#include "scene/scene_stages/location_scene_objects.h"

namespace velra::test {
namespace {

namespace scn = velra::game::scene;
using guest::r32;

constexpr uint32_t kLifeClass = 0x83E00000;  // location scene class
constexpr uint32_t kLifeGroundClass = 0x83E00100;
constexpr uint32_t kLifeItemClass = 0x83E00200;
constexpr uint32_t kLifeObjects = 0x83E00800;  // 0x40 per object
constexpr uint32_t kLifeBlock = 0x83E01000;
constexpr uint32_t kLifeModel = 0x83E02000;  // location model fixture
constexpr uint32_t kLifeMethods = 0x82A79500;
constexpr uint32_t kItems = 0x82E2DDE4;

class LocationLifecycleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The direction sources' set-up is recorded in place of running it.
    fake(0x825C9190, [this](PPCContext&, uint8_t*) { trace.push_back("825C9190"); });
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      note_effects();
      std::string text = fmt::format("{:08X}", address);
      if (address == 0x82667130) text += fmt::format(" r4={}", static_cast<int32_t>(c.r4));
      if (address == 0x82667B00) text += fmt::format(" r5={}", static_cast<int32_t>(c.r5));
      trace.push_back(text);
    });
    for (const uint32_t w : {3u, 4u, 5u, 12u, 14u, 16u, 19u, 24u}) {
      fake_method(kLifeClass, w, [this, w](PPCContext& c, uint8_t*) {
        note_effects();
        trace.push_back(fmt::format("object {} +{}", (r32(c.r3) - kLifeObjects) / 0x40, 4 * w));
      });
    }
    for (const uint32_t w : {0u, 2u, 3u, 4u}) fake_method(kLifeGroundClass, w, nullptr);
    put_u32(0x82E2DB50, kLifeGroundClass);
    put_u32(0x82E2DC90, kLifeGroundClass);
    fake_method(kLifeItemClass, 2,
                [this](PPCContext& c, uint8_t*) { item_starts.push_back(r32(c.r4)); });
    fake_method(kLifeItemClass, 8, [this](PPCContext& c, uint8_t* b) {
      const uint32_t sp = r32(c.r1);
      const bool identity =
          r32(c.r4 >> 32) == 0x3F800000u && c.r5 == 0 && r32(c.r6) == 0x3F800000u && c.r7 == 0 &&
          guest::load_u32(b, sp + 88) == 0 && guest::load_u32(b, sp + 92) == 0x3F800000u &&
          guest::load_u64(b, sp + 96) == 0;
      transforms += identity ? 1 : 0;
    });
    // The items have no model parts: their model word is 0.
    fake_method(kLifeItemClass, 1, [](PPCContext& c, uint8_t*) { c.r3 = kLifeModel + 0xF00; });
    for (uint32_t k = 0; k < 72; ++k) put_u32(kItems + 40 * k, kLifeItemClass);
    for (uint32_t e = 0; e < 88; ++e) {
      put_u32(kLifeObjects + 0x40 * e, kLifeClass);
      put_u32(scn::kLocationSceneTable + 4 * e, kLifeObjects + 0x40 * e);
    }
  }
  // The effects of the real routines between two recorded calls: the
  // character-shading reset shows as its cleared extra-texture word, a started
  // voice as a new voice in the sound manager's list.
  void note_effects() {
    if (guest::load_u32(base, kShadingExtraTexture) == 0 && !shading_reset_seen) {
      trace.push_back("824B7098");
      shading_reset_seen = true;
    }
    const std::vector<uint32_t> cues = probe.cues();
    for (size_t i = voices_seen; i < cues.size(); ++i)
      trace.push_back(fmt::format("voice {}", cues[i]));
    voices_seen = cues.size();
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void fake_method(uint32_t table, uint32_t w, std::function<void(PPCContext&, uint8_t*)> fn) {
    const uint32_t code = kLifeMethods + 0x80 * ((table - kLifeClass) / 0x100) + 4 * w;
    put_u32(table + 4 * w, code);
    fake(
        code, fn ? fn : [](PPCContext&, uint8_t*) {});
  }
  // A slot whose assets hold location code (non-zero) with its data loaded.
  void make_ready(uint32_t slot, uint8_t code, bool ready = true) {
    put_u8(scn::kSlotLocationCodes + slot, code);
    put_u8(0x8394743C + 16 * slot, ready ? 255 : 0);
    put_u8(0x8394743C + 16 * slot + 3, code);
    put_u32(scn::kSlotDataWords + 4 * slot, 0xDA7A0000 + slot);
  }
  std::vector<std::string> trace;
  static constexpr uint32_t kShadingExtraTexture = 0x83984108;
  bool shading_reset_seen = true;  // armed by the tests that look for it
  SoundProbe probe{ctx, base};
  size_t voices_seen = 0;
  std::vector<uint32_t> item_starts;
  uint32_t transforms = 0;
  // Sound bank group 5's two entries both choose record r.
  void set_stream_record(uint8_t r) { put_bytes(0x82B2151C + 3 * 5, {r, 1, 1}); }
};

TEST_F(LocationLifecycleTest, TheLateStageRunsTheShownLocationsAndRecordsTheFrame) {
  const struct {
    uint32_t shown, two_slots;
    uint8_t code, other_code;
    uint32_t second_word;  // stage +192
    bool other_ready;
    std::vector<std::string> calls;
  } rows[] = {
      {0, 1, 3, 4, 99, true, {}},                                // not shown: nothing
      {1, 0, 3, 4, 99, true, {"object 6 +20"}},                  // one location
      {1, 1, 3, 4, 99, true, {"object 6 +20", "object 9 +20"}},  // both live
      {1, 1, 3, 3, 99, true, {"object 6 +20"}},                  // same code twice
      {1, 1, 3, 4, 3, true, {"object 6 +20"}},                   // +192 is the location
      {1, 1, 3, 4, 99, false, {"object 6 +20"}},                 // other slot not ready
  };
  for (const auto& row : rows) {
    trace.clear();
    put_u8(scn::kActiveSlotByte, 0);
    make_ready(0, row.code);
    make_ready(1, row.other_code, row.other_ready);
    put_u32(kLifeBlock + 0, 21);
    put_u32(kLifeBlock + 4, 22);
    put_u32(kLifeBlock + scn::kStageShown, row.shown);
    put_u32(kLifeBlock + scn::kStageTwoSlots, row.two_slots);
    put_u32(kLifeBlock + scn::kStageSecondLocation, row.second_word);
    put_u32(kLifeBlock + scn::kStageMinigame, 1);
    put_u32(kLifeBlock + scn::kStageDrawPending, 0);
    put_u32(kLifeBlock + scn::kStageCleared36, 5);
    put_u32(kLifeBlock + 64, 0);
    put_u32(0x833B8DE4, 777);
    ctx.r3 = kLifeBlock;
    sub_825C1E88(ctx, base);
    EXPECT_EQ(trace, row.calls) << row.shown << row.two_slots << int{row.other_code};
    const bool shown = row.shown != 0;
    EXPECT_EQ(u32(kLifeBlock + scn::kStageDrawPending), shown ? 1u : 0u);
    EXPECT_EQ(u32(kLifeBlock + scn::kStageMinigame), shown ? 0u : 1u);
    EXPECT_EQ(u32(kLifeBlock + scn::kStageCleared36), shown ? 0u : 5u);
    EXPECT_EQ(u32(kLifeBlock + 64), shown ? 22u : 0u);
    if (shown) {
      EXPECT_EQ(u32(kLifeBlock + 68), 21u);
      EXPECT_EQ(u32(kLifeBlock + 60), 777u);
    }
  }
}

TEST_F(LocationLifecycleTest, TheSecondLocationIsDrivenOnlyWhenItDiffersAndIsReady) {
  const struct {
    uint8_t other_code;
    uint32_t second_word, paused, minigame;
    bool ready;
    std::vector<std::string> calls;
    uint32_t frames;
  } rows[] = {
      {4, 99, 0, 0, true, {"object 9 +16"}, 6},
      {4, 99, 1, 1, true, {"object 9 +56", "object 9 +16"}, 5},
      {3, 99, 0, 0, true, {}, 5},   // same code as the active slot
      {4, 3, 0, 0, true, {}, 5},    // the stage's second location is the active one
      {4, 99, 0, 0, false, {}, 5},  // not ready
  };
  for (const auto& row : rows) {
    trace.clear();
    put_u8(scn::kActiveSlotByte, 0);
    make_ready(0, 3);
    make_ready(1, row.other_code, row.ready);
    const uint32_t object = kLifeObjects + 0x40 * (2 * row.other_code + 1);
    put_u32(object + scn::kSceneObjectFrames, 5);
    put_u32(object + scn::kSceneObjectData, 0);
    put_u32(kLifeBlock + scn::kStageSecondLocation, row.second_word);
    put_u32(kLifeBlock + scn::kStagePaused, row.paused);
    put_u32(kLifeBlock + scn::kStageMinigame, row.minigame);
    ctx.r3 = kLifeBlock;
    sub_825C29A0(ctx, base);
    EXPECT_EQ(trace, row.calls) << int{row.other_code} << row.second_word << row.ready;
    EXPECT_EQ(u32(object + scn::kSceneObjectFrames), row.frames);
    EXPECT_EQ(u32(object + scn::kSceneObjectData), row.calls.empty() ? 0u : 0xDA7A0001u);
  }
}

TEST_F(LocationLifecycleTest, TheBeginPreparesShowsAndStartsTheObjectInOrder) {
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x821E2CE4, 2.5f);
  put_f32(0x820BD90C, 7.0f);
  put_u32(0x82B82E58 + 4 * 5, 1234);  // ambient event of code 5
  probe.ready({1234});
  for (const uint8_t mode : {0, 1}) {
    trace.clear();
    probe.forget();
    voices_seen = 0;
    put_u32(kShadingExtraTexture, 0xEEEEEEEE);
    shading_reset_seen = false;
    put_u8(0x833B4C68, mode);
    put_u8(scn::kActiveSlotByte, 1);
    make_ready(1, 5);
    put_u32(scn::kSlotDataWords + 4, 0);
    put_u32(scn::kAnimatedObject, 0xABCD);
    set_stream_record(2);
    put_u8(scn::kStreamRecords + 24 * 2 + 3, 5);
    put_u16(scn::kStreamRecords + 24 * 2 + 8, 5);
    const uint32_t object = kLifeObjects + 0x40 * 11;
    put_u32(object + scn::kSceneObjectFrames, 40);
    ctx.r3 = kLifeBlock;
    sub_825C2508(ctx, base);
    std::vector<std::string> expected;
    if (mode != 1) expected.push_back("object 11 +96");
    expected.push_back("object 11 +76");  // the screen-side start
    if (mode != 1) expected.push_back("825C9190");
    for (const char* s : {"824B7098", "voice 1234", "object 11 +64", "object 11 +12"}) {
      expected.push_back(s);
    }
    std::erase_if(trace, [](const std::string& s) { return s.rfind("827", 0) == 0; });
    EXPECT_EQ(trace, expected) << int{mode};
    EXPECT_EQ(u32(object + scn::kSceneObjectCode), 5u);
    EXPECT_EQ(u32(object + scn::kSceneObjectSlot), 1u);
    EXPECT_EQ(u32(object + scn::kSceneObjectFrames), 0u);
    EXPECT_EQ(u32(scn::kAnimatedObject), 0u);
    EXPECT_EQ(f32(kLifeBlock + 84), 2.5f);
    EXPECT_EQ(f32(kLifeBlock + 96), 1.0f);
    EXPECT_EQ(f32(kLifeBlock + 108), 0.0f);
    EXPECT_EQ(f32(kLifeBlock + 112), 7.0f);
  }
  // No ambient data streamed in, or the location has none: nothing starts.
  for (const uint32_t event : {1234u, 0xFFFFFFFFu}) {
    trace.clear();
    probe.forget();
    voices_seen = 0;
    put_u32(0x82B82E58 + 4 * 5, event);
    put_u16(scn::kStreamRecords + 24 * 2 + 8, event == 1234 ? 6 : 5);
    ctx.r3 = kLifeBlock;
    sub_825C2508(ctx, base);
    EXPECT_TRUE(probe.voices().empty()) << event;
  }
}

TEST_F(LocationLifecycleTest, TheEndReleasesTheSlotAndStopsItsAmbientSound) {
  put_u32(0x82B82E58 + 4 * 7, 55);
  probe.ready({55});
  set_stream_record(1);
  put_u8(scn::kStreamRecords + 24 + 3, 5);
  put_u16(scn::kStreamRecords + 24 + 8, 7);
  const struct {
    int32_t code;
    uint32_t slot, row;
    bool stops;
  } rows[] = {
      {7, 1, 15, true},
      {7, 0, 14, true},
      {44, 1, 1, false},  // codes from 44 end the row of code 0
      {-3, 0, 0, false},  // a negative code too, not an entry before the table
  };
  for (const auto& row : rows) {
    trace.clear();
    probe.forget();
    probe.play(55);
    voices_seen = 1;
    const uint32_t object = kLifeObjects + 0x40 * row.row;
    for (const uint32_t w : {12u, 16u, 20u}) put_u32(object + w, 9);
    for (const uint32_t w : {0x839866A4u, 0x839866ACu, 0x839866C8u}) {
      put_u32(w + 4 * row.slot, 9);
      put_u32(w + 4 * (row.slot ^ 1), 9);
    }
    put_u32(0x833B88BC + 12 * row.slot, 0x83E40000);
    ctx.r4 = static_cast<uint32_t>(row.code);
    ctx.r5 = row.slot;
    sub_825C2378(ctx, base);
    std::erase_if(trace, [](const std::string& s) { return s == "82782550"; });
    std::vector<std::string> expected{fmt::format("object {} +48", row.row)};
    EXPECT_EQ(trace, expected) << row.code;
    // The ambient voice of event 55 is stopped (its state word 10) or runs on.
    const std::vector<PlayedVoice> voices = probe.voices();
    ASSERT_EQ(voices.size(), 1u) << row.code;
    EXPECT_EQ(u32(voices[0].address + 100) == 10u, row.stops) << row.code;
    EXPECT_EQ(u32(object + scn::kSceneObjectCode), static_cast<uint32_t>(row.code));
    EXPECT_EQ(u32(object + scn::kSceneObjectSlot), row.slot);
    for (const uint32_t w : {12u, 16u, 20u}) EXPECT_EQ(u32(object + w), 0u);
    for (const uint32_t w : {0x839866A4u, 0x839866ACu, 0x839866C8u}) {
      EXPECT_EQ(u32(w + 4 * row.slot), 0u);
      EXPECT_EQ(u32(w + 4 * (row.slot ^ 1)), 9u) << "the other slot's word stays";
    }
  }
}

TEST_F(LocationLifecycleTest, TheItemPassStartsEveryItemAndLinksTheModelSlots) {
  // Location data D -> model M -> header H; one part group of one part with
  // three slots: resource 1, resource 5 (out of range) and resource 0.
  const uint32_t data = kLifeModel, model = kLifeModel + 0x10, header = kLifeModel + 0x100;
  put_u32(0x839478A8, data);
  put_u32(data, model);
  put_u32(model, header);
  put_u32(header + 36, 0x100);  // T1 = H + 0x100
  put_u32(header + 20, 0x200);  // T2 = H + 0x200
  const uint32_t t1 = header + 0x100, t2 = header + 0x200;
  const uint32_t group = header + 0x300, part = header + 0x400;
  put_u32(t1 + 32, 1);
  put_u32(t1 + 44, header + 0x180);
  put_u32(header + 0x180, group);
  put_u32(group + 20, 1);
  put_u32(group + 32, header + 0x190);
  put_u32(header + 0x190, part);
  put_u32(part + 24, 3);
  put_u32(part + 28, 0x40);
  put_u32(t2 + 20, 2);   // two resources
  put_u32(t2 + 24, 40);  // from entry 40
  put_u32(header + 16 * 40 + 20, 0x1000);
  put_u32(header + 16 * 41 + 20, 0x2000);
  const uint32_t slots = part + 0x40;
  const uint32_t indices[3] = {1, 5, 0};
  for (uint32_t c = 0; c < 3; ++c) {
    put_u32(slots + 64 * c + 8, indices[c]);
    put_u32(slots + 64 * c + 12, 0xEEEE);
  }
  for (uint32_t k = 0; k < 72; ++k) {
    put_u16(kItems + 40 * k + 8, 0);
    put_u32(kItems + 40 * k + 12, 9);
    put_u32(kItems + 40 * k + 28, 3);
  }
  for (uint32_t w = 0; w < 16; ++w) put_u32(model + 16 + 4 * w, 0xEEEEEEEE);  // placement
  sub_825C3670(ctx, base);
  // The model's root transform (its placement at +16) is reset to the identity.
  for (uint32_t w = 0; w < 16; ++w)
    EXPECT_EQ(f32(model + 16 + 4 * w), w % 5 == 0 ? 1.0f : 0.0f) << w;
  EXPECT_EQ(u32(0x839850C8), kItems);
  EXPECT_EQ(u32(0x839850C4), data);
  EXPECT_EQ(u32(0x839850CC), 72u);
  EXPECT_EQ(item_starts, std::vector<uint32_t>(72, data));
  EXPECT_EQ(transforms, 72u) << "every item gets the identity transform";
  for (uint32_t k = 0; k < 72; ++k) {
    EXPECT_EQ(u16(kItems + 40 * k + 8), 1u);
    EXPECT_EQ(u32(kItems + 40 * k + 12), 0u);
    EXPECT_EQ(u32(kItems + 40 * k + 28), 0u) << "bits 0 and 1 cleared";
  }
  EXPECT_EQ(u32(slots + 12), header + 12 + 0x2000);
  EXPECT_EQ(u32(slots + 64 + 12), 0xEEEEu) << "an index out of range is left";
  EXPECT_EQ(u32(slots + 128 + 12), header + 12 + 0x1000);
}

}  // namespace
}  // namespace velra::test
