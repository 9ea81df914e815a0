/*
 * Draws four 32 by 32 toolbar pictures in code and keeps them as XPM files. A name picks a drawing
 * routine, which paints palette letters onto a grid; the grid is then turned into XPM text with
 * one character per pixel. The last step compares that text with the file in the Pictures folder
 * and writes only on a difference. Nothing is blended, so within a drawing a later shape covers an
 * earlier one and the order of calls matters.
 */
#include "shell/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/base/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/path.h"
#include "platform/fs/text_file.h"
#include "shell/common.h"

namespace shell {
namespace {

constexpr int kSide = 32;

// A square of palette letters; ' ' is transparent.
class Pixels {
 public:
  Pixels() { rows_.assign(kSide, std::string(kSide, ' ')); }
  // Points outside the grid are dropped, and every shape below paints through here, so one that
  // runs past an edge is simply cut.
  void set(int x, int y, char c) {
    if (x >= 0 && x < kSide && y >= 0 && y < kSide) rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
  }
  void fill(int x1, int y1, int x2, int y2, char c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) set(x, y, c);
  }
  void frame(int x1, int y1, int x2, int y2, char c) {
    for (int x = x1; x <= x2; ++x) {
      set(x, y1, c);
      set(x, y2, c);
    }
    for (int y = y1; y <= y2; ++y) {
      set(x1, y, c);
      set(x2, y, c);
    }
  }
  // The frame goes second because the fill covers the border cells too.
  void box(int x1, int y1, int x2, int y2, char inside, char edge) {
    fill(x1, y1, x2, y2, inside);
    frame(x1, y1, x2, y2, edge);
  }
  void line(int x1, int y1, int x2, int y2, char c) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // Bresenham's line. e2 is taken once per step so that both tests judge the same error, which
    // lets x and y move together. From (25,3) to (30,7) err starts at 5 - 4 = 1 and the cells are
    // (25,3), (26,4), (27,5), (28,5), (29,6), (30,7).
    int err = dx + dy;
    for (;;) {
      set(x1, y1, c);
      if (x1 == x2 && y1 == y2) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x1 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y1 += sy;
      }
    }
  }
  void disc(int cx, int cy, int r, char c) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, c);
  }
  const std::vector<std::string>& rows() const { return rows_; }

 private:
  std::vector<std::string> rows_;
};

// A key is a single character because toXpm declares one character per pixel. A letter used in a
// drawing needs an entry here, or its pixels have no colour.
const std::map<char, const char*>& palette() {
  static const std::map<char, const char*> p = {
      {' ', "None"},    {'k', "#000000"}, {'w', "#FFFFFF"}, {'g', "#808080"}, {'r', "#C00000"},
      {'b', "#1F4FB0"}, {'G', "#208030"}, {'y', "#E8C020"}, {'o', "#A06020"}, {'c', "#60A0E0"},
  };
  return p;
}

// A globe on its stand: the reference books and settings, where the help texts send the
// user "(земной шар)".
Pixels drawRekv() {
  Pixels p;
  constexpr int cx = 15, cy = 14, r = 11;
  const auto inGlobe = [&](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
  // The stand: a foot, a post and the half ring the globe turns in.
  p.box(8, 28, 22, 30, 'o', 'k');
  p.fill(14, 26, 16, 27, 'g');
  for (int y = cy - r - 2; y <= cy + r + 2; ++y)
    for (int x = cx; x <= cx + r + 3; ++x) {
      // Compares squared distances, so no root is needed: 169 to 196 is the band 13 to 14 cells
      // from the centre. x starts at cx, which leaves only the right half.
      const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d >= (r + 2) * (r + 2) && d <= (r + 3) * (r + 3)) p.set(x, y, 'g');
    }
  // The sea, the land, the meridians and parallels, the outline.
  p.disc(cx, cy, r, 'c');
  const auto land = [&](int x0, int y0, int rad) {
    for (int y = y0 - rad; y <= y0 + rad; ++y)
      for (int x = x0 - rad; x <= x0 + rad; ++x)
        if ((x - x0) * (x - x0) + (y - y0) * (y - y0) <= rad * rad && inGlobe(x, y)) p.set(x, y, 'G');
  };
  land(10, 9, 4);   // a continent in the north-west
  land(12, 13, 3);
  land(19, 17, 4);  // one in the south-east
  land(21, 12, 2);
  land(13, 21, 2);
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      if (!inGlobe(x, y)) continue;
      const int dy = y - cy;
      // Meridians: ellipses of half widths 5 and 0 (the straight one) across the poles.
      const double half = 5.0 * std::sqrt(std::max(0.0, 1.0 - static_cast<double>(dy * dy) / (r * r)));
      // At dy = 9 half is about 2.87, so x = 12, 15 and 18 are painted; at dy = 11 it is 0 and the
      // curves meet at x = 15.
      const bool meridian = x == cx || std::abs(std::abs(x - cx) - half) < 0.5;
      const bool parallel = dy == 0 || dy == -6 || dy == 6;
      if (meridian || parallel) p.set(x, y, 'b');
    }
  for (int y = cy - r - 1; y <= cy + r + 1; ++y)
    for (int x = cx - r - 1; x <= cx + r + 1; ++x) {
      const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d > r * r && d <= (r + 1) * (r + 1)) p.set(x, y, 'k');
    }
  return p;
}

Pixels drawProdav() {  // a crate and an arrow: goods moving
  Pixels p;
  p.box(3, 12, 19, 27, 'o', 'k');
  p.line(3, 12, 19, 27, 'k');
  p.line(19, 12, 3, 27, 'k');
  p.fill(20, 6, 24, 9, 'G');
  p.line(25, 3, 30, 7, 'G');
  p.line(25, 12, 30, 8, 'G');
  p.fill(25, 4, 28, 11, 'G');
  p.fill(29, 7, 29, 8, 'G');
  p.disc(9, 5, 3, 'y');
  p.disc(9, 5, 1, 'o');
  return p;
}

Pixels drawViev() {  // a bar chart
  Pixels p;
  p.line(4, 3, 4, 28, 'k');
  p.line(4, 28, 29, 28, 'k');
  // Rows count downward, so a smaller top means a taller bar: tops 18, 11 and 5 give 10, 17 and 23
  // rows. The bars end on row 27 to leave the axis on row 28 whole.
  p.box(7, 18, 11, 27, 'r', 'k');
  p.box(14, 11, 18, 27, 'G', 'k');
  p.box(21, 5, 25, 27, 'b', 'k');
  p.line(6, 16, 23, 3, 'y');
  return p;
}

Pixels drawEnd() {  // a door and an arrow out of it
  Pixels p;
  p.box(4, 3, 17, 28, 'o', 'k');
  p.fill(6, 5, 15, 26, 'c');
  // Narrower than the opening painted just before, so columns 14 and 15 of it stay visible beside
  // the door.
  p.box(6, 5, 13, 27, 'o', 'k');
  p.disc(11, 16, 1, 'y');
  p.fill(16, 14, 24, 17, 'r');
  p.line(23, 10, 29, 15, 'r');
  p.line(23, 21, 29, 16, 'r');
  p.fill(24, 11, 27, 20, 'r');
  p.fill(28, 14, 28, 17, 'r');
  return p;
}

std::string toXpm(std::string_view name, const Pixels& p) {
  std::string out = "/* XPM */\nstatic const char *" + std::string(name) + "[] = {\n";
  // Width, height, number of colours and characters per pixel, here "32 32 10 1". The count comes
  // from the palette, so a new colour needs no change here.
  out += "\"" + std::to_string(kSide) + " " + std::to_string(kSide) + " " + std::to_string(palette().size()) + " 1\",\n";
  for (const auto& [ch, colour] : palette()) out += "\"" + std::string(1, ch) + " c " + colour + "\",\n";
  for (std::size_t i = 0; i < p.rows().size(); ++i) out += "\"" + p.rows()[i] + (i + 1 < p.rows().size() ? "\",\n" : "\"\n");
  out += "};\n";
  return out;
}

}  // namespace

std::string toolbarPictureXpm(std::string_view name) {
  if (name == "rekv") return toXpm("rekv", drawRekv());
  if (name == "prodav") return toXpm("prodav", drawProdav());
  if (name == "viev") return toXpm("viev", drawViev());
  if (name == "end") return toXpm("end", drawEnd());
  return {};
}

// Returns the path of the picture file, or an empty string when the name is unknown or a file step
// fails.
std::string toolbarPicture(std::string_view name) {
  const std::string xpm = toolbarPictureXpm(name);
  if (xpm.empty()) return {};
  std::string path;
  const bool ok = trySilently([&] {
    const std::string dir = appFile("\\Pictures");
    if (!fs::isDirectory(dir)) {
      const std::string app = appFile("");
      if (!fs::isDirectory(app)) fs::makeDirectory(app);
      fs::makeDirectory(dir);
    }
    path = fs::join(dir, std::string(name) + ".xpm");
    const auto present = fs::readFile(path);
    if (!present || *present != xpm) fs::writeFileAtomic(path, xpm);
  });
  // path is already set when the write fails, so ok decides whether it may be returned.
  return ok ? path : std::string();
}

}  // namespace shell
