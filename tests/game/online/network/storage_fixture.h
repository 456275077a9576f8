// Fixture of the online storage tests: the NetworkRoot with online user 1,
// the image's two item names and StorageTransfers on the guest heap. The
// offline console refuses every storage request (1627) and leaves the
// completion block alone, so a test sees whether a request was made by the
// block the record clears just before it (kMark until then).
#pragma once

#include <cstdint>
#include <string>

#include "online/network/network_root.h"
#include "online/network/storage_transfer.h"
#include "platform/crt/crt.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {

class StorageFixture : public AnsweredCallsFixture {
 public:
  static constexpr uint32_t kMark = 0x5A5A5A5A;
  static constexpr uint32_t kDefaultName = 0x823BD2DC;
  static constexpr uint32_t kFixedName = 0x823BD34C;

 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(game::online::kNetworkRootPointer, game::online::kNetworkRoot);
    game::online::network_root(base).user.user_index = 1;
    put_text(kDefaultName, u"default");
    put_text(kFixedName, u"lobbyfile");
  }

  game::online::StorageTransfer& transfer(uint32_t at) {
    return guest::at<game::online::StorageTransfer>(base, at);
  }
  // A zeroed transfer of `facility` named `name`, its block marked.
  uint32_t new_transfer(uint32_t facility, const std::u16string& name = u"") {
    const uint32_t at = crt::heap_allocate(base, 680);
    guest::fill_guest(base, at, 0, 680);
    transfer(at).facility = facility;
    put_text(at + 4, name);
    put_u32(at + 636 + 4, kMark);
    return at;
  }
  // True once the record cleared its block to make a request.
  bool requested(uint32_t at) { return u32(at + 636 + 4) != kMark; }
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
};

}  // namespace velra::test
