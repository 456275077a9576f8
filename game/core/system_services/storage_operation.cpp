// The game-wide storage operation (0x82E1D0E8): one content context through
// which the start-up code and the front-end sign a player in, let the player
// choose a storage device, list the save content on it and open, create and
// close content. Its state word (+632) drives one request at a time; 7 is
// idle. The system list manager 0x82E1CF90 holds what a listing found in the
// list buffer 0x83296DB8.
#include <cstring>

#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace velra::game::services {

void raise_busy(uint8_t* base) {
  auto counter = guest::load_u32(base, kBusyCounter) + 1;
  guest::store_u32(base, kBusyCounter, counter);
  if (guest::load_u32(base, kBusyFlag) == 0) guest::store_u32(base, kBusyFlag, 1);
}

void release_busy(uint8_t* base) {
  const int32_t counter = static_cast<int32_t>(guest::load_u32(base, kBusyCounter)) - 1;
  if (counter < 0) {
    guest::store_u32(base, kBusyCounter, 0);
    guest::store_u32(base, kBusyFlag, 0);
  } else {
    guest::store_u32(base, kBusyCounter, static_cast<uint32_t>(counter));
    if (counter == 0) guest::store_u32(base, kBusyFlag, 0);
  }
}

}  // namespace velra::game::services

namespace {

constexpr uint32_t kIoPending = 997;
constexpr uint32_t kAnyUser = 254;

StorageOperation& op(uint8_t* base) { return guest::at<StorageOperation>(base, kStorageOperation); }
SystemListManager& manager(uint8_t* base) {
  return guest::at<SystemListManager>(base, kSystemListManager);
}

bool signed_in(PPCContext& ctx, uint8_t* base, uint32_t user) {
  ctx.r3 = user;
  sub_82781C00(ctx, base);
  return r32(ctx.r3) != 0;
}

void close_enumeration(PPCContext& ctx, uint8_t* base, uint32_t context) {
  ctx.r3 = context + kEnumerationOp;
  sub_8273FC70(ctx, base);
}

uint32_t poll_box(PPCContext& ctx, uint8_t* base, uint32_t box) {
  ctx.r3 = box;
  sub_82413460(ctx, base);
  return r32(ctx.r3);
}

void end_operation(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kStorageOperation;
  sub_82413738(ctx, base);
}

// The answer to a confirm question: runs the job when the confirming button
// was pressed (button 0 with a non-zero order word, else button 1), ends the
// operation when it was declined or closed. Answers 2 and 6 do nothing, so
// the question is put again next frame.
void answer_question(PPCContext& ctx, uint8_t* base, uint32_t answer, uint32_t job) {
  const bool order = op(base).order_a != 0;
  if (answer == 0 || answer == 1) {
    if ((answer == 0) == order) {
      run_job(ctx, base, job);
    } else {
      end_operation(ctx, base);
    }
  } else if (answer == kBoxClosed) {
    end_operation(ctx, base);
  }
}

// Sign-in (state 0), by userState: 1 asks the sign-in question (or answers
// it), 4 goes on to the device choice for a signed-in user and ends the
// operation otherwise. True when the device choice is to run at once.
bool sign_in_state(PPCContext& ctx, uint8_t* base) {
  auto& context = op(base).context;
  const uint32_t user_state = field(context.status, kUserState);
  if (user_state == 1) {
    const uint32_t answer =
        poll_box(ctx, base, kStorageOperation + offsetof(StorageOperation, box_a));
    if (answer == kBoxNone) {
      ctx.r3 = kStorageOperation + offsetof(StorageOperation, box_a);
      ctx.r4 = context.user;
      ctx.r5 = 6;
      ctx.r6 = 0;
      sub_824157C8(ctx, base);
    } else if (answer != kBoxPending) {
      guest::Frame frame(ctx, base, 0x70);
      const uint32_t job = frame.local(0x50);
      guest::store_u32(base, job, kSigninJobTable);
      guest::store_u32(base, job + 4, kStorageOperation);
      guest::store_u32(base, job + 8, 0);
      answer_question(ctx, base, answer, job);
    }
  } else if (user_state == 4) {
    const uint32_t user = context.user;
    if (user != kAnyUser && signed_in(ctx, base, user)) {
      op(base).state = 1;
      return true;
    }
    ctx.r3 = kStorageOperation;
    sub_8273FE48(ctx, base);
    op(base).state = kStorageIdle;
  }
  return false;
}

// Device choice (state 1), by deviceState: 1 starts the selector (or answers
// its question), 8 goes on to the listing with a device; without one it
// takes the device of the first listed save, or closes the context. True
// when the listing is to run at once.
bool device_state(PPCContext& ctx, uint8_t* base) {
  auto& context = op(base).context;
  const uint32_t state = field(context.status, kDeviceState);
  if (state == 1) {
    const uint32_t answer =
        poll_box(ctx, base, kStorageOperation + offsetof(StorageOperation, box_a));
    if (answer == kBoxNone) {
      ctx.r3 = kStorageOperation;
      ctx.r4 = 0;
      ctx.r5 = 0;
      ctx.r6 = 0;
      sub_82740420(ctx, base);
    } else if (answer != kBoxPending) {
      guest::Frame frame(ctx, base, 0x70);
      const uint32_t job = frame.local(0x50);
      guest::store_u32(base, job, kDeviceJobTable);
      guest::store_u32(base, job + 4, kStorageOperation);
      guest::store_u32(base, job + 8, 0);
      guest::store_u32(base, job + 12, 0);
      guest::store_u32(base, job + 16, 1);
      guest::store_u32(base, job + 20, 1);
      answer_question(ctx, base, answer, job);
    }
  } else if (state == 8) {
    if (context.device_id != 0) {
      op(base).state = 2;
      return true;
    }
    if (manager(base).count != 0) {
      // The selector was closed without a choice: take the device the first
      // listed save lives on.
      ctx.r3 = kStorageOperation;
      ctx.r4 = kContentList + offsetof(ContentData, device_id);
      sub_82740520(ctx, base);
    } else {
      ctx.r3 = kStorageOperation;
      sub_8273FE48(ctx, base);
    }
    op(base).state = kStorageIdle;
  }
  return false;
}

}  // namespace

// State 0 of the operation, sign-in; a signed-in user goes on to the device
// choice in the same frame.
PPC_FUNC_IMPL(__imp__sub_82413AD0) {
  if (sign_in_state(ctx, base)) sub_82413C18(ctx, base);
}

// State 1, device choice; a chosen device goes on to the listing in the same
// frame.
PPC_FUNC_IMPL(__imp__sub_82413C18) {
  if (device_state(ctx, base)) sub_82413D88(ctx, base);
}

// State 2, listing, by enumState: 1 starts the listing (idle when it is
// refused), 4 keeps the items of the list kind's extension and goes idle
// once the listing has finished.
PPC_FUNC_IMPL(__imp__sub_82413D88) {
  const uint32_t state = field(op(base).context.status, kEnumState);
  if (state == 1) {
    ctx.r3 = kSystemListManager;
    sub_82413678(ctx, base);
    if (r32(ctx.r3) == 0) op(base).state = kStorageIdle;
  } else if (state == 4) {
    ctx.r3 = kSystemListManager;
    ctx.r4 = guest::load_u32(base, kExtensionTable + 4 * op(base).list_kind);
    sub_82415250(ctx, base);
    if (r32(ctx.r3) == 1) op(base).state = kStorageIdle;
  }
}

// State 3, opening or closing content, by openState: 1 (closed) ends it and
// gives the busy count back; 4 (open) goes idle, or for damaged content
// puts notice 1 up first and, once it is answered, counts the content as
// closed.
PPC_FUNC_IMPL(__imp__sub_82413ED0) {
  auto& context = op(base).context;
  const uint32_t state = field(context.status, kOpenState);
  if (state == 1) {
    release_busy(base);
    op(base).state = kStorageIdle;
  } else if (state == 4) {
    const uint32_t box = kStorageOperation + offsetof(StorageOperation, box_b);
    const uint32_t answer = poll_box(ctx, base, box);
    if (answer == kBoxNone) {
      if (context.last_result == kResultDamaged) {
        ctx.r3 = box;
        ctx.r4 = context.user;
        ctx.r5 = 1;
        ctx.r6 = 0;
        sub_82415888(ctx, base);
      } else {
        op(base).state = kStorageIdle;  // the content stays open for the caller
      }
    } else if (answer == 0 || answer == kBoxClosed) {
      op(base).context.status = with_field(op(base).context.status, kOpenState, 1);
      op(base).state = kStorageIdle;
    }
  }
}

// Opens the operation for user r4 with list kind r5 when the context is
// closed; 1 when it was opened this way.
PPC_FUNC_IMPL(__imp__sub_824136D8) {
  const uint32_t user = r32(ctx.r4), kind = r32(ctx.r5);
  if (op(base).context.status != 0) {
    ctx.r3 = 0;
    return;
  }
  op(base).state = 0;
  op(base).list_kind = kind;
  ctx.r3 = kStorageOperation;
  ctx.r4 = user;
  ctx.r5 = 0;
  sub_8273FCF0(ctx, base);
  ctx.r3 = 1;
}

// Ends the operation r3: idle, its listing dropped and its context closed.
// 1 when it was open.
PPC_FUNC_IMPL(__imp__sub_82413738) {
  const uint32_t context = r32(ctx.r3);
  op(base).state = kStorageIdle;
  if (guest::load_u32(base, context) == 0) {
    ctx.r3 = 0;
    return;
  }
  if (const uint32_t listing = manager(base).context) {
    close_enumeration(ctx, base, listing);
    manager(base).context = 0;
  }
  manager(base).count = 0;
  ctx.r3 = context;
  sub_8273FE48(ctx, base);
  ctx.r3 = 1;
}

// Per-frame step of the operation.
PPC_FUNC_IMPL(__imp__sub_824137C0) {
  if (op(base).context.status == 0) return;
  ctx.r3 = kStorageOperation;
  sub_8273FED8(ctx, base);
  if (op(base).context.system_ui != 0 || op(base).state >= kStorageIdle) return;
  switch (op(base).state) {
    case 0: sub_82413AD0(ctx, base); return;
    case 1: sub_82413C18(ctx, base); return;
    case 2: sub_82413D88(ctx, base); return;
    case 3: sub_82413ED0(ctx, base); return;
    case 4: {
      const uint32_t state = field(op(base).context.status, kCreateState);
      if (state == 1) {
        release_busy(base);
        op(base).state = kStorageIdle;
      } else if (state == 4) {
        op(base).state = kStorageIdle;
      }
      return;
    }
    case 5:
      if (field(op(base).context.status, kDeleteState) == 4) op(base).state = kStorageIdle;
      return;
    case 6:
      if (field(op(base).context.status, kThumbnailState) == 4) op(base).state = kStorageIdle;
      return;
  }
}

// Lets the player choose a storage device (at least 0 bytes, the 512 flag)
// when idle. The selector's result; 0 when not idle.
PPC_FUNC_IMPL(__imp__sub_82414018) {
  if (op(base).state != kStorageIdle) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kStorageOperation;
  ctx.r4 = 0;
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_82740420(ctx, base);
  if (r32(ctx.r3) != 0) op(base).state = 1;
}

// Starts listing the save content when idle.
PPC_FUNC_IMPL(__imp__sub_82414090) {
  if (op(base).state != kStorageIdle) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kSystemListManager;
  sub_82413678(ctx, base);
  if (r32(ctx.r3) != 0) op(base).state = 2;
}

// Closes the opened content when idle.
PPC_FUNC_IMPL(__imp__sub_82414100) {
  if (op(base).state != kStorageIdle) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kStorageOperation;
  sub_82740880(ctx, base);
  if (r32(ctx.r3) != 0) op(base).state = 3;
}

// Opens existing content r5 under root name r4 when idle and nothing is open;
// an accepted open holds a busy count until it ends.
PPC_FUNC_IMPL(__imp__sub_82413958) {
  const uint32_t root = r32(ctx.r4), content = r32(ctx.r5);
  if (op(base).state != kStorageIdle || field(op(base).context.status, kOpenState) != 1) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kStorageOperation;
  ctx.r4 = root;
  ctx.r5 = content;
  sub_827406F0(ctx, base);
  if (r32(ctx.r3) != 0) {
    raise_busy(base);
    op(base).state = 3;
  }
}

// Creates content (root r4, file name r5, display name r6, thumbnail r7) on
// the chosen device when open and idle; holds a busy count while it runs.
PPC_FUNC_IMPL(__imp__sub_82413A10) {
  const uint32_t root = r32(ctx.r4), file = r32(ctx.r5), display = r32(ctx.r6);
  const uint32_t thumbnail = r32(ctx.r7);
  const auto& context = op(base).context;
  if (context.status == 0 || op(base).state != kStorageIdle || context.device_id == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kStorageOperation;
  ctx.r4 = root;
  ctx.r5 = file;
  ctx.r6 = display;
  ctx.r7 = 128;
  ctx.r8 = thumbnail;
  sub_827409B0(ctx, base);
  if (r32(ctx.r3) != 0) {
    raise_busy(base);
    op(base).state = 4;
  }
}

// Starts the listing of the storage operation into the list buffer: 512
// items of the manager's content type. The start's result.
PPC_FUNC_IMPL(__imp__sub_82413678) {
  const uint32_t address = r32(ctx.r3);
  auto& list = guest::at<SystemListManager>(base, address);
  list.context = kStorageOperation;
  list.count = 0;
  close_enumeration(ctx, base, kStorageOperation);
  ctx.r3 = kStorageOperation;
  ctx.r5 = kContentListCapacity;
  ctx.r6 = guest::at<SystemListManager>(base, address).flag;
  ctx.r7 = guest::at<SystemListManager>(base, address).content_type;
  sub_82740598(ctx, base);
}

// Keeps the items of the last listing step whose names carry extension r4:
// matches move to the front, and while a step filled all the room left,
// the next step lists into the room after them. 1 finished, 0 another step.
PPC_FUNC_IMPL(__imp__sub_82415250) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t extension = r32(ctx.r4);
  auto& list = guest::at<SystemListManager>(base, address);
  const uint32_t context = list.context;
  const uint32_t old_count = list.count;
  uint32_t returned = guest::load_u32(base, context + offsetof(ContentContextView, enum_returned));
  // Never look past the list buffer, whatever the step reports.
  if (returned > kContentListCapacity - old_count) returned = kContentListCapacity - old_count;

  guest::Frame frame(ctx, base, 0x60 + sizeof(ContentData));
  const uint32_t spare = frame.local(0x60);
  guest::store_u32(base, frame.local(0x50), extension);
  auto matches = [&](uint32_t index) {
    ctx.r3 = frame.local(0x50);
    ctx.r4 = kContentList + sizeof(ContentData) * index;
    sub_82413E28(ctx, base);
    return r32(ctx.r3) != 0;
  };
  int64_t low = old_count;
  int64_t high = static_cast<int64_t>(old_count) + returned - 1;
  while (low <= high) {
    if (matches(static_cast<uint32_t>(low))) {
      ++low;
      continue;
    }
    while (high > low && !matches(static_cast<uint32_t>(high))) --high;
    if (high <= low) break;
    const uint32_t a = kContentList + sizeof(ContentData) * static_cast<uint32_t>(low);
    const uint32_t b = kContentList + sizeof(ContentData) * static_cast<uint32_t>(high);
    copy_guest(base, spare, a, sizeof(ContentData));
    copy_guest(base, a, b, sizeof(ContentData));
    copy_guest(base, b, spare, sizeof(ContentData));
    ++low;
    --high;
  }
  const uint32_t count = static_cast<uint32_t>(low);
  guest::at<SystemListManager>(base, address).count = count;
  if (returned == kContentListCapacity - old_count && count < kContentListCapacity) {
    ctx.r3 = context;
    ctx.r4 = kContentList + sizeof(ContentData) * count;
    ctx.r5 = kContentListCapacity - count;
    sub_82740660(ctx, base);
    ctx.r3 = 0;
    return;
  }
  close_enumeration(ctx, base, context);
  ctx.r3 = 1;
}

// Whether content r4's file name ends in the extension whose address is at
// r3: ".ext" matching exactly; an extension that begins with the empty text
// 0x822A761C matches everything.
PPC_FUNC_IMPL(__imp__sub_82413E28) {
  const uint32_t extension = guest::load_u32(base, r32(ctx.r3));
  const uint32_t content = r32(ctx.r4);
  const std::string prefix = guest::read_cstring(base, kEmptyWideText, 64);
  const std::string text = guest::read_cstring(base, extension, 64);
  if (text.compare(0, prefix.size(), prefix) == 0) {
    ctx.r3 = 1;
    return;
  }
  const std::string name =
      guest::read_cstring(base, content + offsetof(ContentData, file_name), 41);
  const size_t dot = name.rfind('.');
  ctx.r3 = (dot != std::string::npos && name.substr(dot + 1) == text) ? 1 : 0;
}

// Sign-in job: shows the sign-in screen for the context r3 + 4 when nobody is
// signed in and no screen is up; the context then waits for the screen
// (userState 2). Writes 1 through r3 + 8 when it was shown, else 0.
PPC_FUNC_IMPL(__imp__sub_82413548) {
  const uint32_t job = r32(ctx.r3);
  const uint32_t context = guest::load_u32(base, job + 4);
  const uint32_t result_word = guest::load_u32(base, job + 8);
  auto& view = guest::at<ContentContextView>(base, context);
  uint32_t result = 0;
  if (view.system_ui == 0 && (field(view.status, kUserState) & 2) == 0) {
    const int32_t index = view.pane_index;
    ctx.r3 = index == 2 ? 4 : static_cast<uint32_t>(index + 1);
    ctx.r4 = 1;
    sub_82780F30(ctx, base);
    const uint32_t shown = r32(ctx.r3);
    guest::at<ContentContextView>(base, context).last_result = shown;
    if (shown == 0) {
      if ((field(guest::at<ContentContextView>(base, context).status, kEnumState) & 1) == 0) {
        close_enumeration(ctx, base, context);
      }
      auto& status = guest::at<ContentContextView>(base, context).status;
      status = (status & 0xFF000000u) | 0x00111112u;
      result = 1;
    }
  }
  if (result_word != 0) guest::store_u32(base, result_word, result);
  ctx.r3 = result;
}

// Device job: the device selector for the context r3 + 4 with the requested
// bytes and flags of the job; the result goes through r3 + 8.
PPC_FUNC_IMPL(__imp__sub_82413628) {
  const uint32_t job = r32(ctx.r3);
  const uint32_t result_word = guest::load_u32(base, job + 8);
  ctx.r3 = guest::load_u32(base, job + 4);
  ctx.r4 = guest::load_u32(base, job + 12);
  ctx.r5 = guest::load_u32(base, job + 16);
  ctx.r6 = guest::load_u32(base, job + 20);
  sub_82740420(ctx, base);
  if (result_word != 0) guest::store_u32(base, result_word, r32(ctx.r3));
}
