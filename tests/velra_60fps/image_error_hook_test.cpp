// The image decoder's error report: message text from the decoder's table,
// its parameters and the source's next bytes, before the decoder's own exit.
#include "native60_test.h"

namespace velra::test {
namespace {

// Lays out a decoder, error manager, source and message table in guest memory, calls the guest
// error routine directly and matches the log line it leaves. The routine reaches everything from
// the decoder address in r3, so the pointers and input bytes must be in place before the call. The
// loop then changes just the code and the byte count.
constexpr uint32_t kDecoder = 0x83E60000, kErrorManager = 0x83E60100;
constexpr uint32_t kSource = 0x83E60200, kTable = 0x83E60300, kText = 0x83E60800;
constexpr uint32_t kInput = 0x83E60900;

using ImageErrorHookTest = Native60Test;

TEST_F(ImageErrorHookTest, ReportsCodeTextParametersAndTheBytesLeft) {
  put_u32(kDecoder, kErrorManager);
  put_u32(kDecoder + 24, kSource);
  put_u32(kErrorManager + 112, kTable);
  put_u32(kErrorManager + 24, 0xFFFFFFFE);  // -2
  put_u32(kErrorManager + 28, 17);
  put_u32(kTable + 4 * 199, kText);
  put_string(kText, "Bogus marker length");
  for (uint32_t i = 0; i < 32; ++i) put_u8(kInput + i, static_cast<uint8_t>(0xA0 + i));
  put_u32(kSource, kInput);
  struct Case {
    uint32_t code, left;
    const char* line;
  };
  // Code 250 has no table entry written here, so its text prints empty. The line gives the full
  // count, 40, but stops after sixteen bytes, A0 to AF.
  const Case cases[] = {
      {199, 3,
       "VELRA libjpeg error: code=199 \"Bogus marker length\" parm=-2 17 src next=83E60900 "
       "left=3 bytes: A0 A1 A2 lr=82480010"},
      {250, 40,
       "VELRA libjpeg error: code=250 \"\" parm=-2 17 src next=83E60900 left=40 bytes: A0 A1 A2 "
       "A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF lr=82480010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    put_u32(kErrorManager + 20, c.code);
    put_u32(kSource + 4, c.left);
    ctx.r3 = kDecoder;
    ctx.lr = 0x82480010;
    sub_827D0FB8(ctx, base);
    EXPECT_EQ(core_lines(c.line).size(), 1u);
  }
  EXPECT_FALSE(log_texts("guest").empty()) << "the decoder's own report follows";
}

}  // namespace
}  // namespace velra::test
