#include "platform/ui/qt/units.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/base/text.h"
#include "platform/print/qt/qt_painting.h"

namespace ui::qt::detail {

double gPxPerTwip = 1.0 / 15.0;

int px(Twips t) { return static_cast<int>(std::lround(t * gPxPerTwip)); }
Twips twips(int p) { return static_cast<Twips>(std::lround(p / gPxPerTwip)); }

QPoint middleOf(const QWidget& owner, QSize size) {
  QRect at(QPoint(0, 0), size);
  at.moveCenter(owner.frameGeometry().center());
  if (QScreen* s = owner.screen()) {
    const QRect room = s->availableGeometry();
    at.moveLeft(std::clamp(at.left(), room.left(), std::max(room.left(), room.right() - at.width() + 1)));
    at.moveTop(std::clamp(at.top(), room.top(), std::max(room.top(), room.bottom() - at.height() + 1)));
  }
  return at.topLeft();
}
void centreOn(QWidget& box, QWidget* owner) {
  if (owner && owner->isVisible()) box.move(middleOf(*owner, box.frameGeometry().size()));
}
QRect pxRect(const Rect& r) {
  const int l = px(r.left), t = px(r.top);
  return QRect(l, t, std::max(0, px(r.left + r.width) - l), std::max(0, px(r.top + r.height) - t));
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string ss(const QString& s) { return s.toStdString(); }
QColor qcolor(std::uint32_t bgr) { return print::fromBgr(bgr); }

int toQtPos(const QString& s, int chars) {
  int pos = 0;
  for (int i = 0; i < chars && pos < s.size(); ++i) pos += s.at(pos).isHighSurrogate() && pos + 1 < s.size() ? 2 : 1;
  return pos;
}
int toChars(const QString& s, int pos) {
  int chars = 0;
  for (int i = 0; i < pos && i < s.size(); ++i)
    if (!s.at(i).isLowSurrogate()) ++chars;
  return chars;
}

int modelToDocPos(const std::string& text, int chars) {
  std::u32string u = base::toU32(text);
  int doc = 0;
  for (int i = 0; i < chars && i < static_cast<int>(u.size()); ++i) {
    if (u[i] == U'\r' && i + 1 < static_cast<int>(u.size()) && u[i + 1] == U'\n') continue;
    doc += u[i] > 0xFFFF ? 2 : 1;
  }
  return doc;
}
int docToModelPos(const std::string& text, int doc) {
  std::u32string u = base::toU32(text);
  int seen = 0, i = 0;
  for (; i < static_cast<int>(u.size()) && seen < doc; ++i) {
    if (u[i] == U'\r' && i + 1 < static_cast<int>(u.size()) && u[i + 1] == U'\n') continue;
    seen += u[i] > 0xFFFF ? 2 : 1;
  }
  return i;
}

Qt::Alignment qtAlign(Align a, Qt::Alignment vertical) {
  switch (a) {
    case Align::Right: return Qt::AlignRight | vertical;
    case Align::Centre: return Qt::AlignHCenter | vertical;
    case Align::Left: break;
  }
  return Qt::AlignLeft | vertical;
}

int qtScroll(const ScrollBar& s, int v) { return s.min() <= s.max() ? v : s.min() + s.max() - v; }

}  // namespace ui::qt::detail
