// The graphics initialisation: the display words it derives from the video
// mode and the render context, and the render queue's entry pool. (The words
// it derives from the option bits are set again by the render context's own
// set-up that it calls next.)
#include "platform/crt/crt.h"
#include "game_test.h"
#include "platform/misc/console.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

constexpr uint32_t kDisplay = 0x83DC8680;
constexpr uint32_t kQueue = 0x83DC8780;
constexpr uint32_t kPoolBase = kQueue + 140, kPoolCapacity = kQueue + 144;

class GraphicsInitTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kDisplay, 1280);
    put_u32(kDisplay + 4, 720);
  }
  void TearDown() override {
    platform::console::ResetVideoMode();
    GameTest::TearDown();
  }
  void run(bool widescreen) {
    platform::console::VideoMode mode;
    mode.widescreen = widescreen;
    platform::console::SetVideoMode(mode);
    sub_8258C178(ctx, base);
  }
};

TEST_F(GraphicsInitTest, DisplayWordsFollowTheVideoModeAndTheRenderContext) {
  struct Case {
    bool widescreen;
    uint32_t flags_before, flags_after;
    uint32_t mode_word, selected;  // RenderContext +1200 and what 0x834A3250 becomes
  } cases[] = {
      {false, 0xF0, 0xF1, 2, 1},  // not wide: bit value 1 set
      {true, 0xF3, 0xF2, 0, 0},   // wide: cleared, the other bits kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widescreen);
    for (uint32_t o : {76u, 84u, 92u}) put_u32(kDisplay + o, 0xA5A5A5A5);
    put_u32(kDisplay + 44, c.flags_before);
    put_u32(0x83DC5398, c.mode_word);
    put_u32(0x834A3250, 0xA5A5A5A5);
    run(c.widescreen);
    EXPECT_EQ(u32(0x834A3250), c.selected);
    EXPECT_EQ(u32(kDisplay + 44), c.flags_after);
    EXPECT_EQ(u32(kDisplay + 76), 0u);
    EXPECT_EQ(u32(kDisplay + 84), 0x02800000u);
    EXPECT_EQ(u32(kDisplay + 92), 0u);
  }
}

TEST_F(GraphicsInitTest, EntryPoolHalvesUntilAnAllocationSucceeds) {
  auto& page = crt::data_page(base);
  struct Case {
    const char* what;
    uint32_t base_before, heap_room, capacity;
    bool in_heap;
  } cases[] = {
      {"a pool in place is kept", 0x40123450, 0, 77, false},
      {"room for 16,384 entries", 0, 0x70000, 16384, true},
      {"no room at all: capacity 0", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kPoolBase, c.base_before);
    put_u32(kPoolCapacity, 77);
    for (uint32_t o : {148u, 156u, 160u}) put_u32(kQueue + o, 0xA5A5A5A5);
    if (c.base_before == 0) {
      // Fill what the heap holds, then let it grow by the room: less than
      // the 512 KiB of 32,768 entries.
      page.heap_limit = page.heap_end;
      for (uint32_t size : {0x10000u, 0x100u, 1u}) {
        while (crt::heap_allocate(base, size) != 0) {
        }
      }
      page.heap_limit = page.heap_end + c.heap_room;
    }
    run(true);
    const uint32_t pool = u32(kPoolBase);
    if (c.in_heap) {
      EXPECT_NE(pool, 0u);
    } else {
      EXPECT_EQ(pool, c.base_before);
    }
    EXPECT_EQ(u32(kPoolCapacity), c.capacity);
    EXPECT_EQ(u32(kQueue + 148), pool);
    EXPECT_EQ(u32(kQueue + 160), pool);
    EXPECT_EQ(u32(kQueue + 156), 0u);
  }
}

}  // namespace
}  // namespace velra::test
