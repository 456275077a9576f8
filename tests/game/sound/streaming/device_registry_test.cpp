// The file-device registry: registration, the current device, lookup by the
// caller's length, splitting "device:path" names and resolving them, the
// device name put in front of paths, and the bounds of the fixed name fields
// and path buffers.
#include "file_device_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kNoName = 0x8204874C;
constexpr uint32_t kNoSetupRoutine = 0x82048728;
constexpr uint32_t kNotRegistered = 0x82048704;
constexpr uint32_t kNoCurrentName = 0x820485D4;
constexpr uint32_t kUnknownDevice = 0x820485AC;

using DeviceRegistryTest = FileDeviceTest;

uint32_t entry(uint32_t e) { return streaming::kDeviceTable + 16 * e; }

TEST_F(DeviceRegistryTest, NamesResolveToTheirDeviceOrTheCurrentOne) {
  register_device("host", table(0));
  register_device("RAM", table(1));
  select_device("Host");
  ASSERT_TRUE(reports.empty());
  EXPECT_EQ(text(entry(0) + 4), "HOST");
  EXPECT_EQ(text(streaming::kCurrentDeviceName), "HOST");

  struct Case {
    const char* name;
    const char* device_name;
    const char* path;
    uint32_t device;
  };
  const Case cases[] = {
      {"ram:1000/10", "RAM", "1000/10", table(1)},
      {"Ram:a:b", "RAM", "a:b", table(1)},  // the first colon splits
      {"ra:x", "RA", "x", table(1)},        // a prefix of a registered name finds it
      {"readme.txt", "HOST", "readme.txt", table(0)},
      {"d:data/x.bin", "HOST", "d:data/x.bin", table(0)},  // one letter: a drive, not a device
      {"cdrom:x.bin", "HOST", "cdrom:x.bin", table(0)},    // unknown: the whole name
      {":x", "HOST", "x", table(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Resolved r = resolve(c.name);
    EXPECT_EQ(r.device, c.device);
    EXPECT_EQ(r.device_name, c.device_name);
    EXPECT_EQ(r.path, c.path);
  }

  // With no current device a name without a device finds nothing, while an
  // unknown prefix falls back to the empty name, which matches the first entry.
  select_device("");
  EXPECT_EQ(text(streaming::kCurrentDeviceName), "");
  EXPECT_EQ(resolve("readme.txt").device, 0u);
  const Resolved unknown = resolve("cdrom:x.bin");
  EXPECT_EQ(unknown.device, table(0));
  EXPECT_EQ(unknown.path, "cdrom:x.bin");
  EXPECT_TRUE(reports.empty());
}

TEST_F(DeviceRegistryTest, DeviceThatAnswersControl100WithOneGetsItsNameInFrontOfPaths) {
  make_device(0, {streaming::FileDeviceInterface::kControl});
  make_device(1, {streaming::FileDeviceInterface::kControl});
  answer = [](const SlotCall& call) { return call.r4 == 100 ? (call.device == 0 ? 1u : 2u) : 0u; };
  register_device("disk", table(0));
  register_device("ram", table(1));
  select_device("disk");

  Resolved r = resolve("disk:a/b");
  EXPECT_EQ(r.device, table(0));
  EXPECT_EQ(r.path, "DISK:a/b");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].slot, 96u);
  EXPECT_EQ(calls[0].r3, 0u);
  EXPECT_EQ(calls[0].r4, 100u);
  EXPECT_EQ(calls[0].r5, 0u);
  EXPECT_EQ(calls[0].r6, 0u);
  EXPECT_EQ(text(streaming::kPathScratch), "a/b");

  EXPECT_EQ(resolve("a/b").path, "DISK:a/b");  // the current device asks too
  EXPECT_EQ(resolve("ram:a/b").path, "a/b");   // only an answer of 1 asks

  // r3 = 0 names the current device.
  put_string(kPathBuffer, "c/d");
  ctx.r3 = 0;
  ctx.r4 = kPathBuffer;
  sub_829AB860(ctx, base);
  EXPECT_EQ(text(kPathBuffer), "DISK:c/d");
}

TEST_F(DeviceRegistryTest, PathsThatWouldOverrunTheirBufferAreRefused) {
  // An 8-character current device that asks for its name in front: "ABCDEFGH:"
  // and 294 characters fill 303 bytes and the terminator; one more does not fit.
  make_device(0, {streaming::FileDeviceInterface::kControl});
  answer = [](const SlotCall& call) { return call.r4 == 100 ? 1u : 0u; };
  register_device("ABCDEFGH", table(0));
  select_device("ABCDEFGH");
  const uint32_t guard = kPathBuffer + streaming::kPathBufferSize;
  put_u32(guard, kGuard);

  Resolved fits = resolve(std::string(294, 'p'));
  EXPECT_EQ(fits.device, table(0));
  EXPECT_EQ(fits.path, "ABCDEFGH:" + std::string(294, 'p'));
  Resolved refused = resolve(std::string(295, 'p'));
  EXPECT_EQ(refused.device, 0u);
  EXPECT_EQ(refused.path, std::string(295, 'p'));
  EXPECT_EQ(u32(guard), kGuard);

  // The fall-back to the current device copies the whole name, which the split
  // did not bound: 303 characters fit, 304 do not.
  register_device("HOST", table(1));
  select_device("HOST");
  const std::string name = "nodev:" + std::string(297, 'q');
  Resolved whole = resolve(name);
  EXPECT_EQ(whole.device, table(1));
  EXPECT_EQ(whole.path, name);
  EXPECT_EQ(resolve(name + "q").device, 0u);
  EXPECT_EQ(u32(guard), kGuard);
  EXPECT_TRUE(logged("sound", "refused"));
}

TEST_F(DeviceRegistryTest, SplitReadsAtMost297Characters) {
  const uint32_t guard = kDeviceBuffer + streaming::kPathBufferSize;
  put_u32(guard, kGuard);
  // No colon within the limit: the device name is cut there and the path is empty.
  std::string long_name(400, 'n');
  long_name.append(":x");
  Resolved r = resolve(long_name);
  EXPECT_EQ(r.path, "");
  EXPECT_EQ(u32(guard), kGuard);
  // A drive letter keeps the whole name as the path, up to the same limit.
  put_string(kName, "c:" + std::string(400, 'n'));
  ctx.r3 = kDeviceBuffer;
  ctx.r4 = kPathBuffer;
  ctx.r5 = kName;
  sub_829AB168(ctx, base);
  EXPECT_EQ(text(kDeviceBuffer), "");
  EXPECT_EQ(text(kPathBuffer), "c:" + std::string(295, 'n'));
}

TEST_F(DeviceRegistryTest, RegistrationKeepsTheFirstEntryAndReportsWhatItCannotStore) {
  make_device(1, {streaming::FileDeviceInterface::kSetCallback});
  register_device("ram", table(1));
  EXPECT_EQ(u32(entry(0)), table(1));
  EXPECT_EQ(text(entry(0) + 4), "RAM");
  ASSERT_EQ(calls.size(), 1u);  // the device is given the registry's forwarder
  EXPECT_EQ(calls[0].slot, 4u);
  EXPECT_EQ(calls[0].r3, 0x829AAF88u);
  EXPECT_EQ(calls[0].r4, 0u);

  // A second registration calls the set-up routine again and keeps the entry.
  register_device("RAM", table(2));
  EXPECT_EQ(setup_calls, 2);
  EXPECT_EQ(u32(entry(0)), table(1));
  EXPECT_EQ(u8(entry(1) + 4), 0u);
  EXPECT_TRUE(reports.empty());

  const auto before = bytes(streaming::kDeviceTable, 32 * 16);
  struct Failure {
    const char* name;  // null: no name
    uint32_t setup;
    uint32_t answer;
    uint32_t text;
  };
  const Failure failures[] = {
      {nullptr, kSetupRoutine, table(3), kNoName},
      {"disk", 0, table(3), kNoSetupRoutine},
      {"disk", kSetupRoutine, 0, kNotRegistered},
      {"DISKDRIVE12X", kSetupRoutine, table(3), kNotRegistered},  // 12 characters
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.text);
    reports.clear();
    if (f.name) put_string(kName, f.name);
    setup_answer = f.answer;
    ctx.r3 = f.name ? kName : 0;
    ctx.r4 = f.setup;
    sub_829AC038(ctx, base);
    EXPECT_EQ(reports, std::vector<uint32_t>{f.text});
    EXPECT_EQ(bytes(streaming::kDeviceTable, 32 * 16), before);
  }

  // Eleven characters fill the 12-byte field.
  reports.clear();
  register_device("DISKDRIVE12", table(3));
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(text(entry(1) + 4), "DISKDRIVE12");
  EXPECT_EQ(u32(entry(2)), 0u);

  // 30 more fill the table; the 33rd is refused and changes nothing.
  for (int i = 2; i < 32; ++i) register_device("D" + std::to_string(i), table(4));
  EXPECT_TRUE(reports.empty());
  const auto full = bytes(streaming::kDeviceTable, 32 * 16);
  register_device("LAST", table(4));
  EXPECT_EQ(reports, std::vector<uint32_t>{kNotRegistered});
  EXPECT_EQ(bytes(streaming::kDeviceTable, 32 * 16), full);

  // Without an error callback every failure is silent.
  install_reports(0);
  EXPECT_EQ(u32(streaming::kRegistryUserWord), 0u);
  reports.clear();
  register_device("LAST", table(4));
  select_device("NODEV");
  EXPECT_TRUE(reports.empty());
}

TEST_F(DeviceRegistryTest, SelectionAndLookupUseTheCallersLength) {
  register_device("LONGNAME9", table(1));
  register_device("HOST", table(2));
  put_u8(streaming::kCurrentDeviceName + 9, 0xAA);  // just past the 9-byte field

  select_device("nodev");
  ctx.r3 = 0;
  sub_829ABB08(ctx, base);
  EXPECT_EQ(reports, (std::vector<uint32_t>{kUnknownDevice, kNoCurrentName}));

  // Nine characters find the device but do not fit the current-device field.
  reports.clear();
  select_device("longname9");
  EXPECT_EQ(reports, std::vector<uint32_t>{kUnknownDevice});
  EXPECT_EQ(text(streaming::kCurrentDeviceName), "");
  EXPECT_EQ(u8(streaming::kCurrentDeviceName + 9), 0xAA);
  // Eight are a prefix of it: selected as given.
  select_device("longname");
  EXPECT_EQ(text(streaming::kCurrentDeviceName), "LONGNAME");
  EXPECT_EQ(resolve("file").device, table(1));

  struct Lookup {
    const char* name;
    uint32_t device;
  };
  for (const Lookup& l : {Lookup{"", table(1)}, Lookup{"HO", table(2)}, Lookup{"HOST", table(2)},
                          Lookup{"HOSTS", 0}, Lookup{"host", 0}}) {
    put_string(kName, l.name);
    ctx.r3 = kName;
    sub_829AB0E0(ctx, base);
    EXPECT_EQ(r32(ctx.r3), l.device) << l.name;
  }
}

TEST_F(DeviceRegistryTest, OnlyTheLastStopClosesOpenFilesAndClearsTheTables) {
  make_device(0, {streaming::FileDeviceInterface::kClose});
  register_device("DISK", table(0));
  register_device("RAM", table(1));  // no close operation
  select_device("DISK");
  const uint32_t requests = streaming::kOpenFileTable;
  put_u32(requests + 0, table(0));
  put_u32(requests + 4, 0x1111);
  put_u32(requests + 8, table(1));
  put_u32(requests + 12, 0x2222);
  put_u32(requests + 8 * 79, table(0));
  put_u32(requests + 8 * 79 + 4, 0x7979);

  sub_829AAFB8(ctx, base);  // a second start clears nothing
  EXPECT_EQ(u32(requests + 4), 0x1111u);
  sub_829AB028(ctx, base);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(text(entry(0) + 4), "DISK");

  sub_829AB028(ctx, base);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].r3, 0x1111u);
  EXPECT_EQ(calls[1].r3, 0x7979u);
  EXPECT_EQ(bytes(requests, 640), std::vector<uint8_t>(640, 0));
  EXPECT_EQ(bytes(streaming::kDeviceTable, 512), std::vector<uint8_t>(512, 0));
  EXPECT_EQ(text(streaming::kCurrentDeviceName), "");

  sub_829AB028(ctx, base);  // the count goes on below 0
  EXPECT_EQ(static_cast<int32_t>(u32(streaming::kRegistryStartCount)), -1);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(DeviceRegistryTest, ForwarderPassesTextAndRecordToTheErrorCallback) {
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  fake(kReportRoutine, [&seen](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), kUserWord);
    seen.push_back({r32(c.r4), r32(c.r5)});
    c.r3 = 7;
  });
  ctx.r3 = 0x999;  // ignored: the registry's user word goes in r3
  ctx.r4 = 0x82040000;
  ctx.r5 = 0x83DE3A40;
  sub_829AAF88(ctx, base);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(0x82040000u, 0x83DE3A40u));
  EXPECT_EQ(ctx.r3, 7u);
}

}  // namespace
}  // namespace velra::test
