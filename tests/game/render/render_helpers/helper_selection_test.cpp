// Shader, texture and sampler selection of a helper draw, for each draw mode,
// texture format and blend preset, checked through the Direct3D call log and
// the shader cache.
#include <string>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using velra::platform::d3d::CallLog;

constexpr uint32_t kDevice = 0x40100000, kState = 0x83DC7748;
constexpr uint32_t kRenderContext = 0x83DC4EE8, kCache = 0x83DC5D40;
constexpr uint32_t kArray = 0x40300000;
constexpr uint32_t kPresetTexture = 0x40310000, kTwoTexture = 0x40310100;
constexpr uint32_t kOtherTexture = 0x40310200, kSecond = 0x40310300, kCopy = 0x40310400;

// Made-up handles, each with its own number, so the value found in the cache names the shader that
// was chosen. Their order must match the globals table in SetUp, which hands out 0x51000001 + i.
constexpr uint32_t kUntextured = 0x51000001, kTextured = 0x51000002, kDefault = 0x51000003;
constexpr uint32_t kP2 = 0x51000004, kP3 = 0x51000005, kMode2 = 0x51000006;
constexpr uint32_t kTwo = 0x51000007, kP10 = 0x51000008, kP6 = 0x51000009;

class HelperSelectionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_u32(kRenderContext + 72, kDevice);
    const uint32_t globals[9] = {0x8397D1D4, 0x8397AE3C, 0x8397D1D0, 0x8397D1CC, 0x8397D1C8,
                                 0x8397D1C4, 0x8397D1C0, 0x8397AE38, 0x8397AE34};
    for (uint32_t i = 0; i < 9; ++i) put_u32(globals[i], 0x51000001 + i);
    // The vertex shader table has 8 bytes per mode, with the handle in the second word. Mode m
    // gets 0x52000000 + m, so the handle shows which mode was looked up.
    for (uint32_t m = 0; m < 6; ++m) put_u32(0x8397D1D8 + 8 * m + 4, 0x52000000 + m);
    // The first two format words have selection paths of their own; 0x18280186 stands for any
    // other format.
    header(kPresetTexture, 0x04900102);
    header(kTwoTexture, 0x28000102);
    header(kOtherTexture, 0x18280186);
    header(kSecond, 0x18280186);
    header(kCopy, 0x18280186);
    // The texture that preset 3 binds to sampler 1, taken from this global and not from the
    // caller's array.
    put_u32(0x8397D238, kCopy);
    CallLog().clear();
  }
  // A 32 x 32 one-level texture header of a format word.
  void header(uint32_t at, uint32_t format) {
    // The first eight arguments go in r3 to r10. The rest lie on the stack in 8-byte slots from sp
    // + 0x50, and the second slot carries the address where the header is built.
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    put_u64(sp + 0x50, 128), put_u64(sp + 0x58, at), put_u64(sp + 0x60, 0), put_u64(sp + 0x68, 0);
    ctx.r3 = 32, ctx.r4 = 32, ctx.r5 = 1, ctx.r6 = 0, ctx.r7 = format;
    ctx.r8 = 0, ctx.r9 = 0x00800000, ctx.r10 = 0;
    sub_8286EDA8(ctx, base);
    // A fatal assertion in a helper leaves only the helper, so SetUp would carry on after a
    // failure here.
    ASSERT_NE(ctx.r3, 0u);
  }
  // textures is the address of an array of two texture pointers, or 0 for an untextured draw. The
  // result is 1 when the selection went through and 0 when the array's first texture is null.
  uint32_t select(uint32_t mode, uint32_t textures) {
    ctx.r3 = kState, ctx.r4 = mode, ctx.r5 = textures;
    sub_82747968(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // The texture and filter calls in order: "T<sampler>=<texture>",
  // "mag<sampler>=<value>", "min<sampler>=<value>".
  static std::vector<std::string> sampler_calls() {
    std::vector<std::string> out;
    for (const auto& r : CallLog().records()) {
      // Calls with fewer than two arguments are read as sampler 0, which keeps the index in range;
      // such a string is used only if the name matches below.
      const std::string s = std::to_string(r.args.size() > 1 ? r.args[1] : 0);
      if (r.name == "SetTexture") out.push_back("T" + s + "=" + std::to_string(r.args[2]));
      if (r.name == "SetMagFilter") out.push_back("mag" + s + "=" + std::to_string(r.args[2]));
      if (r.name == "SetMinFilter") out.push_back("min" + s + "=" + std::to_string(r.args[2]));
    }
    return out;
  }
  static std::string T(uint32_t sampler, uint32_t texture) {
    return "T" + std::to_string(sampler) + "=" + std::to_string(texture);
  }
};

TEST_F(HelperSelectionTest, ChoosesByModeFormatAndPreset) {
  const std::vector<std::string> f1 = {"mag0=1", "min0=1"};
  // Appends b after a. The order counts, because the call lists are compared in sequence: with
  // preset 3, sampler 1 and its filters come before sampler 0.
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> preset_plain = with({T(0, kPresetTexture)}, f1);
  // first and second are the two array entries, and a first of 0 means that no array is passed at
  // all. The preset matters only for kPresetTexture outside mode 2: the other formats keep their
  // shader under preset 3, and an unlisted preset such as 0xFFFFFFFF falls back to the default
  // shader.
  const struct {
    uint32_t mode, first, second, preset, shader;
    std::vector<std::string> samplers;
  } cases[] = {
      // No texture array: the untextured shader, also in mode 2.
      {0, 0, 0, 0, kUntextured, {}},
      {2, 0, 0, 0, kUntextured, {}},
      // Mode 2 takes its own path whatever the format; filters stay.
      {2, kPresetTexture, kSecond, 3, kMode2, {T(0, kPresetTexture)}},
      {2, kTwoTexture, kSecond, 0, kMode2, {T(0, kTwoTexture)}},
      // The preset format by preset.
      {1, kPresetTexture, kSecond, 0, kDefault, preset_plain},
      {1, kPresetTexture, kSecond, 1, kDefault, preset_plain},
      {1, kPresetTexture, kSecond, 2, kP2, preset_plain},
      {1, kPresetTexture, kSecond, 3, kP3, with({T(1, kCopy), "mag1=1", "min1=1"}, preset_plain)},
      {5, kPresetTexture, kSecond, 4, kDefault, preset_plain},
      {0, kPresetTexture, kSecond, 5, kDefault, preset_plain},
      {1, kPresetTexture, kSecond, 6, kP6, with({T(1, kSecond)}, preset_plain)},
      {1, kPresetTexture, 0, 6, kP6, with({T(1, 0)}, preset_plain)},
      {1, kPresetTexture, kSecond, 7, kDefault, preset_plain},
      {1, kPresetTexture, kSecond, 8, kDefault, preset_plain},
      {1, kPresetTexture, kSecond, 9, kDefault, preset_plain},
      {1, kPresetTexture, kSecond, 10, kP10, preset_plain},
      {1, kPresetTexture, kSecond, 11, kDefault, preset_plain},
      {1, kPresetTexture, kSecond, 0xFFFFFFFF, kDefault, preset_plain},
      // Two-texture format: both samplers, filters 0.
      {1,
       kTwoTexture,
       kSecond,
       3,
       kTwo,
       {T(0, kTwoTexture), T(1, kSecond), "mag0=0", "min0=0", "mag1=0", "min1=0"}},
      // Any other format.
      {5, kOtherTexture, kSecond, 3, kTextured, with({T(0, kOtherTexture)}, f1)},
  };
  for (const auto& c : cases) {
    const std::string what = "mode " + std::to_string(c.mode) + " texture " +
                             std::to_string(c.first) + " preset " + std::to_string(c.preset);
    CallLog().clear();
    // Clearing the cached pixel shader stops the previous case's choice from passing as this
    // one's, since many neighbouring cases expect the same shader.
    put_u32(kCache + 2544, 0);
    put_u32(kState + 360, c.preset);
    put_u32(kArray, c.first), put_u32(kArray + 4, c.second);
    EXPECT_EQ(select(c.mode, c.first ? kArray : 0), 1u) << what;
    EXPECT_EQ(u32(kCache + 2544), c.shader) << what;
    EXPECT_EQ(sampler_calls(), c.samplers) << what;
    // The vertex shader depends on the mode alone. Its slot is not cleared between cases, so it is
    // either newly set or still right from the case before.
    EXPECT_EQ(u32(kCache + 2540), 0x52000000 + c.mode) << what;
  }
}

TEST_F(HelperSelectionTest, VertexShaderOnlyOnChangeAndMissingTextureStops) {
  // 0x77 matches none of the handles, so finding it unchanged shows that the selection stopped
  // before choosing a pixel shader. The vertex shader is set before the missing texture is
  // noticed.
  put_u32(kCache + 2544, 0x77);
  put_u32(kArray, 0), put_u32(kArray + 4, kSecond);
  EXPECT_EQ(select(1, kArray), 0u);
  auto vertex = CallLog().records("SetVertexShader");
  ASSERT_EQ(vertex.size(), 1u);
  EXPECT_EQ(vertex[0].args, (std::vector<uint64_t>{kDevice, 0x52000001}));
  EXPECT_EQ(u32(kCache + 2540), 0x52000001u);
  // Nothing else: no pixel shader, texture or filter.
  EXPECT_EQ(u32(kCache + 2544), 0x77u);
  EXPECT_TRUE(CallLog().records("SetPixelShader").empty());
  EXPECT_TRUE(sampler_calls().empty());

  CallLog().clear();
  // The mode is the same as before, so its vertex shader is already cached and no second call is
  // made. Passing no array is valid and returns 1, unlike an array whose first entry is null.
  EXPECT_EQ(select(1, 0), 1u);
  EXPECT_TRUE(CallLog().records("SetVertexShader").empty());
}

TEST_F(HelperSelectionTest, FullChangeListDropsFilterChanges) {
  // The byte at 76 turns on the recording of changes, and 1184 holds the count. Entries are 8
  // bytes from offset 512, so 84 of them end at 512 + 8 x 84 = 1184, right at the count. Starting
  // from 82 leaves room for two.
  put_u8(kRenderContext + 76, 1);
  put_u32(kRenderContext + 1184, 82);
  put_u32(kArray, kTwoTexture), put_u32(kArray + 4, kSecond);
  EXPECT_EQ(select(1, kArray), 1u);
  // The two filter changes for sampler 0 take the last places. Those for sampler 1 are missing
  // from the device calls as well as from the list, while both textures are still set.
  EXPECT_EQ(sampler_calls(),
            (std::vector<std::string>{T(0, kTwoTexture), T(1, kSecond), "mag0=0", "min0=0"}));
  // The count stops at 84, so the entries checked below, 82 and 83, are the last ones written and
  // the count itself is not overrun.
  EXPECT_EQ(u32(kRenderContext + 1184), 84u);
  EXPECT_EQ(u32(kRenderContext + 512 + 8 * 82), 0u);
  EXPECT_EQ(u32(kRenderContext + 512 + 8 * 82 + 4), 5u);
  EXPECT_EQ(u32(kRenderContext + 512 + 8 * 83), 0u);
  EXPECT_EQ(u32(kRenderContext + 512 + 8 * 83 + 4), 6u);
}

}  // namespace
}  // namespace velra::test
