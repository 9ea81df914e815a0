/*
 * Prints the price-tag list in two ways. ZennikPrinter draws the tags in columns of equal width,
 * row by row, through a Run that holds the layout while the printer itself carries the current
 * position and font. ZennikWord has composeZennikSod write nine values for each tag and starts the
 * companion with a template picked by the tags per row. Both read the settings afresh;
 * askPrinterReady belongs before the printer way, while ZennikWord checks the chosen items itself.
 */
#include "pricetags/zennik_print.h"

#include <algorithm>
#include <array>
#include <exception>
#include <numeric>

#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/print/program_printer.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "pricetags/konfig.h"
#include "pricetags/shape.h"
#include "printing/word/obmen_word.h"

namespace pricetags {
namespace {

constexpr char kFont[] = "Arial Cyr";

// The ten texts of an entry by the index of its item flag (9: the unit).
std::array<std::string, 10> textsOf(const core::ZennikDan& z) {
  // The order is tied to the Pech flags: tag clears text i by flag i and then places the texts by
  // these positions.
  return {z.Predpr, z.Kat, z.Naz, z.Stran, z.Zena, z.KodPart, z.KodTow, z.Post, z.Dok, z.EdIzm};
}

// The printing firm's national currency name.
std::string currencyName() {
  const auto& g = core::g();
  if (g.TekFirm >= 1 && static_cast<std::size_t>(g.TekFirm) < g.FirmRekw.size())
    return base::trim(g.FirmRekw[static_cast<std::size_t>(g.TekFirm)].WalRub);
  return {};
}

class ScopedHourglass {
 public:
  ScopedHourglass() { ui::app().setMousePointer(ui::Pointer::Hourglass); }
  ~ScopedHourglass() { ui::app().setMousePointer(ui::Pointer::Default); }
};

void setSize(print::Printer& p, double size, bool bold = false, bool underline = false) {
  ui::Font f = p.font();
  f.name = kFont;
  f.size = size;
  f.bold = bold;
  f.underline = underline;
  p.setFont(f);
}

void emptyLine(print::Printer& p, double size) {
  setSize(p, size);
  p.print("");
}

// Layout of one print job. `centre` is the middle of the current column and `top` the Y where the
// current row starts; ZennikPrinter moves both between tags.
struct Run {
  print::Printer& p;
  const rec::KonfigZen& k;
  int kol = 1;
  int cap = 68;
  int perPage = 8;
  ui::Twips colW = 0;
  ui::Twips centre = 0;
  ui::Twips top = 0;

  // Lowers the size by whole points while the text is too wide or above the cap; the
  // size never goes below 1 point (a text too wide even then prints as it is).
  double fit(const std::string& text, int line, int margin, int lineCap) {
    double size = usableSize(line, k.Razm[static_cast<std::size_t>(line)]);
    setSize(p, size, static_cast<bool>(k.Zhirn[static_cast<std::size_t>(line)]),
            static_cast<bool>(k.Cherta[static_cast<std::size_t>(line)]));
    // Bold and underline are already set, so the width is measured as it will print. With 4 tags a
    // row the cap is 68 / 4 = 17: a stored 26 drops to 17, and further while the text is wider
    // than the column less its margin.
    while ((p.textWidth(text) > colW - margin || size > lineCap) && size > 1) {
      size = std::max(1.0, size - 1);
      ui::Font f = p.font();
      f.size = size;
      p.setFont(f);
    }
    return size;
  }

  void textLine(const std::string& text, int line, int margin) {
    fit(text, line, margin, cap);
    p.setCurrentX(centre - p.textWidth(text) / 2);
    p.print(text);
  }

  void priceLine(const std::string& price, const std::string& unit) {
    const std::string shown = base::trim(price);
    const double s = fit(shown, 4, 600, cap + 30);
    // The place is taken while the price font is still set; the unit's smaller font would give
    // another width.
    const ui::Twips x = centre - p.textWidth(shown) / 2;
    const ui::Twips y = p.currentY();
    // The unit stands small before the price, at its top.
    setSize(p, s / 3.5);
    p.setCurrentX(x - p.textWidth(unit + " "));
    p.print(unit);
    p.setCurrentY(y);
    setSize(p, s, static_cast<bool>(k.Zhirn[4]), static_cast<bool>(k.Cherta[4]));
    p.setCurrentX(x);
    p.print(shown, false);
    // Goes down by the price height / 1.7 (a height of 340 gives 200), so the small currency name
    // stands low beside the price.
    p.setCurrentY(p.currentY() + static_cast<ui::Twips>(p.textHeight(shown) / 1.7));
    if (!shown.empty()) {
      setSize(p, s / 3.5);
      p.print(k.ZenaUe.isTrue() ? " у.е." : " " + currencyName());
    } else {
      emptyLine(p, 32);
    }
  }

  void verticals() {
    const ui::Twips bottom = p.currentY();
    for (int m = 1; m < kol; ++m) p.line(colW * m, 0, colW * m, bottom);
  }

  void rule() {
    setSize(p, 9);
    p.setCurrentX(0);
    p.print(std::string(150, '_'));
  }

  void tag(const core::ZennikDan& z) {
    std::array<std::string, 10> t = textsOf(z);
    // Stops before index 9: the unit has no flag and stays. Clearing comes first, so an unticked
    // category counts as empty below and an unticked price stays empty through tagPrice.
    for (std::size_t i = 0; i < 9; ++i)
      if (!k.Pech[i].isTrue()) t[i].clear();
    // Without a category, "Чай зеленый" puts "Чай" on the category line and "зеленый" on the name
    // line; a one-word name stays on its own line.
    if (t[1].empty()) SplitFirstWord(t[2], t[1], t[2]);
    t[4] = tagPrice(t[4], k.ZenaUe.v != 0, static_cast<float>(core::g().TekKurs.Kurs.toDouble()));
    if (k.Otstup.isTrue()) {
      emptyLine(p, 32);
      setSize(p, 9);
      p.setCurrentX(0);
      p.print(std::string(240, '.'));
      emptyLine(p, 6);
    }
    textLine(t[0], 0, 200);
    emptyLine(p, 5);
    textLine(t[1], 1, 200);
    textLine(t[2], 2, 200);
    textLine(t[3], 3, 1200);
    priceLine(t[4], t[9]);
    emptyLine(p, 6);
    textLine(t[5] + " " + t[6], 5, 200);
    textLine(t[7] + " " + t[8], 6, 200);
  }
};

}  // namespace

bool tagItemsChosen() {
  const rec::KonfigZen k = readKonfigZen();
  for (const auto& item : k.Pech)
    if (item.isTrue()) return true;
  ui::msgBox("В настройках ценников не отмечено ни одно поле для печати: ценники были бы пустыми.\r"
             "Отметьте нужные поля в рамке \"Печатать в ценнике:\" окна \"Настройка ценников\" "
             "(команда \"Настройка\").",
             ui::Buttons::Ok, ui::Icon::Warning, "Печать ценника");
  return false;
}

bool askPrinterReady() {
  if (!tagItemsChosen()) return false;
  return ui::msgBox("Приготовьте принтер и нажмите Ок.", ui::Buttons::OkCancel, ui::Icon::Warning, "Печать ценника") !=
         ui::MsgResult::Cancel;
}

bool ZennikPrinter(print::Printer& printer, const std::vector<core::ZennikDan>& list) {
  ScopedHourglass wait;
  const rec::KonfigZen k = readKonfigZen();
  printer.setDocumentName(print::documentTitle("Ценники", {}, core::g().WorkDate));
  try {
    Run r{printer, k};
    r.kol = clampKolonok(k.Kolonok);
    r.cap = 68 / r.kol;
    r.perPage = tagsPerPage(r.kol, k.Otstup.isTrue());
    setSize(printer, 9);
    r.colW = printer.scaleWidth() / r.kol;
    r.top = printer.currentY();
    r.centre = r.colW / 2;
    int onPage = 0, inRow = 0;
    // An empty list is handled apart, as size() - 1 would wrap round.
    const std::size_t last = list.empty() ? 0 : list.size() - 1;
    for (std::size_t n = 1; n < list.size(); ++n) {
      if (list[n].Nom <= 0) continue;
      ++onPage;
      r.tag(list[n]);
      // Leaves before the page turn, so a list that exactly fills a page is not followed by a
      // blank one; the closing rule and verticals come after the loop.
      if (n == last) break;
      if (onPage % r.kol != 0) {
        printer.setCurrentY(r.top);
      } else {
        r.rule();
        r.top = printer.currentY();
      }
      if (++inRow > r.kol) inRow = 1;
      // With 4 a row, inRow 1 centres the second tag at 1.5 column widths, and inRow 4 goes back
      // to 0.5, the first column.
      r.centre = inRow < r.kol ? r.colW * inRow + r.colW / 2 : r.colW / 2;
      // perPage is a multiple of kol in both tables of tagsPerPage, so a page ends with a full row
      // and inRow needs no reset.
      if (onPage == r.perPage) {
        onPage = 0;
        r.verticals();
        printer.newPage();
        r.top = 0;
        printer.setCurrentY(0);
        r.centre = r.colW / 2;
      }
    }
    r.rule();
    r.verticals();
    printer.endDoc();
    return true;
  } catch (const std::exception&) {
    printer.killDoc();
    ui::app().beep();
    // The hourglass guard is still alive here, so the pointer is reset by hand before the message
    // waits for the user.
    ui::app().setMousePointer(ui::Pointer::Default);
    ui::msgBox("Ошибка принтера!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return false;
  }
}

bool ZennikPrinter() {
  try {
    // Failures during drawing are told by the inner call; the catch below covers a printer that
    // cannot be obtained.
    return ZennikPrinter(print::programPrinter(), core::g().SpisZen);
  } catch (const print::PrinterError&) {
    ui::app().beep();
    ui::msgBox("Ошибка принтера!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return false;
  }
}

std::string zennikTemplate(int kolonok) {
  return fs::join(core::g().PathApp, "\\Zennik" + std::to_string(clampKolonok(kolonok)) + ".odt");
}

void composeZennikSod(const std::vector<core::ZennikDan>& list, const rec::KonfigZen& k, office::SodText& out) {
  std::vector<std::size_t> order;
  for (std::size_t i = 1; i < list.size(); ++i) order.push_back(i);
  // Longest trimmed goods names first; equal lengths keep their list order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Counts characters, not bytes: a Cyrillic letter takes two bytes in UTF-8.
    return base::charCount(base::trim(list[a].Naz)) > base::charCount(base::trim(list[b].Naz));
  });
  const auto on = [&](int i) { return k.Pech[static_cast<std::size_t>(i)].isTrue(); };
  for (std::size_t i : order) {
    const core::ZennikDan& z = list[i];
    const std::string price = ShapePrice(z.Zena);
    // An unticked item still writes one blank, so that each tag keeps its nine values in their
    // places.
    const auto item = [&](int flag, const std::string& text) { out.value(on(flag) ? base::trim(text) : " "); };
    item(0, z.Predpr);
    item(1, z.Kat);
    item(2, z.Naz);
    item(3, z.Stran);
    out.value(base::trim(z.EdIzm));
    item(4, price);
    item(5, z.KodPart);
    item(6, z.KodTow);
    out.value((on(8) ? base::trim(z.Dok) : std::string()) + " " + (on(7) ? base::trim(z.Post) : std::string()));
  }
}

bool ZennikWord() {
  if (!tagItemsChosen()) return false;
  const rec::KonfigZen k = readKonfigZen();
  const int kol = clampKolonok(k.Kolonok);
  const std::string templatePath = zennikTemplate(kol);
  printing::WordExport e;
  e.templateName = "Zennik" + std::to_string(kol) + ".odt";
  e.companion = "Lumeva";
  e.templateMissing = [](const std::string& path) {
    return printing::ExportMessage{"Не найден файл шаблона " + path, ui::Icon::None, ""};
  };
  e.startFailed = printing::ExportMessage{"Не найден файл 'Lumeva.exe'", ui::Icon::Error, "Ошибка!"};
  e.finalEmptyLine = true;
  // A template of 0 bytes counts as missing.
  if (fs::fileLength(fs::resolve(templatePath)) == 0) {
    const printing::ExportMessage m = e.templateMissing(templatePath);
    ui::msgBox(m.text, ui::Buttons::Ok, m.icon, m.title);
    return false;
  }
  const std::vector<core::ZennikDan> list = core::g().SpisZen;
  return printing::runWordExport(e, [&](office::SodText& sod) { composeZennikSod(list, k, sod); });
}

}  // namespace pricetags
