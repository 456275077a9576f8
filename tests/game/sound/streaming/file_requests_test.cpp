// File requests: the open through the registry, the forwarding of every
// operation to one slot of the device's interface, the 64-bit size, size by
// name and the passes over all devices.
#include "file_device_fixture.h"

namespace velra::test {
namespace {

using Slot = streaming::FileDeviceInterface;

// Guest addresses of the texts an open can report. The tests compare addresses, so the wording in
// the image plays no part.
constexpr uint32_t kNoPath = 0x82048678;
constexpr uint32_t kTableFull = 0x82048654;
constexpr uint32_t kNoDevice = 0x82048634;
constexpr uint32_t kNoOpenSlot = 0x820485FC;
constexpr uint32_t kOpenFailed = 0x82048614;

// A request is 8 bytes, the device's interface table at +0 and the device's own file value at +4.
// Both words are zero while it is free.
constexpr uint32_t request(uint32_t i) { return streaming::kOpenFileTable + 8 * i; }

class FileRequestTest : public FileDeviceTest {
 protected:
  // A null name goes in as address 0. Otherwise the text is written to kName, which every call
  // reuses, so a name lasts only until the next open.
  uint32_t open(const char* name, uint32_t r4 = 0, uint32_t r5 = 0) {
    if (name) put_string(kName, name);
    ctx.r3 = name ? kName : 0;
    ctx.r4 = r4;
    ctx.r5 = r5;
    sub_829ABD90(ctx, base);
    return r32(ctx.r3);
  }
  // Fills a request directly, so the operations can be tested without a registered device or an
  // open.
  void put_request(uint32_t i, uint32_t device, uint32_t file) {
    put_u32(request(i), device);
    put_u32(request(i) + 4, file);
  }
};

TEST_F(FileRequestTest, OpenTakesTheFirstFreeRequestAndAFailedOpenLeavesItFree) {
  make_device(0, {Slot::kOpen});
  // The answer stands for the device's file value. Zero means the device could not open the file,
  // and here only the name "bad" gets it.
  answer = [](const SlotCall& call) { return call.r3_text == "bad" ? 0u : 0xF00D; };
  register_device("disk", table(0));
  register_device("ram", table(1));  // cannot open
  // "bad" below carries no device prefix, so it reaches the disk device only through this
  // selection.
  select_device("disk");

  EXPECT_EQ(open("Disk:a.bin", 7, 0), request(0));
  ASSERT_EQ(calls.size(), 1u);
  // The device gets the name without its prefix, and "Disk" finds the device registered as "disk".
  EXPECT_EQ(calls[0].r3_text, "a.bin");
  EXPECT_EQ(calls[0].r4, 7u);
  EXPECT_EQ(calls[0].r5, 0u);
  EXPECT_EQ(u32(request(0)), table(0));
  EXPECT_EQ(u32(request(0) + 4), 0xF00Du);

  struct Failure {
    const char* name;
    uint32_t text;
  };
  const Failure failures[] = {
      {nullptr, kNoPath},
      {"disk:", kNoPath},
      {"bad", kOpenFailed},
      {"ram:x", kNoOpenSlot},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.text);
    reports.clear();
    EXPECT_EQ(open(f.name), 0u);
    EXPECT_EQ(reports, std::vector<uint32_t>{f.text});
    // Reading 64 bits checks both words at once, so a refused open may leave neither the device
    // nor the file value behind.
    EXPECT_EQ(u64(request(1)), 0u);
  }
  // An unprefixed name depends on the selected device. After this call there is none to take
  // "x.bin", while "disk:b.bin" below still finds its device by prefix.
  select_device("");
  reports.clear();
  EXPECT_EQ(open("x.bin"), 0u);
  EXPECT_EQ(reports, std::vector<uint32_t>{kNoDevice});
  EXPECT_EQ(u64(request(1)), 0u);

  // Request 0 is still held and the five failures took nothing, so the next free one is request 1.
  EXPECT_EQ(open("disk:b.bin"), request(1));
}

TEST_F(FileRequestTest, AFullTableIsReportedAndLeftAsItWas) {
  make_device(0, {Slot::kOpen});
  register_device("disk", table(0));
  // 80 requests of 8 bytes fill the 640 bytes compared below.
  for (uint32_t i = 0; i < 80; ++i) put_request(i, table(1), 0x100 + i);
  const auto before = bytes(streaming::kOpenFileTable, 640);
  EXPECT_EQ(open("disk:a.bin"), 0u);
  EXPECT_EQ(reports, std::vector<uint32_t>{kTableFull});
  // The full table is noticed before the device is asked, so no file is opened that could not be
  // recorded.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(bytes(streaming::kOpenFileTable, 640), before);
}

TEST_F(FileRequestTest, EveryOperationIsOneSlotOfTheDevice) {
  make_device(0, {Slot::kTell, Slot::kSeek, Slot::kRead, Slot::kStatus, Slot::kControl});
  // The result depends on the slot and r4, so a wrong slot or a changed return value shows.
  // Control 600 (0x258), for example, must give 0x1258 plus the slot.
  answer = [](const SlotCall& call) { return 0x1000 + call.slot + call.r4; };
  put_request(0, table(0), 0xF11E);
  put_request(1, table(1), 0xF22E);  // a device with no operations

  struct Op {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t slot, control;
    // A text of 0 means that case is refused without a report.
    uint32_t null_text, null_result, missing_text, missing_result;
  };
  const Op ops[] = {
      {sub_829AB380, Slot::kTell, 0, 0x82048490, 0, 0x82048478, 0},
      {sub_829AB440, Slot::kSeek, 0, 0x820484C4, 0, 0x820484AC, 0},
      {sub_829AB500, Slot::kRead, 0, 0x820484F8, 0, 0x820484E0, 0},
      {sub_829AB6A0, Slot::kStatus, 0, 0x82048530, 3, 0x82048514, 3},
      {sub_829AB760, Slot::kControl, 600, 0x8204854C, 0, 0, 1},  // no control: ready
      {sub_829AB7F0, Slot::kControl, 501, 0, 0, 0, 0},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.slot + op.control);
    calls.clear();
    reports.clear();
    ctx.r3 = request(0);
    ctx.r4 = 0x44;
    ctx.r5 = 0x55;
    op.routine(ctx, base);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].slot, op.slot);
    EXPECT_EQ(calls[0].r3, 0xF11Eu);
    // The control operations put their own code in r4 and 0 in r5, whatever the caller passed. The
    // others hand on 0x44 and 0x55 unchanged.
    EXPECT_EQ(calls[0].r4, op.control ? op.control : 0x44);
    EXPECT_EQ(calls[0].r5, op.control ? 0 : 0x55u);
    EXPECT_EQ(r32(ctx.r3), 0x1000 + op.slot + calls[0].r4);

    ctx.r3 = 0;
    op.routine(ctx, base);
    EXPECT_EQ(ctx.r3, op.null_result);
    ctx.r3 = request(1);
    op.routine(ctx, base);
    EXPECT_EQ(ctx.r3, op.missing_result);
    std::vector<uint32_t> texts;
    // Same order as the calls above, the null request first and then the device without the
    // operation.
    for (uint32_t t : {op.null_text, op.missing_text}) {
      if (t) texts.push_back(t);
    }
    EXPECT_EQ(reports, texts);
    // Still the one call from the valid request, as neither refusal reaches a device.
    EXPECT_EQ(calls.size(), 1u);
  }
}

TEST_F(FileRequestTest, CloseFreesTheRequestOnlyWhenTheDeviceCanClose) {
  make_device(0, {Slot::kClose});
  put_request(0, table(0), 0xF11E);
  put_request(1, table(1), 0xF22E);
  ctx.r3 = request(0);
  sub_829AB2D0(ctx, base);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3, 0xF11Eu);
  EXPECT_EQ(u64(request(0)), 0u);
  ctx.r3 = request(1);
  sub_829AB2D0(ctx, base);
  ctx.r3 = 0;
  sub_829AB2D0(ctx, base);
  // The first text is for the device without a close, the second for the null request.
  EXPECT_EQ(reports, (std::vector<uint32_t>{0x82048444, 0x8204845C}));
  EXPECT_EQ(u32(request(1) + 4), 0xF22Eu);  // still open
}

TEST_F(FileRequestTest, SixtyFourBitSizeJoinsControl301And302) {
  make_device(0, {Slot::kControl});
  put_request(0, table(0), 0xF11E);
  put_request(1, table(1), 0xF22E);
  struct Case {
    uint32_t high, low;
    uint64_t size;
  };
  // Control 301 gives the high word and 302 the low: 2 and 0x10 join to 0x200000010. A low word of
  // 0xFFFFFFFF must not be sign-extended into the high half.
  for (const Case& c : {Case{0, 0xFFFFFFFF, 4294967295ull}, Case{2, 0x10, 0x200000010ull}}) {
    calls.clear();
    answer = [c](const SlotCall& call) { return call.r4 == 301 ? c.high : c.low; };
    ctx.r3 = request(0);
    sub_829AB908(ctx, base);
    EXPECT_EQ(ctx.r3, c.size);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].r4, 301u);
    EXPECT_EQ(calls[1].r4, 302u);
  }
  ctx.r3 = request(1);
  sub_829AB908(ctx, base);
  // A device without control gives the largest signed 32-bit value and no report, while a null
  // request gives all ones and a text.
  EXPECT_EQ(ctx.r3, 0x7FFFFFFFu);
  EXPECT_TRUE(reports.empty());
  ctx.r3 = 0;
  sub_829AB908(ctx, base);
  EXPECT_EQ(ctx.r3, ~0ull);
  EXPECT_EQ(reports, std::vector<uint32_t>{0x8204857C});
}

TEST_F(FileRequestTest, SizeByNameAsksTheResolvedDevice) {
  make_device(0, {Slot::kSizeByName});
  answer = [](const SlotCall&) { return 5000u; };
  register_device("disk", table(0));
  register_device("ram", table(1));
  struct Case {
    const char* name;
    uint32_t size, text;
  };
  const Case cases[] = {
      {"disk:a.bin", 5000, 0},      {nullptr, 0, 0x820486DC},
      {"disk:", 0, 0x820486DC},     {"a.bin", 0, 0x820486B8},  // no current device
      {"ram:a.bin", 0, 0x82048698},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "null");
    reports.clear();
    if (c.name) put_string(kName, c.name);
    ctx.r3 = c.name ? kName : 0;
    sub_829ABF28(ctx, base);
    EXPECT_EQ(r32(ctx.r3), c.size);
    EXPECT_EQ(reports, c.text ? std::vector<uint32_t>{c.text} : std::vector<uint32_t>{});
  }
  // The calls are not cleared between cases, so this shows that only the first of the five reached
  // a device.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3_text, "a.bin");
}

TEST_F(FileRequestTest, DevicePassesVisitTheRegisteredDevicesInOrder) {
  make_device(0, {Slot::kService, Slot::kControl});
  make_device(1, {Slot::kService});
  make_device(2, {Slot::kControl});
  register_device("A", table(0));
  register_device("B", table(1));
  register_device("C", table(2));
  // The service pass skips device 2, which lacks that slot, and goes on without failing.
  sub_829AB5C0(ctx, base);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].device, 0u);
  EXPECT_EQ(calls[1].device, 1u);
  calls.clear();
  sub_829AB628(ctx, base);
  ASSERT_EQ(calls.size(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    // Devices 0 and 2 have a control slot, device 1 does not. The pass sends code 500 with 0 in
    // place of a file value.
    EXPECT_EQ(calls[i].device, 2 * i);
    EXPECT_EQ(calls[i].r3, 0u);
    EXPECT_EQ(calls[i].r4, 500u);
  }
}

}  // namespace
}  // namespace velra::test
