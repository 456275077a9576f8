// The instanced strip draws: the index count of k joined copies, the shader
// of each index, the two vertex streams, c200 and its dirty group, the blend
// states, the callbacks of the callback record, and the shaders made once.
#include <vector>

#include "core/engine/shader_state.h"
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

// One block of memory serves both record layouts, so ring() and callbacks() overwrite each other's
// words. callbacks() zeroes +20, where the ring layout keeps the pointer to buffer 2; a later
// ring() in the same test must not select that buffer.
constexpr uint32_t kRecord = 0x83230000;
constexpr uint32_t kGeometry = 0x83230100;
constexpr uint32_t kBuffers = 0x83230200;
constexpr uint32_t kHolder = 0x83230300;
constexpr uint32_t kStream0Buffer = 0x83230400;
constexpr uint32_t kRing = 0x83230500;  // four stream-1 buffers, 64 bytes apart
constexpr uint32_t kCallbackTable = 0x83230700;
constexpr uint32_t kCountCallback = 0x82410600, kBufferCallback = 0x82410604;
constexpr uint32_t kShaderSlots = 0x83984EE0;
constexpr uint32_t kBoundVertexShader = game::engine::kShaderStateCache + 2540;
constexpr uint32_t kIndexBuffer = 0x83230800;
constexpr uint32_t kStart = 30, kIndices = 10;

class StripDrawsTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    // Starts the chain to the stream-0 buffer: geometry +12 leads to the buffers, their +0 to the
    // holder, its +8 to the buffer.
    put_u32(kGeometry + 12, kBuffers);
    put_u32(kGeometry + 16, kStart);
    put_u32(kGeometry + 20, kIndices);
    put_u32(kBuffers, kHolder);
    put_u32(kBuffers + 8, kIndexBuffer);
    // Comes back as the float 48.0 in c200.x.
    put_u32(kBuffers + 20, 48);
    put_u32(kHolder + 8, kStream0Buffer);
    put_u32(kStream0Buffer + 24, 0xE0001000);  // a physical address at 0xE0000000 and up
    put_u32(kStream0Buffer + 28, 0x30000005);
    for (uint32_t i = 0; i < 4; ++i) {
      // The buffers' addresses differ by 0x1000, so the fetch word of stream 1 tells which one was
      // bound.
      put_u32(kRecord + 12 + 4 * i, kRing + 64 * i);
      put_u32(kRing + 64 * i + 24, 0x00100000 + 0x1000 * i);
      put_u32(kRing + 64 * i + 28, 0x20000000 + i);
    }
    put_f32(0x823E9434, 0.25f);  // the image's fill value of c200.y-w
  }
  void ring(uint32_t shader, uint32_t copies, uint32_t in_use = 0, uint32_t blend = 0) {
    put_u32(kRecord, shader);
    put_u32(kRecord + 4, copies);
    put_u32(kRecord + 28, in_use);
    put_u32(kRecord + 40, blend);
    ctx.r3 = kRecord;
    ctx.r4 = kGeometry;
    sub_82551240(ctx, base);
  }
  // The callback record: the count callback answers `copies`, the buffer
  // callback ring buffer 2; both note their arguments and what was bound.
  void callbacks(uint32_t shader, uint32_t copies) {
    put_u32(kRecord, kCallbackTable);
    put_u32(kRecord + 4, shader);
    put_u32(kRecord + 8, 0x1234);
    put_u32(kRecord + 20, 0);
    put_u32(kCallbackTable, kCountCallback);
    put_u32(kCallbackTable + 4, kBufferCallback);
    fake(kCountCallback, [this, copies](PPCContext& c, uint8_t*) {
      // Stream 0 is read at the moment of the call, which lets a test prove what was bound by
      // then.
      called.push_back({kCountCallback, guest::r32(c.r3), guest::r32(c.r4), stream(0)});
      c.r3 = copies;
    });
    fake(kBufferCallback, [this](PPCContext& c, uint8_t*) {
      called.push_back({kBufferCallback, guest::r32(c.r3), guest::r32(c.r4), stream(0)});
      c.r3 = kRing + 128;
    });
    ctx.r3 = kRecord;
    ctx.r4 = kGeometry;
    sub_82551528(ctx, base);
  }
  // Stream s's first fetch word (streams 1 and 0 at +8 and +16 of the slot).
  uint32_t stream(uint32_t s) const { return u32(kDevice + 1768 + (s == 0 ? 16 : 8)); }
  std::vector<d3d::CallRecord> draws() const {
    return d3d::CallLog().records("DrawIndexedPrimitive");
  }

  struct Called {
    uint32_t address, r3, r4, stream0;
    bool operator==(const Called&) const = default;
  };
  // Grows with the calls of a test; one that counts afresh must clear it first.
  std::vector<Called> called;
};

TEST_F(StripDrawsTest, CopiesAreJoinedIntoOneStripDraw) {
  struct Case {
    uint32_t copies;
    size_t draws;
    // One extra index joins two neighbouring copies: 3 copies of 10 give 30 + 2 = 32, a single
    // copy stays at 10, and 0 copies must not draw at all.
    uint32_t indices;
  } cases[] = {{1, 1, kIndices}, {3, 1, 3 * kIndices + 2}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    // Route 0 is the ring record, route 1 the callback record; both must give the same draw.
    for (int route = 0; route < 2; ++route) {
      d3d::CallLog().clear();
      if (route == 0) {
        ring(1, c.copies);
      } else {
        callbacks(1, c.copies);
      }
      ASSERT_EQ(draws().size(), c.draws) << "route " << route;
      if (c.draws == 0) continue;
      EXPECT_EQ(draws()[0].args, (std::vector<uint64_t>{kDevice, 6, 0, kStart, c.indices}));
    }
  }
}

TEST_F(StripDrawsTest, StreamsC200AndTheIndexBufferOfADraw) {
  // Starts the dirty bits from nothing, so that the exact comparison further down shows this
  // draw's groups alone.
  d3d::device_record(base, kDevice).dirty_a = 0;
  ring(0, 2, 3);
  // Stream 0: the address part of word +24 plus one page for a physical
  // address; the size bits of word +28 turned into a vertex fetch.
  EXPECT_EQ(stream(0), 0x00002000u);
  // The low digit 5 survives and the top digit 3 becomes 1; stream 1 goes from 0x20000003 to
  // 0x10000003 in the same way.
  EXPECT_EQ(u32(kDevice + 1768 + 20), 0x10000005u);
  // 0x00100000 + 3 * 0x1000. This address lies below 0xE0000000, so no page is added, while stream
  // 0 went from 0x1000 to 0x2000.
  EXPECT_EQ(stream(1), 0x00103000u) << "ring buffer 3";
  EXPECT_EQ(u32(kDevice + 1768 + 12), 0x10000003u);
  EXPECT_EQ(u32(kDevice + 1768) & 3, 1u);
  EXPECT_NE(u64(kDevice + 16) & 0x0010000000000000ull, 0u);
  EXPECT_EQ(u32(kDevice + 11536), 0u) << "no declaration";
  EXPECT_NE(u64(kDevice + 16) & (uint64_t{1} << 51), 0u);

  const uint32_t c200 = kDevice + 1792 + 16 * 200;
  EXPECT_EQ(f32(c200), 48.0f);
  for (uint32_t lane = 1; lane < 4; ++lane) EXPECT_EQ(f32(c200 + 4 * lane), 0.25f) << lane;
  // Four registers share a bit, counted from the top: 200 / 4 = 50 and 63 - 50 = 13.
  EXPECT_EQ(u64(kDevice), uint64_t{1} << 13) << "c200's group only";

  const auto indices = d3d::CallLog().records("SetIndices");
  ASSERT_EQ(indices.size(), 1u);
  EXPECT_EQ(indices[0].args[1], kIndexBuffer);
  EXPECT_TRUE(states.empty()) << "blend word 0";
}

TEST_F(StripDrawsTest, TheShaderIndexPicksItsSlotAndTheBlendWordTheStates) {
  // Slots do not follow the index order: index 2 takes slot 0, index 5 takes slot 3, and 0, 1, 3
  // and 4 move up by one.
  const uint32_t slot_of[7] = {1, 2, 0, 4, 5, 3, 6};
  for (uint32_t index = 0; index < 7; ++index) {
    SCOPED_TRACE(index);
    ring(index, 1);
    EXPECT_EQ(u32(kBoundVertexShader), u32(kShaderSlots + 4 * slot_of[index]));
  }
  d3d::CallLog().clear();
  // Index 7 has no slot. The call must end before the blend states are set, although the blend
  // word is 1.
  ring(7, 1, 0, 1);
  EXPECT_TRUE(draws().empty());
  EXPECT_TRUE(states.empty());

  ring(6, 1, 0, 1);
  EXPECT_EQ(states,
            (std::vector<std::pair<uint32_t, uint32_t>>{{60, 1}, {80, 0}, {72, 6}, {76, 7}}));
}

TEST_F(StripDrawsTest, TheCallbackRecordAsksForTheCountFirstAndTheBufferAfterStreamZero) {
  callbacks(2, 2);
  // Stream 0 still reads 0 when the count is asked for and 0x2000 when the buffer is, which fixes
  // the order. The record's word 0x1234 reaches both callbacks in r4.
  EXPECT_EQ(called, (std::vector<Called>{{kCountCallback, kRecord, 0x1234, 0},
                                         {kBufferCallback, kRecord, 0x1234, 0x2000}}));
  EXPECT_EQ(stream(1), 0x00102000u);
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(u32(kBoundVertexShader), u32(kShaderSlots)) << "index 2: the first slot";

  // A count of 0 draws nothing, after the count callback only.
  called.clear();
  d3d::CallLog().clear();
  callbacks(2, 0);
  EXPECT_EQ(called.size(), 1u);
  EXPECT_TRUE(draws().empty());
}

TEST_F(StripDrawsTest, TheSevenShadersAreMadeOnTheFirstDrawOnly) {
  // Must come before the first real draw, or the shaders would exist already and the check would
  // show nothing.
  ring(7, 1);
  EXPECT_TRUE(d3d::CallLog().records("CreateVertexShader").empty()) << "no draw, no creation";
  ring(0, 1);
  const auto made = d3d::CallLog().records("CreateVertexShader");
  ASSERT_EQ(made.size(), 7u);
  // Creation runs in slot order, not in shader index order; the handle logged for entry i must
  // land in slot i.
  const uint32_t microcode[7] = {0x821E4A98, 0x821E5780, 0x821E6468, 0x821E7538,
                                 0x821E8328, 0x821E9130, 0x821EA380};
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(made[i].args[0], microcode[i]) << i;
    EXPECT_EQ(u32(kShaderSlots + 4 * i), made[i].args[1]) << i;
  }
  d3d::CallLog().clear();
  // Both kinds of record share the slots, so neither may make the shaders again.
  ring(3, 2);
  callbacks(4, 2);
  EXPECT_TRUE(d3d::CallLog().records("CreateVertexShader").empty());
}

}  // namespace
}  // namespace velra::test
