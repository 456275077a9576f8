// Per-user save contexts: for each player (0-3) and save kind (0 the main
// save, 1 the second file) a content context with the questions and
// bookkeeping that find, choose, open and create the player's save content.
// Eight records of 1,296 bytes at 0x82E1D368; the save list manager
// 0x82E1CFA0 counts what a listing found. A context rests in state 6.
#include <cstring>

#include "core/system_services/system_services.h"
#include "orun/logging.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kAnyUser = 254;
constexpr uint32_t kSaveListItems = 64;

SaveContext& record(uint8_t* base, uint32_t address) {
  return guest::at<SaveContext>(base, address);
}
SaveListManager& list_manager(uint8_t* base) {
  return guest::at<SaveListManager>(base, kSaveListManager);
}
uint32_t table_index(const SaveContext& context) { return context.kind_word != 0 ? 1 : 0; }

bool signed_in(PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3 = user;
  sub_82781C00(ctx, base);
  return r32(ctx.r3) != 0;
}

uint32_t poll_box(PPCContext& ctx, uint8_t* base, uint32_t box) {
  ctx.r3 = box;
  sub_82413460(ctx, base);
  return r32(ctx.r3);
}

void close_context(PPCContext& ctx, uint8_t* base, uint32_t address) {
  ctx.r3 = address;
  sub_82414168(ctx, base);
}

// Formats the player number (index + 1) into a stack buffer: the argument of
// the questions and notices.
uint32_t player_text(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t address) {
  const uint32_t text = frame.local(0x80);
  ctx.r3 = text;
  ctx.r4 = kPlayerTextFormat;
  ctx.r5 = record(base, address).context.user + 1;
  sub_82781950(ctx, base);
  return text;
}

void question(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t id, uint32_t argument) {
  ctx.r3 = address + offsetof(SaveContext, question);
  ctx.r4 = record(base, address).context.user;
  ctx.r5 = id;
  ctx.r6 = argument;
  sub_824157C8(ctx, base);
}

void notice(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t id, uint32_t argument) {
  ctx.r3 = address + offsetof(SaveContext, notice);
  ctx.r4 = record(base, address).context.user;
  ctx.r5 = id;
  ctx.r6 = argument;
  sub_82415888(ctx, base);
}

void make_job(uint8_t* base, uint32_t job, uint32_t table, uint32_t context, uint32_t result) {
  guest::store_u32(base, job, table);
  guest::store_u32(base, job + 4, context);
  guest::store_u32(base, job + 8, result);
  guest::store_u32(base, job + 12, 0);
  guest::store_u32(base, job + 16, 1);
  guest::store_u32(base, job + 20, 1);
}

// A first question's answer: runs the job when confirmed, else sets the
// declined word. Both words live on the caller's stack.
void first_answer(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t answer, uint32_t job,
                  uint32_t declined) {
  const bool order = record(base, address).question_order != 0;
  if (answer == 0 || answer == 1) {
    if ((answer == 0) == order) {
      run_job(ctx, base, job);
    } else {
      guest::store_u32(base, declined, 1);
    }
  } else if (answer == kBoxClosed) {
    guest::store_u32(base, declined, 1);
  }
}

// The player's question was declined or no longer has an answer: the primary
// player is asked again (question 3), anyone else's context ends.
void ask_again_or_close(PPCContext& ctx, uint8_t* base, uint32_t address,
                        const guest::Frame& frame) {
  if (record(base, address).primary_player != 0) {
    question(ctx, base, address, 3, player_text(ctx, base, frame, address));
  } else {
    close_context(ctx, base, address);
  }
}

uint32_t later_answer(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t job) {
  ctx.r3 = address + offsetof(SaveContext, question);
  ctx.r4 = address;
  ctx.r5 = job;
  sub_82415478(ctx, base);
  return r32(ctx.r3);
}

// The image of the context's thumbnail: the kind's image, else the image of
// the thumbnail character (1 outside 0-8).
uint32_t thumbnail_image(uint8_t* base, const SaveContext& context) {
  if (context.kind_word != 0) return guest::load_u32(base, kKindImage);
  uint32_t character = context.thumbnail;
  if (character > 8) character = 1;
  return guest::load_u32(base, kCharacterImages + 4 * character);
}

// Sign-in (state 0), by userState. True when the signed-in user goes on to
// the search for the save files at once.
bool sign_in(PPCContext& ctx, uint8_t* base, uint32_t address) {
  guest::Frame frame(ctx, base, 0x180);
  const uint32_t job = frame.local(0x50), result = frame.local(0x70);
  guest::store_u32(base, result, 0);
  make_job(base, job, kSigninJobTable, address, result);
  const uint32_t state = field(record(base, address).context.status, kUserState);
  if (state == 1 && record(base, address).signin_asked == 0) {
    const uint32_t answer = poll_box(ctx, base, address + offsetof(SaveContext, question));
    if (answer == kBoxNone) {
      question(ctx, base, address, 0, player_text(ctx, base, frame, address));
    } else if (answer != kBoxPending) {
      first_answer(ctx, base, address, answer, job, result);
    }
    if (guest::load_u32(base, result) != 0) record(base, address).signin_asked = 1;
  } else if (state == 1) {
    if (later_answer(ctx, base, address, job) == 1) ask_again_or_close(ctx, base, address, frame);
  } else if (state == 4) {
    if (later_answer(ctx, base, address, job) == 1) {
      const uint32_t user = record(base, address).context.user;
      if (user != kAnyUser && signed_in(ctx, base, user)) {
        record(base, address).state = 2;
        return true;
      }
      ask_again_or_close(ctx, base, address, frame);
    }
  }
  return false;
}

// Device choice (state 1), by deviceState; it may leave the context in
// state 2, whose search then runs at once.
void choose_device(PPCContext& ctx, uint8_t* base, uint32_t address) {
  guest::Frame frame(ctx, base, 0x180);
  const uint32_t job = frame.local(0x50), result = frame.local(0x70);
  guest::store_u32(base, result, 0);
  make_job(base, job, kDeviceJobTable, address, result);
  auto& context = record(base, address);
  const uint32_t state = field(context.context.status, kDeviceState);
  if (state == 1) {
    context.device_confirmed = 0;
    if (context.device_asked == 0) {
      const uint32_t answer = poll_box(ctx, base, address + offsetof(SaveContext, question));
      if (answer == kBoxNone) {
        // No question up: list on all devices.
        record(base, address).device_confirmed = 1;
        record(base, address).state = 2;
        return;
      }
      if (answer != kBoxPending) first_answer(ctx, base, address, answer, job, result);
      if (guest::load_u32(base, result) != 0) {
        if (record(base, address).primary_player != 0) {
          record(base, address).device_asked = 1;
        } else {
          close_context(ctx, base, address);
        }
      }
    } else if (later_answer(ctx, base, address, job) == 1) {
      question(ctx, base, address, 3, player_text(ctx, base, frame, address));
    }
  } else if (state == 8) {
    if (later_answer(ctx, base, address, job) == 1) {
      if (record(base, address).context.device_id != 0) {
        record(base, address).device_confirmed = 1;
        record(base, address).state = 2;
      } else {
        ask_again_or_close(ctx, base, address, frame);
      }
    }
  }
}

void take_device(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t content) {
  ctx.r3 = address;
  ctx.r4 = content + offsetof(ContentData, device_id);
  sub_82740520(ctx, base);
  ctx.r3 = address;
  ctx.r4 = content;
  sub_82740C28(ctx, base);
}

bool is_file_a(uint8_t* base, const SaveContext& context, uint32_t content) {
  const uint32_t name = guest::load_u32(base, kFileANames + 4 * table_index(context));
  return guest::read_cstring(base, content + offsetof(ContentData, file_name), 41) ==
         guest::read_cstring(base, name, 41);
}

// Puts a found file into copy A or B by its name; the other copy's address
// is cleared when `only`.
void keep_copy(uint8_t* base, uint32_t address, uint32_t content, bool only) {
  auto& context = record(base, address);
  if (is_file_a(base, context, content)) {
    copy_guest(base, address + offsetof(SaveContext, copy_a), content, sizeof(ContentData));
    context.copy_a_address = address + offsetof(SaveContext, copy_a);
    if (only) context.copy_b_address = 0;
  } else {
    copy_guest(base, address + offsetof(SaveContext, copy_b), content, sizeof(ContentData));
    context.copy_b_address = address + offsetof(SaveContext, copy_b);
    if (only) context.copy_a_address = 0;
  }
}

// Finding the save files (state 2), by enumState: the listing started (or,
// when it cannot be, the context closed), or the files found kept in copy A
// and B, or the question that fits.
void find_files(PPCContext& ctx, uint8_t* base, uint32_t address) {
  auto& context = record(base, address);
  const uint32_t state = field(context.context.status, kEnumState);
  if (state == 1) {
    auto& list = list_manager(base);
    list.item_count = kSaveListItems;
    list.context = address;
    list.count = 0;
    ctx.r3 = address + kEnumerationOp;
    sub_8273FC70(ctx, base);
    ctx.r3 = address;
    ctx.r5 = kSaveListItems;
    ctx.r6 = list_manager(base).flag;
    ctx.r7 = list_manager(base).content_type;
    sub_82740598(ctx, base);
    if (r32(ctx.r3) == 0) {
      // A listing that could not be made says nothing of what the device
      // holds: taken for "no save" it would start the player afresh over
      // the saves there. The context closes instead, as when the device is
      // gone, and a later load lists again.
      ORUN_LOG_ERROR(orun::GetCategoryLogger("save"),
                     "save contexts: the saves could not be listed; the save context "
                     "closes without taking or writing any save");
      close_context(ctx, base, address);
    }
    return;
  }
  if (state != 4) return;
  guest::Frame frame(ctx, base, 0x180);
  const uint32_t job = frame.local(0x50), result = frame.local(0x70), declined = frame.local(0x74);
  guest::store_u32(base, result, 0);
  guest::store_u32(base, declined, 0);
  make_job(base, job, kDeviceJobTable, address, result);
  const uint32_t answer = poll_box(ctx, base, address + offsetof(SaveContext, question));
  if (answer == kBoxPending) return;
  if (answer != kBoxNone) {
    first_answer(ctx, base, address, answer, job, declined);
    if (guest::load_u32(base, result) != 0) {
      record(base, address).state = 1;
    } else if (guest::load_u32(base, declined) != 0) {
      if (record(base, address).primary_player != 0) {
        auto& again = record(base, address);
        again.state = 1;
        again.context.status = with_field(again.context.status, kDeviceState, 1);
        again.device_confirmed = 0;
        again.context.device_id = 0;
        again.device_asked = 1;
      } else {
        close_context(ctx, base, address);
      }
    }
    return;
  }
  const uint32_t index = table_index(record(base, address));
  const uint32_t prefix = guest::load_u32(base, kFilePrefixes + 4 * index);
  const uint32_t prefix_length =
      static_cast<uint32_t>(guest::read_cstring(base, prefix, 41).size());
  ctx.r3 = kSaveListManager;
  ctx.r4 = (static_cast<uint64_t>(prefix) << 32) | prefix_length;
  sub_82415558(ctx, base);
  const int32_t found = static_cast<int32_t>(r32(ctx.r3));
  if (found == -1) return;
  auto& context2 = record(base, address);
  const int32_t previous = context2.files_found;
  context2.files_found = found;
  const uint32_t match = kSaveListManager + offsetof(SaveListManager, last_match);
  if (found == 0) {
    if (context2.device_confirmed == 0) {
      question(ctx, base, address, 1, player_text(ctx, base, frame, address));
    } else if (previous <= 0) {
      context2.state = kSaveContextIdle;  // no save exists
    } else {
      question(ctx, base, address, 4, player_text(ctx, base, frame, address));
      record(base, address).files_found = previous;
    }
  } else if (found == 1) {
    keep_copy(base, address, match, true);
    take_device(ctx, base, address, match);
    record(base, address).state = kSaveContextIdle;
  } else if (found == 2 && context2.device_confirmed != 0) {
    // The last match is one of the two; the other is looked up by name.
    const bool first_is_a = is_file_a(base, context2, match);
    keep_copy(base, address, match, false);
    take_device(ctx, base, address, match);
    const uint32_t other =
        guest::load_u32(base, (first_is_a ? kFileBNames : kFileANames) + 4 * index);
    ctx.r3 = kSaveListManager;
    ctx.r4 = other;
    sub_82415640(ctx, base);
    keep_copy(base, address, match, false);
    record(base, address).state = kSaveContextIdle;
  } else {
    question(ctx, base, address, 2, player_text(ctx, base, frame, address));
  }
}

// Opening (state 3), by openState: idle once the open has ended, or the
// damaged-content notice.
void open_state(PPCContext& ctx, uint8_t* base, uint32_t address) {
  const uint32_t state = field(record(base, address).context.status, kOpenState);
  if (state == 1) {
    record(base, address).state = kSaveContextIdle;
  } else if (state == 4) {
    ctx.r3 = address + offsetof(SaveContext, notice);
    ctx.r4 = address;
    sub_824153D0(ctx, base);
    if (r32(ctx.r3) != 1) return;
    auto& context = record(base, address);
    if (context.context.last_result == kResultDamaged) {
      if (context.copy_in_use == 0 && context.copy_b_address != 0) {
        context.state = kSaveContextIdle;  // the service falls back to file B
      } else {
        guest::Frame frame(ctx, base, 0x180);
        notice(ctx, base, address, 0, player_text(ctx, base, frame, address));
      }
    } else {
      context.state = kSaveContextIdle;
    }
  }
}

// Counts the items of the last listing step whose file names match: the
// prefix (its first `length` bytes) or the whole name. Each match is copied
// to manager + 8. -1 while another step was started.
int32_t count_matches(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t name,
                      uint32_t length, bool whole) {
  auto& list = guest::at<SaveListManager>(base, manager);
  const uint32_t context = list.context;
  uint32_t returned = guest::load_u32(base, context + offsetof(ContentContextView, enum_returned));
  if (returned > kContentListCapacity) returned = kContentListCapacity;
  const std::string wanted = guest::read_cstring(base, name, whole ? 41 : length);
  list.count = 0;
  for (uint32_t i = 0; i < returned; ++i) {
    const uint32_t item = kContentList + sizeof(ContentData) * i;
    const std::string file = guest::read_cstring(base, item + offsetof(ContentData, file_name), 41);
    const bool match = whole
                           ? file == wanted
                           : file.compare(0, wanted.size(), wanted) == 0 && wanted.size() == length;
    if (match) {
      copy_guest(base, manager + offsetof(SaveListManager, last_match), item, sizeof(ContentData));
      list.count = list.count + 1;
    }
  }
  const uint32_t count = list.count;
  if (returned == kContentListCapacity && count < kContentListCapacity) {
    ctx.r3 = context;
    ctx.r4 = kContentList;
    ctx.r5 = kContentListCapacity;
    sub_82740660(ctx, base);
    return -1;
  }
  ctx.r3 = context + kEnumerationOp;
  sub_8273FC70(ctx, base);
  return static_cast<int32_t>(count);
}

}  // namespace

// State 0 of save context r3, sign-in; a signed-in user goes on to the
// search for the save files in the same frame.
PPC_FUNC_IMPL(__imp__sub_82414618) {
  const uint32_t address = r32(ctx.r3);
  if (!sign_in(ctx, base, address)) return;
  ctx.r3 = address;
  sub_82414A78(ctx, base);
}

// State 1 of save context r3, device choice; a context it leaves in state 2
// searches for its save files in the same frame.
PPC_FUNC_IMPL(__imp__sub_82414850) {
  const uint32_t address = r32(ctx.r3);
  choose_device(ctx, base, address);
  if (record(base, address).state != 2) return;
  ctx.r3 = address;
  sub_82414A78(ctx, base);
}

// State 2 of save context r3: finding the save files.
PPC_FUNC_IMPL(__imp__sub_82414A78) { find_files(ctx, base, r32(ctx.r3)); }

// State 3 of save context r3: opening content.
PPC_FUNC_IMPL(__imp__sub_82414EF0) { open_state(ctx, base, r32(ctx.r3)); }

// Per-frame step of save context r3.
PPC_FUNC_IMPL(__imp__sub_824141C0) {
  const uint32_t address = r32(ctx.r3);
  if (record(base, address).context.status == 0) return;
  ctx.r3 = address;
  sub_8273FED8(ctx, base);
  auto& context = record(base, address);
  if (context.context.status == 0 || context.context.system_ui != 0) return;
  const uint32_t notice_box = address + offsetof(SaveContext, notice);
  auto poll_notice = [&] {
    ctx.r3 = notice_box;
    ctx.r4 = address;
    sub_824153D0(ctx, base);
    return r32(ctx.r3) == 1;
  };
  if (context.context.last_result == kResultSignedOut) {
    if (poll_notice() && record(base, address).kind_word == 0) {
      guest::Frame frame(ctx, base, 0x180);
      notice(ctx, base, address, 3, player_text(ctx, base, frame, address));
    }
    return;
  }
  if (context.state != 1 && (context.context.last_result == kResultDeviceRemoved ||
                             (context.device_confirmed != 0 && context.context.device_id == 0))) {
    if (poll_notice() && record(base, address).kind_word == 0 &&
        record(base, address).context.device_name[0] != 0) {
      notice(ctx, base, address, 2, address + offsetof(ContentContextView, device_name));
    }
    return;
  }
  if (context.warning != 0) {
    const uint32_t answer = poll_box(ctx, base, notice_box);
    if (answer == kBoxNone) {
      guest::Frame frame(ctx, base, 0x180);
      notice(ctx, base, address, 4, player_text(ctx, base, frame, address));
    } else if (answer != kBoxPending) {
      record(base, address).warning = 0;
    }
    return;
  }
  const auto run_state = [&](PPCFunc* step) {
    ctx.r3 = address;
    step(ctx, base);
  };
  switch (record(base, address).state) {
    case 0: run_state(sub_82414618); return;
    case 1: run_state(sub_82414850); return;
    case 2: run_state(sub_82414A78); return;
    case 3: run_state(sub_82414EF0); return;
    case 4: {
      const uint32_t state = field(record(base, address).context.status, kCreateState);
      if (state == 1 || state == 4) record(base, address).state = kSaveContextIdle;
      return;
    }
    case 5:
      if (field(record(base, address).context.status, kDeleteState) == 4) {
        record(base, address).state = kSaveContextIdle;
      }
      return;
  }
}

// Opens the request player's context of kind r6 with pane argument r4 and
// primary-player flag r5 when it is closed (1); 0 when it was open. A kind-1
// context takes the kind-0 context's device.
PPC_FUNC_IMPL(__imp__sub_82414FC8) {
  const uint32_t pane = r32(ctx.r4), primary = r32(ctx.r5), kind = r32(ctx.r6);
  const uint32_t player = guest::load_u32(base, kRequestPlayer);
  const uint32_t address = save_context_address(player, kind);
  uint32_t result = 0;
  if (record(base, address).context.status == 0) {
    auto& context = record(base, address);
    context.primary_player = primary;
    std::memset(&context.copy_a, 0, sizeof(ContentData));
    std::memset(&context.copy_b, 0, sizeof(ContentData));
    context.signin_asked = 0;
    context.device_confirmed = 0;
    context.device_asked = 0;
    context.files_found = 0;
    context.copy_a_address = 0;
    context.copy_b_address = 0;
    context.copy_in_use = 0;
    context.state = 0;
    context.warning = 0;
    ctx.r3 = address;
    ctx.r4 = player;
    ctx.r5 = pane;
    sub_8273FCF0(ctx, base);
    result = 1;
  }
  if (kind == 1) {
    const uint32_t device = record(base, save_context_address(player, 0)).context.device_id;
    if (device != 0) {
      record(base, address).context.device_id = device;
      record(base, address).device_confirmed = 1;
    }
  }
  ctx.r3 = result;
}

// Opens the save file the copy selector names (A or B) for the request
// player's context of kind r5.
PPC_FUNC_IMPL(__imp__sub_82415120) {
  const uint32_t kind = r32(ctx.r5);
  const uint32_t player = guest::load_u32(base, kRequestPlayer);
  const uint32_t address = save_context_address(player, kind);
  const uint32_t selector = guest::load_u32(base, kCopySelector);
  auto& context = record(base, address);
  const uint32_t content = selector == 0 ? context.copy_a_address : context.copy_b_address;
  if (context.state != kSaveContextIdle || content == 0 ||
      field(context.context.status, kOpenState) != 1) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = address;
  ctx.r4 = guest::load_u32(base, root_name_slot(player, kind));
  ctx.r5 = content;
  sub_827406F0(ctx, base);
  if (r32(ctx.r3) != 0) {
    record(base, address).copy_in_use = selector;
    record(base, address).state = 3;
  }
}

// Creates save file r4 (0 = A) for the request player's context of kind r5.
PPC_FUNC_IMPL(__imp__sub_824151F8) {
  const uint32_t which = r32(ctx.r4), kind = r32(ctx.r5);
  const uint32_t player = guest::load_u32(base, kRequestPlayer);
  ctx.r3 = save_context_address(player, kind);
  ctx.r4 = guest::load_u32(base, root_name_slot(player, kind));
  ctx.r5 = which;
  sub_824143F8(ctx, base);
}

// Creates save file r5 (0 = A) of context r3 under root name r4; 1 when the
// creation started. Without a confirmed device the file goes to the device of
// a copy found there: file A's, else the spare's (a spare found alone must be
// writable, or a save after a load from it would reach no file at all).
PPC_FUNC_IMPL(__imp__sub_824143F8) {
  const uint32_t address = r32(ctx.r3), root = r32(ctx.r4), which = r32(ctx.r5);
  auto& context = record(base, address);
  if (context.context.status == 0 || context.state != kSaveContextIdle) {
    ctx.r3 = 0;
    return;
  }
  if (context.device_confirmed == 0) {
    const uint32_t found =
        context.copy_a_address != 0 ? context.copy_a_address.get() : context.copy_b_address.get();
    if (found == 0) {
      ctx.r3 = 0;
      return;
    }
    ctx.r3 = address;
    ctx.r4 = found + offsetof(ContentData, device_id);
    sub_82740520(ctx, base);
  }
  const uint32_t index = table_index(record(base, address));
  const uint32_t image = thumbnail_image(base, record(base, address));
  sub_82410B68(ctx, base);
  const uint32_t column = r32(ctx.r3);
  const uint32_t names = guest::load_u32(base, kDisplayNames + 4 * index);
  const uint32_t display = guest::load_u32(base, names + 4 * column);
  const uint32_t file = guest::load_u32(base, (which == 0 ? kFileANames : kFileBNames) + 4 * index);
  record(base, address).copy_in_use = which;
  if (record(base, address).context.device_id == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = address;
  ctx.r4 = root;
  ctx.r5 = file;
  ctx.r6 = display;
  ctx.r7 = 48;
  ctx.r8 = image;
  sub_827409B0(ctx, base);
  if (r32(ctx.r3) != 0) {
    record(base, address).state = 4;
    ctx.r3 = 1;
  } else {
    ctx.r3 = 0;
  }
}

// Whether the device of context r3 has room for r4 bytes and the thumbnail,
// counted in 16 KiB blocks with one spare block.
PPC_FUNC_IMPL(__imp__sub_82414538) {
  const uint32_t address = r32(ctx.r3), size = r32(ctx.r4);
  const uint32_t image = thumbnail_image(base, record(base, address));
  uint32_t thumbnail = 0;
  if (image != 0) {
    ctx.r3 = image;
    sub_82740D60(ctx, base);
    thumbnail = r32(ctx.r3);
  }
  const uint32_t device = record(base, address).context.device_id;
  if (device == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t data = frame.local(0x50);
  ctx.r3 = device;
  ctx.r4 = data;
  sub_82781170(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  const uint64_t needed = (uint64_t(size) + thumbnail + 0xBFFF) & ~uint64_t(0x3FFF);
  ctx.r3 = guest::load_u64(base, data + 16) >= needed ? 1 : 0;
}

// Polls notice box r3 of context r4: 1 when no box is up; an acknowledged
// or closed notice ends the context (0).
PPC_FUNC_IMPL(__imp__sub_824153D0) {
  const uint32_t box = r32(ctx.r3), address = r32(ctx.r4);
  const uint32_t answer = poll_box(ctx, base, box);
  if (answer == kBoxNone) {
    ctx.r3 = 1;
    return;
  }
  if (answer == 0 || answer == kBoxClosed) {
    record(base, address).warning = 0;
    record(base, address).state = kSaveContextIdle;
    ctx.r3 = address;
    sub_8273FE48(ctx, base);
  }
  ctx.r3 = 0;
}

// Polls question box r3 of context r4 with job r5: 1 when no box is up; the
// confirming button (or a box closed without answer) runs the job, the
// other ends the context.
PPC_FUNC_IMPL(__imp__sub_82415478) {
  const uint32_t box = r32(ctx.r3), address = r32(ctx.r4), job = r32(ctx.r5);
  const uint32_t answer = poll_box(ctx, base, box);
  if (answer == kBoxNone) {
    ctx.r3 = 1;
    return;
  }
  const bool order = guest::load_u32(base, box + 40) != 0;
  if (answer == 0 || answer == 1) {
    const bool confirm = (answer == 0) ? order : !order;
    if (confirm) {
      run_job(ctx, base, job);
    } else {
      close_context(ctx, base, address);
    }
  } else if (answer == kBoxClosed) {
    run_job(ctx, base, job);
  }
  ctx.r3 = 0;
}

// Counts the listed items whose file names begin with the prefix r4 (high
// word the address, low word the length).
PPC_FUNC_IMPL(__imp__sub_82415558) {
  const uint32_t manager = r32(ctx.r3);
  const uint32_t prefix = static_cast<uint32_t>(ctx.r4 >> 32);
  const uint32_t length = r32(ctx.r4);
  ctx.r3 = guest::sign_extend(count_matches(ctx, base, manager, prefix, length, false));
}

// Counts the listed items whose file names equal r4.
PPC_FUNC_IMPL(__imp__sub_82415640) {
  const uint32_t manager = r32(ctx.r3), name = r32(ctx.r4);
  ctx.r3 = guest::sign_extend(count_matches(ctx, base, manager, name, 0, true));
}
