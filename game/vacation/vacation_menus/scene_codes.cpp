// What each of the island's fourteen places shows in each part of the day:
// its scene code for the vacation screens, its ambient scene id on track 6
// of the scene-timeline player, its scene descriptor and its shop list.
// Place 10 follows the current girl's appointment and place 11 at night her
// group byte. The rows and codes are image data. Main thread only.
#include "scene/scene_timeline/track_requests.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/screen_manager/scene_tracks.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_menus/scene_codes.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kPlaceRows = 0x82AB106C;         // 20 bytes per place
constexpr uint32_t kAppointmentCodes = 0x821946D8;  // u32 by appointment value 0-3
constexpr uint32_t kNightCodes = 0x82AB1180;        // place 11 by group byte 0-3, 4 = no girl
constexpr uint32_t kSceneByte = 0x833B851B;         // 255: no scene descriptor
constexpr uint32_t kVisitPlace = 0x82E54009;
constexpr uint32_t kAmbientTrack = 6;
constexpr uint32_t kPlaces = 14;
constexpr uint32_t kNight = 3;
constexpr uint32_t kAppointmentPlace = 10, kNightPlace = 11;
constexpr uint32_t kNoAppointmentCode = 15;
constexpr uint32_t kNoGroup = 4;

// A place outside the fourteen reads place 0's row.
uint32_t row(int32_t place) {
  const uint32_t p = static_cast<uint32_t>(place) < kPlaces ? static_cast<uint32_t>(place) : 0;
  return kPlaceRows + 20 * p;
}
uint32_t scene_code_byte(uint8_t* base, int32_t place, uint32_t part) {
  return guest::load_u8(base, row(place) + 4 + part);
}
// The current girl's group byte; kNoGroup without a current girl.
uint32_t group_of(uint8_t* base, uint32_t girl) {
  return girl < kGirls ? profile(base, girl).status : kNoGroup;
}
uint32_t appointment(PPCContext& ctx, uint8_t* base) {
  sub_826CC6A8(ctx, base);
  return guest::r32(ctx.r3);
}
// The code of place 10 for an appointment value: 15 without an appointment.
uint32_t appointment_code(uint8_t* base, uint32_t a) {
  return a < 4 ? guest::load_u32(base, kAppointmentCodes + 4 * a) : kNoAppointmentCode;
}

}  // namespace

namespace velra::game::vacation {

uint32_t element_descriptor(const uint8_t* base, uint32_t code) {
  const uint32_t array = guest::load_u32(base, drawing_2d::kResourceSlotTable + 4 * (code >> 16));
  if (array == 0) return 0;  // its bundle is not registered
  return guest::load_u32(base, array + 8 * (code & 0xFFFF));
}

bool restart_scene_track(PPCContext& ctx, uint8_t* base, uint32_t k) {
  screens::release_scene_track(base, k);
  if (screens::scene_track_active(base, k)) return false;
  ctx.r3 = screens::scene_track(base, k);
  ctx.r4 = k;
  sub_8241A770(ctx, base);
  auto& player = screens::scene_player(base);
  if (player.currentSlot.get() == -1) player.currentSlot = static_cast<int32_t>(k);
  return true;
}

}  // namespace velra::game::vacation

// Scene code of place r3 in part r4 of the day (reduced modulo 4, a negative
// part counts as 0). Asks the current girl first whatever the place.
PPC_FUNC_IMPL(__imp__sub_826B8978) {
  const auto place = static_cast<int32_t>(guest::r32(ctx.r3));
  const auto r4 = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t part = static_cast<uint32_t>(r4 < 0 ? 0 : r4) % 4;
  const uint32_t girl = current_girl(ctx, base);
  if (part == kNight) {
    if (place != static_cast<int32_t>(kNightPlace)) {
      ctx.r3 = scene_code_byte(base, place, part);
      return;
    }
    constexpr uint32_t kByGroup[4] = {15, 31, 30, 32};
    const uint32_t g = group_of(base, girl);
    ctx.r3 = g < 4 ? kByGroup[g] : 31;
    return;
  }
  if (place == static_cast<int32_t>(kAppointmentPlace)) {
    ctx.r3 = appointment_code(base, appointment(ctx, base));
    return;
  }
  ctx.r3 = scene_code_byte(base, place, part);
}

// The byte-sized twin: place 11 at night from the image's night codes, place
// 10 through the appointment in every part. The part is not reduced: one
// outside 0-3 counts as 0.
PPC_FUNC_IMPL(__imp__sub_826B8B00) {
  const auto place = static_cast<int32_t>(guest::r32(ctx.r3));
  const auto r4 = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t part = r4 >= 0 && r4 <= 3 ? static_cast<uint32_t>(r4) : 0;
  if (place == static_cast<int32_t>(kNightPlace) && part == kNight) {
    const uint32_t g = group_of(base, current_girl(ctx, base));
    ctx.r3 = guest::load_u8(base, kNightCodes + (g < kNoGroup ? g : kNoGroup));
    return;
  }
  if (place == static_cast<int32_t>(kAppointmentPlace)) {
    ctx.r3 = appointment_code(base, appointment(ctx, base)) & 0xFF;
    return;
  }
  ctx.r3 = scene_code_byte(base, place, part);
}

// Scene descriptor of the visited place for the scene stage of the frame; 0
// while the scene byte is 255 or no girl is current.
PPC_FUNC_IMPL(__imp__sub_826B8D28) {
  const uint32_t girl = current_girl(ctx, base);
  const int32_t remainder = static_cast<int8_t>(items::kTimeSlot(base)) % 4;
  const uint32_t part = remainder < 0 ? 0 : static_cast<uint32_t>(remainder);
  if (guest::load_u8(base, kSceneByte) == 255 || girl >= kGirls) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t a = appointment(ctx, base);
  ctx.r3 = guest::sign_extend(static_cast<int8_t>(guest::load_u8(base, kVisitPlace)));
  ctx.r4 = part;
  ctx.r5 = profile(base, girl).status;
  ctx.r6 = a;
  ctx.r7 = girl;
  sub_826B8C00(ctx, base);
  ctx.r3 = element_descriptor(base, guest::r32(ctx.r3));
}

// Starts the ambient scene of place r3 at time slot r4 on track 6 of the
// scene-timeline player; place 10, and place 11 at night, keep theirs.
PPC_FUNC_IMPL(__imp__sub_826B87D8) {
  const auto place = static_cast<int32_t>(guest::r32(ctx.r3));
  const int32_t remainder = static_cast<int32_t>(guest::r32(ctx.r4)) % 4;
  const uint32_t part = remainder < 0 ? 0 : static_cast<uint32_t>(remainder);
  if (place == static_cast<int32_t>(kAppointmentPlace)) return;
  if (place == static_cast<int32_t>(kNightPlace) && part == kNight) return;
  const uint32_t scene = guest::load_u16(base, row(place) + 8 + 2 * part);
  restart_scene_track(ctx, base, kAmbientTrack);
  guest::Frame frame(ctx, base, 144);
  scene_timeline::request_track_mode(ctx, base, scene_timeline::kTimelinePlayer, kAmbientTrack, 3,
                                     frame.local(80), {0, 1, 2, 0, 0, scene});
}

// Shop list of place r3: places 6 to 11 have lists 1, 0, 2, 3, 0, 3; every
// other place list 0.
PPC_FUNC_IMPL(__imp__sub_826B8CC8) {
  constexpr uint8_t kLists[6] = {1, 0, 2, 3, 0, 3};
  const uint32_t place = guest::r32(ctx.r3) - 6;
  ctx.r3 = place < 6 ? kLists[place] : 0;
}

// Second entry of the picture widget draw: the same routine, same registers.
PPC_FUNC_IMPL(__imp__sub_826B8970) { sub_826B7B78(ctx, base); }
