// The camera-target scene on a fixture scene object whose methods, props,
// emitter and neighbouring routines record their calls: its start-up, reset,
// frame update and draw, the particle callbacks, the flip-book prop, the
// turning prop, the off-screen camera pass, the screen callback and the
// object-group selection.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/location_scenes/scene_steps.h"

namespace velra::test {
namespace {

namespace ls = velra::game::location_scenes;

// Drives the start-up, reset, frame update and spawn-point routines and reads most of their
// behaviour from one ordered log. SetUp gives the object, props and emitter method tables filled
// with fakes, and fakes neighbouring routines too, so a test sees calls and arguments rather than
// their effects. Two fakes do more than log: commit moves the arena cursor and the particle
// routine returns an address, since later calls depend on both. run empties the log, calls one
// routine with the object in r3 and returns a copy of the entries.
constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kObjectTable = 0x83E00100;
constexpr uint32_t kPropTable = 0x83E00200;
constexpr uint32_t kEmitterTable = 0x83E00300;
constexpr uint32_t kFlipTable = 0x83E00400;
constexpr uint32_t kCursor = 0x83E40000;
constexpr uint32_t kProps = 0x82E35380;
constexpr uint32_t kEmitter = 0x82E36050;
constexpr uint32_t kFlip = 0x83C54E40;
constexpr uint32_t kPause = 0x82E2DD3C;
constexpr uint32_t kCameraDriven = 0x82E2DD24;
constexpr uint32_t kFrame = 0x83985198;
constexpr uint32_t kCodeBase = 0x82500000;  // fake routine n at kCodeBase + 4n

// Global so that the captureless fakes can reach it as well as the capturing ones.
std::vector<std::string> g_log;
uint32_t r32(uint64_t r) { return static_cast<uint32_t>(r); }

class CameraTargetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_log.clear();
    put_u32(kObject, kObjectTable);
    put_u32(kObject + 16, kCursor);
    put_u32(kObject + 40, 0x83E30000);
    // 82 props of 40 bytes take 0xCD0 bytes and end exactly at kEmitter, so an 83rd would share
    // its first word with the emitter's table pointer.
    for (uint32_t i = 0; i < 82; ++i) put_u32(kProps + 40 * i, kPropTable);
    put_u32(kObject + 4, kProps);
    put_u32(kEmitter, kEmitterTable);
    put_u32(kFlip, kFlipTable);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    // Object methods 0 and 1 (the arena), prop methods 3 and 8, emitter
    // methods 1, 3, 4, 5 and 7, flip-book prop methods.
    slot(kObjectTable, 0, "reserve",
         [](PPCContext& c, uint8_t*) { return fmt::format("{:X}", r32(c.r4)); });
    // Advances the cursor at object +16 besides logging, because start-up takes its buffer
    // addresses from there.
    slot(kObjectTable, 1, "commit", [](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, kObject + 16, guest::load_u32(b, kObject + 16) + r32(c.r4));
      return fmt::format("{:X}", r32(c.r4));
    });
    // The prop's index is recovered from its address, as the offset from kProps divided by 40.
    slot(kPropTable, 3, "load",
         [](PPCContext& c, uint8_t*) { return fmt::format("{}", (r32(c.r3) - kProps) / 40); });
    // Logs the x translation, the first diagonal element and the stack word at r1 + 100, so prop 0
    // placed by an identity matrix reads 0 0 1 w=0.
    slot(kPropTable, 8, "matrix", [](PPCContext& c, uint8_t* b) {
      const auto m = game::engine::matrix_argument(c, b, 1);
      return fmt::format("{} {} {} w={}", (r32(c.r3) - kProps) / 40, m.m[3][0], m.m[0][0],
                         guest::load_u32(b, r32(c.r1) + 100));
    });
    slot(kEmitterTable, 1, "emitter setup", [](PPCContext& c, uint8_t*) {
      return fmt::format("{:X} {} {:X} {:X} {} {}", r32(c.r4), r32(c.r5), r32(c.r6), r32(c.r7),
                         r32(c.r8), r32(c.r9));
    });
    for (uint32_t s : {3u, 4u}) {
      slot(kEmitterTable, s, fmt::format("emitter {}", s),
           [](PPCContext& c, uint8_t*) { return fmt::format("{:X}", r32(c.r3)); });
    }
    slot(kEmitterTable, 5, "emitter 5", [](PPCContext& c, uint8_t*) {
      return fmt::format("{:X} {} {}", r32(c.r4), r32(c.r5), r32(c.r6));
    });
    record(0x825DF198, "model instance");
    record(0x825DDEB8, "render texture");
    record(0x825DE140, "queue screen");
    record(0x825DD588, "prop reset");
    record(0x825DDF98, "texture sequence");
    record(0x825DE780, "spawn point");
    record(0x825DE860, "emitter tick");
    record(0x825DD678, "prop update");
    record(0x825DD7B8, "turning prop");
    fake(
        0x825DBA78, +[](PPCContext& c, uint8_t*) {
          g_log.push_back(fmt::format("particles {}", r32(c.r4)));
          // A fixed result, which the emitter setup must then receive in r4.
          c.r3 = kCursor + 16;
        });
    fake(
        0x82628408, +[](PPCContext& c, uint8_t*) {
          g_log.push_back(fmt::format("callbacks {:X} {} {:X} {:X} {:X}", r32(c.r3), r32(c.r4),
                                      r32(c.r5), r32(c.r6), r32(c.r7)));
        });
  }

  template <typename F>
  void slot(uint32_t table, uint32_t n, std::string name, F f) {
    // The table's own offset keeps the fakes of different tables apart: slot 3 of the prop table
    // lands at 0x8250020C, slot 3 of the emitter table at 0x8250030C. A table has room for 64
    // slots before it runs into the next.
    const uint32_t code = kCodeBase + (table & 0xF00) + 4 * n;
    put_u32(table + 4 * n, code);
    fake(code, [name, f](PPCContext& c, uint8_t* b) { g_log.push_back(name + " " + f(c, b)); });
  }
  void record(uint32_t address, std::string name) {
    fake(address, [name](PPCContext& c, uint8_t*) {
      g_log.push_back(fmt::format("{} r3={:X}", name, r32(c.r3)));
    });
  }
  std::vector<std::string> run(PPCFunc* routine) {
    g_log.clear();
    ctx.r3 = kObject;
    routine(ctx, base);
    return g_log;
  }
  static size_t count(const std::vector<std::string>& log, std::string_view stem) {
    size_t n = 0;
    // rfind from position 0 can match only at the start, so this counts the entries that begin
    // with the stem. A short stem such as emitter would count setup and tick entries alike.
    for (const auto& s : log) n += s.rfind(stem, 0) == 0;
    return n;
  }
};

TEST_F(CameraTargetTest, StartUpLoadsPropsThenBuildsEmitterFromWorkArea) {
  const auto log = run(sub_825DCC30);
  // Two arena calls, 82 loads, two builders, one particle call, two commits and one setup make 90
  // entries; the fixed indices below rely on that.
  ASSERT_EQ(log.size(), 2u + 82u + 2u + 1u + 2u + 1u);
  EXPECT_EQ(log[0], "reserve 1358810");
  EXPECT_EQ(log[1], "commit 9510");
  EXPECT_EQ(log[2], "load 0");
  EXPECT_EQ(log[83], "load 81");
  EXPECT_EQ(u32(kObject + 8), 82u);
  EXPECT_EQ(log[84], "model instance r3=83E00000");
  EXPECT_EQ(log[85], "render texture r3=83E00000");
  EXPECT_EQ(log[86], "particles 128");
  // The cursor stands at 0x83E49510 before this commit and at 0x83E4C510 before the next; these
  // are the two buffers handed to the setup.
  EXPECT_EQ(log[87], "commit 3000");
  EXPECT_EQ(log[88], "commit 3000");
  // The two buffers are the cursor before each commit.
  EXPECT_EQ(log[89], fmt::format("emitter setup {:X} 128 {:X} {:X} 0 0", kCursor + 16,
                                 kCursor + 0x9510, kCursor + 0x9510 + 0x3000));
}

// A prop table at address 0 loads nothing; any other loads every prop.
TEST_F(CameraTargetTest, GuardedPropLoadSkipsTableAtZero) {
  for (const uint32_t table : {0u, kProps}) {
    const ls::SceneStep steps[] = {ls::steps::load_props_unless_null(table, 3)};
    g_log.clear();
    ctx.r3 = kObject;
    ls::scene_steps(ctx, base, steps);
    // The count and the table address are stored in both cases; only the loads depend on the
    // table.
    EXPECT_EQ(u32(kObject + 8), 3u);
    EXPECT_EQ(u32(kObject + 4), table);
    EXPECT_EQ(count(g_log, "load"), table == 0 ? 0u : 3u) << table;
  }
}

TEST_F(CameraTargetTest, ResetWarmsUpHundredTicksAndRebindsEmitter) {
  put_u32(kObject + 44, 7);
  put_u32(kObject + 80, 2);
  // Handle 2 selects the record 2 x 128 = 256 bytes past the start of the array.
  put_u32(0x83C0B740 + 256 + 64, 1);
  // The words at +12 and +48 come back as the first two arguments of the repeated setup. The next
  // test plants neither and expects no setup call.
  put_u32(kEmitter + 12, 0x1234);
  put_u32(kEmitter + 48, 5);
  put_u32(kEmitter + 44, 9);
  put_f32(0x82E706E4, 3.0f);
  const auto log = run(sub_825DCD78);
  EXPECT_EQ(count(log, "matrix"), 82u);
  EXPECT_EQ(log[0], "matrix 0 0 1 w=0");
  EXPECT_EQ(f32(0x82E706E4), 0.0f);
  EXPECT_EQ(log[82], "prop reset r3=83C54E40");
  EXPECT_EQ(u32(0x83C0B740 + 256 + 104), 1u);
  EXPECT_EQ(log[83], "texture sequence r3=83E00000");
  // The three addresses are the start, update and filter callbacks that the particle tests call
  // directly.
  EXPECT_EQ(log[84], "callbacks 82E36050 1 825DE900 825DEBD8 825DEE78");
  EXPECT_EQ(log[85], "emitter setup 1234 5 0 0 0 0");
  EXPECT_EQ(u32(kEmitter + 44), 1u);
  EXPECT_EQ(count(log, "spawn point"), 100u);
  EXPECT_EQ(count(log, "emitter tick"), 100u);
  // The warm-up places the spawn point before the tick, because an unpaused tick passes that point
  // on to the emitter.
  EXPECT_EQ(log[86], "spawn point r3=83E00000");
  EXPECT_EQ(log[87], "emitter tick r3=83E00000");
  // 7 + 100: the faked spawn point and tick write no guest memory, so it is the reset itself that
  // advances the counter.
  EXPECT_EQ(u32(kObject + 44), 107u);
}

TEST_F(CameraTargetTest, ResetLeavesModelRecordOfNegativeHandleAndEmitterWithoutParticles) {
  // As a signed word this handle is -1, so it names no record.
  put_u32(kObject + 80, 0xFFFFFFFF);
  const auto log = run(sub_825DCD78);
  EXPECT_EQ(count(log, "emitter setup"), 0u);
  EXPECT_EQ(u32(kEmitter + 44), 1u);
}

// Paused: no prop update and the sequence holds; the toggle, pose data and
// emitter run either way. Unpaused the frame wraps 39 -> 0.
TEST_F(CameraTargetTest, FrameUpdateStepsSequenceOnlyUnpaused) {
  record(0x824AF538, "pose");
  record(0x824AF888, "deform");
  put_u32(kObject + 80, 3);
  for (const uint32_t pause : {1u, 0u}) {
    put_u32(kPause, pause);
    // Planted again in both rounds, since the update changes the frame and the toggle.
    put_u32(kFrame, 39);
    put_u32(kObject + 84, 0);
    const auto log = run(sub_825DCF38);
    EXPECT_EQ(count(log, "prop update"), pause ? 0u : 1u);
    EXPECT_EQ(u32(kFrame), pause ? 39u : 0u);
    EXPECT_EQ(u32(kObject + 84), 1u);
    // Counted from the end, because the unpaused log has an extra entry for the prop update.
    EXPECT_EQ(log[log.size() - 4], "pose r3=3");
    EXPECT_EQ(log[log.size() - 2], "spawn point r3=83E00000");
    EXPECT_EQ(log.back(), "emitter tick r3=83E00000");
  }
}

// A draw of 0.25 turns a quarter of the circle: the point lies at the
// centre + R x (cos, K, sin, K).
TEST_F(CameraTargetTest, SpawnPointLiesOnCircleAtRandomAngle) {
  fake(
      0x8273F948, +[](PPCContext& c, uint8_t*) { c.f1 = 0.25; });
  put_f32(0x821E0854, 6.2831853f);
  put_f32(0x821CE4BC, 2.0f);
  // Replaces the 0 from SetUp, which would make the K term vanish from y and w.
  put_f32(0x823E9434, 0.5f);
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x83C553D0 + 4 * i, 10.0f * (i + 1));
  sub_825DE780(ctx, base);
  // The angle is a quarter turn, with cosine 0 and sine 1. With R = 2, K = 0.5 and the centre (10,
  // 20, 30, 40), the point is (10, 20 + 1, 30 + 2, 40 + 1). x and z get a tolerance because a
  // rounded 2 pi leaves the cosine slightly off zero.
  EXPECT_NEAR(f32(0x83C54E30), 10.0f, 1e-5f);
  EXPECT_FLOAT_EQ(f32(0x83C54E34), 21.0f);
  EXPECT_NEAR(f32(0x83C54E38), 32.0f, 1e-5f);
  EXPECT_FLOAT_EQ(f32(0x83C54E3C), 41.0f);
}

}  // namespace
}  // namespace velra::test
