// Fixture of the network layer's session tests: the session room fixture
// (local id, peers, members, every datagram recorded) with a received
// control message handed to the dispatcher and the per-frame request step.
#pragma once

#include "online/session/session_room_fixture.h"

namespace velra::test {

class SessionBlockFixture : public SessionRoomFixture {
 protected:
  static constexpr uint32_t kFrom = 0x83E44000;  // the sender's socket address
  static constexpr uint32_t kFromAddress = 0xC0A80009;

  void SetUp() override {
    SessionRoomFixture::SetUp();
    put_u16(kFrom, 2);
    put_u16(kFrom + 2, 1000);
    put_u32(kFrom + 4, kFromAddress);
  }
  // A 30-byte control message {subtype, A, B} from `sender` reaches the
  // control dispatcher.
  void receive_control(uint64_t sender, uint8_t subtype, uint32_t a = 0, uint32_t b = 0) {
    guest::fill_guest(base, kMessage, 0, 30);
    put_u16(kMessage, 28);
    put_u8(kMessage + 2, 8);
    put_u64(kMessage + 13, sender);
    put_u8(kMessage + 21, subtype);
    put_u32(kMessage + 22, a);
    put_u32(kMessage + 26, b);
    ctx.r3 = kMessage;
    ctx.r4 = kFrom;
    sub_82522470(ctx, base);
  }
  void request_step() {
    ctx.r3 = kRecord;
    sub_82520428(ctx, base);
  }
};

}  // namespace velra::test
