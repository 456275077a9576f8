// Locking a vertex buffer: the record, the page protection opened by every
// lock but a read-only one, and the unlock that restores it.
#include "mesh_streams_test.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

class VertexLockTest : public MeshStreamsFixture {
 protected:
  static constexpr uint32_t kRecord = 0x83E10000;
};

TEST_F(VertexLockTest, OnlyTheReadOnlyFlagsLeaveTheProtectionAndUnlockRestoresIt) {
  add_mesh({4});
  const uint32_t header = this->header(0, 0), data = this->data(0, 0);
  struct Case {
    uint32_t flags, while_locked;
  } cases[] = {{0x10, 0x402}, {0x1000, 4}, {0, 4}, {0x1010, 4}};
  for (const Case& c : cases) {
    CallLog().clear();
    ctx.r3 = kRecord, ctx.r4 = header, ctx.r5 = c.flags;
    sub_825A7C78(ctx, base);
    EXPECT_EQ(ctx.r3, kRecord);
    EXPECT_EQ(u32(kRecord), header);
    EXPECT_EQ(u32(kRecord + 4), data) << std::hex << c.flags;
    EXPECT_EQ(protection(data), c.while_locked) << std::hex << c.flags;
    EXPECT_EQ((u32(header) >> 8) & 0xF, 1u);  // one open lock
    // The whole buffer, its size without the flag bits of the size word.
    EXPECT_EQ(CallLog().records("Lock")[0].args,
              (std::vector<uint64_t>{header, c.flags, 4 * 16 + 16, data}));

    ctx.r3 = kRecord;
    sub_825A7C08(ctx, base);
    EXPECT_EQ(protection(data), 0x402u) << std::hex << c.flags;
    EXPECT_EQ(u32(kRecord), header);
    EXPECT_EQ(u32(kRecord + 4), 0u);
    EXPECT_EQ((u32(header) >> 8) & 0xF, 0u);
    EXPECT_EQ(CallLog().records("Unlock")[0].args, (std::vector<uint64_t>{header, data, 0}));
  }
}

}  // namespace
}  // namespace velra::test
