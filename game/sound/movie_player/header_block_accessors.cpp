// The engine of the movie header's version switches: the entry's format
// version (+16) picks the layout's reader, which gets the switch's
// arguments as they stand; an entry that was never analysed, or a version
// the readers do not know, reads as nothing.
#include "sound/movie_player/header_version_switch.h"
#include "sound/movie_player/movie_header_info_records.h"
#include "velra_pch.h"

namespace velra::game::movie_player {

void header_version_switch(PPCContext& ctx, uint8_t* base, const HeaderVersionSwitchRow& row) {
  const int32_t version = static_cast<int32_t>(
      guest::load_u32(base, guest::r32(ctx.r3) + MovieHeaderInfo::kFormatVersion));
  if (version == kHeaderLayoutLittle) {
    row.version1(ctx, base);
  } else if (version == kHeaderLayoutBig) {
    row.version2(ctx, base);
  } else {
    ctx.r3 = 0;
  }
}

}  // namespace velra::game::movie_player
