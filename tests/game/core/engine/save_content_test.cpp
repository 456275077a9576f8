// Save content requests on a content context, over the offline console's
// content packages.
#include <filesystem>

#include "content_context_test.h"

namespace {

using namespace velra::game::engine;

// Takes a content context through choosing a device, then creating, closing, reopening and
// deleting a save package whose files lie on the host. A request returns 1 when accepted and 0
// when refused, and pump() then completes it. The tests read the state fields and last_result on
// both sides of the pump, so the order of request, check and pump matters.
class SaveContentTest : public velra::test::ContentContextTest {
 protected:
  // A failed ASSERT here keeps the test body from running on a context that is not open.
  void SetUp() override {
    ContentContextTest::SetUp();
    ASSERT_EQ(open(0), 1u);
  }
  uint64_t select(uint32_t flag5, uint32_t flag6) {
    ctx.r3 = kContext, ctx.r4 = 51200, ctx.r5 = flag5, ctx.r6 = flag6;
    sub_82740420(ctx, base);
    return ctx.r3;
  }
  // The three strings share kText at +0, +64 and +128, so a file name must fit in 64 bytes with
  // its terminator. An image of 0 asks for no thumbnail.
  uint64_t create(std::string_view root, std::string_view file, uint32_t image = 0) {
    put_string(kText, root);
    put_string(kText + 64, file);
    put_u16(kText + 128, u'S'), put_u16(kText + 130, 0);
    ctx.r3 = kContext, ctx.r4 = kText, ctx.r5 = kText + 64, ctx.r6 = kText + 128, ctx.r7 = 0,
    ctx.r8 = image;
    sub_827409B0(ctx, base);
    return ctx.r3;
  }
};

TEST_F(SaveContentTest, DeviceSelectorPicksTheDriveAndThePumpAdoptsIt) {
  // Starts away from 1, so the check below sees the selector reset it.
  set_field(context(), kEnumState, 4);
  ASSERT_EQ(select(1, 1), 1u);
  EXPECT_EQ(state(kDeviceState), 4u);
  EXPECT_EQ(state(kEnumState), 1u);
  EXPECT_EQ(context().device_id, 1u);
  pump();
  EXPECT_EQ(state(kDeviceState), 8u);
  EXPECT_EQ(context().last_result, 0u);
  EXPECT_EQ(select(0, 0), 1u) << "state 8 may choose again";
  set_field(context(), kDeviceState, 4);
  EXPECT_EQ(select(0, 0), 0u) << "selector already open";
  // State 8 allowed a choice above, so this refusal comes from system_ui.
  context().system_ui = 1;
  set_field(context(), kDeviceState, 8);
  EXPECT_EQ(select(0, 0), 0u) << "system interface on screen";
}

TEST_F(SaveContentTest, CreateWriteThumbnailCloseAndReopen) {
  constexpr uint32_t kImage = 0x83103000;
  put_u32(kImage + 8, 0);
  put_u32(kImage + 12, 0x49454E44);
  ctx.r3 = kContext, ctx.r4 = kText + 512;
  put_u32(kText + 512, 1);
  sub_82740520(ctx, base);
  ASSERT_EQ(state(kDeviceState), 8u);

  ASSERT_EQ(create("save", "SAVEDATA", kImage), 1u);
  EXPECT_EQ(state(kCreateState), 2u);
  EXPECT_EQ(std::string(context().root_name), "save");
  pump();
  EXPECT_EQ(state(kCreateState), 4u);
  EXPECT_EQ(context().last_result, 0u);
  EXPECT_EQ(context().overlapped_b.caller, kImage);
  orun::vfs::WaitForBackground();  // the thumbnail write that pump started
  // An 8-byte PNG signature and one empty IEND chunk: 8 + 4 length + 4 type + 4 CRC = 20 bytes.
  EXPECT_EQ(std::filesystem::file_size(root_ / "user" / "content" / "info" / "SAVEDATA.png"), 20u);

  constexpr uint32_t kCopy = 0x83104000;
  ctx.r3 = kContext, ctx.r4 = kCopy;
  // Closes the package and fills kCopy with the record that the later open and delete take. One
  // pump then finishes both the close (8 to 1) and the creator query (2 to 4).
  sub_827407E0(ctx, base);
  ASSERT_EQ(ctx.r3, 1u);
  EXPECT_EQ(state(kCreateState), 8u);
  EXPECT_EQ(state(kCreatorState), 2u);
  EXPECT_EQ(guest::read_cstring(base, kCopy + 264, 42), "SAVEDATA");
  EXPECT_EQ(context().root_name[0], 0);
  pump();
  EXPECT_EQ(state(kCreateState), 1u);
  EXPECT_EQ(state(kCreatorState), 4u);
  EXPECT_EQ(u32(0x83DC8D20), 1u) << "created by the signed-in user";

  put_string(kText, "save");
  ctx.r3 = kContext, ctx.r4 = kText, ctx.r5 = kCopy;
  sub_827406F0(ctx, base);
  ASSERT_EQ(ctx.r3, 1u);
  pump();
  EXPECT_EQ(state(kOpenState), 4u);
  ctx.r3 = kContext, ctx.r4 = kCopy;
  sub_827408F8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "no delete while open";
  ctx.r3 = kContext;
  sub_82740880(ctx, base);
  EXPECT_EQ(state(kOpenState), 8u);
  pump();
  EXPECT_EQ(state(kOpenState), 1u);
  ctx.r3 = kContext, ctx.r4 = kCopy;
  // The call refused above passes now, because the pumped close has brought kOpenState back to 1.
  sub_827408F8(ctx, base);
  ASSERT_EQ(ctx.r3, 1u);
  pump();
  EXPECT_EQ(state(kDeleteState), 4u);
  EXPECT_EQ(context().last_result, 0u);
  EXPECT_FALSE(std::filesystem::exists(root_ / "user" / "content" / "data" / "SAVEDATA"));
}

TEST_F(SaveContentTest, CreateWithoutImageAndFailedOpen) {
  context().device_id = 1;
  ASSERT_EQ(create("save", "NOIMAGE"), 1u);
  pump();
  EXPECT_EQ(state(kCreateState), 4u);
  EXPECT_EQ(context().overlapped_b.caller, 0u) << "no thumbnail request";
  constexpr uint32_t kMissing = 0x83105000;
  put_u32(kMissing, 1), put_u32(kMissing + 4, 1);
  put_string(kMissing + 264, "MISSING");
  put_string(kText, "other");
  ctx.r3 = kContext, ctx.r4 = kText, ctx.r5 = kMissing;
  sub_827406F0(ctx, base);
  // The request is accepted although the file does not exist; the pump reports it, with state 1
  // instead of 4 and the file-not-found code.
  ASSERT_EQ(ctx.r3, 1u);
  pump();
  EXPECT_EQ(state(kOpenState), 1u);
  EXPECT_EQ(context().last_result, 0x80070002u);
}

TEST_F(SaveContentTest, LengthLimitsRefuseWithoutAPlatformCall) {
  context().device_id = 1;
  EXPECT_EQ(create("thirteenchars", "F"), 0u);
  // 41 characters and the terminator make 42 bytes, so 42 characters are one too many.
  EXPECT_EQ(create("save", std::string(42, 'f')), 0u);
  EXPECT_EQ(state(kCreateState), 1u);
  EXPECT_EQ(context().root_name[0], 0) << "nothing copied";
  EXPECT_EQ(create("twelve_chars", std::string(41, 'f')), 1u) << "the limits themselves pass";
}

}  // namespace
