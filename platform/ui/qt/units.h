#pragma once
// Units, text positions, colours and places between the control model and Qt: twips
// and pixels, the model's characters and Qt's UTF-16 positions, a multi-line box's line
// ends, the model's colours and alignments, and where a window stands over another.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <string>
#include <string_view>

#include "platform/ui/controls.h"

class QWidget;

namespace ui::qt::detail {

// Pixels per twip of the screen in use (set when the window system is installed).
extern double gPxPerTwip;

int px(Twips t);
Twips twips(int p);

// Where a window of `size` (with its frame) stands in the middle of `owner`, kept inside
// the screen the owner is on.
QPoint middleOf(const QWidget& owner, QSize size);
void centreOn(QWidget& box, QWidget* owner);
// Edges are rounded, not sizes, so that controls that touch in twips touch on screen.
QRect pxRect(const Rect& r);

QString qs(std::string_view s);
std::string ss(const QString& s);
QColor qcolor(std::uint32_t bgr);

// Characters of the model (code points) <-> positions in a QString (UTF-16).
int toQtPos(const QString& s, int chars);
int toChars(const QString& s, int pos);

// A multi-line box shows "\r\n" as one line end; the model counts two characters.
int modelToDocPos(const std::string& text, int chars);
int docToModelPos(const std::string& text, int doc);

Qt::Alignment qtAlign(Align a, Qt::Alignment vertical);

// A scroll bar's value as Qt's slider holds it (Min at the top or left end whichever of
// Min and Max is larger), and back.
int qtScroll(const ScrollBar& s, int v);

}  // namespace ui::qt::detail
