#include "platform/x11/x11_guest.h"

#include <QAbstractNativeEventFilter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_frame_sync.h"

namespace platform::x11 {
namespace {

// XEmbed's messages (protocol version 0).
enum : long {
  kEmbeddedNotify = 0,
  kWindowActivate = 1,
  kWindowDeactivate = 2,
  kRequestFocus = 3,
  kFocusIn = 4,
  kFocusOut = 5,
  kModalityOn = 10,
  kModalityOff = 11,
};
constexpr long kFocusCurrent = 0;
constexpr std::uint32_t kWithdrawnState = 0;
// A window manager shows a window it was asked to show, or lets go of a withdrawn one, within a few
// round trips; one that never does is not waited for longer than this.
constexpr int kManagerPatienceMs = 2000;
constexpr int kMostClaims = 20;
// A compositing manager that showed the window as a top-level of its own a moment before may miss
// its drawing inside the host, and keep showing the area's old picture (GNOME's mutter does, now and
// then): the window is drawn again at once and twice more while the manager settles.
constexpr int kRedrawAfterMs[] = {250, 1000};
// A guest that asks for a size of its own again each time it is told the area's is answered this
// many times for each size of the area, and then no more: the two would go on without end.
constexpr int kMostAnswers = 10;

struct Atoms {
  xcb_atom_t wmState = x11Atom("WM_STATE");
  xcb_atom_t xembed = x11Atom("_XEMBED");
  xcb_atom_t xembedInfo = x11Atom("_XEMBED_INFO");
};
const Atoms& atoms() {
  static const Atoms known;
  return known;
}

// What the X server says of the guest now.
struct Look {
  bool exists = false;
  xcb_window_t root = XCB_NONE, parent = XCB_NONE;
  bool hasWmState = false;
  std::uint32_t wmState = kWithdrawnState;
  bool mapped = false;
};

Look look(xcb_window_t window) {
  xcb_connection_t* c = x11Connection();
  const auto tree = xcb_query_tree(c, window);
  const auto state = xcb_get_property(c, 0, window, atoms().wmState, atoms().wmState, 0, 2);
  const auto attributes = xcb_get_window_attributes(c, window);
  Look out;
  const X11Reply<xcb_query_tree_reply_t> treeReply(xcb_query_tree_reply(c, tree, nullptr));
  const X11Reply<xcb_get_property_reply_t> stateReply(xcb_get_property_reply(c, state, nullptr));
  const X11Reply<xcb_get_window_attributes_reply_t> attributesReply(
      xcb_get_window_attributes_reply(c, attributes, nullptr));
  if (!treeReply) return out;
  out.exists = true;
  out.root = treeReply->root;
  out.parent = treeReply->parent;
  out.mapped = attributesReply && attributesReply->map_state != XCB_MAP_STATE_UNMAPPED;
  if (stateReply && stateReply->format == 32 && xcb_get_property_value_length(stateReply.get()) >= 4) {
    out.hasWmState = true;
    std::memcpy(&out.wmState, xcb_get_property_value(stateReply.get()), 4);
  }
  return out;
}

// Whether a window manager runs: some client redirects the requests to show top-levels.
bool managerRuns() {
  xcb_connection_t* c = x11Connection();
  const X11Reply<xcb_get_window_attributes_reply_t> root(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, x11Root()), nullptr));
  return root && (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

// Routes the X events of guest windows, and the XEmbed requests sent to their hosts, to their guests.
class GuestEvents : public QAbstractNativeEventFilter {
 public:
  static GuestEvents& instance() {
    static GuestEvents* events = [] {
      auto* made = new GuestEvents();
      qGuiApp->installNativeEventFilter(made);
      return made;
    }();
    return *events;
  }
  void add(X11Guest* guest) { guests_.push_back(guest); }
  void remove(X11Guest* guest) { guests_.erase(std::remove(guests_.begin(), guests_.end(), guest), guests_.end()); }
  void addHost(X11Guest* guest, xcb_window_t host) { hosts_.push_back({host, guest}); }
  void removeHost(X11Guest* guest) {
    hosts_.erase(std::remove_if(hosts_.begin(), hosts_.end(), [guest](const auto& h) { return h.second == guest; }),
                 hosts_.end());
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7f;
    if (type == XCB_CLIENT_MESSAGE) return clientMessage(reinterpret_cast<const xcb_client_message_event_t*>(event));
    if (type == XCB_CONFIGURE_REQUEST) {
      return hostRequest(type, event, reinterpret_cast<const xcb_configure_request_event_t*>(event)->parent);
    }
    if (type == XCB_MAP_REQUEST) {
      return hostRequest(type, event, reinterpret_cast<const xcb_map_request_event_t*>(event)->parent);
    }
    xcb_window_t window = XCB_NONE;
    switch (type) {
      case XCB_REPARENT_NOTIFY: window = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window; break;
      case XCB_MAP_NOTIFY: window = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window; break;
      case XCB_UNMAP_NOTIFY: window = reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window; break;
      case XCB_DESTROY_NOTIFY: window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window; break;
      case XCB_PROPERTY_NOTIFY: window = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window; break;
      default: return false;
    }
    // A copy: a guest may go while its event is handled.
    const std::vector<X11Guest*> guests = guests_;
    bool ours = false;
    for (X11Guest* guest : guests) {
      if (guest->window() != window || std::find(guests_.begin(), guests_.end(), guest) == guests_.end()) continue;
      guest->windowEvent(type, event);
      ours = true;
    }
    return ours;
  }

 private:
  bool clientMessage(const xcb_client_message_event_t* message) {
    if (message->type != atoms().xembed || message->format != 32) return false;
    for (const auto& [host, guest] : hosts_) {
      if (host != message->window) continue;
      if (static_cast<long>(message->data.data32[1]) == kRequestFocus) guest->focusRequest();
      return true;  // Qt would take XEmbed messages to its window as meant for a client of its own
    }
    return false;
  }

  bool hostRequest(int type, const xcb_generic_event_t* event, xcb_window_t parent) {
    for (const auto& [host, guest] : hosts_) {
      if (host != parent) continue;
      guest->hostRequest(type, event);
      return true;
    }
    return false;
  }

  std::vector<X11Guest*> guests_;
  std::vector<std::pair<xcb_window_t, X11Guest*>> hosts_;
};

}  // namespace

bool X11Guest::available() { return x11Connection() != nullptr; }

bool X11Guest::mayHold(WindowId host, WindowId window) {
  xcb_connection_t* c = x11Connection();
  if (!c) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Every id this program's connection makes, its windows' among them, shares the connection's base.
  if (sameClient(window, setup->resource_id_base)) return false;
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
    if (screen.data->root == window) return false;
  }
  for (xcb_window_t below = host; below != XCB_NONE;) {
    const X11Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, below), nullptr));
    if (!tree) break;
    if (tree->parent == window) return false;
    below = tree->parent;
  }
  return true;
}

X11Guest::X11Guest(WindowId host, WindowId guest, int width, int height)
    : host_(host), guest_(guest), width_(width), height_(height) {
  patience_.setSingleShot(true);
  claimSoon_.setSingleShot(true);
  claimSoon_.callOnTimeout(this, &X11Guest::claim);
  patience_.setInterval(kManagerPatienceMs);
  connect(&patience_, &QTimer::timeout, this, [this] {
    if (state_ == State::Withdrawing || state_ == State::AwaitingManager) takeIn();
  });
  if (!available()) {
    state_ = State::Gone;
    return;
  }
  GuestEvents::instance().add(this);
  GuestEvents::instance().addHost(this, host_);
  // Watched before it is looked at: whatever happens to it after the look is reported.
  const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  x11Quietly(xcb_change_window_attributes_checked(x11Connection(), guest_, XCB_CW_EVENT_MASK, &events));
  redirectHost(true);
  claim();
}

X11Guest::~X11Guest() {
  if (!available()) return;
  GuestEvents::instance().remove(this);
  GuestEvents::instance().removeHost(this);
  redirectHost(false);
  frameSync_.reset();
  const Look now = look(guest_);
  if (!now.exists) return;
  const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
  x11Quietly(xcb_change_window_attributes_checked(x11Connection(), guest_, XCB_CW_EVENT_MASK, &none));
  // Let go during a box of the host: not left waiting for the box's end, which it will not hear of.
  if (toldModal_) sendXEmbed(kModalityOff);
  if (now.parent == host_) {
    x11Quietly(xcb_unmap_window_checked(x11Connection(), guest_));
    x11Quietly(xcb_reparent_window_checked(x11Connection(), guest_, now.root, 0, 0));
  }
  xcb_flush(x11Connection());
}

void X11Guest::claimAgain() {
  if (state_ == State::Gone) return;
  claims_ = 0;
  answers_ = 0;
  claim();
}

void X11Guest::claimSoon() {
  // A window manager's work on the window arrives as a burst of events: one look after the burst.
  claimSoon_.start();
}

void X11Guest::claim() {
  if (state_ == State::Gone) return;
  const Look now = look(guest_);
  if (!now.exists) {
    state_ = State::Gone;
    return;
  }
  // A manager that took the player's own request to show the window as a top-level may mark it as
  // its own after it was embedded, and move it inside the host: it is asked to let go as from its
  // frame. A mark that outlives its manager does not keep the window out once it was asked.
  const bool counted = now.hasWmState && now.wmState != kWithdrawnState;
  if (now.parent == host_ && !(counted && state_ == State::Embedded)) {
    placeInHost();
    return;
  }
  if (claims_ >= kMostClaims) return;
  // A window manager holds the window in its frame, or still counts it as its own: it is asked to
  // let go (withdrawn, as a program withdraws its window), and the window is taken once it did. A
  // reparent under its feet would be undone as the manager tidies up its frame.
  if (now.parent != now.root || counted) {
    if (state_ != State::Withdrawing) withdraw();
    return;
  }
  // Hidden on the root under a window manager: the player may have just asked to show it, and the
  // manager, once it gets to that request, would frame the window wherever it is by then, the host
  // included, and show it outside the host (a box of ours up meanwhile would not keep input from it).
  // The manager is given the time to show it first; then it is withdrawn as above. One withdrawn by
  // us is hidden because we hid it.
  if (!now.mapped && state_ != State::Withdrawing && managerRuns()) {
    if (state_ != State::AwaitingManager) awaitManager();
    return;
  }
  takeIn();
}

void X11Guest::awaitManager() {
  ++claims_;
  state_ = State::AwaitingManager;
  patience_.start();
}

void X11Guest::withdraw() {
  ++claims_;
  state_ = State::Withdrawing;
  xcb_connection_t* c = x11Connection();
  x11Quietly(xcb_unmap_window_checked(c, guest_));
  // The synthetic unmap tells the manager even of a window that is not mapped (minimised).
  xcb_unmap_notify_event_t notice{};
  notice.response_type = XCB_UNMAP_NOTIFY;
  notice.event = x11Root();
  notice.window = guest_;
  notice.from_configure = 0;
  x11Quietly(xcb_send_event_checked(c, 0, x11Root(),
                                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                 reinterpret_cast<const char*>(&notice)));
  xcb_flush(c);
  patience_.start();
}

void X11Guest::takeIn() {
  ++claims_;
  patience_.stop();
  state_ = State::Claiming;
  xcb_connection_t* c = x11Connection();
  x11Quietly(xcb_reparent_window_checked(c, guest_, host_, 0, 0));
  // The rest follows when the server reports the window in the host (a manager may come between).
  xcb_flush(c);
}

void X11Guest::placeInHost() {
  patience_.stop();
  xcb_connection_t* c = x11Connection();
  fillHost();
  x11Quietly(xcb_map_window_checked(c, guest_));
  if (state_ != State::Embedded) {
    state_ = State::Embedded;
    // No compositing manager tells the guest of its frames any longer: the host does.
    frameSync_ = std::make_unique<X11FrameSync>(guest_);
    sendXEmbed(kEmbeddedNotify, 0, static_cast<long>(host_), 0);
    if (active_) sendXEmbed(kWindowActivate);
    if (focused_) tellFocus();
    tellModality();
    redraw();
    for (const int delay : kRedrawAfterMs) QTimer::singleShot(delay, this, [this] { redraw(); });
  }
  xcb_flush(c);
}

void X11Guest::fillHost() {
  const std::uint32_t geometry[] = {0, 0, static_cast<std::uint32_t>(std::max(1, width_)),
                                    static_cast<std::uint32_t>(std::max(1, height_)), 0};
  x11Quietly(xcb_configure_window_checked(x11Connection(), guest_,
                                          XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                              XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH,
                                          geometry));
}

// The server paints the window's background again and the player hears of it as an exposure.
void X11Guest::redraw() {
  if (state_ != State::Embedded) return;
  x11Quietly(xcb_clear_area_checked(x11Connection(), 1, guest_, 0, 0, 0, 0));
  xcb_flush(x11Connection());
}

void X11Guest::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  answers_ = 0;
  if (state_ == State::Embedded) placeInHost();
}

void X11Guest::windowEvent(int type, const void* event) {
  switch (type) {
    case XCB_DESTROY_NOTIFY:
      state_ = State::Gone;
      patience_.stop();
      return;
    case XCB_REPARENT_NOTIFY: {
      const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(event);
      if (reparent->parent != host_ && state_ == State::Embedded) state_ = State::Claiming;
      claimSoon();
      return;
    }
    case XCB_UNMAP_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_PROPERTY_NOTIFY:
      if (type == XCB_PROPERTY_NOTIFY && static_cast<const xcb_property_notify_event_t*>(event)->atom != atoms().wmState) {
        return;
      }
      // A manager's mark on the window is looked at even when it is embedded.
      if (state_ != State::Embedded || type == XCB_PROPERTY_NOTIFY) claimSoon();
      return;
  }
}

// As XEmbed's embedders do, the host decides the guest's size: the guest's own requests to move or
// resize itself come here (a window manager's redirection, on the host alone) instead of reaching
// the screen, and so do its requests to be shown.
void X11Guest::redirectHost(bool redirect) {
  xcb_connection_t* c = x11Connection();
  if (redirect) {
    const X11Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, host_), nullptr));
    if (!attributes) return;
    hostEvents_ = attributes->your_event_mask;
  } else if (!hostEvents_) {
    return;
  }
  const std::uint32_t events = *hostEvents_ | (redirect ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT : 0);
  x11Quietly(xcb_change_window_attributes_checked(c, host_, XCB_CW_EVENT_MASK, &events));
  xcb_flush(c);
}

void X11Guest::hostRequest(int type, const void* request) {
  xcb_connection_t* c = x11Connection();
  if (type == XCB_MAP_REQUEST) {
    // Shown as asked: where and how large the host decides.
    x11Quietly(xcb_map_window_checked(c, static_cast<const xcb_map_request_event_t*>(request)->window));
  } else if (const auto* configure = static_cast<const xcb_configure_request_event_t*>(request);
             configure->window == guest_) {
    answerConfigureRequest();
  } else {
    // Not the guest (one on its way out): as asked.
    std::vector<std::uint32_t> values;
    const std::uint16_t mask = configure->value_mask;
    if (mask & XCB_CONFIG_WINDOW_X) values.push_back(static_cast<std::uint32_t>(configure->x));
    if (mask & XCB_CONFIG_WINDOW_Y) values.push_back(static_cast<std::uint32_t>(configure->y));
    if (mask & XCB_CONFIG_WINDOW_WIDTH) values.push_back(configure->width);
    if (mask & XCB_CONFIG_WINDOW_HEIGHT) values.push_back(configure->height);
    if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values.push_back(configure->border_width);
    if (mask & XCB_CONFIG_WINDOW_SIBLING) values.push_back(configure->sibling);
    if (mask & XCB_CONFIG_WINDOW_STACK_MODE) values.push_back(configure->stack_mode);
    x11Quietly(xcb_configure_window_checked(c, configure->window, mask, values.data()));
  }
  xcb_flush(c);
}

// The guest asked to move or resize itself: it fills the host's area instead.
void X11Guest::answerConfigureRequest() {
  if (answers_ >= kMostAnswers) return;
  ++answers_;
  xcb_connection_t* c = x11Connection();
  const X11Reply<xcb_get_geometry_reply_t> now(xcb_get_geometry_reply(c, xcb_get_geometry(c, guest_), nullptr));
  if (!now) return;
  if (now->x == 0 && now->y == 0 && now->width == std::max(1, width_) && now->height == std::max(1, height_) &&
      now->border_width == 0) {
    // Nothing changes, so the server says nothing: the guest is told, as a window manager tells it.
    tellGeometry();
  } else {
    fillHost();
  }
}

void X11Guest::tellGeometry() {
  xcb_connection_t* c = x11Connection();
  const X11Reply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, guest_, x11Root(), 0, 0), nullptr));
  xcb_configure_notify_event_t notice{};
  notice.response_type = XCB_CONFIGURE_NOTIFY;
  notice.event = guest_;
  notice.window = guest_;
  notice.above_sibling = XCB_NONE;
  // Where it lies on the screen, as a window manager's notice says.
  notice.x = origin ? origin->dst_x : 0;
  notice.y = origin ? origin->dst_y : 0;
  notice.width = static_cast<std::uint16_t>(std::max(1, width_));
  notice.height = static_cast<std::uint16_t>(std::max(1, height_));
  x11Quietly(xcb_send_event_checked(c, 0, guest_, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                                    reinterpret_cast<const char*>(&notice)));
}

bool X11Guest::holdsKeyboard() const { return state_ != State::Gone && focusWithin(x11InputFocus(), guest_); }

void X11Guest::focusRequest() {
  if (focusRequested_) focusRequested_();
}

void X11Guest::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (state_ == State::Embedded) sendXEmbed(active ? kWindowActivate : kWindowDeactivate);
}

void X11Guest::setFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  if (state_ == State::Embedded) tellFocus();
}

void X11Guest::tellFocus() {
  sendXEmbed(focused_ ? kFocusIn : kFocusOut, focused_ ? kFocusCurrent : 0);
  // A window that does not speak XEmbed (Tk's) takes keys only while it believes it has the focus:
  // it hears of it as of a change of the X focus. The focus that left for one of the player's own
  // windows (its menu) is not taken from it that way.
  if (speaksXEmbed() || (!focused_ && sameClient(x11InputFocus(), guest_))) return;
  xcb_focus_in_event_t focus{};
  focus.response_type = focused_ ? XCB_FOCUS_IN : XCB_FOCUS_OUT;
  focus.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
  focus.event = guest_;
  focus.mode = XCB_NOTIFY_MODE_NORMAL;
  x11Quietly(xcb_send_event_checked(x11Connection(), 0, guest_, XCB_EVENT_MASK_FOCUS_CHANGE,
                                    reinterpret_cast<const char*>(&focus)));
  xcb_flush(x11Connection());
}

// Whether two windows were made by one connection: ids share the bits above the server's id mask.
bool X11Guest::sameClient(std::uint32_t one, std::uint32_t other) {
  const std::uint32_t mask = xcb_get_setup(x11Connection())->resource_id_mask;
  return one != XCB_NONE && one != XCB_INPUT_FOCUS_POINTER_ROOT && (one & ~mask) == (other & ~mask);
}

bool X11Guest::speaksXEmbed() const {
  xcb_connection_t* c = x11Connection();
  const X11Reply<xcb_get_property_reply_t> info(
      xcb_get_property_reply(c, xcb_get_property(c, 0, guest_, atoms().xembedInfo, XCB_ATOM_ANY, 0, 2), nullptr));
  return info && info->type != XCB_NONE;
}

void X11Guest::setModal(bool modal) {
  modal_ = modal;
  tellModality();
}

// What the guest was last told holds across its embeddings: a window manager that takes the guest
// while a box is up and gives it back after the box closed must not leave it blocked.
void X11Guest::tellModality() {
  if (state_ != State::Embedded || toldModal_ == modal_) return;
  toldModal_ = modal_;
  sendXEmbed(modal_ ? kModalityOn : kModalityOff);
}

void X11Guest::sendKey(bool press, std::uint32_t keycode, std::uint32_t state, std::uint32_t time) {
  if (state_ != State::Embedded) return;
  xcb_connection_t* c = x11Connection();
  xcb_key_press_event_t key{};
  key.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
  key.detail = static_cast<xcb_keycode_t>(keycode);
  key.time = time;
  key.root = x11Root();
  key.event = guest_;
  key.child = XCB_NONE;
  key.state = static_cast<std::uint16_t>(state);
  key.same_screen = 1;
  // As XEmbed forwards keys: to the guest's owner, whatever events it chose on that window.
  x11Quietly(xcb_send_event_checked(c, 0, guest_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key)));
  xcb_flush(c);
}

void X11Guest::sendXEmbed(long message, long detail, long data1, long data2) {
  xcb_connection_t* c = x11Connection();
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = guest_;
  event.type = atoms().xembed;
  event.data.data32[0] = XCB_CURRENT_TIME;
  event.data.data32[1] = static_cast<std::uint32_t>(message);
  event.data.data32[2] = static_cast<std::uint32_t>(detail);
  event.data.data32[3] = static_cast<std::uint32_t>(data1);
  event.data.data32[4] = static_cast<std::uint32_t>(data2);
  x11Quietly(xcb_send_event_checked(c, 0, guest_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event)));
  xcb_flush(c);
}

}  // namespace platform::x11
