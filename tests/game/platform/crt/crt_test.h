// Fixture of the guest C runtime tests: the game's function table, a scratch
// area in the image's zero-initialised data, and an end of the title that
// unwinds back into the test instead of ending the process.
#pragma once

#include <string>

#include "platform/crt/crt.h"
#include "game_test.h"

namespace velra::test {

struct TitleEnded {
  int code;
};

class CrtTest : public GameTest {
 protected:
  static constexpr uint32_t kScratch = 0x83100000;

  void SetUp() override {
    GameTest::SetUp();
    previous_ = crt::set_end_title_handler([](int code) { throw TitleEnded{code}; });
  }
  void TearDown() override {
    crt::set_end_title_handler(previous_);
    GameTest::TearDown();
  }

  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t a) const {
    std::u16string out;
    for (uint16_t u; (u = u16(a + 2 * static_cast<uint32_t>(out.size()))) != 0;) out.push_back(u);
    return out;
  }
  std::string narrow(uint32_t a) const { return guest::read_cstring(base, a); }

 private:
  crt::EndTitleHandler previous_;
};

}  // namespace velra::test
