/*
 * Shows one price tag that fills the window, so that resizing the window sizes the tag, and prints
 * what is drawn. Loading reads the settings and the stored window place, each resize redraws the
 * tag, and unloading writes the place back. The drawing works in 240 units across whatever the
 * width, and printing replays the operations recorded on the canvas, so paper and screen come from
 * the same list.
 */
#include "pricetags/frm_zen2.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/forms/common.h"
#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/print/program_printer.h"
#include "platform/print/replay.h"
#include "platform/ui/app.h"
#include "platform/ui/keyboard.h"
#include "pricetags/f_nastr_zen.h"
#include "pricetags/konfig.h"
#include "pricetags/param_zen.h"
#include "pricetags/shape.h"
#include "pricetags/zennik_print.h"

namespace pricetags {
namespace {

using core::forms::trySilently;

constexpr ui::Twips kMinSide = 1500;

template <class Z>
auto& textOf(Z& z, int i) {
  decltype(&z.Predpr) t[9] = {&z.Predpr, &z.Kat, &z.Naz, &z.Stran, &z.Zena, &z.KodPart, &z.KodTow, &z.Post, &z.Dok};
  return *t[i];
}

// The main firm's national currency name.
std::string mainCurrency() {
  // Entry 1 is the main firm's, so the list needs at least two elements.
  const auto& g = core::g();
  return g.FirmRekw.size() > 1 ? base::trim(g.FirmRekw[1].WalRub) : std::string();
}

}  // namespace

FrmZen2::FrmZen2() : ui::Form("frmZen2") {
  setCaption("Печать нестандартного ценника");
  setBorder(ui::Border::Sizable);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(6225, 8070);
  Load = [this] { formLoad(); };
  Resize = [this] { DrawZennik(); };
  Unload = [this](bool&) { formUnload(); };
  mnuHelp.Click = [] {
    ui::msgBox("Для изменения размера печатаемого ценника изменяйте размеры формы.", ui::Buttons::Ok, ui::Icon::Question,
               "Полезный совет");
  };
  mnuPrint.Click = [this] { printWindow(); };
  mnuNastr.Click = [this] {
    showNastrZen(paramZen());
    // The settings window saves through its own record, so this one has to be read again before
    // redrawing.
    Konfig = readKonfigZen();
    DrawZennik();
  };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

// The settings are read after showNastrZen(), which writes the first-use ones when there are none.
// A stored height of 0 or less leaves the window at the size the constructor gave it.
void FrmZen2::formLoad() {
  NomZen = paramZen();
  if (!konfigZenPresent()) showNastrZen(paramZen());
  Konfig = readKonfigZen();
  Okno = readKonfigOkno();
  if (Okno.Height > 0) {
    // A stored place is brought onto the screen, at least 1 500 twips each way.
    const ui::Twips sw = ui::app().screenWidth(), sh = ui::app().screenHeight();
    // The inner std::max keeps the upper bound from dropping below the lower one, which std::clamp
    // does not allow. On a screen 15000 twips wide, a window 6000 wide stored at left 14000 comes
    // back to 9000.
    const ui::Twips w = std::clamp<ui::Twips>(Okno.Width, kMinSide, std::max(kMinSide, sw));
    const ui::Twips h = std::clamp<ui::Twips>(Okno.Height, kMinSide, std::max(kMinSide, sh));
    const ui::Twips top = std::clamp<ui::Twips>(Okno.Top, 0, std::max(0, sh - h));
    const ui::Twips left = std::clamp<ui::Twips>(Okno.Left, 0, std::max(0, sw - w));
    trySilently([&] { move(left, top, w, h); });
  }
}

void FrmZen2::formUnload() {
  Okno.Top = top();
  Okno.Left = left();
  Okno.Height = height();
  Okno.Width = width();
  try {
    writeKonfigOkno(Okno);
  } catch (const base::VbError&) {
    // The next opening keeps the old place.
  }
}

// Fills the nine texts from the list entry, then prints them from the top down, each line starting
// where the last one left the pen.
void FrmZen2::DrawZennik() {
  const auto& list = core::g().SpisZen;
  const bool inList = NomZen >= 0 && static_cast<std::size_t>(NomZen) < list.size();
  for (int i = 0; i < 9; ++i) {
    std::string& t = TekstZen[static_cast<std::size_t>(i)];
    if (!Konfig.Pech[static_cast<std::size_t>(i)].isTrue())
      t.clear();
    else if (inList)
      t = textOf(list[static_cast<std::size_t>(NomZen)], i);
  }
  // Tests the text and not the setting, so an entry with an empty category also gets the first
  // word of the name there.
  if (TekstZen[1].empty()) SplitFirstWord(TekstZen[2], TekstZen[1], TekstZen[2]);

  ui::app().setMousePointer(ui::Pointer::Hourglass);
  ui::RecordingCanvas& c = canvas();
  c.clear();
  // The height is not given, so units are equally large both ways. Over 6000 twips a unit is 25; a
  // wider window makes the same text narrower in units and leaves larger fonts room to fit.
  c.setScale(240);
  ui::Font f;
  f.name = "Arial Cyr";
  const auto setSize = [&](double size, bool bold = false, bool under = false) {
    f.size = size;
    f.bold = bold;
    f.underline = under;
    c.setFont(f);
  };
  const bool ue = Konfig.ZenaUe.v != 0;
  const std::string price =
      tagPrice(TekstZen[4], ue, static_cast<float>(core::g().TekKurs.Kurs.toDouble()), true);

  setSize(9);
  if (Konfig.Otstup.isTrue()) {
    setSize(26);
    c.print("");
    setSize(9);
  }
  // Starts from a size that grows as the text gets shorter, then shrinks it by half points until
  // it fits. With 20 characters, d = 2 and a set size of 16 it starts at 240 / 20 / 2 + 16 = 22
  // pt. Empty text counts as 10 characters and still takes up a line.
  const auto line = [&](int l, const std::string& measured, const std::string& shown, int d, int margin) {
    const std::size_t L = static_cast<std::size_t>(l);
    const std::size_t chars = base::charCount(measured);
    const double n = chars == 0 ? 10 : static_cast<double>(chars);
    double size = 240 / n / d + usableSize(l, Konfig.Razm[L]);
    setSize(size, Konfig.Zhirn[L].v != 0, Konfig.Cherta[L].v != 0);
    while (c.textWidth(measured) > 240 - margin && size > 1.5) {
      size -= 0.5;
      setSize(size, f.bold, f.underline);
    }
    c.setCurrentX(120 - c.textWidth(measured) / 2);
    c.print(shown);
  };
  line(0, TekstZen[0], TekstZen[0], 3, 20);
  setSize(5);
  c.print("");
  line(1, TekstZen[1], TekstZen[1], 2, 20);
  line(2, TekstZen[2], TekstZen[2], 2, 20);
  line(3, TekstZen[3], TekstZen[3], 3, 60);
  // Fitted and centred by the untrimmed price but printed trimmed.
  line(4, price, base::trim(price), 2, 30);
  // The currency line under the price.
  setSize(f.size);
  if (!price.empty()) {
    const double n = static_cast<double>(std::max<std::size_t>(1, base::charCount(price)));
    const std::string label = Konfig.ZenaUe.isTrue() ? " у.е." : " " + mainCurrency();
    double size = 240 / n / 4;
    setSize(size);
    while (c.textWidth(price) > 220 && size > 1.5) {
      size -= 0.5;
      setSize(size);
    }
    // Puts the label at the right, ending 5 units before the edge.
    c.setCurrentX(240 - c.textWidth(label) - 5);
    c.print(label);
    c.print("");
  } else {
    setSize(32);
    c.print("");
  }
  const std::string codes = base::trim(TekstZen[5] + " " + TekstZen[6]);
  line(5, codes, codes, 2, 20);
  const std::string post = base::trim(TekstZen[7] + " " + TekstZen[8]);
  line(6, post, post, 2, 20);
  // Drawn last, because only now does the pen give the height of the finished tag.
  c.box(0, 0, 239, c.currentY());
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Nothing is drawn anew: the operations of the last DrawZennik() go to the printer. The pointer is
// declared outside the try block so that the handler can drop a document already begun; it is
// still null if getting the printer failed.
void FrmZen2::printWindow() {
  if (!askPrinterReady()) return;
  print::Printer* p = nullptr;
  try {
    p = &print::programPrinter();
    p->setDocumentName(print::documentTitle("Ценник", {}, core::g().WorkDate));
    print::replayCanvas(canvas().ops(), *p);
    p->endDoc();
  } catch (const std::exception&) {
    if (p) p->killDoc();
    ui::app().beep();
  }
}

void showZen2(std::int32_t n) {
  // Set first, because formLoad() reads the entry's index from there.
  setParamZen(n);
  ui::unload<FrmZen2>();
  ui::form<FrmZen2>().showModal();
  ui::unload<FrmZen2>();
}

}  // namespace pricetags
