// The scene capture: when it captures at all, when only an earlier capture
// marks the frame's capture done, and that the render state it borrows (the
// viewport, the clear record, the player's camera slot) is given back.
#include "ppc/unbuilt_routine.h"
#include "render/render_helpers/render_queue.h"
#include "render/render_passes/render_pass_test.h"
#include "scene/scene_stages/scene_slots.h"

namespace velra::test {
namespace {

namespace scn = velra::game::scene;

constexpr uint32_t kStage = scn::kSceneStageBlock;
// Reads 1 after a completed capture and 0 when the stage has no texture. When there is a texture
// but nothing to draw, it keeps its old value.
constexpr uint32_t kValid = 0x839850B8;
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kTracks = 0x83E10000;  // eight 4,144-byte track slots
constexpr uint32_t kObject = 0x83E00000, kClass = 0x83E00040;
constexpr uint32_t kCaptureDraw = 0x82A79640;
constexpr uint32_t kTexture = 0x83E08000;

class SceneCaptureTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    put_u32(kPlayer + 928, kTracks);
    // The table holds two entries per location code, one for each slot, so the index is 2 * 1 + 0
    // = 2.
    put_u32(scn::kLocationSceneTable + 4 * 2, kObject);  // code 1, slot 0
    put_u32(kObject, kClass);
    put_u32(kClass + 60, kCaptureDraw);
    // The camera slot is read while the draw runs, since the capture can put the player's own slot
    // back before it returns.
    fake(kCaptureDraw, [this](PPCContext&, uint8_t*) { drawn_with.push_back(u32(kPlayer + 968)); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    // The capture first binds the target held in 0x839850B0. Zeroing that word and the next keeps
    // one test's values out of the following test.
    put_u32(0x839850B0, 0);
    put_u32(0x839850B4, 0);
    RenderPassTest::TearDown();
  }
  void set_track(uint32_t track, bool active) {
    put_u32(kTracks + 4144 * track + 3620, active ? 1 : 0);
  }
  // Makes slot 0 the active slot and gives it code 1, the pair for which SetUp registered an
  // object. The three arguments are the conditions for drawing a scene: a second location, an
  // active track 6 and a ready slot. With one of them false the object is not drawn.
  void put_scene(bool two, bool track6, bool ready) {
    put_u32(kStage + 20, two ? 1 : 0);
    set_track(6, track6);
    put_u8(scn::kActiveSlotByte, 0);
    put_u8(scn::kSlotLocationCodes, 1);
    put_u8(0x8394743C, ready ? 255 : 0);
    put_u8(0x8394743C + 3, 1);
    put_u32(0x839478A0, 0x1234);
  }
  void capture() {
    platform::d3d::CallLog().clear();
    ctx.r3 = kStage;
    sub_825C2A98(ctx, base);
  }
  size_t logged_calls(std::string_view name) {
    return platform::d3d::CallLog().records(name).size();
  }
  std::vector<uint32_t> drawn_with;
};

// The scene is complete here, so the zero texture at +184 is the only thing that stops the
// capture. The valid word starts at 1, which shows that it is cleared and not merely left at 0.
TEST_F(SceneCaptureTest, NoTextureMarksNoCaptureValidAndLeavesTheDoneFlag) {
  put_scene(true, true, true);
  put_u32(kStage + 184, 0);
  put_u32(kStage + 188, 0);
  put_u32(kValid, 1);
  capture();
  EXPECT_EQ(u32(kValid), 0u);
  EXPECT_EQ(u32(kStage + 188), 0u);
  EXPECT_TRUE(drawn_with.empty());
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
}

// No scene picture is available in these tests (no descriptor array is registered).
TEST_F(SceneCaptureTest, WithoutASceneOrAPictureOnlyAnEarlierCaptureMarksTheFrameDone) {
  // Each row fails one condition and meets the other two, so any one of them is enough to prevent
  // the draw.
  const struct {
    const char* name;
    bool two, track6, ready;
  } rows[] = {
      {"no second location", false, true, true},
      {"track 6 inactive", true, false, true},
      {"location not ready", true, true, false},
  };
  for (const auto& row : rows) {
    for (const uint32_t valid : {0u, 1u}) {
      put_scene(row.two, row.track6, row.ready);
      put_u32(kStage + 184, kTexture);
      put_u32(kStage + 188, 0);
      put_u32(kValid, valid);
      capture();
      // The done flag starts at 0 and must end equal to the valid word: an earlier capture (1)
      // lets the frame count as done without a clear or resolve, while 0 leaves it open.
      EXPECT_EQ(u32(kStage + 188), valid) << row.name;
      EXPECT_EQ(u32(kValid), valid) << row.name;
      EXPECT_EQ(logged_calls("Clear"), 0u) << row.name;
      EXPECT_EQ(logged_calls("Resolve"), 0u) << row.name;
      EXPECT_TRUE(drawn_with.empty()) << row.name;
    }
  }
}

TEST_F(SceneCaptureTest, ASceneIsDrawnThroughCameraSlot6AndTheBorrowedStateIsGivenBack) {
  // The last two words are the bit patterns of 0.5f and 1.0f. Both records are compared word by
  // word after the capture, so a single word not given back fails.
  const uint32_t viewport[6] = {8, 16, 640, 360, 0x3F000000, 0x3F800000};
  const uint32_t clear[6] = {0, 0x1234, 2, 0x80402010, 0x3F800000, 5};
  // The draw uses slot 6 in every row, but the player's slot comes back only if its track is
  // active. Slot 2 returns when track 2 is active and stays 6 when it is not. Slot 9 lies past the
  // eight tracks (0 to 7) and also ends as 6.
  const struct {
    uint32_t camera;
    bool active;
    uint32_t after;
  } rows[] = {{2, true, 2}, {2, false, 6}, {9, false, 6}};
  for (const auto& row : rows) {
    put_scene(true, true, true);
    set_track(2, row.active);
    put_u32(kPlayer + 968, row.camera);
    for (uint32_t i = 0; i < 6; ++i) {
      put_u32(kContext + 16 + 4 * i, viewport[i]);
      put_u32(kContext + 1236 + 4 * i, clear[i]);
    }
    put_u32(kStage + 184, kTexture);
    put_u32(kStage + 188, 0);
    put_u32(kValid, 0);
    // The rows share one fixture and capture() empties only the call log, so draws of the previous
    // row would otherwise be counted again.
    drawn_with.clear();
    capture();
    EXPECT_EQ(drawn_with, std::vector<uint32_t>{6}) << row.camera;
    EXPECT_EQ(u32(kPlayer + 968), row.after) << row.camera;
    EXPECT_EQ(u32(kStage + 188), 1u);
    EXPECT_EQ(u32(kValid), 1u);
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(u32(kContext + 16 + 4 * i), viewport[i]) << "viewport word " << i;
      EXPECT_EQ(u32(kContext + 1236 + 4 * i), clear[i]) << "clear word " << i;
    }
    const auto clears = platform::d3d::CallLog().records("Clear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].args[1], 31u);
    const auto resolves = platform::d3d::CallLog().records("Resolve");
    ASSERT_EQ(resolves.size(), 1u);
    EXPECT_EQ(resolves[0].args[3], kTexture);
    // The target is bound for the capture, then the frame's own target again.
    const auto targets = platform::d3d::CallLog().records("SetRenderTarget");
    // At least two calls are needed, or front and back would be the same record.
    ASSERT_GE(targets.size(), 2u);
    EXPECT_EQ(targets.front().args[2], u32(0x839850B0));
    EXPECT_EQ(targets.back().args[2], 0x83229000u);
  }
}

// Items of lists 1 and 3 (records 2 and 4) get the capture camera's depth of
// their position as key; the queue then runs list 0 by integer key, list 1
// nearest first and list 3 farthest first.
TEST_F(SceneCaptureTest, QueuedItemsAreKeyedByCaptureDepthSortedAndRun) {
  constexpr uint32_t kItems = 0x83E0B000, kStorage = 0x83E0C000, kCallback = 0x82A79660;
  std::vector<uint32_t> ran;
  // r4 points at a word holding the item's number, the one put_list stores at +8, so the list
  // shows which items ran and in what order.
  fake(kCallback, [&ran](PPCContext& c, uint8_t*) { ran.push_back(guest::r32(c.r4)); });
  // Depth = 2x + 3y + 5z + 7 (column 2 of the camera matrix).
  const float column[4] = {2, 3, 5, 7};
  // Track 6 holds the capture camera's matrix at +512. Rows are 16 bytes apart and column 2 is 8
  // bytes into each.
  for (uint32_t r = 0; r < 4; ++r) put_f32(kTracks + 4144 * 6 + 512 + 16 * r + 8, column[r]);
  auto& queue = game::render_helpers::render_queue(base, game::render_helpers::kRenderQueue);
  auto put_list = [&](uint32_t record, std::vector<std::pair<uint32_t, std::array<float, 3>>> items,
                      std::vector<int32_t> keys) {
    const uint32_t storage = kStorage + 0x100 * record;
    for (uint32_t i = 0; i < items.size(); ++i) {
      const uint32_t item = kItems + 0x40 * items[i].first;
      // Items without a given key start at 0. In the depth lists the capture must overwrite that
      // with the depth.
      put_u32(item, i < keys.size() ? static_cast<uint32_t>(keys[i]) : 0);
      put_u32(item + 4, kCallback);
      put_u32(item + 8, items[i].first);
      put_u16(item + 12, 1);
      for (uint32_t k = 0; k < 3; ++k) put_f32(item + 16 + 4 * k, items[i].second[k]);
      put_u32(storage + 4 * i, item);
    }
    // The third field points just past the last pointer stored, and the mark sits at the start, so
    // the whole list lies after the mark.
    queue.records[record] = {storage, 16, storage + 4 * static_cast<uint32_t>(items.size()), 0};
    queue.marks[record] = storage;
  };
  // Integer keys compare as signed: -3 runs before 5, so item 7 precedes item 6. Unsigned, -3
  // would be the largest key.
  put_list(1, {{6, {}}, {7, {}}}, {5, -3});
  put_list(2, {{1, {1, 0, 0}}, {2, {0, 0, 0}}, {3, {0, 1, 0}}}, {});
  put_list(4, {{4, {0, 0, 1}}, {5, {0, 0, 0}}}, {});
  put_scene(true, true, true);
  put_u32(kStage + 184, kTexture);
  capture();
  EXPECT_EQ(f32(kItems + 0x40 * 1), 9.0f);
  EXPECT_EQ(f32(kItems + 0x40 * 3), 10.0f);
  EXPECT_EQ(f32(kItems + 0x40 * 4), 12.0f);
  // List 1 has depths 9, 7 and 10 for items 1, 2 and 3, which gives 2, 1, 3. List 3 has 5 + 7 = 12
  // for item 4 and 7 for item 5, so the farther item 4 comes first.
  EXPECT_EQ(ran, (std::vector<uint32_t>{7, 6, 2, 1, 3, 4, 5}));
}

TEST_F(SceneCaptureTest, WithoutASceneThePictureFillsTheTargetAndTheQueueIsRewound) {
  constexpr uint32_t kPicture = 0x83E09000, kDescriptors = 0x83E0B000;
  // The visited place's descriptor (place 0's row names element 3 of array 5).
  put_u32(0x82AB106C, 0x00050003);
  // The upper half of 0x00050003 selects pointer 5 of this table, and the lower half selects the
  // 8-byte element 3, at kDescriptors + 24.
  put_u32(0x82BFC920 + 4 * 5, kDescriptors);
  put_u32(kDescriptors + 8 * 3, kPicture);
  auto& queue = game::render_helpers::render_queue(base, game::render_helpers::kRenderQueue);
  // The next pointer stands two words past the mark, so a rewind is visible as its return to
  // 0x83E0A000.
  queue.records[2] = {0x83E0A000, 8, 0x83E0A008, 8};
  queue.marks[2] = 0x83E0A000;
  // Only the second location is missing. The same state without a picture leaves both flags at 0,
  // whereas here the picture completes the capture and sets both to 1.
  put_scene(false, true, true);
  put_u32(kStage + 184, kTexture);
  put_u32(kStage + 188, 0);
  put_u32(kValid, 0);
  capture();
  EXPECT_TRUE(drawn_with.empty()) << "the location is not drawn";
  EXPECT_EQ(u32(kStage + 188), 1u);
  EXPECT_EQ(u32(kValid), 1u);
  EXPECT_EQ(logged_calls("Clear"), 1u);
  ASSERT_EQ(logged_calls("Resolve"), 1u);
  EXPECT_EQ(platform::d3d::CallLog().records("Resolve")[0].args[3], kTexture);
  EXPECT_EQ(queue.records[2].next, 0x83E0A000u) << "rewound";
  EXPECT_EQ(u8(kContext + 76), 0u) << "render-state tracking ended";
}

}  // namespace
}  // namespace velra::test
