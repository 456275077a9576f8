// The wave distortion feedback pass: its one-time set-up, the grid draw with
// its textures, samplers, c30 and texture coordinates, the resolve back into
// the feedback texture, the time and scroll steps around the pause, and the
// reset that clears the feedback texture to black.
#include <cmath>
#include <vector>

#include "render/render_passes/screen_pass_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

// Runs the feedback pass sub_82555320 and the reset sub_82555D18 against emulated memory and
// checks the recorded device calls together with the words they leave behind. The fixture supplies
// the constants and two texture addresses; each run() then sets up if needed, draws the grid and
// resolves it into the feedback texture. Time, scroll, the shader word and the command buffer
// carry over from one run() to the next within a test, so tests that run twice depend on what the
// first run left.
constexpr uint32_t kFeedbackWord = 0x8346AE84, kSecondWord = 0x8346AE88;
constexpr uint32_t kResetSurface = 0x8346AE8C;
// Nine rows of thirteen points, 8 bytes each: 9 x 104 = 936 bytes, which end exactly where the
// declaration word begins. A larger lattice would overwrite that word.
constexpr uint32_t kGrid = 0x8346AE90;
constexpr uint32_t kDeclaration = 0x8346B238;
constexpr uint32_t kVertexShader = 0x83984F24, kPixelShader = 0x83984F28;
constexpr uint32_t kTime = 0x83984F2C, kScroll = 0x83DC8A70;
constexpr uint32_t kPixelC30 = 0x82E71D00;
constexpr uint32_t kPause = 0x833B74B1;
constexpr uint32_t kSceneFeedback = 0x834BD824;
constexpr uint32_t kFeedback = 0x83E00000, kSecond = 0x83E00100;

// Texture-coordinate constants: {address, value}.
constexpr std::pair<uint32_t, float> kCoordinates[] = {
    {0x823EB960, 1.0f / 12},                         // column step
    {0x820021F0, 1.0f / 8},                          // row step
    {0x821CE308, 2.0f},      {0x821CB0B4, 0.5f},     // u1
    {0x823EC7B0, 3.0f},      {0x823EC7B4, -0.25f},   // v1
    {0x82200B40, 0.75f},     {0x8228A5C0, 0.125f},   // u2
    {0x82194838, 0.5f},                              // span of v2
    {0x823EC7B8, 1.5f},      {0x821CE85C, 0.0625f},  // pair 3
    {0x821CB0B8, 0.125f},                            // scroll step
};

class WaveFeedbackPassTest : public ScreenPassTest {
 protected:
  void SetUp() override {
    ScreenPassTest::SetUp();
    put_u16(0x821E3D50, 0xFF);   // the declaration's element list: the end marker
    put_f32(0x823EB99C, 0.25f);  // lattice column spacing
    put_f32(0x821CE554, 0.25f);  // lattice row spacing
    put_f32(0x823EBB90, 0.1f);   // wave: time factor, column phase, amplitude
    put_f32(0x8228B9A4, 0.5f);
    put_f32(0x82B7CCB4, 0.0625f);
    for (const auto& [address, value] : kCoordinates) put_f32(address, value);
    // Four different values, so that swapped or repeated lanes show up when c30 is read back.
    for (uint32_t lane = 0; lane < 4; ++lane) put_f32(kPixelC30 + 4 * lane, 0.5f + lane);
    put_f32(kScroll, 0.25f);
    put_u32(kFeedbackWord, kFeedback);
    put_u32(kSecondWord, kSecond);
  }
  // The recorded states are dropped first, so that a comparison with the whole list sees those of
  // this run alone.
  void run() {
    states.clear();
    sub_82555320(ctx, base);
  }
  // Looks a planted constant up by its address, which keeps the expected values tied to the table.
  // An address that is not in the table gives 0 without any failure, so a mistyped one shows only
  // as a wrong expectation.
  static float c(uint32_t address) {
    for (const auto& [at, value] : kCoordinates)
      if (at == address) return value;
    return 0.0f;
  }
  // A row takes 13 points x 8 bytes = 104 bytes, x first and y 4 bytes later; row 1, column 2 is
  // at byte 120.
  uint32_t grid(uint32_t row, uint32_t column) const { return kGrid + 104 * row + 8 * column; }
};

TEST_F(WaveFeedbackPassTest, TheSetUpRunsOnceAndLaysOutTheLattice) {
  // A stale time, which shows that the set-up resets the word: without the reset the run would end
  // at 6 and not at 1.
  put_f32(kTime, 5.0f);
  run();
  const auto vertex = d3d::CallLog().records("CreateVertexShader");
  const auto pixels = d3d::CallLog().records("CreatePixelShader");
  const auto surfaces = d3d::CallLog().records("CreateRenderTarget");
  ASSERT_EQ(vertex.size(), 1u);
  ASSERT_EQ(pixels.size(), 1u);
  ASSERT_EQ(surfaces.size(), 1u);
  EXPECT_EQ(vertex[0].args[0], 0x821E3AA0u);
  EXPECT_EQ(pixels[0].args[0], 0x821E3BD8u);
  // The log holds the created object beside the microcode address, so this ties the stored word to
  // the shader made from that microcode.
  EXPECT_EQ(u32(kVertexShader), vertex[0].args[1]);
  EXPECT_EQ(u32(kPixelShader), pixels[0].args[1]);
  EXPECT_EQ(count("CreateVertexDeclaration"), 1u);
  EXPECT_NE(u32(kDeclaration), 0u);
  EXPECT_EQ(std::vector<uint64_t>(surfaces[0].args.begin(), surfaces[0].args.begin() + 3),
            (std::vector<uint64_t>{1280, 720, 0x18280186}));
  EXPECT_EQ(u32(kResetSurface), surfaces[0].args[6]);
  EXPECT_EQ(f32(kTime), 1.0f) << "reset to zero, then one step";
  // Rows 0 and 8 keep the lattice: x = column / 4 - 1, y = 1 - row / 4.
  for (uint32_t row : {0u, 8u}) {
    // Column 12 reaches x = 2, beyond the right edge at 1, while rows 0 and 8 lie on y = 1 and y =
    // -1. Only these two rows are compared with the plain lattice, because the wave may move the
    // points between them.
    for (uint32_t column = 0; column < 13; ++column) {
      EXPECT_EQ(f32(grid(row, column)), column * 0.25f - 1.0f) << row << "," << column;
      EXPECT_EQ(f32(grid(row, column) + 4), 1.0f - row * 0.25f) << row << "," << column;
    }
  }

  // The log is emptied so that the counts below belong to the second run alone: nothing is created
  // again, but the pass still draws and resolves.
  d3d::CallLog().clear();
  run();
  EXPECT_EQ(count("CreateVertexShader") + count("CreatePixelShader") +
                count("CreateVertexDeclaration") + count("CreateRenderTarget"),
            0u);
  EXPECT_EQ(f32(kTime), 2.0f);
  EXPECT_EQ(count("Resolve"), 1u);
}

TEST_F(WaveFeedbackPassTest, TheGridSamplesBothTexturesAndIsResolvedIntoTheFeedback) {
  run();
  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {56, 0}, {96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}}));
  // The last argument is a mask whose bit moves down with the sampler number: 43 for sampler 0, 42
  // for sampler 1.
  EXPECT_EQ(args("SetTexture"), (Calls{{kDevice, 0, kFeedback, uint64_t{1} << 43},
                                       {kDevice, 1, kSecond, uint64_t{1} << 42}}));
  // Sampler 0 clamped, sampler 1 wrapping; both linear with mip filter 1.
  EXPECT_EQ((u32(kDevice + 1024) >> 10) & 0x3F, 2u | (2u << 3));
  EXPECT_EQ((u32(kDevice + 1024 + 24) >> 10) & 0x3F, 0u);
  for (uint32_t sampler = 0; sampler < 2; ++sampler)
    EXPECT_EQ((u32(kDevice + 1024 + 24 * sampler + 12) >> 23) & 3, 1u) << sampler;
  EXPECT_EQ(args("SetMagFilter"), (Calls{{kDevice, 0, 1}, {kDevice, 1, 1}}));
  EXPECT_EQ(u32(kDevice + 11536), u32(kDeclaration));
  for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(pixel(30, lane), 0.5f + lane) << lane;
  // Bit 56 marks the group of four constants that holds c30: 30 / 4 = 7, and 63 - 7 = 56.
  EXPECT_NE(u64(kDevice + 8) & (uint64_t{1} << 56), 0u);

  const auto begins = args("BeginVertices");
  ASSERT_EQ(begins.size(), 1u);
  // 8 x 12 cells with 4 vertices each make 384 vertices, and 9 floats make 36 bytes per vertex.
  EXPECT_EQ(std::vector<uint64_t>(begins[0].begin() + 1, begins[0].begin() + 4),
            (std::vector<uint64_t>{13, 384, 36}));
  // The quad of row 1, column 2: vertices (1, 2), (2, 2), (2, 3), (1, 3).
  const uint32_t quad = static_cast<uint32_t>(begins[0][4]) + (1 * 12 + 2) * 144;
  // The span is computed by adding and then subtracting the scroll, not written as 0.5, so that it
  // rounds as the pass does for a scroll that is not exact in binary.
  const float scroll = 0.25f, span = (scroll + 0.5f) - scroll;
  const uint32_t corners[4][2] = {{1, 2}, {2, 2}, {2, 3}, {1, 3}};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t row = corners[i][0], column = corners[i][1], v = quad + 36 * i;
    const float s = static_cast<float>(column) * c(0x823EB960);
    const float t = static_cast<float>(row) * c(0x820021F0);
    // Positions come from the grid in memory, since the wave has already moved row 1. The
    // coordinates use a fused multiply-add because they are compared exactly and a second rounding
    // could change the last bit. In row 1, t = 0.125, so the scrolled coordinate is 0.125 x 0.5 +
    // 0.25 = 0.3125.
    const float expected[9] = {
        f32(grid(row, column)),      f32(grid(row, column) + 4),   0.0f,
        guest::fma(s, 2.0f, 0.5f),   guest::fma(t, 3.0f, -0.25f),  guest::fma(s, 0.75f, 0.125f),
        guest::fma(t, span, scroll), guest::fma(s, 1.5f, 0.0625f), guest::fma(t, 1.5f, 0.0625f)};
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(f32(v + 4 * k), expected[k]) << k;
  }
  // The scroll steps by 0.125 after the vertices are written: the quad above still used 0.25.
  EXPECT_EQ(f32(kScroll), 0.375f);

  const auto resolves = args("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  expect_capture(resolves[0], kFeedback);
}

// Each case runs the pass twice: first unpaused with room, to reach time 1 and scroll 0.375, then
// under the conditions of the case. The expected values are those after the second run.
TEST_F(WaveFeedbackPassTest, PauseAndARefusedReservationStopTheirSteps) {
  struct Case {
    const char* name;
    bool paused, room;
    float time, scroll;
    size_t resolves;
  } cases[] = {
      {"running", false, true, 2.0f, 0.5f, 1},
      {"paused: frozen, still drawn and resolved", true, true, 1.0f, 0.375f, 1},
      {"no vertex room: time steps, no scroll, no resolve", false, false, 2.0f, 0.375f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(kPause, 0);
    // A zero shader word makes the set-up run again, which puts the time back to zero; otherwise
    // each case would start from the time left by the one before.
    put_u32(kVertexShader, 0);
    put_f32(kScroll, 0.25f);
    // Rewinds the command buffer, so that the vertices of earlier cases do not use up the room,
    // and undoes the zero written by a case without room.
    d3d::device_record(base, kDevice).command_reset = kCommands;
    d3d::device_record(base, kDevice).command_write = kCommands;
    run();  // time 1, scroll 0.375
    d3d::CallLog().clear();
    put_u8(kPause, c.paused ? 1 : 0);
    if (!c.room) d3d::device_record(base, kDevice).command_reset = 0;
    run();
    EXPECT_EQ(f32(kTime), c.time);
    EXPECT_EQ(f32(kScroll), c.scroll);
    EXPECT_EQ(count("Resolve"), c.resolves);
    // Holds in each case, the refused one included: the textures are bound before the vertex space
    // is asked for.
    EXPECT_EQ(count("SetTexture"), 2u);
  }
}

TEST_F(WaveFeedbackPassTest, TheResetClearsTheFeedbackToBlackAndGivesTheTargetsBack) {
  // Six distinct words for the clear record. The last two are used by the clear as depth 0.5
  // (0x3F000000) and stencil 0x55; all six have to be back in place afterwards.
  const std::vector<uint32_t> block{3, 0x83123450, 0x7, 0x80402010, 0x3F000000, 0x55};
  for (uint32_t i = 0; i < 6; ++i) put_u32(kContext + 1236 + 4 * i, block[i]);
  // A different address from kFeedback, so the resolve check below proves that the reset takes its
  // destination from this word and not from kFeedbackWord.
  put_u32(kSceneFeedback, 0x83E00200);
  // Colour unpacking to channel / 255.
  for (uint32_t lane = 0; lane < 4; ++lane) {
    // Scale and addend cancel for an input of 1: 1 + n / 8388608 comes out as n / 255, so n = 0
    // gives 0 and n = 255 gives 1.
    put_f32(game::engine::kUnpackScale + 4 * lane, 8388608.0f / 255);
    put_f32(game::engine::kUnpackAddend + 4 * lane, -8388608.0f / 255);
  }
  sub_82555D18(ctx, base);
  const auto targets = args("SetRenderTarget");
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], (std::vector<uint64_t>{kDevice, 0, u32(kResetSurface)}));
  EXPECT_EQ(targets[1], (std::vector<uint64_t>{kDevice, 0, 0x83229000}))
      << "the context's target set again";
  EXPECT_EQ(args("SetDepthStencilSurface").front(), (std::vector<uint64_t>{kDevice, 0}));
  const auto clears = args("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0][1], 15u);
  // The rectangle and the colour are logged as addresses, not values, so the test reads them from
  // memory after the reset has returned.
  const uint32_t rectangle = static_cast<uint32_t>(clears[0][2]);
  EXPECT_EQ((std::vector<uint32_t>{u32(rectangle), u32(rectangle + 4), u32(rectangle + 8),
                                   u32(rectangle + 12)}),
            (std::vector<uint32_t>{0, 0, 1280, 720}));
  const uint32_t colour = static_cast<uint32_t>(clears[0][3]);
  EXPECT_EQ((std::vector<float>{f32(colour), f32(colour + 4), f32(colour + 8)}),
            (std::vector<float>{0, 0, 0}));
  EXPECT_NEAR(f32(colour + 12), 1.0f, 1e-5f) << "opaque";
  EXPECT_EQ(clears[0][4], d3d::float_bits(0.5f));
  EXPECT_EQ(clears[0][5], 0x55u);
  const auto resolves = args("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0][3], 0x83E00200u);
  std::vector<uint32_t> after;
  for (uint32_t i = 0; i < 6; ++i) after.push_back(u32(kContext + 1236 + 4 * i));
  EXPECT_EQ(after, block);
}

}  // namespace
}  // namespace velra::test
