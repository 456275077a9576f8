// LibraryTest: GameTest with a message hook of the streaming library
// installed that records every text it receives, and the texts of the
// library's services placed in the guest image.
#pragma once

#include <string>
#include <vector>

#include "game_test.h"
#include "sound/streaming/library_records.h"

namespace velra::test {

class LibraryTest : public GameTest {
 protected:
  static constexpr uint32_t kHook = 0x82A70000;  // a code address the tests own
  static constexpr uint32_t kHookUserWord = 0x5EED0001;

  void SetUp() override {
    GameTest::SetUp();
    fake(kHook, [this](PPCContext& c, uint8_t* b) {
      hook_users.push_back(guest::r32(c.r3));
      hook_texts.push_back(guest::read_cstring(b, guest::r32(c.r4)));
    });
    ctx.r3 = kHook;
    ctx.r4 = kHookUserWord;
    sub_829A8950(ctx, base);
  }

  // Places a fixed text of the image and answers its address.
  uint32_t text(uint32_t address, std::string_view value) {
    put_string(address, value);
    return address;
  }
  std::string string_at(uint32_t address, size_t max = 0x1000) const {
    return guest::read_cstring(base, address, max);
  }

  std::vector<uint32_t> hook_users;
  std::vector<std::string> hook_texts;
};

}  // namespace velra::test
