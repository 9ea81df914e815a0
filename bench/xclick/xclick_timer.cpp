// A developer's timer for windows on a real X screen (Xvfb with a window manager): sends
// a real click through the X server's test extension and times, from the button's
// release, what the X server reports of the windows: each window mapped, and each
// window's paints as the damage extension reports them, to the millisecond. Nothing is
// polled: the timer waits on the connection for the server's events.
//
//   xclick_timer X Y [--quiet MS] [--timeout MS] [--double] [--button N] [--wait-map]
//   xclick_timer --run PROGRAM [ARG ...]   (the options before --run)
//
// X Y is the point clicked (screen pixels). With --run nothing is clicked: the program
// is started instead and its start is timed to its first window's paints. The run ends once the windows have been
// quiet for --quiet ms (default 500) after the last paint, or after --timeout ms
// (default 10000); with --wait-map the quiet time counts only once a window was mapped
// after the click (a window that takes long to open). --double sends a double click, --button N clicks button N (1). Prints the events as they came and,
// for each window painted, when it was mapped, first painted and last painted, and
// whether it is new (made after the click):
//
//   DISPLAY=:17 bench/xclick_timer 210 40
//
// Not a test and not part of CI: times depend on the machine and on the window manager.
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_extension_t damageExt = {"DAMAGE", 0};
xcb_extension_t xtestExt = {"XTEST", 0};

// Sends one request of an extension; `body` is the request after its four-byte header.
unsigned sendExt(xcb_connection_t* c, xcb_extension_t* ext, std::uint8_t minor, const std::vector<std::uint8_t>& body,
                 bool hasReply) {
  std::vector<std::uint8_t> req(4 + body.size());
  std::memcpy(req.data() + 4, body.data(), body.size());
  struct iovec parts[4];
  parts[2].iov_base = req.data();
  parts[2].iov_len = req.size();
  parts[3].iov_base = nullptr;
  parts[3].iov_len = (-req.size()) & 3;
  xcb_protocol_request_t r = {2, ext, minor, static_cast<std::uint8_t>(hasReply ? 0 : 1)};
  return xcb_send_request(c, hasReply ? XCB_REQUEST_CHECKED : 0, parts + 2, &r);
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
  b.insert(b.end(), p, p + 4);
}
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
  b.insert(b.end(), p, p + 2);
}

// The damage extension must be told the version the client speaks before it is used.
bool initDamage(xcb_connection_t* c) {
  std::vector<std::uint8_t> b;
  put32(b, 1);
  put32(b, 1);
  const unsigned seq = sendExt(c, &damageExt, 0, b, true);
  xcb_generic_error_t* err = nullptr;
  void* reply = xcb_wait_for_reply(c, seq, &err);
  const bool ok = reply && !err;
  std::free(reply);
  std::free(err);
  return ok;
}

// A damage object reporting every rectangle drawn into `w`.
void watchDamage(xcb_connection_t* c, xcb_window_t w) {
  std::vector<std::uint8_t> b;
  put32(b, xcb_generate_id(c));
  put32(b, w);
  b.push_back(0);  // raw rectangles: one event per rectangle drawn, nothing to subtract
  b.insert(b.end(), 3, 0);
  sendExt(c, &damageExt, 1, b, false);
}

// A fake input event: 4 button press, 5 button release, 6 motion.
void fakeInput(xcb_connection_t* c, xcb_window_t root, std::uint8_t type, std::uint8_t detail, int x, int y) {
  std::vector<std::uint8_t> b;
  b.push_back(type);
  b.push_back(detail);
  put16(b, 0);
  put32(b, 0);  // now
  put32(b, type == 6 ? root : 0);
  put32(b, 0);
  put32(b, 0);
  put16(b, static_cast<std::uint16_t>(x));
  put16(b, static_cast<std::uint16_t>(y));
  put32(b, 0);
  put32(b, 0);
  sendExt(c, &xtestExt, 2, b, false);
}

void selectSubstructure(xcb_connection_t* c, xcb_window_t w) {
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
}

std::string windowName(xcb_connection_t* c, xcb_window_t w) {
  static xcb_atom_t utf8 = 0, netName = 0;
  if (!netName) {
    auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "_NET_WM_NAME"), nullptr);
    auto* u = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "UTF8_STRING"), nullptr);
    netName = a ? a->atom : static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME);
    utf8 = u ? u->atom : static_cast<xcb_atom_t>(XCB_ATOM_STRING);
    std::free(a);
    std::free(u);
  }
  for (auto [prop, type] : {std::pair{netName, utf8}, std::pair<xcb_atom_t, xcb_atom_t>{XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 256), nullptr);
    if (r && xcb_get_property_value_length(r) > 0) {
      std::string s(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
      std::free(r);
      return s;
    }
    std::free(r);
  }
  return {};
}

struct Seen {
  double mapped = -1, firstPaint = -1, lastPaint = -1;
  long area = 0;
  bool watched = false;
  bool old = false;  // there before the click
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s X Y [--quiet MS] [--timeout MS] [--double] [--button N] [--wait-map]\n"
                 "       %s [--quiet MS] [--timeout MS] [--wait-map] --run PROGRAM [ARG ...]\n",
                 argv[0], argv[0]);
    return 2;
  }
  char** run = nullptr;  // the program started instead of a click
  int x = 0, y = 0, first = 1;
  if (std::string(argv[1]).rfind("--", 0) != 0) {
    x = std::atoi(argv[1]);
    y = std::atoi(argv[2]);
    first = 3;
  }
  int quietMs = 500, timeoutMs = 10000;
  bool dbl = false, waitMap = false;
  std::uint8_t button = 1;
  for (int i = first; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--run" && i + 1 < argc) {
      run = argv + i + 1;
      break;
    } else if (a == "--quiet" && i + 1 < argc) quietMs = std::atoi(argv[++i]);
    else if (a == "--timeout" && i + 1 < argc) timeoutMs = std::atoi(argv[++i]);
    else if (a == "--double") dbl = true;
    else if (a == "--wait-map") waitMap = true;
    else if (a == "--button" && i + 1 < argc) button = static_cast<std::uint8_t>(std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 2;
    }
  }

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (!c || xcb_connection_has_error(c)) {
    std::fprintf(stderr, "no X display (DISPLAY)\n");
    return 1;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &damageExt);
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xtestExt);
  if (!damage || !damage->present || !xtest || !xtest->present) {
    std::fprintf(stderr, "the X server lacks the DAMAGE or the XTEST extension\n");
    return 1;
  }
  if (!initDamage(c)) {
    std::fprintf(stderr, "the damage extension did not answer\n");
    return 1;
  }
  const std::uint8_t damageNotify = damage->first_event;
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

  std::map<xcb_window_t, Seen> windows;
  const auto watch = [&](xcb_window_t w) {
    Seen& s = windows[w];
    if (s.watched) return;
    s.watched = true;
    selectSubstructure(c, w);
    watchDamage(c, w);
  };
  // The windows already there (the window manager's frames and the programs' windows in
  // them): their paints count too, as a window that fills in place.
  selectSubstructure(c, root);
  if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      watch(kids[i]);
      if (auto* sub = xcb_query_tree_reply(c, xcb_query_tree(c, kids[i]), nullptr)) {
        const xcb_window_t* gk = xcb_query_tree_children(sub);
        for (int j = 0; j < xcb_query_tree_children_length(sub); ++j) watch(gk[j]);
        std::free(sub);
      }
    }
    std::free(tree);
  }
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // every request above is done
  for (auto& [w, s] : windows) s.old = true;
  while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);      // old paints are not this click's

  Clock::time_point t0;
  if (run) {
    std::fflush(stdout);
    t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
      // The program's output is not the timer's (and it outlives the timer).
      if (FILE* none = std::freopen("/dev/null", "w", stdout)) (void)none;
      if (FILE* none = std::freopen("/dev/null", "w", stderr)) (void)none;
      execvp(run[0], run);
      std::perror(run[0]);
      _exit(127);
    }
    if (child < 0) {
      std::perror("fork");
      return 1;
    }
    std::printf("started %s (process %d) at 0 ms\n", run[0], static_cast<int>(child));
  } else {
    fakeInput(c, root, 6, 0, x, y);
    fakeInput(c, root, 4, button, x, y);
    fakeInput(c, root, 5, button, x, y);
    if (dbl) {
      fakeInput(c, root, 4, button, x, y);
      fakeInput(c, root, 5, button, x, y);
    }
    xcb_flush(c);
    t0 = Clock::now();
    std::printf("clicked %d,%d at 0 ms\n", x, y);
  }
  const auto ms = [&t0] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };

  double lastEvent = 0;
  bool mappedAny = false;
  const int fd = xcb_get_file_descriptor(c);
  for (;;) {
    const double now = ms();
    const double quietLeft = waitMap && !mappedAny ? timeoutMs : lastEvent + quietMs - now;
    const double totalLeft = timeoutMs - now;
    const double wait = std::min(quietLeft, totalLeft);
    if (wait <= 0) break;
    xcb_generic_event_t* e = xcb_poll_for_event(c);
    if (!e) {
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(wait) + 1);
      e = xcb_poll_for_event(c);
      if (!e) {
        if (xcb_connection_has_error(c)) break;
        continue;
      }
    }
    const double at = ms();
    const std::uint8_t type = e->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      watch(reinterpret_cast<xcb_create_notify_event_t*>(e)->window);
    } else if (type == XCB_REPARENT_NOTIFY) {
      watch(reinterpret_cast<xcb_reparent_notify_event_t*>(e)->window);
    } else if (type == XCB_MAP_NOTIFY) {
      const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
      Seen& s = windows[w];
      if (s.mapped < 0) s.mapped = at;
      mappedAny = true;
      watch(w);
      const std::string name = windowName(c, w);
      std::printf("%8.1f ms  mapped   0x%08x %s\n", at, w, name.c_str());
      lastEvent = at;
    } else if (type == damageNotify) {
      // level, sequence, drawable, damage, timestamp, area (x, y, width, height), geometry
      const auto* raw = reinterpret_cast<const std::uint8_t*>(e);
      std::uint32_t drawable;
      std::uint16_t w, h;
      std::memcpy(&drawable, raw + 4, 4);
      std::memcpy(&w, raw + 20, 2);
      std::memcpy(&h, raw + 22, 2);
      Seen& s = windows[drawable];
      if (s.firstPaint < 0) std::printf("%8.1f ms  painted  0x%08x first (%ux%u)\n", at, drawable, w, h);
      if (s.firstPaint < 0) s.firstPaint = at;
      s.lastPaint = at;
      s.area += static_cast<long>(w) * h;
      lastEvent = at;
    }
    std::free(e);
  }

  std::printf("\nwindow        mapped  first paint  last paint  pixels painted  new  name\n");
  for (auto& [w, s] : windows) {
    if (s.firstPaint < 0 && s.mapped < 0) continue;
    const auto f = [](double v) { return v < 0 ? std::string("—") : std::to_string(static_cast<long>(v + 0.5)) + " ms"; };
    std::printf("0x%08x %9s %12s %11s %15ld  %3s  %s\n", w, f(s.mapped).c_str(), f(s.firstPaint).c_str(),
                f(s.lastPaint).c_str(), s.area, s.old ? "no" : "yes", windowName(c, w).c_str());
  }
  xcb_disconnect(c);
  return 0;
}
