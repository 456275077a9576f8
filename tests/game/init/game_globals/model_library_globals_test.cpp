// The exit resets of the model object library's default objects and the exit routines that give
// the render queue's and the scratch ring's storage back to the heap.
#include "game_test.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

using velra::crt::heap_allocate;
using velra::crt::heap_block_size;

// Calls seven exit routines directly on guest memory. Five of them put a fixed table address in
// the first word of a default object, and the test checks the registers they leave as well as the
// memory. The other two each free their own heap storage, so freeing one owner's blocks must leave
// the other's allocated.
class ModelLibraryGlobalsTest : public GameTest {};

TEST_F(ModelLibraryGlobalsTest, DefaultObjectsGetTheirBaseTableBackAtExit) {
  struct Case {
    void (*init)(PPCContext&, uint8_t*);
    uint32_t object, vtable;
  };
  const Case cases[] = {{sub_82A72B70, 0x82E55050, 0x823E986C},
                        {sub_82A72B88, 0x82E55054, 0x823E97FC},
                        {sub_82A72BA0, 0x82E55058, 0x823E9954},
                        {sub_82A72BB8, 0x82E5505C, 0x823E9A78},
                        {sub_82A72BD8, 0x82E55070, 0x823E9C38}};
  for (const Case& c : cases) {
    // For the first three objects this word is the next object's table word, which the next pass
    // overwrites. The word checked after the loop belongs to the last object: 0x82E55070 + 4 =
    // 0x82E55074.
    put_u32(c.object + 4, 0xA5A5A5A5);
    ctx.r3 = 0;
    c.init(ctx, base);
    EXPECT_EQ(u32(c.object), c.vtable);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r11), c.vtable);
    EXPECT_EQ(ctx.r3, 0u) << "a table reset leaves r3 alone";
  }
  EXPECT_EQ(u32(0x82E55074), 0xA5A5A5A5u) << "the channel store's neighbour is untouched";
}

TEST_F(ModelLibraryGlobalsTest, ExitRoutinesFreeTheQueueAndRingStorage) {
  uint32_t blocks[8];
  for (uint32_t& block : blocks) block = heap_allocate(base, 64);
  put_u32(0x83DC8780, blocks[0]);
  // One pointer sits in the first word of each 16-byte step, from 0x83DC8790 to 0x83DC87E0.
  for (uint32_t list = 1; list <= 6; ++list) put_u32(0x83DC8780 + 16 * list, blocks[list]);
  put_u32(0x83DC880C, blocks[7]);
  const uint32_t r1 = static_cast<uint32_t>(ctx.r1);

  sub_82A72AE0(ctx, base);
  // A size of 0 is how a freed block shows here, so blocks 0 to 6 must all be gone while block 7
  // still has a size.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(heap_block_size(base, blocks[i]), 0u) << "block " << i;
  EXPECT_NE(heap_block_size(base, blocks[7]), 0u) << "the ring is not the queue's";
  EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1);

  sub_82A72B48(ctx, base);
  EXPECT_EQ(heap_block_size(base, blocks[7]), 0u);
}

}  // namespace
}  // namespace velra::test
