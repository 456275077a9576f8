// The default textures: made and filled once; bound to samplers 1 and 3 with
// wrap addressing that is applied even when the change list is full.
#include <algorithm>

#include "core/engine/render_context.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;
using d3d::CallLog;

constexpr uint32_t kDevice = 0x83200000;
// These two are guest words that hold the texture addresses, not the textures themselves, hence
// the u32(kWhite) and u32(kZero) in the tests.
constexpr uint32_t kWhite = 0x83984A10;
constexpr uint32_t kZero = 0x83984A14;
constexpr uint32_t kAddressBits = 0x3Fu << 10;  // U and V of fetch word 0

// Drives the two guest functions directly and judges them by the recorded D3D calls and by the
// device state left in guest memory.
class DefaultTexturesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Stores the device address in the render context, so that the code under test works on the
    // same device record the tests inspect.
    put_u32(game::engine::kRenderContext + 72, kDevice);
  }
  game::engine::RenderContext& context() {
    return game::engine::render_context(base, game::engine::kRenderContext);
  }
  uint32_t address_bits(uint32_t sampler) {
    return u32(d3d::fetch_constant_word0(kDevice, sampler)) & kAddressBits;
  }
  // Sets every address bit of both samplers and clears the dirty mask before the call. Wrap is
  // encoded as zero, so without this a call that wrote nothing would look the same as one that
  // applied wrap.
  void bind(uint32_t flag) {
    for (const uint32_t s : {1u, 3u}) put_u32(d3d::fetch_constant_word0(kDevice, s), kAddressBits);
    d3d::device_record(base, kDevice).dirty_mask = 0;
    ctx.r3 = flag;
    sub_8253CD28(ctx, base);
  }
  std::vector<uint64_t> bound_samplers() {
    std::vector<uint64_t> out;
    for (const auto& call : CallLog().records("SetTexture")) out.push_back(call.args[1]);
    return out;
  }
};

TEST_F(DefaultTexturesTest, FirstCallMakesBothTexturesAndFillsThem) {
  sub_8253B760(ctx, base);
  const auto created = CallLog().records("CreateTexture");
  ASSERT_EQ(created.size(), 2u);
  for (const auto& call : created) {
    EXPECT_EQ(call.args[0], 1u);
    EXPECT_EQ(call.args[1], 1u);
    EXPECT_EQ(call.args[5], 0x18280186u);
  }
  // Record argument 8 is the address of the new texture. Creation order matters here: the first
  // goes to kWhite, the second to kZero, and the locks and unlocks follow the same order.
  EXPECT_EQ(u32(kWhite), created[0].args[8]);
  EXPECT_EQ(u32(kZero), created[1].args[8]);
  const auto locks = CallLog().records("LockTextureLevel");
  ASSERT_EQ(locks.size(), 2u);
  EXPECT_EQ(locks[0].args[0], u32(kWhite));
  EXPECT_EQ(locks[1].args[0], u32(kZero));
  for (const auto& lock : locks) {
    EXPECT_EQ(lock.args[1], 0u) << "level";
    EXPECT_EQ(lock.args[2], 0u) << "face";
  }
  const auto unlocks = CallLog().records("Unlock");
  ASSERT_EQ(unlocks.size(), 2u);
  EXPECT_EQ(unlocks[0].args[0], u32(kWhite));
  EXPECT_EQ(unlocks[1].args[0], u32(kZero));
  // The level surfaces are released: each texture keeps its own reference.
  std::vector<uint64_t> surfaces, released;
  // The surface a GetSurfaceLevel call handed out is looked up among the released addresses. A
  // missed release would leave an extra reference behind.
  for (const auto& call : CallLog().records("GetSurfaceLevel")) surfaces.push_back(call.args[2]);
  for (const auto& call : CallLog().records("Release")) released.push_back(call.args[0]);
  ASSERT_EQ(surfaces.size(), 2u);
  for (const uint64_t surface : surfaces) {
    EXPECT_NE(surface, 0u);
    EXPECT_NE(std::find(released.begin(), released.end(), surface), released.end());
  }
  for (const uint32_t word : {kWhite, kZero})
    EXPECT_EQ(guest::at<d3d::ResourceHeader>(base, u32(word)).reference_count, 1u);

  // Compares the size of the whole call log, so a repeated lock or fill would fail the test as
  // well as a repeated creation.
  const size_t calls = CallLog().size();
  sub_8253B760(ctx, base);
  EXPECT_EQ(CallLog().size(), calls) << "a second call creates nothing";
}

TEST_F(DefaultTexturesTest, BindsSamplerOneAndSamplerThreeOnlyWithTheFlag) {
  for (const uint32_t flag : {0u, 1u}) {
    SCOPED_TRACE(flag);
    // The call log carries over between the two rounds, so it is emptied to count only this
    // round's SetTexture calls.
    CallLog().clear();
    bind(flag);
    const auto calls = CallLog().records("SetTexture");
    ASSERT_EQ(calls.size(), flag ? 2u : 1u);
    EXPECT_EQ(calls[0].args[1], 1u);
    EXPECT_EQ(calls[0].args[2], u32(kWhite));
    EXPECT_EQ(address_bits(1), 0u) << "wrap in U and V";
    const uint64_t dirty = d3d::device_record(base, kDevice).dirty_mask;
    EXPECT_NE(dirty & d3d::sampler_dirty_bit(1), 0u);
    if (flag) {
      EXPECT_EQ(calls[1].args[1], 3u);
      EXPECT_EQ(calls[1].args[2], u32(kZero));
      EXPECT_EQ(address_bits(3), 0u);
    } else {
      // The bits still hold what bind() preset, and the dirty bit is still clear, so without the
      // flag nothing touched sampler 3.
      EXPECT_EQ(address_bits(3), kAddressBits) << "sampler 3 untouched";
      EXPECT_EQ(dirty & d3d::sampler_dirty_bit(3), 0u);
    }
  }
}

TEST_F(DefaultTexturesTest, AddressingIsRecordedWhileThereIsRoomAndAppliedAlways) {
  context().tracking = 1;
  context().sampler_change_count = 0;
  bind(1);
  ASSERT_EQ(uint32_t{context().sampler_change_count}, 4u);
  // Each entry is a sampler and a state number. Two states for each of two samplers give the four
  // entries, sampler 1 first.
  const uint32_t expected[4][2] = {{1, 1}, {1, 2}, {3, 1}, {3, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(uint32_t{context().sampler_changes[i][0]}, expected[i][0]);
    EXPECT_EQ(uint32_t{context().sampler_changes[i][1]}, expected[i][1]);
  }
  // 84 entries is a full list, so the count must stay put. bind() presets the address bits again,
  // so the zeros checked below come from this second call and not from the first.
  context().sampler_change_count = 84;
  bind(1);
  EXPECT_EQ(uint32_t{context().sampler_change_count}, 84u);
  EXPECT_EQ(address_bits(1), 0u);
  EXPECT_EQ(address_bits(3), 0u);
}

}  // namespace
}  // namespace velra::test
