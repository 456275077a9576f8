// The message type table's sizes and the builders of types 16 and 17.
#include "online/session/message_types.h"
#include "online/session/session_fixture.h"

namespace velra::test {
namespace {

using game::online::message_size;

// Each row gives a type, a unit count and the whole message size. The two rows for type 9 fix both
// parts of its formula: two more samples add 153 - 89 = 64 bytes, so a sample takes 32 on a base
// of 25.
TEST(MessageTypesTest, VariableSizesGrowByTheirUnit) {
  struct Case {
    uint8_t type;
    uint32_t units;
    uint32_t total;
  };
  const Case cases[] = {
      {1, 4, 465},                // welcome for four peers
      {10, 4, 274},               // peer list for four peers
      {20, 1, 120},               // advertisement
      {9, 2, 89},                 // sync frame of two samples
      {9, 4, 153},  {15, 8, 33},  // chat "abc": four wide units
      {7, 0, 21},   {12, 112, 143}, {13, 0, 115},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.type});
    EXPECT_EQ(message_size(c.type, c.units), c.total);
  }
  EXPECT_LE(message_size(1, 4), 543u) << "the receive buffer holds the largest message";
}

class MessageBuildersTest : public SessionTest {};

TEST_F(MessageBuildersTest, SessionRecordAndInformationCopyTheirPayloadBehindTheHeader) {
  struct Case {
    void (*builder)(PPCContext&, uint8_t*);
    uint8_t type;
    uint32_t payload;
  };
  // The payload is the size after the 21-byte header, so the whole messages are 94 and 75 bytes.
  const Case cases[] = {{sub_8251AAF8, 16, 73}, {sub_8251AB50, 17, 54}};
  constexpr uint32_t kSource = 0x83E45000;
  // The source bytes run from 0x80 to 0xE3 and so never equal the 0xEE fill below; a payload byte
  // left unwritten cannot pass for a copied one.
  for (uint32_t i = 0; i < 100; ++i) put_u8(kSource + i, static_cast<uint8_t>(0x80 + i));
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.type});
    for (uint32_t i = 0; i < 120; ++i) put_u8(kMessage + i, 0xEE);
    ctx.r3 = kMessage;
    ctx.r4 = kSource;
    c.builder(ctx, base);
    // The length field leaves out its own two bytes: 21 + 73 - 2 = 92 for type 16.
    EXPECT_EQ(u16(kMessage), 21 + c.payload - 2);
    EXPECT_EQ(u8(kMessage + 2), c.type);
    // The extra length stays 0, so the length at +0 alone covers the payload.
    EXPECT_EQ(u16(kMessage + 11), 0u);
    EXPECT_EQ(u64(kMessage + 13), kLocalId);
    EXPECT_EQ(bytes(kMessage + 21, c.payload), bytes(kSource, c.payload));
    EXPECT_EQ(u8(kMessage + 21 + c.payload), 0xEEu) << "nothing past the message";
  }
}

}  // namespace
}  // namespace velra::test
