// The image decoder's error exit: before the decoder's own error routine
// runs, one line on "core" with the decoder's message code and text, its two
// integer message parameters and the next input bytes of its source.
#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "native60_common.h"
#include "velra_pch.h"

namespace {

// The decoder's records in their guest layout.
constexpr uint32_t kErrorManager = 0;    // decoder +0
constexpr uint32_t kSourceManager = 24;  // decoder +24
constexpr uint32_t kMessageCode = 20;    // error manager
constexpr uint32_t kMessageParams = 24;  // error manager: two integers
constexpr uint32_t kMessageTable = 112;  // error manager: C-string addresses
constexpr uint32_t kTableEntries = 200;
constexpr size_t kMaxText = 120;
constexpr uint32_t kMaxBytes = 16;

}  // namespace

// Error exit of the image decoder r3.
PPC_FUNC(sub_827D0FB8) {
  const auto decoder = static_cast<uint32_t>(ctx.r3);
  const uint32_t error = guest::load_u32(base, decoder + kErrorManager);
  uint32_t code = 0;
  int32_t parm0 = 0, parm1 = 0;
  std::string text;
  if (error != 0) {
    code = guest::load_u32(base, error + kMessageCode);
    parm0 = static_cast<int32_t>(guest::load_u32(base, error + kMessageParams));
    parm1 = static_cast<int32_t>(guest::load_u32(base, error + kMessageParams + 4));
    const uint32_t table = guest::load_u32(base, error + kMessageTable);
    // A code outside the table (negative ones too) has no text.
    if (table != 0 && code < kTableEntries) {
      const uint32_t message = guest::load_u32(base, table + 4 * code);
      if (message != 0) text = guest::read_cstring(base, message, kMaxText);
    }
  }
  const uint32_t source = guest::load_u32(base, decoder + kSourceManager);
  uint32_t next = 0, left = 0;
  std::string bytes;
  if (source != 0) {
    next = guest::load_u32(base, source);
    left = guest::load_u32(base, source + 4);
    for (uint32_t i = 0; i < std::min(left, kMaxBytes); ++i) {
      bytes += fmt::format(" {:02X}", guest::load_u8(base, next + i));
    }
  }
  ORUN_LOG_ERROR(velra::native60::CoreLog(),
                 "VELRA libjpeg error: code={} \"{}\" parm={} {} src next={:08X} left={} "
                 "bytes:{} lr={:08X}",
                 static_cast<int32_t>(code), text, parm0, parm1, next, left, bytes,
                 static_cast<uint32_t>(ctx.lr));
  __imp__sub_827D0FB8(ctx, base);
}
