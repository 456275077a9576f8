// Content contexts: open and close, the device name, the PNG size and the
// notification pump.
#include "content_context_test.h"
#include "platform/notify/notify.h"

namespace {

using namespace velra::game::engine;
namespace notify = velra::platform::notify;
using ContentContextsTest = velra::test::ContentContextTest;

// The tests drive a content context through open, close and pump and read its state back from the
// record in guest memory. Open creates the notification listener and starts a device query when a
// remembered device and a signed-in user allow it. Results reach the states only in a pump, which
// also takes at most one queued notification. Tests of a single branch write states or request
// results straight into the record after an open, then pump once and compare.
TEST_F(ContentContextsTest, OpenSetsStatesAndRevalidatesTheRememberedDevice) {
  context().device_id = 1;  // survives from an earlier session
  ASSERT_EQ(open(0, 2), 1u);
  EXPECT_NE(context().listener, 0u);
  EXPECT_EQ(context().sign_in_panes, 2);
  EXPECT_EQ(context().any_user, 0u);
  EXPECT_EQ(state(kUserState), 4u);
  EXPECT_EQ(state(kDeviceState), 2u) << "device-state query started (completes at once)";
  EXPECT_EQ(state(kThumbnailState), 0u);
  EXPECT_EQ(open(0), 0u) << "already open";

  pump();
  EXPECT_EQ(state(kDeviceState), 8u);
  EXPECT_EQ(context().last_result, 0u);
  EXPECT_EQ(context().device_name[0], u'H') << "name from the device data";

  ASSERT_EQ(close(), 1u);
  EXPECT_EQ(context().status, 0u);
  EXPECT_EQ(context().listener, 0u);
  EXPECT_EQ(context().user, kAnyUser);
  EXPECT_EQ(context().device_id, 1u) << "the device id outlives the close";
  EXPECT_EQ(close(), 0u);
}

// The valid users here are 0, 1 and kAnyUser, while 4 is refused and leaves no listener behind.
// Opening for any user stores 254 panes although the call passed 0. The device id is set before
// the open for user 1, so the missing query can only come from that user not being signed in.
TEST_F(ContentContextsTest, OpenForAnyUserOrSignedOutUser) {
  ASSERT_EQ(open(kAnyUser), 1u);
  EXPECT_EQ(context().status, 0x00111114u);
  EXPECT_EQ(context().any_user, 1u);
  EXPECT_EQ(context().sign_in_panes, 254);
  close();
  context().device_id = 1;
  ASSERT_EQ(open(1), 1u);  // nobody signed in on controller 1
  EXPECT_EQ(state(kUserState), 1u);
  EXPECT_EQ(state(kDeviceState), 1u) << "no query without a signed-in user";
  close();
  EXPECT_EQ(open(4), 0u) << "invalid user";
  EXPECT_EQ(context().listener, 0u);
}

TEST_F(ContentContextsTest, ClosedContextIsNotPumpedAndOneNotificationIsTakenPerCall) {
  ASSERT_EQ(open(0), 1u);
  // The listener is noted now because Pending is asked about it while the status is forced to 0,
  // the value of a closed context. That pump must leave all three posts queued. The real status is
  // then put back, and each later pump removes one post, the ignored id included: 3, 2, 1, 0.
  const uint32_t listener = context().listener;
  const uint32_t status = context().status;
  context().status = 0;
  notify::Post(notify::kSystemUi, 1);
  notify::Post(0x0000002A, 0);  // an id the pump ignores
  notify::Post(notify::kSystemUi, 0);
  pump();
  EXPECT_EQ(notify::Pending(listener), 3u) << "waits in the listener";
  context().status = status;
  set_field(context(), kUserState, 2);
  pump();
  EXPECT_EQ(context().system_ui, 1u);
  EXPECT_EQ(state(kUserState), 2u) << "interface still shown";
  pump();
  EXPECT_EQ(notify::Pending(listener), 1u) << "the unknown id was consumed";
  EXPECT_EQ(state(kUserState), 2u);
  pump();
  EXPECT_EQ(context().system_ui, 0u);
  EXPECT_EQ(state(kUserState), 4u) << "interface closed";
}

TEST_F(ContentContextsTest, SignOutDropsTheDeviceUnlessTheInterfaceIsOpen) {
  ASSERT_EQ(open(1), 1u);  // user 1 is not signed in
  set_field(context(), kUserState, 2);
  context().device_id = 1;
  notify::Post(notify::kSignInChanged, 0);
  pump();
  EXPECT_EQ(context().device_id, 1u) << "interface open: nothing changes";
  // States of finished work are put in place first, so the three values of 1 below prove that the
  // sign-out reset them and were not left from the open.
  set_field(context(), kUserState, 4);
  set_field(context(), kDeviceState, 8);
  set_field(context(), kEnumState, 4);
  notify::Post(notify::kSignInChanged, 0);
  pump();
  EXPECT_EQ(state(kUserState), 1u);
  EXPECT_EQ(state(kDeviceState), 1u);
  EXPECT_EQ(state(kEnumState), 1u);
  EXPECT_EQ(context().device_id, 0u);
  EXPECT_EQ(context().last_result, kResultSignedOut);
}

TEST_F(ContentContextsTest, BadUserStateIsResetAndNothingElseHappens) {
  ASSERT_EQ(open(0), 1u);
  // User state 3 makes the pump put it back to 1 and stop, so a delete request in state 2 is not
  // looked at in that pass.
  set_field(context(), kUserState, 3);
  set_field(context(), kDeleteState, 2);
  pump();
  EXPECT_EQ(state(kUserState), 1u);
  EXPECT_EQ(state(kDeleteState), 2u);
}

TEST_F(ContentContextsTest, DeviceQueryFailureMeansDeviceRemoved) {
  ASSERT_EQ(open(0), 1u);
  context().device_id = 7;  // no such device
  notify::Post(notify::kStorageDevicesChanged, 0);
  pump();
  EXPECT_EQ(state(kDeviceState), 1u);
  EXPECT_EQ(context().device_id, 0u);
  EXPECT_EQ(context().last_result, kResultDeviceRemoved);
}

TEST_F(ContentContextsTest, EnumerationCompletionCodes) {
  struct Case {
    uint32_t result, extended, busy;
    uint32_t enum_state, last_result, device, items;
  } cases[] = {
      {0, 0, 1, 4, 0, 1, 5},
      {18, 0x80070012u, 1, 4, 0, 1, 5},       // end of the items: a success
      {1167, 0x8007048Fu, 1, 1, 1167, 0, 5},  // removed: count kept, device dropped
      {5, 0x80070005u, 1, 1, 5, 0, 0},
      {0, 0, 0, 1, kResultEnumerationNotRunning, 0, 0},
  };
  // A success keeps device 1 and takes the length 5 as the item count. Each failure drops the
  // device, and of those only 1167 still takes the count. With busy at 0 even result 0 is a
  // failure, since no enumeration was running.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // Each case needs a fresh session, because a failed one has cleared the device id. The first
    // pump settles the device query, so the second sees only the enumeration result written below.
    close();
    context().device_id = 1;
    ASSERT_EQ(open(0), 1u);
    pump();
    set_field(context(), kEnumState, 2);
    auto& op = context().enumeration;
    op.items = 0;
    op.busy = c.busy;
    op.overlapped.status = c.result;
    guest::store_u32(base, kContext + 504 + 4 + 4, 5);  // length
    guest::store_u32(base, kContext + 504 + 4 + 24, c.extended);
    pump();
    EXPECT_EQ(state(kEnumState), c.enum_state);
    EXPECT_EQ(context().last_result, c.last_result);
    EXPECT_EQ(context().device_id, c.device);
    EXPECT_EQ(op.items, c.items);
    EXPECT_EQ(op.busy, 0u);
  }
  // Still pending: nothing moves.
  set_field(context(), kEnumState, 2);
  context().enumeration.busy = 1;
  context().enumeration.overlapped.status = kPending;
  pump();
  EXPECT_EQ(state(kEnumState), 2u);
}

TEST_F(ContentContextsTest, OpenCompletionAndDamagedContent) {
  ASSERT_EQ(open(0), 1u);
  // Here last_result receives the extended error, 0x80070570, and not the status 1392; the
  // enumeration above reports the plain code instead.
  for (auto [error, expected] : {std::pair{0u, 4u}, {0x80070570u, 1u}}) {
    set_field(context(), kOpenState, 2);
    context().overlapped_a.status = error == 0 ? 0 : 1392;
    guest::store_u32(base, kContext + 24 + 24, error);
    pump();
    EXPECT_EQ(state(kOpenState), expected);
    EXPECT_EQ(context().last_result, error);
  }
}

TEST_F(ContentContextsTest, PngSizeWalksToIend) {
  constexpr uint32_t kImage = 0x83102000;
  // A chunk takes 12 bytes plus its data, and the first follows the 8-byte signature: 8 + 12 + 13
  // = 33, 33 + 12 + 4 = 49, and 49 + 12 = 61, the size expected.
  put_u32(kImage + 8, 13);
  put_u32(kImage + 12, 0x49484452);  // IHDR
  put_u32(kImage + 33, 4);
  put_u32(kImage + 37, 0x49444154);  // IDAT
  put_u32(kImage + 49, 0);
  put_u32(kImage + 53, 0x49454E44);  // IEND
  ctx.r3 = kImage;
  sub_82740D60(ctx, base);
  EXPECT_EQ(ctx.r3, 61u);
  // A corrupt length that would wrap around the address space ends the walk.
  put_u32(kImage + 33, 0xFFFFFFF0u);
  // Length 0xFFFFFFF0 plus 12 is 0xFFFFFFFC, a step of -4 in 32 bits that would lead from 33 back
  // to 29.
  ctx.r3 = kImage;
  sub_82740D60(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace
