// Fixture of the online storage tests: the NetworkRoot with online user 1,
// the image's two item names, a StorageTransfer on the guest heap and the
// platform's storage requests caught with their arguments and answered by
// the test.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "online/network/network_root.h"
#include "online/network/storage_transfer.h"
#include "platform/crt/crt.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class StorageFixture : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kPathByIndex = 0x82982378;
  static constexpr uint32_t kPathById = 0x82982430;
  static constexpr uint32_t kList = 0x82981510;
  static constexpr uint32_t kDownload = 0x82981230;
  static constexpr uint32_t kProgress = 0x82982370;
  static constexpr uint32_t kDefaultName = 0x823BD2DC;
  static constexpr uint32_t kFixedName = 0x823BD34C;

  // One caught platform call: r3..r9, and the texts at r4 and r7 then.
  struct Call {
    uint32_t address;
    uint64_t r[7];
    std::u16string at_r4, at_r7;
    uint32_t word_r9;
  };

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kNetworkRootPointer, game::online::kNetworkRoot);
    game::online::network_root(base).user.user_index = 1;
    put_text(kDefaultName, u"default");
    put_text(kFixedName, u"lobbyfile");
    for (uint32_t routine : {kPathByIndex, kPathById, kList, kDownload, kProgress}) {
      answer_platform(routine, routine == kList || routine == kDownload ? 997 : 0);
    }
  }

  game::online::StorageTransfer& transfer(uint32_t at) {
    return guest::at<game::online::StorageTransfer>(base, at);
  }
  // A zeroed transfer of `facility` named `name`.
  uint32_t new_transfer(uint32_t facility, const std::u16string& name = u"") {
    const uint32_t at = crt::heap_allocate(base, 680);
    guest::fill_guest(base, at, 0, 680);
    transfer(at).facility = facility;
    put_text(at + 4, name);
    return at;
  }
  // The transfer's listing results: `returned` items, the first of `size`
  // bytes with path name `path`.
  void put_listing(uint32_t at, uint32_t total, uint32_t returned, uint32_t size,
                   const std::u16string& path) {
    const uint32_t results = crt::heap_allocate(base, 601);
    guest::fill_guest(base, results, 0, 601);
    transfer(at).results = results;
    put_u32(results, total);
    put_u32(results + 4, returned);
    put_u32(results + 8, results + 12);
    put_u32(results + 12 + 33, size);
    put_u16(results + 12 + 55, static_cast<uint16_t>(path.size()));
    const uint32_t name = crt::heap_allocate(base, 2 * uint32_t(path.size()) + 2);
    put_u32(results + 12 + 57, name);
    put_text(name, path);
  }
  void put_text(uint32_t at, const std::u16string& text) {
    for (uint32_t i = 0; i < text.size(); ++i) put_u16(at + 2 * i, text[i]);
    put_u16(at + 2 * uint32_t(text.size()), 0);
  }
  std::u16string name_of(uint32_t at) { return guest::read_wstring(base, at + 4, 20); }
  // The block of transfer `at` finished with `error` (0 = success).
  void finish(uint32_t at, uint32_t error) {
    transfer(at).overlapped.status = error == 0 ? 0 : 1;
    transfer(at).overlapped.result = error;
  }
  uint32_t poll(uint32_t at) {
    ctx.r3 = at;
    sub_82524010(ctx, base);
    return guest::r32(ctx.r3);
  }

  // Catches platform routine `address`, keeping its arguments; it answers
  // `value`, after `then` when given.
  void answer_platform(uint32_t address, uint32_t value,
                       std::function<void(PPCContext&, uint8_t*)> then = {}) {
    answers[address] = [this, address, value, then](PPCContext& c, uint8_t* b) {
      Call call{address,
                {c.r3, c.r4, c.r5, c.r6, c.r7, c.r8, c.r9},
                guest::read_wstring(b, guest::r32(c.r4), 300),
                guest::read_wstring(b, guest::r32(c.r7), 300),
                guest::load_u32(b, guest::r32(c.r9))};
      recorded.push_back(call);
      if (then) then(c, b);
      c.r3 = value;
    };
  }
  std::vector<Call> calls_of(uint32_t address) const {
    std::vector<Call> out;
    for (const Call& c : recorded) {
      if (c.address == address) out.push_back(c);
    }
    return out;
  }

  std::vector<Call> recorded;
};

}  // namespace velra::test
