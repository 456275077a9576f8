// MultiModeScene's set-up: its work memory, its 243 elements, the seat
// instance sets, the view texture in the slot's arena, the class's last step
// and the shaders made once.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

// Runs the set-up call against a small fake guest memory and compares the order and arguments of
// what it calls. The fixture plants class tables whose method slots point at fakes, and the fakes
// append one line of text per call to a shared list. A test sets the first shader handle, calls
// run(), then compares that list, the object's fields and the recorded texture calls. The handle
// must be written before run(), since it decides whether the shader steps appear.
constexpr uint32_t kObject = 0x83E00000, kObjectClass = 0x83E00100, kHandle = 0x83E00200;
constexpr uint32_t kElementClass = 0x83E00300, kSlotScene = 0x83E02000;
constexpr uint32_t kSlotSceneClass = 0x83E02100, kArena = 0x83E80000;
constexpr uint32_t kReserve = 0x82500300, kCommit = 0x82500304, kElementLoad = 0x82500308,
                   kAllocate = 0x8250030C;
constexpr uint32_t kElements = 0x82E3C33C;

class MultiModeSetUpTest : public GameTest {
 protected:
  std::vector<std::string> calls;
  uint32_t loads = 0;

  // Register 3 is picked by name, while higher ones are indexed from r4, so 8 reads the fourth
  // register after r4. This relies on r4 and its successors lying side by side in the context.
  void log(uint32_t address, const std::string& name, std::vector<int> regs) {
    fake(address, [this, name, regs](PPCContext& c, uint8_t*) {
      std::string s = name;
      for (const int r : regs)
        s += fmt::format(" {:x}", guest::r32(r == 3 ? c.r3 : (&c.r4)[r - 4]));
      calls.push_back(s);
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kObject, kObjectClass);
    put_u32(kObjectClass + 0, kReserve);
    put_u32(kObjectClass + 4, kCommit);
    put_u32(kObject + 40, kHandle);
    for (uint32_t i = 0; i < 243; ++i) put_u32(kElements + 40 * i, kElementClass);
    put_u32(kElementClass + 12, kElementLoad);
    // These four indices choose the elements passed to the seat calls, in this order. They include
    // the first element, 0, and the last, 242, so both ends of the table are covered.
    for (uint32_t k = 0; k < 4; ++k) put_u32(0x821DDE74 + 4 * k, std::array{7u, 0u, 242u, 3u}[k]);
    // Slot 1 holds location code 5: its scene object is entry 1 + 2 x 5.
    put_u32(kObject + 36, 1);
    put_u8(0x833B851C + 1, 5);
    put_u32(0x82B82CF8 + 4 * 11, kSlotScene);
    put_u32(kSlotScene, kSlotSceneClass);
    put_u32(kSlotSceneClass + 8, kAllocate);
    // The arena starts partly filled so that page alignment shows: 0x2000 - 0x1234 = 0xDCC bytes
    // of padding, after which the texture lands at offset 0x2000.
    put_u32(kSlotScene + 20, 0x1234);

    log(kReserve, "reserve", {3, 4});
    log(kCommit, "commit", {3, 4});
    // The 243 loads collapse into a single "loads" entry that fixes their place in the sequence;
    // the counter checks their order and number.
    fake(kElementLoad, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kElements + 40 * loads) << "elements load in order";
      EXPECT_EQ(guest::r32(c.r4), kHandle);
      if (loads++ == 0) calls.push_back("loads");
    });
    log(0x825ACE20, "seat", {3, 4, 5, 6, 7, 8});
    // Acts as a bump allocator: it returns the old fill position and moves the fill word on, so
    // the second request starts where the padding ended.
    fake(kAllocate, [this](PPCContext& c, uint8_t* b) {
      const uint32_t fill = guest::load_u32(b, guest::r32(c.r3) + 20);
      calls.push_back(fmt::format("allocate {:x} {:x}", guest::r32(c.r3), guest::r32(c.r4)));
      guest::store_u32(b, guest::r32(c.r3) + 20, fill + guest::r32(c.r4));
      c.r3 = kArena + fill;
    });
    log(0x826008F8, "last_step", {3});
    log(0x824B5B00, "vertex_shader", {3, 4, 5});
    log(0x824B5B60, "pixel_shader", {3, 4, 5});
  }

  void run() {
    calls.clear();
    loads = 0;
    platform::d3d::CallLog().clear();
    ctx.r3 = kObject;
    sub_825F8D60(ctx, base);
  }
};

TEST_F(MultiModeSetUpTest, SetsUpTheElementsSeatsViewTextureAndShadersInOrder) {
  put_u32(0x839857D8, 0);
  run();
  // The texture size is taken from the recorded header call instead of being fixed here. A missing
  // or short record gives 0, which the assertion below stops on.
  const uint32_t size = [] {
    const auto header = platform::d3d::CallLog().records("SetTextureHeader");
    return header.size() == 1 && header[0].args.size() > 10 ? uint32_t(header[0].args[10]) : 0u;
  }();
  ASSERT_GT(size, 0u);
  const std::vector<std::string> expected = {
      "reserve 83e00000 24b3010",
      "commit 83e00000 19e0",
      "loads",
      fmt::format("seat 82e40878 {:x} 83e00000 0 0 0", kElements + 40 * 7),
      fmt::format("seat 82e40890 {:x} 83e00000 0 0 0", kElements),
      fmt::format("seat 82e408a8 {:x} 83e00000 0 0 0", kElements + 40 * 242),
      fmt::format("seat 82e408c0 {:x} 83e00000 0 0 0", kElements + 40 * 3),
      "allocate 83e02000 dcc",  // up to the next 4 KB page
      fmt::format("allocate 83e02000 {:x}", size),
      "last_step 83e00000",
      "vertex_shader 83dc4ee8 821daa10 839857d8",
      "vertex_shader 83dc4ee8 821dc438 839857dc",
      "pixel_shader 83dc4ee8 821dde98 839857e0",
      "pixel_shader 83dc4ee8 821de588 839857e4",
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(loads, 243u);
  EXPECT_EQ(u32(kObject + 24), 0x024B3010u);
  EXPECT_EQ(u32(kObject + 28), 6624u);
  EXPECT_EQ(u32(kObject + 8), 243u);
  EXPECT_EQ(u32(kObject + 4), kElements);
  EXPECT_EQ(u32(0x839857E8), 0x834BE304u);
  const auto header = platform::d3d::CallLog().records("SetTextureHeader");
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(std::vector<uint64_t>(header[0].args.begin(), header[0].args.begin() + 10),
            (std::vector<uint64_t>{800, 464, 1, 0, 0x28280144, 0, 0, 0xFFFFFFFF, 0, 0x834BE304}));
  const auto offsets = platform::d3d::CallLog().records("OffsetResourceAddress");
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0].args, (std::vector<uint64_t>{0x834BE304, kArena + 0x2000}));
}

// The first handle is set and the last is zero, yet nothing follows the last step, so a zero in a
// later handle does not cause the shaders to be made.
TEST_F(MultiModeSetUpTest, OnlyTheFirstShaderHandleDecidesWhetherTheShadersAreMade) {
  put_u32(0x839857D8, 0x5AADE);
  put_u32(0x839857E4, 0);
  run();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "last_step 83e00000");
}

}  // namespace
}  // namespace velra::test
