#include "platform/x11/x11_frame_sync.h"

#include <chrono>
#include <optional>

#include "platform/x11/x11_connection.h"

namespace platform::x11 {
namespace {

struct Atoms {
  xcb_atom_t counter = x11Atom("_NET_WM_SYNC_REQUEST_COUNTER");
  xcb_atom_t frameDrawn = x11Atom("_NET_WM_FRAME_DRAWN");
  xcb_atom_t frameTimings = x11Atom("_NET_WM_FRAME_TIMINGS");
};
const Atoms& atoms() {
  static const Atoms known;
  return known;
}

std::uint64_t value(const xcb_sync_int64_t& v) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.hi)) << 32) | v.lo;
}

xcb_sync_int64_t syncValue(std::uint64_t v) {
  return {static_cast<std::int32_t>(v >> 32), static_cast<std::uint32_t>(v)};
}

// The window's extended frame counter: the second of _NET_WM_SYNC_REQUEST_COUNTER, if it names two.
xcb_sync_counter_t extendedCounter(std::uint32_t window) {
  xcb_connection_t* c = x11Connection();
  const X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, atoms().counter, XCB_ATOM_CARDINAL, 0, 2), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 8) return XCB_NONE;
  return static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()))[1];
}

std::optional<std::uint64_t> counterValue(xcb_sync_counter_t counter) {
  xcb_connection_t* c = x11Connection();
  const X11Reply<xcb_sync_query_counter_reply_t> reply(
      xcb_sync_query_counter_reply(c, xcb_sync_query_counter(c, counter), nullptr));
  if (!reply) return std::nullopt;
  return value(reply->counter_value);
}

// Times in these messages are the server's in microseconds; the X server counts on the monotonic clock.
std::uint64_t nowMicroseconds() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void sendMessage(std::uint32_t window, xcb_atom_t type, const std::uint32_t (&data)[5]) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  for (int i = 0; i < 5; ++i) event.data.data32[i] = data[i];
  x11Quietly(xcb_send_event_checked(x11Connection(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                    reinterpret_cast<const char*>(&event)));
}

}  // namespace

X11FrameSync::X11FrameSync(std::uint32_t window) : window_(window) {
  xcb_connection_t* c = x11Connection();
  if (!c) return;
  const xcb_query_extension_reply_t* sync = xcb_get_extension_data(c, &xcb_sync_id);
  if (!sync || !sync->present) return;
  const xcb_sync_counter_t counter = extendedCounter(window);
  if (counter == XCB_NONE) return;
  const std::optional<std::uint64_t> now = counterValue(counter);
  if (!now) return;
  alarmEvent_ = static_cast<std::uint8_t>(sync->first_event + XCB_SYNC_ALARM_NOTIFY);
  // Raised at every step the counter takes past its value now.
  alarm_ = xcb_generate_id(c);
  xcb_sync_create_alarm_value_list_t alarm{};
  alarm.counter = counter;
  alarm.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
  alarm.value = syncValue(*now + 1);
  alarm.testType = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
  alarm.delta = syncValue(1);
  alarm.events = 1;
  x11Quietly(xcb_sync_create_alarm_aux_checked(
      c, alarm_,
      XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE | XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA |
          XCB_SYNC_CA_EVENTS,
      &alarm));
  qApp->installNativeEventFilter(this);
  // A frame finished before the window was taken waits for the word of a manager that let it go.
  if (const std::optional<std::uint64_t> since = counterValue(counter)) frameEnded(*since);
  xcb_flush(c);
}

X11FrameSync::~X11FrameSync() {
  if (!alarm_) return;
  qApp->removeNativeEventFilter(this);
  x11Quietly(xcb_sync_destroy_alarm_checked(x11Connection(), alarm_));
  xcb_flush(x11Connection());
}

bool X11FrameSync::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != alarmEvent_) return false;
  const auto* alarm = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event);
  if (alarm->alarm != alarm_) return false;
  frameEnded(value(alarm->counter_value));
  xcb_flush(x11Connection());
  return true;
}

void X11FrameSync::frameEnded(std::uint64_t frame) {
  // An odd value marks a frame being drawn; a frame already told of is not told again.
  if (frame % 2 != 0 || frame == told_) return;
  told_ = frame;
  const auto low = static_cast<std::uint32_t>(frame), high = static_cast<std::uint32_t>(frame >> 32);
  const std::uint64_t drawn = nowMicroseconds();
  sendMessage(window_, atoms().frameDrawn,
              {low, high, static_cast<std::uint32_t>(drawn), static_cast<std::uint32_t>(drawn >> 32), 0});
  // No presentation time and no refresh interval known: zero says so.
  sendMessage(window_, atoms().frameTimings, {low, high, 0, 0, 0});
}

}  // namespace platform::x11
