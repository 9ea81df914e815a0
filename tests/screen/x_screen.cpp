/*
 * Runs a private X server and window manager as child processes and reads window positions
 * straight from that server over its own xcb connection. start() brings up the server, then the
 * connection, then the manager, each step needing the one before; stop() takes them down in the
 * opposite order. The query methods climb from a client window to its ancestor just below the root
 * and measure that, asking the server afresh on each call. Placement history is different: events
 * queue up on the connection, and placesOf() has them folded into frames_ before it looks there.
 * Without a connection the queries return an empty result.
 */
#include "tests/screen/x_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace screen_test {
namespace {

using Clock = std::chrono::steady_clock;
// A loaded machine may take long to start an X server; nothing here is timed, the
// limit only keeps a server that never comes up from hanging the test.
constexpr auto kPatience = std::chrono::seconds(120);

// The header keeps the connection as void*, so that its users need not include xcb; this turns it
// back.
xcb_connection_t* cx(void* c) { return static_cast<xcb_connection_t*>(c); }

// Starts `args` with no input and its output dropped; `closeFd` is not passed on. The
// program ends with the test program, however that ends.
pid_t spawn(const std::vector<std::string>& args, int closeFd = -1) {
  // The argument array is built before the fork, so the child has little left to do before exec.
  // It points into the strings of `args`, which outlive the call.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Taken before the fork, so that the child can tell whether its parent is still the process that
  // made it.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  // The parent leaves here, with the child's id or with -1 when the fork failed; callers test for
  // a negative value.
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The death signal is sent only for a parent that ends after it was requested. Had the parent
  // ended before that, the child would have a new parent by now and would run on for good, so it
  // quits.
  if (::getppid() != parent) ::_exit(127);
  if (closeFd >= 0) ::close(closeFd);
  const int null = ::open("/dev/null", O_RDWR);
  // Replaces just the three standard descriptors. Others stay open across exec, which is how the X
  // server gets the pipe end named in its -displayfd argument.
  for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// waitpid with WNOHANG gives 0 while the child runs. Once it has ended, the first call reaps it
// and later calls get -1, so the answer stays false.
bool alive(pid_t pid) {
  if (pid <= 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

// Ends a child and waits until it is reaped, asking politely first and killing it after 30
// seconds. The id is set to -1 at the end, which makes a second call do nothing. The check for
// zero and below matters because kill() takes such values as process groups or as every process it
// may signal.
void end(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto until = Clock::now() + std::chrono::seconds(30);
  int status = 0;
  // The loop also ends on -1, which is what comes back when alive() has already reaped the child.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid = -1;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  // xcb replies are allocated with malloc and belong to the caller, hence the free() deleter here
  // and on the other replies. The 0 passed as only_if_exists makes the server create an unknown
  // atom, so XCB_ATOM_NONE comes back only when there is no reply.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of property `name` of `w`, empty when it is not set.
std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, const char* name) {
  const xcb_atom_t a = atom(c, name);
  // The length of 64 counts 32-bit units, so at most 64 values are read and a longer property is
  // cut there.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr), &std::free);
  // The server reports format 0 for a property that is not set, so this test covers that case
  // along with 8-bit and 16-bit data.
  if (!r || r->format != 32) return {};
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  // The length is in bytes: 16 bytes give 4 values.
  return std::vector<std::uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

// Takes the first screen in the setup data; the server is started with one screen, number 0.
xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

}  // namespace

std::string Box::text() const {
  return std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," + std::to_string(y);
}

XScreen::~XScreen() { stop(); }

// One deadline covers the server, the connection and the manager together. A failure returns at
// once and leaves what was already started to stop(), which the destructor calls too.
std::string XScreen::start() {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe for the X server";
  // The server picks a free display itself and writes its number to the pipe. Its screen
  // is a desktop's, wide enough for the toolkit's own message box to grow wider (1000 px)
  // than the program's main window (820 px).
  server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   "-noreset"},
                  fds[0]);
  ::close(fds[1]);
  if (server_ < 0) {
    ::close(fds[0]);
    return "Xvfb could not be started (is it installed? scripts/setup installs it)";
  }
  std::string number;
  const auto until = Clock::now() + kPatience;
  // The number may arrive in pieces; the newline marks it complete. Without that test, the "1" of
  // "12" could pass for the whole number.
  while (number.empty() || number.back() != '\n') {
    pollfd p{fds[0], POLLIN, 0};
    // Waits at most 100 ms at a time, so that a dead server or a passed deadline is noticed even
    // when nothing arrives.
    if (::poll(&p, 1, 100) > 0) {
      char buf[32];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      // Zero means end of file. It can be seen here because the parent closed its own copy of the
      // write end after the spawn.
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    if (!alive(server_) || Clock::now() > until) break;
  }
  ::close(fds[0]);
  if (number.empty() || number.back() != '\n') return "Xvfb did not start";
  // With the newline dropped, "7" becomes display ":7".
  number.pop_back();
  display_ = ":" + number;
  ::setenv("DISPLAY", display_.c_str(), 1);

  xcb_connection_t* c = nullptr;
  while (Clock::now() < until) {
    c = xcb_connect(display_.c_str(), nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and a
    // failed connection still has to be released before the next try.
    if (!xcb_connection_has_error(c)) break;
    xcb_disconnect(c);
    c = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!c) return "no connection to the X server " + display_;
  conn_ = c;

  // Every window made, moved, mapped or unmapped right under the root (the manager's
  // frames) is told to this connection, in order.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Must come before the manager starts, or the creation of its first windows would go unreported.
  // The flush sends the request now instead of leaving it in the buffer.
  xcb_change_window_attributes(c, rootOf(c), XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);

  manager_ = spawn({"openbox", "--sm-disable"});
  if (manager_ < 0) return "openbox could not be started (is it installed? scripts/setup installs it)";
  // The manager runs once it names its check window on the root and states the work area.
  const xcb_window_t root = rootOf(c);
  while (Clock::now() < until) {
    if (!alive(manager_)) return "openbox ended at its start";
    // The work area holds four numbers per desktop (x, y, width, height), so fewer than four means
    // it is not stated yet.
    if (!cardinals(c, root, "_NET_SUPPORTING_WM_CHECK").empty() && cardinals(c, root, "_NET_WORKAREA").size() >= 4)
      return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "openbox did not take the screen";
}

// The connection goes first, then the manager, while its server still runs, then the server. Each
// step leaves its member cleared, so the destructor may call this again after an explicit stop.
void XScreen::stop() {
  if (conn_) xcb_disconnect(cx(conn_));
  conn_ = nullptr;
  end(manager_);
  end(server_);
}

std::optional<Box> XScreen::frameOf(unsigned long id) const {
  xcb_connection_t* c = cx(conn_);
  if (!c) return std::nullopt;
  const xcb_window_t root = rootOf(c);
  const auto w = static_cast<xcb_window_t>(id);
  // The window's ancestor just below the root: its frame, once the manager reparented it.
  xcb_window_t top = w;
  for (;;) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> t(
        xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr), &std::free);
    // No reply means the window no longer exists, which can happen between any two requests.
    if (!t) return std::nullopt;
    if (t->parent == root || t->parent == XCB_WINDOW_NONE) break;
    top = t->parent;
  }
  // The climb never left the client window, so it sits right under the root and has no frame yet.
  if (top == w) return std::nullopt;
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr), &std::free);
  // Viewable means that the frame and all its ancestors are mapped.
  if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
  if (cardinals(c, w, "_NET_FRAME_EXTENTS").size() < 4) return std::nullopt;
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr), &std::free);
  if (!g) return std::nullopt;
  // X gives sizes without the border, while x and y are the border's outer corner. A width of 800
  // with a border of 1 therefore takes 802 pixels.
  return Box{g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
}

std::optional<Box> XScreen::askedFrameOf(unsigned long id) const {
  xcb_connection_t* c = cx(conn_);
  const std::optional<Box> real = frameOf(id);
  if (!c || !real) return std::nullopt;
  const auto w = static_cast<xcb_window_t>(id);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                             nullptr),
      &std::free);
  // The size hints are 18 fields of 32 bits, 72 bytes. With a shorter or missing property there is
  // no position to work from, so the real frame is the answer.
  if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 18 * 4) return real;
  const auto* h = static_cast<const std::int32_t*>(xcb_get_property_value(r.get()));
  constexpr std::uint32_t kUserPosition = 1, kProgramPosition = 4, kGravity = 512;
  const auto flags = static_cast<std::uint32_t>(h[0]);
  if (!(flags & (kUserPosition | kProgramPosition))) return real;  // the manager placed it
  const std::vector<std::uint32_t> e = cardinals(c, w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  // Static gravity: the position is the inside's; else the frame's.
  const bool inside = (flags & kGravity) && h[17] == XCB_GRAVITY_STATIC;
  // Fields 1 and 2 are the position asked for. With static gravity, an inside asked for at 100,100
  // and extents of 1 on the left and 20 on top give a frame at 99,80; with any other gravity it
  // stays 100,100.
  return Box{h[1] - (inside ? static_cast<int>(e[0]) : 0), h[2] - (inside ? static_cast<int>(e[2]) : 0), real->width,
             real->height};
}

std::optional<Box> XScreen::titleLabelOf(unsigned long id) const {
  xcb_connection_t* c = cx(conn_);
  const std::optional<Box> f = frameOf(id);
  if (!c || !f) return std::nullopt;
  const std::vector<std::uint32_t> e = cardinals(c, static_cast<xcb_window_t>(id), "_NET_FRAME_EXTENTS");
  const xcb_window_t root = rootOf(c);
  const auto w = static_cast<xcb_window_t>(id);
  const auto children = [c](xcb_window_t of) {
    std::vector<xcb_window_t> out;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> t(
        xcb_query_tree_reply(c, xcb_query_tree(c, of), nullptr), &std::free);
    if (!t) return out;
    const xcb_window_t* k = xcb_query_tree_children(t.get());
    out.assign(k, k + xcb_query_tree_children_length(t.get()));
    return out;
  };
  // The climb is repeated because frameOf() returns the frame's rectangle, not its window id, and
  // the id is needed to list what lies in the frame.
  xcb_window_t top = w;
  for (;;) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> t(
        xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr), &std::free);
    if (!t) return std::nullopt;
    if (t->parent == root || t->parent == XCB_WINDOW_NONE) break;
    top = t->parent;
  }
  // The title bar is a window in the frame; its label, buttons and corners are windows
  // in it. The label is the widest of them that is mapped, off its top edge (the
  // corners lie on it) and wider than high (the buttons are square).
  std::optional<Box> label;
  for (xcb_window_t bar : children(top)) {
    // The client window is itself a child of the frame; its contents must not be taken for title
    // parts.
    if (bar == w) continue;
    for (xcb_window_t k : children(bar)) {
      std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, k), nullptr), &std::free);
      if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
          xcb_get_geometry_reply(c, xcb_get_geometry(c, k), nullptr), &std::free);
      // Geometry is relative to the parent window, so the label's corner is translated to root
      // coordinates, the same ones the frame's box uses.
      std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
          xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, k, root, 0, 0), nullptr), &std::free);
      if (!g || !at || g->y <= 0 || g->width <= g->height) continue;
      const Box b{at->dst_x, at->dst_y, g->width, g->height};
      // For a frame at y 100 with a top extent of 20, anything reaching below 120 is ruled out.
      if (e.size() >= 4 && b.bottom() > f->y + static_cast<int>(e[2])) continue;  // below the title bar
      if (!label || b.width > label->width) label = b;
    }
  }
  return label;
}

TitleFont openboxTitleFont() {
  TitleFont font;
  std::vector<std::string> places;
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A non-empty XDG_CONFIG_HOME replaces the .config folder under HOME; the two are not both
  // searched.
  if (config && *config) places.push_back(std::string(config) + "/openbox/rc.xml");
  else if (home) places.push_back(std::string(home) + "/.config/openbox/rc.xml");
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::string all = dirs && *dirs ? dirs : "/etc/xdg";
  // Splits the list at its colons. For "/a:/b" the first pass takes 0 to 2, the next starts at 3
  // and, finding no colon, runs to the end at 5; from is then 6 and the loop stops.
  for (std::size_t from = 0; from <= all.size();) {
    const std::size_t to = std::min(all.find(':', from), all.size());
    places.push_back(all.substr(from, to - from) + "/openbox/rc.xml");
    from = to + 1;
  }
  for (const std::string& place : places) {
    std::ifstream in(place);
    if (!in) continue;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("<font place=\"ActiveWindow\">");
    // The first file that opens decides. If it names no such font the defaults stand, and later
    // places are not tried.
    if (at == std::string::npos) return font;
    const std::string block = text.substr(at, text.find("</font>", at) - at);
    // Returns the text between a tag's opening and closing forms inside the font block: in
    // "<size>9</size>" the closing tag is at 7 and the opening one is 6 long, leaving one
    // character, "9". An absent tag gives nullopt and leaves the default in place.
    const auto value = [&block](const char* tag) -> std::optional<std::string> {
      const std::string open = std::string("<") + tag + ">", close = std::string("</") + tag + ">";
      const std::size_t a = block.find(open);
      if (a == std::string::npos) return std::nullopt;
      const std::size_t b = block.find(close, a);
      return block.substr(a + open.size(), b - a - open.size());
    };
    if (auto v = value("name")) font.family = *v;
    if (auto v = value("size")) font.points = std::atof(v->c_str());
    if (auto v = value("weight")) font.bold = *v == "bold" || *v == "Bold";
    return font;
  }
  return font;
}

// Takes the events already waiting and returns without blocking when there are none. Each event is
// freed as its turn ends.
void XScreen::readEvents() {
  xcb_connection_t* c = cx(conn_);
  if (!c) return;
  const xcb_window_t root = rootOf(c);
  while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> hold(e, &std::free);
    // The top bit marks an event sent by another client; masking it off leaves the event's type.
    switch (e->response_type & 0x7f) {
      case XCB_CREATE_NOTIFY: {
        const auto* n = reinterpret_cast<const xcb_create_notify_event_t*>(e);
        if (n->parent != root) break;
        const int b = 2 * n->border_width;
        // Assigns a whole new entry, so nothing recorded earlier under the same window id is kept.
        frames_[n->window] = Frame{Box{n->x, n->y, n->width + b, n->height + b}, {}, false};
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto* n = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
        if (n->event != root) break;
        const int b = 2 * n->border_width;
        // Creates the entry if there is none, as for a window made before this connection began to
        // listen.
        Frame& f = frames_[n->window];
        f.now = Box{n->x, n->y, n->width + b, n->height + b};
        // Changes before mapping update only the current box, so places holds just what could be
        // seen on the screen.
        if (f.mapped) f.places.push_back(f.now);
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto* n = reinterpret_cast<const xcb_map_notify_event_t*>(e);
        if (n->event != root) break;
        Frame& f = frames_[n->window];
        f.mapped = true;
        // Each mapping starts the history again from the box known at that moment.
        f.places = {f.now};
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        const auto* n = reinterpret_cast<const xcb_unmap_notify_event_t*>(e);
        if (n->event != root) break;
        frames_[n->window].mapped = false;
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        const auto* n = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
        if (n->event == root) frames_.erase(n->window);
        break;
      }
      default: break;
    }
  }
}

std::vector<Box> XScreen::placesOf(unsigned long id) {
  xcb_connection_t* c = cx(conn_);
  if (!c) return {};
  // Whatever the server has told so far (a round trip: nothing it did before is left out).
  std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> sync(
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
  // While waiting for the reply, xcb queued the events that came before it, so they can be polled
  // now.
  readEvents();
  const xcb_window_t root = rootOf(c);
  xcb_window_t top = static_cast<xcb_window_t>(id);
  for (;;) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> t(
        xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr), &std::free);
    if (!t) return {};
    if (t->parent == root || t->parent == XCB_WINDOW_NONE) break;
    top = t->parent;
  }
  // A window without a frame is its own topmost ancestor, so its places are found too, unlike in
  // frameOf(). Unmapping keeps the recorded places, and the mapped flag is what hides them.
  const auto f = frames_.find(top);
  if (f == frames_.end() || !f->second.mapped) return {};
  return f->second.places;
}

std::optional<Box> XScreen::workArea() const {
  xcb_connection_t* c = cx(conn_);
  if (!c) return std::nullopt;
  // The property may list several desktops; the first four values, those of the first desktop, are
  // used.
  const std::vector<std::uint32_t> v = cardinals(c, rootOf(c), "_NET_WORKAREA");
  if (v.size() < 4) return std::nullopt;
  return Box{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
}

}  // namespace screen_test
