// PropSceneF's queued screen animation: a 32-byte entry in list 6 with the
// camera block's vector, the 32 bytes counted whether or not it is queued,
// and the bytes given back when the list is full.
#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPsfqScene = 0x83E20000;
constexpr uint32_t kPsfqVector = 0x839BC3F0;

class PropSceneFQueueTest : public RenderQueueTest {
 protected:
  void run() {
    ctx.r3 = kPsfqScene;
    sub_82605B38(ctx, base);
  }
  uint32_t queued() { return (uint32_t{record(6).next} - record(6).begin) / 4; }
};

TEST_F(PropSceneFQueueTest, TheEntryCarriesTheCallbackTheSceneAndTheCameraVector) {
  lay_out();
  for (uint32_t k = 0; k < 4; ++k) put_f32(kPsfqVector + 4 * k, 1.5f + k);
  run();
  ASSERT_EQ(queued(), 1u);
  const uint32_t e = kArena;
  EXPECT_EQ(u32(record(6).begin), e);
  EXPECT_EQ(u32(e + 4), 0x82605700u);
  EXPECT_EQ(u32(e + 8), kPsfqScene);
  EXPECT_EQ(u16(e + 12), 0xFFFFu);
  EXPECT_EQ(u16(e + 14), 0u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(e + 16 + 4 * k), 1.5f + k) << k;
  EXPECT_EQ(uint32_t{record(0).next}, e + 32);
  EXPECT_EQ(uint32_t{record(0).requests}, 32u);
}

TEST_F(PropSceneFQueueTest, AFullRingOrListQueuesNothingButTheBytesAreCounted) {
  struct Case {
    const char* name;
    uint32_t arena_bytes, list_entries, cursor, cursor_after;
  };
  const Case cases[] = {
      {"31 bytes left", 0x400, 8, kArena + 0x400 - 31, kArena + 0x400 - 31},
      {"full list", 0x400, 0, kArena + 0x40, kArena + 0x40},
      {"full list near the begin", 0x400, 0, kArena - 8, kArena},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out(c.arena_bytes, c.list_entries);
    record(0).next = c.cursor;
    run();
    EXPECT_EQ(uint32_t{record(0).requests}, 32u);
    EXPECT_EQ(uint32_t{record(0).next}, c.cursor_after);
    EXPECT_EQ(queued(), 0u);
  }
}

}  // namespace
}  // namespace velra::test
