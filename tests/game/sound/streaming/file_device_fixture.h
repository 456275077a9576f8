// FileDeviceTest: a started device registry whose error callback records the
// texts it is given, fake devices (interface tables in guest data whose slots
// record their calls) and the memory-file device's interface table as the
// image holds it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game_test.h"
#include "sound/streaming/file_devices.h"

namespace velra::test {

namespace streaming = game::streaming;
using guest::r32;

class FileDeviceTest : public GameTest {
 protected:
  static constexpr uint32_t kReportRoutine = 0x82A78000;
  static constexpr uint32_t kSetupRoutine = 0x82A78010;
  static constexpr uint32_t kFakeCode = 0x82A79000;  // slot routines: + 0x100 x device + slot
  static constexpr uint32_t kUserWord = 0x5EED;
  static constexpr uint32_t kTables = 0x83F00000;  // fake interface tables, 0x100 apart
  static constexpr uint32_t kName = 0x83F10000;    // a file or device name
  static constexpr uint32_t kDeviceBuffer = 0x83F11000;
  static constexpr uint32_t kPathBuffer = 0x83F12000;
  static constexpr uint32_t kGuard = 0xC0FFEE11;

  // One call of a fake device's slot, with its argument registers.
  struct SlotCall {
    uint32_t device, slot, r3, r4, r5, r6;
    std::string r3_text;  // r3 read as a text (a path)
  };

  void SetUp() override {
    GameTest::SetUp();
    put_string(streaming::kDevicePrefixFormat, "%s:%s");
    sub_829AAFB8(ctx, base);
    fake(kReportRoutine, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(r32(c.r3), kUserWord);
      EXPECT_EQ(r32(c.r5), 0u);
      reports.push_back(r32(c.r4));
    });
    fake(kSetupRoutine, [this](PPCContext& c, uint8_t*) {
      ++setup_calls;
      c.r3 = setup_answer;
    });
    install_reports(kReportRoutine);
  }

  void install_reports(uint32_t routine) {
    ctx.r3 = routine;
    ctx.r4 = kUserWord;
    sub_829AB830(ctx, base);
  }

  // The interface table of fake device n.
  static constexpr uint32_t table(uint32_t n) { return kTables + 0x100 * n; }

  // Fills fake device n's table with recording routines in the given slots.
  uint32_t make_device(uint32_t n, std::initializer_list<uint32_t> slots) {
    for (uint32_t slot : slots) {
      const uint32_t routine = kFakeCode + 0x100 * n + slot;
      put_u32(table(n) + slot, routine);
      fake(routine, [this, n, slot](PPCContext& c, uint8_t* b) {
        calls.push_back({n, slot, r32(c.r3), r32(c.r4), r32(c.r5), r32(c.r6),
                         guest::read_cstring(b, r32(c.r3), 400)});
        c.r3 = answer(calls.back());
      });
    }
    return table(n);
  }

  // Registers name through a set-up routine that answers device_table.
  void register_device(std::string_view name, uint32_t device_table) {
    put_string(kName, name);
    setup_answer = device_table;
    ctx.r3 = kName;
    ctx.r4 = kSetupRoutine;
    sub_829AC038(ctx, base);
  }

  void select_device(std::string_view name) {
    put_string(kName, name);
    ctx.r3 = kName;
    sub_829ABB08(ctx, base);
  }

  // The memory-file device's interface table as the image holds it, and the
  // device registered under name with its own set-up routine.
  void register_memory_device(std::string_view name) {
    const std::pair<uint32_t, uint32_t> slots[] = {
        {4, 0x829AC270},  {8, 0x829AC288},  {16, 0x829AC370}, {20, 0x829AC9E0}, {24, 0x829AC450},
        {28, 0x829AC520}, {32, 0x829AC580}, {44, 0x829AC7A8}, {96, 0x829AC948},
    };
    for (const auto& [slot, routine] : slots)
      put_u32(streaming::kMemoryFileInterface + slot, routine);
    put_string(kName, name);
    ctx.r3 = kName;
    ctx.r4 = 0x829AC108;
    sub_829AC038(ctx, base);
  }

  std::string text(uint32_t address) const { return guest::read_cstring(base, address); }

  // Splits and resolves a full file name as an open does.
  struct Resolved {
    uint32_t device;
    std::string device_name, path;
  };
  Resolved resolve(std::string_view full) {
    put_string(kName, full);
    ctx.r3 = kDeviceBuffer;
    ctx.r4 = kPathBuffer;
    ctx.r5 = kName;
    sub_829AB168(ctx, base);
    ctx.r3 = kDeviceBuffer;
    ctx.r4 = kPathBuffer;
    ctx.r5 = kName;
    sub_829ABC68(ctx, base);
    return {r32(ctx.r3), text(kDeviceBuffer), text(kPathBuffer)};
  }

  // The answer of a fake slot (0 unless a test says otherwise).
  std::function<uint32_t(const SlotCall&)> answer = [](const SlotCall&) { return 0u; };
  std::vector<SlotCall> calls;
  std::vector<uint32_t> reports;
  uint32_t setup_answer = 0;
  int setup_calls = 0;
};

}  // namespace velra::test
