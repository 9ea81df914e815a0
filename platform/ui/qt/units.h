#pragma once
// Units, text positions, colours and places between the control model and Qt: twips
// and pixels, the model's characters and Qt's UTF-16 positions, a multi-line box's line
// ends, the model's colours and alignments, and where a window stands over another.
#include <QColor>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <string>
#include <string_view>

#include "platform/ui/controls.h"

class QFontMetrics;
class QWidget;

namespace ui::qt::detail {

// Pixels per twip of the screen in use (set when the window system is installed).
extern double gPxPerTwip;

int px(Twips t);
Twips twips(int p);

// The sides of the frame the window manager puts round top-level window `w`: its own
// once framed, else those `like` (or any shown window of the program) has. On an X
// server they are read from the server, which knows of a frame before the toolkit does.
QMargins expectedFrame(const QWidget& w, const QWidget* like);
// Where the frame of shown top-level window `w` (its title bar included) stands on the
// screen: as the window system tells it, else as the toolkit knows it; while the window
// is not framed yet, the frame it will have at the place the program gave it.
QRect frameRect(const QWidget& w);
// Puts the frame of top-level window `w` (its title bar included) at `at`, also before
// the window manager has framed it. A window not shown yet is given the place before it
// is shown, so the manager maps it there once and never elsewhere first.
void moveFrame(QWidget& w, QPoint at);
// Where the frame of top-level window `w` stands in the middle of `owner`, kept wholly
// inside the available geometry of the screen the owner is on.
QPoint middleOf(const QWidget& owner, const QWidget& w);
// Places a box (a top-level window of its own) with its frame in the middle of `owner`
// when that is shown, else of the screen, wholly inside the screen's available
// geometry, its title bar included. Called before the box is shown, with its size final:
// a box moved or resized once the window system shows it may be seen elsewhere first.
void centreOn(QWidget& box, QWidget* owner);
// The width the inside of top-level window `w` needs so that the window manager shows
// `title` whole in its title bar, whatever else the bar carries (0 for no title). `like`
// is a window the manager has framed already, as for expectedFrame.
int widthForTitle(const QWidget& w, const QString& title, const QWidget* like);
// The widest a box shown over `owner` (none: over the screen) may stand: as wide as its
// window, or as the toolkit's own message box grows where that is wider and a box that
// wide stays on the screen in the middle of the window; never wider than the screen's
// room, nor than 1000 px (lines a reader can follow), however wide the window.
int widestBox(const QWidget& box, const QWidget* owner);
// `text` with a line end put into each piece between two places a line may end (a
// blank, a '/' before a letter, ...) that is wider than `width` in `fm`: after the last
// '/' or '\\' that lets the piece fit (one before a digit), else after the last
// character that fits. The rest is left to wrap where a line may end.
QString breakLongRuns(const QString& text, const QFontMetrics& fm, int width);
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
