// The member list panel: one row per session peer (four at most) with its
// panel, the host marker, the status icon, the name and the connection icon,
// grey panels for the session's open slots, the rows fading in one after
// another and the selected row drawn larger on top with its own pop.
#include <algorithm>

#include "online/lobby_scene/lobby_windows.h"
#include "online/session/net_records.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

constexpr uint32_t kRows = 4;  // rows of the panel: one per peer record
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kPopPace = 0x82064494;
constexpr uint32_t kRowDelay = 0x823EB99C, kRowRate = 0x823EBEA0;
constexpr uint32_t kRowX = 0x821E31A8, kRowPitch = 0x82E2ADF8, kRowTop = 0x82194800;
constexpr uint32_t kSelectedScale = 0x821CD6DC;
constexpr uint32_t kPanelWidth = 0x823EC154, kPanelHeight = 0x821E2AA8;
constexpr uint32_t kMarkerX = 0x823EC158, kMarkerY = 0x82E2AE04, kMarkerScale = 0x821CE554;
constexpr uint32_t kMarkerNarrow = 0x823EB990, kMarkerWidthWord = 0x834A3250;
constexpr uint32_t kStatusX = 0x823EBF98, kStatusY = 0x83989A44, kStatusSprites = 0x821E3110;
constexpr uint32_t kNameX = 0x823EC918, kNameWidth = 0x82E2AE08, kNameScale = 0x821CD814;
constexpr uint32_t kLinkX = 0x821E31E0, kLinkScale = 0x821E286C;
constexpr uint32_t kMemberIdList = 0x83C13C12;  // the session member list: count +4, entries +8
constexpr uint32_t kSessionSlotWords = 288;     // online session state: four slot counts
constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;
constexpr uint32_t kConnectionWord = 188;  // NetPeer +188: connection-quality record

constexpr uint32_t kOwnPanel = 0x80444400, kPeerPanel = 0x80444444, kOpenPanel = 0x40888888;
constexpr uint32_t kListedName = 0xFFFFFFFF, kUnlistedName = 0xFF00FF00;

float g(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The row's id: the peer's while the row is below the member count, else 0.
uint64_t row_id(const uint8_t* base, uint32_t row) {
  return row < member_count(base) ? member_id(base, row) : 0;
}

// The session's open slots, capped at the panel's rows.
uint32_t slot_total(const uint8_t* base) {
  const uint32_t state = guest::load_u32(base, kNetStatePointer);
  if (state == 0) return 0;
  uint64_t total = 0;
  for (uint32_t i = 0; i < 4; ++i)
    total += guest::load_u32(base, state + kSessionSlotWords + 4 * i);
  return static_cast<uint32_t>(std::min<uint64_t>(total, kRows));
}

bool listed(PPCContext& ctx, uint8_t* base, uint64_t id) {
  ctx.r3 = kMemberIdList;
  ctx.r4 = id;
  sub_8251F1B8(ctx, base);
  return r32(ctx.r3) != 0;
}

struct ListDraw {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t element;  // the frame's sprite or text record
  uint32_t name;     // 17 UTF-16 characters
  uint32_t link;     // the connection record word handed to the state query
  float fade[kRows];
  float pop;
  uint32_t sel;

  float row_y(uint32_t i) const {
    return static_cast<float>(static_cast<int32_t>(i)) * g(base, kRowPitch) + g(base, kRowTop);
  }
  float scale(uint32_t i) const {
    return fade[i] * (i == sel ? g(base, kSelectedScale) * pop : g(base, kFadeUnit));
  }

  void panel(uint32_t i, float s, uint32_t colour) {
    ctx.f1 = g(base, kRowX);
    ctx.f2 = row_y(i);
    ctx.f3 = s * g(base, kPanelWidth);
    ctx.f4 = s * g(base, kPanelHeight);
    ctx.f5 = g(base, kHalf);
    ctx.f6 = g(base, kHalf);
    ctx.f7 = g(base, kFadeUnit);
    ctx.r9 = colour;
    sub_825828A8(ctx, base);
  }
  void member_panel(uint32_t i) {
    const bool own = row_id(base, i) == lobby_local_id(ctx, base);
    panel(i, scale(i), own ? kOwnPanel : kPeerPanel);
  }

  void sprite(uint32_t frame, float x, float y, float sx, float sy) {
    guest::store_u16(base, element + 0, 40);
    guest::store_u16(base, element + 2, 257);
    guest::store_u32(base, element + 4, frame);
    guest::store_f32(base, element + 12, x);
    guest::store_f32(base, element + 16, y);
    guest::store_u32(base, element + 20, 0);
    guest::store_u8(base, element + 20, 2);
    guest::store_u8(base, element + 21, 0x50);
    guest::store_u8(base, element + 22, 0);
    guest::store_u8(base, element + 23, 0x0C);
    guest::store_f32(base, element + 24, sx);
    guest::store_f32(base, element + 28, sy);
    guest::store_u32(base, element + 32, 0xFFFFFFFF);
    guest::store_u32(base, element + 36, 0xFFFFFFFF);
    ctx.r3 = element;
    ctx.r4 = 0;
    ctx.r5 = 16;
    ctx.r6 = 0;
    sub_824DF090(ctx, base);
  }

  void host_marker(uint32_t i) {
    const uint32_t entries = guest::load_u32(base, kMemberIdList + 4);
    const uint64_t host = entries == 0 ? 0 : guest::load_u64(base, kMemberIdList + 8);
    if (row_id(base, i) != host) return;
    const float s = scale(i);
    const float b =
        (guest::load_u32(base, kMarkerWidthWord) & 1) ? g(base, kFadeUnit) : g(base, kMarkerNarrow);
    sprite(0x00120028, g(base, kRowX) - s * g(base, kMarkerX), row_y(i) + s * g(base, kMarkerY),
           s * g(base, kMarkerScale) * b, s * g(base, kMarkerScale));
  }

  void status_icon(uint32_t i) {
    const uint32_t peer = kPeerTable + sizeof(NetPeer) * i;
    const uint32_t status = guest::load_u16(base, peer + offsetof(NetPeer, flags));
    const float s = scale(i);
    sprite(guest::load_u32(base, kStatusSprites + 4 * ((status >> 4) & 0x3F)),
           g(base, kRowX) - s * g(base, kStatusX), row_y(i) + s * g(base, kStatusY),
           s * g(base, kHalf), s * g(base, kHalf));
  }

  // The peer's name widened byte by byte (sign-extended), 16 at most.
  void name_text(uint32_t i) {
    const uint32_t peer = kPeerTable + sizeof(NetPeer) * i;
    uint32_t n = 0;
    for (; n < 16; ++n) {
      const int8_t c = static_cast<int8_t>(guest::load_u8(base, peer + n));
      if (c == 0) break;
      guest::store_u16(base, name + 2 * n, static_cast<uint16_t>(int16_t{c}));
    }
    guest::store_u16(base, name + 2 * n, 0);
    const uint32_t colour = listed(ctx, base, row_id(base, i)) ? kListedName : kUnlistedName;
    const float s = scale(i);
    guest::store_u16(base, element + 0, 36);
    guest::store_u16(base, element + 2, 265);
    guest::store_u32(base, element + 4, name);
    guest::store_f32(base, element + 8, g(base, kRowX) - s * g(base, kNameX));
    guest::store_f32(base, element + 12, row_y(i) + s);
    guest::store_u32(base, element + 16, colour);
    guest::store_u32(base, element + 20, 0);
    guest::store_u8(base, element + 20, 0x10);
    guest::store_u8(base, element + 21, 2);
    guest::store_u8(base, element + 22, 0x01);
    guest::store_u8(base, element + 23, 0x98);
    guest::store_f32(base, element + 24, s * g(base, kNameWidth));
    guest::store_f32(base, element + 28, s * g(base, kNameScale));
    guest::store_f32(base, element + 32, s * g(base, kNameScale));
    ctx.r3 = element;
    ctx.r4 = 0;
    sub_824DF368(ctx, base);
  }

  void connection_icon(uint32_t i) {
    if (row_id(base, i) == lobby_local_id(ctx, base)) return;
    if (!listed(ctx, base, row_id(base, i))) return;
    const uint32_t v = guest::load_u32(base, kPeerTable + sizeof(NetPeer) * i + kConnectionWord);
    const bool quality = v != 0 && guest::load_u32(base, v) != 0;
    guest::store_u32(base, link, quality ? v + 8 : 0);
    ctx.r3 = link;
    sub_8252B0F0(ctx, base);
    uint32_t frame = 0x00120080;
    switch (r32(ctx.r3)) {
      case 1: frame = 0x00120083; break;
      case 2: frame = 0x00120082; break;
      case 3: frame = 0x00120081; break;
      default: break;
    }
    const float s = scale(i);
    sprite(frame, g(base, kRowX) + s * g(base, kLinkX), row_y(i) + s * g(base, kFadeZero),
           s * g(base, kLinkScale), s * g(base, kLinkScale));
  }
};

// t kept in the fade range by the panel's rule: below 0 (or NaN) D0, at or
// past the unit D1.
float panel_clamp(const uint8_t* base, float t) {
  if (!(t >= 0.0f)) return static_cast<float>(guest::load_f64(base, kFadeLow));
  if (t - g(base, kFadeUnit) >= 0.0f) return static_cast<float>(guest::load_f64(base, kFadeHigh));
  return t;
}

}  // namespace

}  // namespace velra::game::online

using namespace velra::game::online;

// Draws the member list while it is open: r3 = the list's state record. The
// list time is its open factor; the selected row's pop grows as its pop
// countdown runs down. Registers other than those of the draw pass through.
PPC_FUNC_IMPL(__imp__sub_82581350) {
  const uint32_t l = r32(ctx.r3);
  const auto& list = guest::at<MemberListState>(base, l);
  const float open = open_factor(base, l);
  if (!(open > g(base, kFadeZero))) return;
  const int32_t left =
      static_cast<int32_t>(10u - static_cast<uint32_t>(static_cast<int32_t>(list.pop)));
  ctx.r5 = static_cast<uint32_t>(static_cast<int32_t>(list.row));
  ctx.f1 = open;
  ctx.f2 = g(base, kPopPace) * static_cast<float>(left);
  sub_8257FD18(ctx, base);
}

// Draws the member list: r5 = selected row (unsigned), f1 = list time, f2 =
// the selected row's pop. The rows are the session's peers, four at most;
// the open slots of the session show as grey panels; a row shows its marker,
// icons and name once its fade is complete. Drawn on the 1,280 × 720 screen,
// the display size set back at the end.
PPC_FUNC_IMPL(__imp__sub_8257FD18) {
  const uint32_t n = member_count(base);
  const uint32_t sel = r32(ctx.r5);
  const float time = static_cast<float>(ctx.f1);
  float pop = static_cast<float>(ctx.f2);
  guest::Frame frame(ctx, base, 0xE0);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  if (!(pop >= 0.0f)) pop = static_cast<float>(guest::load_f64(base, kFadeLow));
  if (pop - g(base, kFadeUnit) >= 0.0f) pop = static_cast<float>(guest::load_f64(base, kFadeHigh));
  ListDraw d{ctx, base, frame.local(0x60), frame.local(0xA0), frame.local(0x58), {}, pop, sel};
  for (uint32_t i = 0; i < kRows; ++i) {
    const float t = (time - static_cast<float>(static_cast<int32_t>(i)) * g(base, kRowDelay)) *
                    g(base, kRowRate);
    d.fade[i] = panel_clamp(base, t);
  }
  for (uint32_t i = 0; i < n; ++i)
    if (i != sel) d.member_panel(i);
  for (uint32_t i = n; i < slot_total(base); ++i) d.panel(i, d.fade[i], kOpenPanel);
  if (sel < n) d.member_panel(sel);
  const auto shown = [&](uint32_t i) { return d.fade[i] >= g(base, kFadeUnit); };
  for (uint32_t i = 0; i < n; ++i)
    if (shown(i)) d.host_marker(i);
  for (uint32_t i = 0; i < n; ++i)
    if (shown(i)) d.status_icon(i);
  for (uint32_t i = 0; i < n; ++i)
    if (shown(i)) d.name_text(i);
  for (uint32_t i = 0; i < n; ++i)
    if (shown(i)) d.connection_icon(i);
  ctx.r3 = guest::load_u32(base, kDisplayWidth);
  ctx.r4 = guest::load_u32(base, kDisplayHeight);
  sub_824E3FC8(ctx, base);
}
