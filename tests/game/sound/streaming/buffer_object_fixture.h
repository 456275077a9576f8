// BufferObjectTest: the library's buffer objects over a fresh guest world.
// Every fixed text a buffer-object operation can post is seeded as "<ADDR>"
// (its own guest address in hex), so a notice names the texts it joined.
// Notices are collected where the library's notice routine receives them
// (its r3, or the notice callback's r4 where the routine delivers to it); a
// recording notify routine stands ready for the objects' -3 reports.
#pragma once

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "game_rows.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/stream_layer/buffer_checks.h"
#include "sound/stream_layer/data_sources.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::test {

namespace bo = velra::game::streaming;
namespace sl = velra::game::stream_layer;

constexpr uint32_t kNoticeRoutine = 0x829B0B20;
constexpr uint32_t kNoticeCallback = 0x82E7D478;  // notice callback and its user word
constexpr uint32_t kNoticeHook = 0x82A79680;      // the test's notice callback
constexpr uint32_t kNotifyHook = 0x82A79690;      // a recording notify routine
constexpr uint32_t kNotifyUser = 0x5EED0001;

inline std::string text_name(uint32_t address) { return fmt::format("<{:08X}>", address); }

class BufferObjectTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The texts lie 12 bytes apart at the least: each name is whole.
    for (const auto* family :
         {&game::rows::file_reader_operations, &game::rows::data_source_operations}) {
      for (const auto& m : *family) {
        for (uint32_t text : {m.row.null_text, m.row.idle_text, m.row.no_buffer_text}) {
          if (text != 0) put_string(text, text_name(text));
        }
      }
    }
    for (uint32_t text :
         {bo::kTextNoObject, bo::kTextNotInUse, bo::kTextNoBuffer, bo::kFileReaderNotice,
          bo::kFileReaderTag, sl::kMemorySourceNotice, sl::kMemorySourceName}) {
      put_string(text, text_name(text));
    }
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address == kNoticeRoutine) notices.push_back(guest::read_cstring(b, guest::r32(c.r3)));
    });
    put_u32(kNoticeCallback, kNoticeHook);
    fake(kNoticeHook, [this](PPCContext& c, uint8_t* b) {
      if (guest::r32(c.r4) != 0) notices.push_back(guest::read_cstring(b, guest::r32(c.r4)));
    });
    fake(kNotifyHook, [this](PPCContext& c, uint8_t*) {
      notifies.emplace_back(guest::r32(c.r3), static_cast<int32_t>(guest::r32(c.r4)));
    });
    sub_829B5250(ctx, base);  // the file-system lock
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Calls the guest routine at address with r3 to r6.
  uint32_t call(uint32_t address, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    guest::call_indirect(ctx, base, address);
    return guest::r32(ctx.r3);
  }
  void put_region(uint32_t at, uint32_t address, int32_t length) {
    put_u32(at, address);
    put_u32(at + 4, static_cast<uint32_t>(length));
  }
  std::pair<uint32_t, int32_t> region(uint32_t at) const {
    return {u32(at), static_cast<int32_t>(u32(at + 4))};
  }
  int32_t s32(uint32_t at) const { return static_cast<int32_t>(u32(at)); }

  std::vector<std::string> notices;
  std::vector<std::pair<uint32_t, int32_t>> notifies;  // (user word, code)
};

}  // namespace velra::test
