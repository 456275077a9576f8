// The volleyball point pop-ups: the number of points a player earns in a
// rally pops up as a caption over the player, projected from the player's 3D
// position with the current camera and kept inside a margin of the screen.
// Side 0 uses caption slot 2, side 1 slot 3.
#include <array>

#include "ui/menu_screens/caption_slots.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game;
using namespace velra::game::result_screens;

// Guest globals.
constexpr uint32_t kCameraIndex = 0x839BC4BC;
constexpr uint32_t kCameraRecords = 0x839BC490;  // address of the camera record array
constexpr uint32_t kCameraRecordSize = 0x1030;
constexpr uint32_t kCameraMatrix = 0x280;  // four rows of four floats
constexpr uint32_t kCameraValid = 0xE24;
constexpr uint32_t kCameraCount = 8;
constexpr uint32_t kScreenWidth = 0x834A3244;  // signed integers
constexpr uint32_t kScreenHeight = 0x834A324C;
constexpr uint32_t kCaptionRequest = 0x83DC952C;  // shared by the caption starters
constexpr uint32_t kNumberFormat = 0x822A362C;

// Constants of the image.
constexpr uint32_t kBehindScale = 0x821E2F24;
constexpr uint32_t kBehindPositive = 0x821CE4A4;
constexpr uint32_t kBehindNegative = 0x821CB124;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kPopupFloat28 = 0x821CE4D0;
constexpr uint32_t kCaptionScale = 0x821CE554;
constexpr uint32_t kMargin = 0x821CE4BC;

constexpr uint32_t kPopupCaptionId = 0x200;
constexpr int16_t kPopupFrames = 50;
constexpr uint32_t kPopupFont = 2;

float image_float(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

float screen_size(const uint8_t* base, uint32_t word) {
  return static_cast<float>(static_cast<int32_t>(guest::load_u32(base, word)));
}

}  // namespace

// Projects a 3D point to the screen: r3 = three output floats (screen x,
// screen y, depth), r4 = the point (x, y, z). Uses the current camera's
// matrix when that camera record is valid, else the identity. r3 = 1 when
// the point lies in front of the camera; a point in the camera plane or
// behind it still gets a position, pushed far out to its side.
PPC_FUNC_IMPL(__imp__sub_824F15E0) {
  const uint32_t out = static_cast<uint32_t>(ctx.r3);
  const uint32_t point = static_cast<uint32_t>(ctx.r4);
  const float zero = ui::rest_progress(base);
  const float one = ui::full_progress(base);
  const float p[3] = {guest::load_f32(base, point), guest::load_f32(base, point + 4),
                      guest::load_f32(base, point + 8)};
  float m[4][4] = {{one, zero, zero, zero},
                   {zero, one, zero, zero},
                   {zero, zero, one, zero},
                   {zero, zero, zero, one}};
  const uint32_t camera = guest::load_u32(base, kCameraIndex);
  if (camera < kCameraCount) {
    const uint32_t record = guest::load_u32(base, kCameraRecords) + kCameraRecordSize * camera;
    if (guest::load_u32(base, record + kCameraValid) != 0) {
      for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
          m[r][c] = guest::load_f32(base, record + kCameraMatrix + 16 * r + 4 * c);
    }
  }
  float q[4];
  for (uint32_t c = 0; c < 4; ++c) {
    q[c] = guest::fma(p[2], m[2][c], guest::fma(p[1], m[1][c], guest::fma(p[0], m[0][c], m[3][c])));
  }
  float projected[3];
  uint32_t in_front;
  if (q[3] > zero) {
    const float r = one / q[3];
    for (uint32_t c = 0; c < 3; ++c) projected[c] = q[c] * r;
    in_front = 1;
  } else {
    const float k = image_float(base, kBehindScale);
    const float positive = image_float(base, kBehindPositive);
    const float negative = image_float(base, kBehindNegative);
    for (uint32_t c = 0; c < 2; ++c)
      projected[c] = guest::fma(q[c], k, q[c] > zero ? positive : negative);
    projected[2] = q[2] * k;
    in_front = 0;
  }
  const float h = image_float(base, kHalf);
  guest::store_f32(base, out + 8, projected[2]);
  guest::store_f32(base, out + 0, h * screen_size(base, kScreenWidth) * (one + projected[0]));
  guest::store_f32(base, out + 4, h * screen_size(base, kScreenHeight) * (one + projected[1]));
  ctx.r3 = in_front;
}

// Pops up a volleyball player's points: r3 = the player's 3D position (16
// bytes), r4 = the number (low 16 bits), r6 = side (bit 0). Keeps the pop-up
// in the side's record, projects the position, formats the number, keeps
// the text inside the screen margin and starts it as caption 0x200 in slot 2
// (side 0) or 3 (side 1), restarting a pop-up still shown there.
PPC_FUNC_IMPL(__imp__sub_824F1820) {
  const uint32_t position = static_cast<uint32_t>(ctx.r3);
  const auto number = static_cast<uint16_t>(ctx.r4);
  const uint32_t side = static_cast<uint32_t>(ctx.r6) & 1;
  const uint32_t popup = point_popup_address(side);
  const float zero = ui::rest_progress(base);

  guest::copy_guest(base, popup + offsetof(PointPopupRecord, position), position, 16);
  {
    auto& record = guest::at<PointPopupRecord>(base, popup);
    record.float24 = zero;
    record.word4 = 0;
    record.float28 = image_float(base, kPopupFloat28);
    record.started = 1;
    record.float32 = zero;
    record.number = number;
  }

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t screen = frame.local(0x50);
  const uint32_t measure = frame.local(0x60);
  ctx.r3 = screen;
  ctx.r4 = popup + offsetof(PointPopupRecord, position);
  sub_824F15E0(ctx, base);
  const float sx = guest::load_f32(base, screen);
  const float sy = guest::load_f32(base, screen + 4);

  const uint32_t text = popup + offsetof(PointPopupRecord, text);
  ctx.r3 = text;
  ctx.r4 = kNumberFormat;
  ctx.r5 = number;
  sub_82781950(ctx, base);

  guest::store_u32(base, measure, kPopupFont);
  guest::store_u32(base, measure + 4, text);
  guest::copy_to_guest(base, measure + 8, std::array<uint8_t, 4>{1, 0, 1, 0}.data(), 4);
  ctx.r3 = measure;
  ctx.f1 = image_float(base, kCaptionScale);
  sub_824E2410(ctx, base);
  const float width = static_cast<float>(ctx.f1);

  const float w = screen_size(base, kScreenWidth);
  const float h = screen_size(base, kScreenHeight);
  const float k = image_float(base, kMargin);
  const float mw = k * w;
  const float mh = k * h;
  float x = sx;
  if (sx - mw < zero) x = mw;
  const float right = w - mw - width;
  if (!(x - right < zero)) x = right;
  float y = sy;
  if (sy - mh < zero) y = mh;
  const float bottom = h - mh;
  if (!(y - bottom < zero)) y = bottom;

  auto& request = guest::at<captions::CaptionRequest>(base, kCaptionRequest);
  request.x = x;
  request.y = y;
  request.backdrop_arg = 6;
  request.placement = 0;
  request.font = kPopupFont;
  request.backdrop = 0;
  request.backdrop2 = 0;
  request.blink = 0;
  request.byte14 = 0;
  request.freeze = 1;
  request.id = kPopupCaptionId;
  request.display = kPopupFrames;
  request.spacing = zero;
  request.scale = image_float(base, kCaptionScale);
  request.vscale = zero;
  request.text = text;
  ctx.r3 = kCaptionRequest;
  ctx.r4 = side + 2;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);
}
