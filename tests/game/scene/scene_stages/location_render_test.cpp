// The render-side location stages: the frame stage's preparation and
// capture order, the render-root stage's activation and queued callback, the
// main-pass draw, the activation for drawing and the draw objects' camera
// preset.
#include "game_test.h"
#include "render/render_helpers/render_queue.h"
#include "scene/scene_stages/scene_slots.h"

namespace velra::test {
namespace {

namespace scn = velra::game::scene;

constexpr uint32_t kStage = scn::kSceneStageBlock;
constexpr uint32_t kClass = 0x83E00000;        // class table of the test's scene objects
constexpr uint32_t kObjects = 0x83E00400;      // 0x40 per object
constexpr uint32_t kMethodCode = 0x82A79600;   // fake code of the class methods
constexpr uint32_t kDrawObjects = 0x83E01000;  // 40 bytes per object
constexpr uint32_t kLists = 0x83E01400;        // preset lists, 0x40 each
constexpr uint32_t kArena = 0x83E02000;
constexpr uint32_t kList5 = 0x83E02400;
constexpr uint32_t kPresets = 0x82B8FF40;

uint32_t object(uint32_t n) { return kObjects + 0x40 * n; }
// A preset record is 352 bytes, so preset 32 sits 11264 bytes past the first, at 0x82B92B40.
uint32_t preset(uint32_t n) { return kPresets + 352 * n; }

class LocationRenderTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The table holds two entries per location code, one for each slot, at index 2 * code + slot.
    // Objects fill the first 16 entries, codes 0 to 7, so code 3 in slot 1 is object 7; the later
    // entries are null.
    for (uint32_t e = 0; e < 2 * scn::kLocationCodeCount; ++e) {
      put_u32(scn::kLocationSceneTable + 4 * e, e < 16 ? object(e) : 0);
    }
    for (uint32_t e = 0; e < 16; ++e) put_u32(object(e), kClass);
    // Each fake method logs its byte offset in the class table and the number of the object in r3.
    // Method 7 called on object 4 appears as "28 4", so a test checks both the call and its
    // target.
    for (const uint32_t method : {6u, 7u, 8u}) {
      put_u32(kClass + 4 * method, kMethodCode + 4 * method);
      fake(kMethodCode + 4 * method, [this, method](PPCContext& c, uint8_t*) {
        calls.push_back(fmt::format("{} {}", 4 * method, (r32(c.r3) - kObjects) / 0x40));
      });
    }
    // Code c's lists hold preset 10 * c + mode for every mode, count 1.
    for (uint32_t code = 0; code < 8; ++code) {
      for (uint32_t mode = 0; mode < 4; ++mode) {
        // The 32 lists take 0x40 bytes each and end at 0x83E01C00, below the queue arena. A count
        // of 1 makes index 0 the one valid choice.
        const uint32_t list = kLists + 0x40 * (4 * code + mode);
        put_u32(list, 10 * code + mode);
        put_u32(0x82B96FA8 + 16 * code + 4 * mode, list);
        put_u32(0x82B97268 + 16 * code + 4 * mode, 1);
      }
    }
    put_u32(0x839850C8, kDrawObjects);
    put_u32(0x839850CC, 2);
  }
  static uint32_t r32(uint64_t r) { return static_cast<uint32_t>(r); }
  // Slot s holds location code, ready or not.
  void put_slot(uint32_t slot, uint8_t code, bool ready) {
    put_u8(scn::kSlotLocationCodes + slot, code);
    put_u8(0x8394743C + 16 * slot, ready ? 255 : 0);
    // The code goes into both the code array and +3 of the slot's 16-byte record, so the two agree
    // whichever one a stage reads.
    put_u8(0x8394743C + 16 * slot + 3, code);
    put_u32(0x839478A0 + 4 * slot, 0x1234);
  }
  void put_queue(uint32_t arena_bytes, uint32_t list_entries) {
    // Both records start with their next position at the start and no requests. The first capacity
    // is in bytes, the second in entries, and shrinking either one makes its reservation fail.
    auto& q = game::render_helpers::render_queue(base, game::render_helpers::kRenderQueue);
    q.records[0] = {kArena, arena_bytes, kArena, 0};
    q.records[5] = {kList5, list_entries, kList5, 0};
  }
  uint32_t draw_camera(uint32_t i) { return u32(kDrawObjects + 40 * i + 16); }
  std::vector<std::string> run(void (*stage)(PPCContext&, uint8_t*)) {
    calls.clear();
    ctx.r3 = kStage;
    stage(ctx, base);
    return calls;
  }

  std::vector<std::string> calls;
};

using V = std::vector<std::string>;

// Slot 0 holds code 2 (objects 4 and 5 are codes 2 in slots 0 and 1), slot 1
// code 3 (object 7).
TEST_F(LocationRenderTest, TheFrameStagePreparesReadySlotsAndAlwaysCaptures) {
  // Slot 0 is active, so its object 4 is prepared first. The second location adds object 7 when
  // its code 3 sits in the other slot and that slot is ready. A second code of 2 equals the shown
  // one and adds no call.
  const struct {
    const char* name;
    uint32_t shown, two;
    int32_t second;
    bool ready0, ready1;
    V expected;
  } rows[] = {
      {"no scene", 0, 1, 3, true, true, {}},
      {"one slot", 1, 0, 3, true, true, {"24 4"}},
      {"slot not ready: capture only", 1, 0, 3, false, true, {}},
      {"second location live", 1, 1, 3, true, true, {"24 4", "24 7"}},
      {"second location is the shown one", 1, 1, 2, true, true, {"24 4"}},
      {"other slot not ready", 1, 1, 3, true, false, {"24 4"}},
  };
  for (const auto& row : rows) {
    put_u8(scn::kActiveSlotByte, 0);
    put_slot(0, 2, row.ready0);
    put_slot(1, 3, row.ready1);
    put_u32(kStage + 16, row.shown);
    put_u32(kStage + 20, row.two);
    put_u32(kStage + 192, static_cast<uint32_t>(row.second));
    put_u32(kDrawObjects + 16, 0);
    put_u32(kStage + 184, 0);  // the capture, with no texture, marks no capture valid
    // The capture clears this word, so a 1 that survives means the stage returned without
    // capturing.
    put_u32(0x839850B8, 1);
    EXPECT_EQ(run(sub_825C2130), row.expected) << row.name;
    EXPECT_EQ(u32(0x839850B8), row.shown ? 0u : 1u) << row.name << ": capture ran";
    // The draw objects end with the active slot's preset whenever they were given one.
    if (row.shown && (row.ready0 || row.two)) {
      // Code 2 in mode 0 gives preset 10 * 2 + 0 = 20. Where the second location is prepared too,
      // code 3's preset 30 must not be the one left behind.
      EXPECT_EQ(draw_camera(0), preset(20)) << row.name;
    }
  }
}

TEST_F(LocationRenderTest, TheRenderRootStageActivatesTheShownLocationAndQueuesTheCallback) {
  // With a second location the stage uses the code and slot stored at +192 and +196: code 3 in
  // slot 1 is object 7. Without one it takes active slot 0 with code 2, object 4. Second codes 0
  // and 44 activate nothing.
  const struct {
    const char* name;
    uint32_t shown, two, code, slot;
    V expected;
  } rows[] = {
      {"no scene: node only", 0, 1, 3, 1, {}},      {"active slot", 1, 0, 3, 1, {"28 4"}},
      {"second location", 1, 1, 3, 1, {"28 7"}},    {"second location code 0", 1, 1, 0, 1, {}},
      {"second location code 44", 1, 1, 44, 1, {}},
  };
  put_u32(0x8398497C, 1);  // special mode: the activation requests no pass of its own
  for (const auto& row : rows) {
    put_u8(scn::kActiveSlotByte, 0);
    put_slot(0, 2, true);
    put_slot(1, 3, true);
    put_u32(kStage + 16, row.shown);
    put_u32(kStage + 20, row.two);
    put_u32(kStage + 192, row.code);
    put_u32(kStage + 196, row.slot);
    put_u32(kStage + 12, 1);
    // The queue is rebuilt for each row because a run uses up 16 arena bytes and one entry of list
    // 5.
    put_queue(0x100, 4);
    EXPECT_EQ(run(sub_825C1FC8), row.expected) << row.name;
    // Activation clears the word at +12, so it keeps its 1 in the rows that call no method.
    EXPECT_EQ(u32(kStage + 12), row.expected.empty() ? 1u : 0u) << row.name;
    const auto& q = game::render_helpers::render_queue(base, game::render_helpers::kRenderQueue);
    EXPECT_EQ(q.records[0].requests, 16u) << row.name;
    EXPECT_EQ(q.records[5].next, kList5 + 4) << row.name;
    EXPECT_EQ(u32(kList5), kArena) << row.name;
    // The entry in list 5 points at this 16-byte node. Its second word, big-endian in guest
    // memory, is 0x825C19A8. The node is the same in each row, with or without a scene.
    EXPECT_EQ(bytes(kArena, 16), (std::vector<uint8_t>{0, 0, 0x3F, 0xFF, 0x82, 0x5C, 0x19, 0xA8, 0,
                                                       0, 0, 0, 0xFF, 0xFF, 0, 0}))
        << row.name;
  }
  put_u32(0x8398497C, 0);
}

TEST_F(LocationRenderTest, AFullQueueDropsTheCallbackButCountsItsBytes) {
  put_u32(kStage + 16, 0);
  // Eight arena bytes cannot hold the 16-byte node. In the second pair the node fits but list 5
  // has no room, so the reserved bytes must be returned.
  for (const auto& [arena, entries] : {std::pair{8u, 4u}, std::pair{0x100u, 0u}}) {
    put_queue(arena, entries);
    run(sub_825C1FC8);
    const auto& q = game::render_helpers::render_queue(base, game::render_helpers::kRenderQueue);
    EXPECT_EQ(q.records[0].requests, 16u);
    EXPECT_EQ(q.records[0].next, kArena) << "the arena gets its bytes back";
    EXPECT_EQ(q.records[5].next, kList5);
  }
}

TEST_F(LocationRenderTest, ActivationMakesTheSlotsPresetActiveAndSplitsTheShaderRegisters) {
  put_slot(1, 3, true);
  put_u32(0x82B82C08 + 4 * 3, 48);
  put_u32(0x82B82C08, 64);
  // r4 picks the object and the register count, r5 the slot. Code 3 gives object 7 and 48 vertex
  // registers, leaving 128 - 48 = 80 for the pixel shader. Codes 44 and -2 fall back to code 0:
  // object 1 and a 64/64 split.
  for (const auto& [code, object_index, vertex] :
       {std::tuple{3, 7u, 48u}, std::tuple{44, 1u, 64u}, std::tuple{-2, 1u, 64u}}) {
    put_u32(kStage + 12, 1);
    platform::d3d::CallLog().clear();
    calls.clear();
    ctx.r3 = kStage;
    ctx.r4 = static_cast<uint32_t>(code);
    ctx.r5 = 1;
    sub_825C28C0(ctx, base);
    EXPECT_EQ(calls, V{fmt::format("28 {}", object_index)}) << code;
    EXPECT_EQ(u32(kStage + 12), 0u) << code;
    const auto split = platform::d3d::CallLog().records("SetShaderGPRAllocation");
    ASSERT_EQ(split.size(), 1u) << code;
    EXPECT_EQ(split[0].args[2], vertex) << code;
    EXPECT_EQ(split[0].args[3], 128 - vertex) << code;
  }
  put_slot(1, 3, false);
  put_u32(kStage + 12, 1);
  // This marker, the flag at +12 and the empty call log together show that an unready slot leaves
  // the state as it was.
  put_u32(0x839850A0, 0xABCD);
  ctx.r3 = kStage;
  ctx.r4 = 3;
  ctx.r5 = 1;
  calls.clear();
  sub_825C28C0(ctx, base);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(u32(kStage + 12), 1u);
  EXPECT_EQ(u32(0x839850A0), 0xABCDu);
}

TEST_F(LocationRenderTest, TheMainPassDrawsOnlyAShownReadyLocation) {
  put_u8(scn::kActiveSlotByte, 1);
  put_u8(0x833B4C68, 0);  // no area passes
  const struct {
    uint32_t shown;
    bool ready;
    V expected;
  } rows[] = {{1, true, {"32 7"}}, {0, true, {}}, {1, false, {}}};
  for (const auto& row : rows) {
    put_slot(1, 3, row.ready);
    put_u32(kStage + 16, row.shown);
    EXPECT_EQ(run(sub_825C2288), row.expected) << row.shown << row.ready;
  }
}

// The area passes show through the effect shader set they make on first use.
TEST_F(LocationRenderTest, TheAreaPassesRunWhenTheAreaCountIsWithinTheLimit) {
  put_u8(scn::kActiveSlotByte, 1);
  put_slot(1, 3, true);
  put_u32(kStage + 16, 1);
  put_u8(0x833B4C68, 1);
  // The truncated limit is compared as unsigned. 5.9 becomes 5, so a count of 5 passes and 6 does
  // not. The 0x80000000 from NaN is above 0x7FFFFFFF unsigned, but would be negative, and fail, in
  // a signed comparison.
  const struct {
    uint16_t area;
    uint32_t count;
    float limit;
    bool runs;
  } rows[] = {
      {53, 5, 5.0f, true},         {53, 6, 5.0f, false},
      {53, 5, 5.9f, true},         {53, 6, 5.9f, false},  // the limit is truncated
      {53, 0x7FFFFFFF, NAN, true},                        // NaN: 0x80000000
      {54, 0, 5.0f, false},                               // no area pass for this area
  };
  for (const auto& row : rows) {
    put_u16(0x833B4C6E, row.area);
    put_u32(0x82BDCFA0, row.count);
    put_f32(0x833B4C84, row.limit);
    // Zeroing this word makes the shader set be built again. Otherwise the first row that runs the
    // passes would be the last to log CreateVertexShader, and later rows would look as if they had
    // not run.
    put_u32(0x8398498C, 0);
    platform::d3d::CallLog().clear();
    EXPECT_EQ(run(sub_825C2288), V{"32 7"});
    EXPECT_EQ(!platform::d3d::CallLog().records("CreateVertexShader").empty(), row.runs)
        << row.area << " " << row.count << " " << row.limit;
  }
  put_u8(0x833B4C68, 0);
}

TEST_F(LocationRenderTest, DrawObjectsGetTheSlotsLocationPreset) {
  put_u32(0x83C21AF0 + 40, 2);
  // In mode 2, code 3 gives preset 10 * 3 + 2 = 32. Its list has one entry, so choice 1 is already
  // past the end and, like -1, takes the first. Codes 44 and 250 use code 0's lists: preset 2.
  const struct {
    uint8_t code;
    int32_t choice;
    uint32_t expected;
  } rows[] = {{3, 0, 32}, {3, 1, 32}, {3, -1, 32}, {44, 0, 2}, {250, 0, 2}};
  for (const auto& row : rows) {
    put_u8(scn::kSlotLocationCodes + 1, row.code);
    put_u32(0x83C21AF0 + 44, static_cast<uint32_t>(row.choice));
    for (uint32_t i = 0; i < 3; ++i) put_u32(kDrawObjects + 40 * i + 16, 7);
    ctx.r3 = 1;
    sub_825C39B0(ctx, base);
    EXPECT_EQ(draw_camera(0), preset(row.expected)) << int(row.code) << " " << row.choice;
    EXPECT_EQ(draw_camera(1), preset(row.expected));
    EXPECT_EQ(draw_camera(2), 7u) << "past the count";
  }
  // With a count of zero even the first object keeps its marker.
  put_u32(0x839850CC, 0);
  put_u32(kDrawObjects + 16, 7);
  ctx.r3 = 1;
  sub_825C39B0(ctx, base);
  EXPECT_EQ(draw_camera(0), 7u);
}

}  // namespace
}  // namespace velra::test
