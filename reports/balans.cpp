/*
 * Builds the yearly balance as plain text and shows it in a window that can page through years and
 * print. balansText walks from the start month back to January, reads each month's turnover
 * record, has balansClosings turn it into closing balances and appends one fixed-width block per
 * month. Problems come back as data beside the text, so the text builder shows no messages itself;
 * ZagrBalans puts the text in the box first and then tells them. The year label holds the year on
 * display: formLoad sets it, and changeYear reads it back to find the next one.
 */
#include "reports/balans.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/registry.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/money_text.h"
#include "core/turnover.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/print/program_printer.h"
#include "reports/balans_closings.h"
#include "reports/rows.h"

namespace reports {
namespace {

using rec::Cy;

// Indexed directly by month number 1 to 12, so slot 0 is an unused filler. Names are padded on the
// left to eight characters plus a space, which keeps the year in the same column of every heading.
const char* const kMonthNames[13] = {"",          "  Январь ", " Февраль ", "    Март ", "  Апрель ",
                                     "     Май ", "    Июнь ", "    Июль ", "  Август ", "Сентябрь ",
                                     " Октябрь ", "  Ноябрь ", " Декабрь "};

// Width of one caption or one figure. A full row is 3 + 17 + 17 + 3 + 17 + 17 = 74 characters; the
// dashed rule in appendBlock (3 + 71) is sized to match, so change them together.
constexpr std::size_t kField = 17;

std::string caption(std::string_view c) { return base::fitWidth(c, kField); }
std::string amount(Cy v) { return fieldNumber(rec::amountInPattern(v, "#,##0.00"), kField); }

// The first month the database holds a folder for, as year × 12 + month − 1; -1 when
// it holds none.
long firstMonth(const std::string& pathBaza) {
  long first = -1;
  std::vector<std::string> names;
  try {
    names = fs::listDirectory(pathBaza);
  } catch (const base::VbError&) {
    // A folder that cannot be listed counts as holding no months, and balansText then stops at the
    // missing month it was asking about.
    return -1;
  }
  for (const std::string& n : names) {
    // Month folders are named by six digits, month then year: "031998" gives month 3, year 1998
    // and key 1998 × 12 + 2 = 23978. The digit test comes first, so stoi cannot fail on other
    // names.
    if (n.size() != 6 || n.find_first_not_of("0123456789") != std::string::npos) continue;
    const int mes = std::stoi(n.substr(0, 2));
    const int god = std::stoi(n.substr(2));
    if (mes < 1 || mes > 12) continue;
    // A plain file that happens to have such a name is not a month.
    if (!fs::isDirectory(core::monthFolderOf(mes, god))) continue;
    const long key = static_cast<long>(god) * 12 + mes - 1;
    if (first < 0 || key < first) first = key;
  }
  return first;
}

// Appends one month's rows: five pairs of assets and liabilities, then account 20 alone, since the
// left side has one account more than the right. The totals are taken from the closings as given,
// not added up here.
void appendBlock(std::string& out, const BalansClosings& c) {
  const std::string gap(3, ' ');
  const std::pair<const char*, Cy> left[] = {
      {"Товары (41)", c.s41}, {"Издержки (44)", c.s44}, {"Клиенты (62)", c.s62}, {"Касса (50)", c.s50}, {"Расч.счет (51)", c.s51}};
  const std::pair<const char*, Cy> right[] = {{"Торг.наценка(42)", c.s42},
                                              {"Поставщики (60)", c.s60},
                                              {"Реализация (46)", c.s46},
                                              {"Выравнивающий", c.s00},
                                              {"Прибыль (80)", c.s80}};
  for (std::size_t i = 0; i < 5; ++i)
    out += gap + caption(left[i].first) + amount(left[i].second) + gap + caption(right[i].first) + amount(right[i].second) +
           "\r\n";
  out += gap + caption("Производство(20)") + amount(c.s20) + "\r\n";
  out += gap + caption("     ИТОГО:") + amount(c.aktiv) + gap + caption("     ИТОГО:") + amount(c.passiv) + "\r\n";
  out += gap + std::string(71, '-') + "\r\n";
}

}  // namespace

BalansText balansText(const std::string& pathBaza, double startDate, int god) {
  BalansText out;
  // The month count starts from startDate but headings and folders use `god`, so the two must
  // agree; otherwise the result is empty, with no error.
  if (base::year(startDate) != god) return out;
  std::optional<long> first;  // looked up at the first missing month
  for (int mes = base::month(startDate); mes >= 1; --mes) {
    const long key = static_cast<long>(god) * 12 + mes - 1;
    std::string heading(30, ' ');
    heading += kMonthNames[mes];
    heading += base::format(god, "0000");
    heading += " г.\r\n";
    const std::string folder = core::monthFolderOf(mes, god);
    const std::string path = core::dwigFile(folder);
    // The file is read first: a folder that yields it needs no look of its own, and the
    // folder is looked at only when the read finds nothing (a missing file or folder reads
    // as no records; a file that cannot be read is told).
    std::vector<std::uint8_t> bytes;
    try {
      bytes = fs::readRawList(path, rec::Oborot::kSize);
    } catch (const fs::Unreadable& e) {
      out.error = e.message();
      return out;
    }
    if (bytes.empty() && !fs::isDirectory(folder)) {
      if (!first) first = firstMonth(pathBaza);
      // With the first month at 03.1998 (key 23978), a missing May 1998 (23980) is reported as not
      // opened, while a missing February (23977) ends the loop. Stopping is enough because months
      // run downwards, so every later step would be earlier still. A negative `first` means no
      // month folder was found.
      if (*first < 0 || key < *first) break;  // before the database began
      out.text += heading + "   Месяц не открывался\r\n";
      continue;
    }
    // The month's record is record 1; a file without one reads as an empty month.
    const rec::Oborot month = bytes.size() >= rec::Oborot::kSize ? rec::Oborot::decode(bytes.data()) : rec::Oborot{};
    BalansClosings c;
    try {
      c = balansClosings(month);
    } catch (const base::VbError& e) {
      // Error 6 is the Visual Basic overflow number: the balances left the money range. Only that
      // is treated as a damaged row and lets the earlier months follow; any other number ends the
      // report with an error.
      if (e.number() != 6) {
        out.error = fs::readFailedText(path, e.number());
        return out;
      }
      // A month row that cannot be reckoned with shows no figure; it is named.
      out.text += heading + "   Итоги месяца повреждены, баланс не показан\r\n";
      out.damagedRows.push_back(path);
      continue;
    }
    out.text += heading;
    appendBlock(out.text, c);
  }
  return out;
}

// The print button's picture, drawn on the button itself: a sheet going into a printer
// and one coming out (twips, 15 a pixel; the button is 27 by 23 pixels).
void Balans::drawPrinterPicture() {
  auto& c = cmdPrint.canvas();
  const auto fill = [&c](std::uint32_t bgr, int x1, int y1, int x2, int y2) {
    c.setForeColor(bgr);
    c.box(x1, y1, x2, y2, true);
  };
  const auto edge = [&c](int x1, int y1, int x2, int y2) {
    c.setForeColor(0x000000);
    c.box(x1, y1, x2, y2, false);
  };
  // Painting order matters: the printer body covers the lower edge of the first sheet, and the
  // printed sheet is laid over the body. Each outline follows its own fill, which would otherwise
  // paint over it.
  fill(0xFFFFFF, 105, 15, 270, 120);  // the sheet going in
  edge(105, 15, 270, 120);
  fill(0xA0A0A0, 30, 105, 345, 225);  // the printer
  edge(30, 105, 345, 225);
  fill(0x30A020, 285, 135, 315, 165);  // its lamp
  fill(0xFFFFFF, 90, 195, 285, 285);   // the printed sheet
  edge(90, 195, 285, 285);
  c.setForeColor(0x000000);
  c.line(120, 240, 255, 240);
}

Balans::Balans() : ui::Form("Balans") {
  setCaption("Баланс");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setSize(9915, 7785);
  ui::Font f = font();
  f.name = "MS Sans Serif";
  f.size = 8.25;
  f.bold = true;
  setFont(f);

  cmdPrint.move(120, 60, 405, 345);
  cmdPrint.setToolTipText("Печать");
  drawPrinterPicture();
  Label1.move(4155, 15, 1305, 375);
  Label1.setCaption("БАЛАНС");
  Label1.setFontName("MS Sans Serif");
  Label1.setFontSize(13.5);
  Label1.setFontBold(true);
  Label1.setForeColor(0x00C00000);
  Label1.setBackStyle(ui::Label::BackStyle::Transparent);
  SpinGod.move(4410, 360, 240, 240);
  LabGod.move(4695, 375, 585, 255);
  LabGod.setBackColor(0x00E0E0E0);
  LabGod.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  LabGod.setAlignment(ui::Align::Centre);
  Label2[0].move(2175, 345, 1065, 315);
  Label2[0].setCaption("АКТИВ");
  Label2[1].move(6750, 315, 1065, 315);
  Label2[1].setCaption("ПАССИВ");
  for (int i : {0, 1}) {
    Label2[i].setFontName("MS Sans Serif");
    Label2[i].setFontSize(9.75);
    Label2[i].setFontBold(true);
    Label2[i].setForeColor(0x000000FF);
    Label2[i].setBackStyle(ui::Label::BackStyle::Transparent);
  }
  labBal.move(90, 630, 9735, 7095);
  labBal.setMultiLine(true);
  labBal.setScrollBars(ui::TextBox::ScrollBars::Vertical);
  // The columns are lined up with spaces alone, so the box needs a fixed-pitch font; PrintBalans
  // takes this font over for the paper.
  labBal.setFontName("Courier New Cyr");
  labBal.setFontSize(9.75);
  labBal.setFontBold(true);

  Load = [this] { formLoad(); };
  SpinGod.SpinUp = [this] { changeYear(true); };
  SpinGod.SpinDown = [this] { changeYear(false); };
  cmdPrint.Click = [this] { PrintBalans(); };
}

void Balans::formLoad() {
  const double wd = core::g().WorkDate;
  LabGod.setCaption(base::format(base::year(wd), "0000"));
  ZagrBalans(wd, static_cast<std::int16_t>(base::year(wd)));
}

// Moves the year by one between 1997 and the work year. A step up from the work year changes
// nothing and skips the reload; a step down from 1997 stays at 1997 and loads it again.
void Balans::changeYear(bool up) {
  const double wd = core::g().WorkDate;
  const int workYear = base::year(wd);
  const int shown = static_cast<int>(base::val(LabGod.caption()));
  if (up) {
    if (shown + 1 > workYear) {
      LabGod.setCaption(base::format(workYear, "0000"));
      return;
    }
    LabGod.setCaption(base::format(shown + 1, "0000"));
  } else {
    LabGod.setCaption(base::format(shown - 1 < 1997 ? 1997 : shown - 1, "0000"));
  }
  const int y = static_cast<int>(base::val(LabGod.caption()));
  // The work year begins at the work date's month, leaving out months still to come; an earlier
  // year begins at December and covers all twelve.
  const double start = y == workYear ? wd : base::dateSerial(y, 12, 31);
  ZagrBalans(start, static_cast<std::int16_t>(y));
}

void Balans::ZagrBalans(double startDate, std::int16_t god) {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  labBal.setVisible(false);
  // Emptied before the new text is set, so a failed setText leaves an empty box and not the
  // previous year's figures under the new year.
  labBal.setText("");
  const BalansText r = balansText(core::g().PathBaza, startDate, god);
  try {
    labBal.setText(r.text);
  } catch (const ui::UiError&) {
    // More text than the box holds cannot arise from twelve blocks; nothing is shown.
  }
  labBal.setVisible(true);
  ui::app().setMousePointer(ui::Pointer::Default);
  // Messages wait until the box is visible again and the pointer is back to normal, so the user
  // sees the report behind them.
  if (r.error) core::forms::tellUnreadable(*r.error, "Сообщение");
  static constexpr core::DamagedRecords::Effect kNotShown{"Баланс этого месяца не показан.",
                                                          "Баланс этого месяца не показан."};
  for (const std::string& file : r.damagedRows) {
    // One record per file path, kept in the form while the user changes years. It is cleared and
    // noted afresh on each load, and news decides whether there is anything to show this time.
    core::DamagedRecords& d = damaged_[file];
    d.clear();
    d.note(core::dwigRowName(1));
    if (const std::optional<core::Notice> n = d.news(file, kNotShown, "Внимание!")) core::show(*n);
  }
}

void Balans::PrintBalans() {
  print::Printer* printer = nullptr;
  try {
    printer = &print::programPrinter();
    printer->setDocumentName("Баланс");
    ui::Font f = printer->font();
    f.name = labBal.font().name;
    f.bold = labBal.font().bold;
    f.size = labBal.font().size;
    f.underline = labBal.font().underline;
    printer->setFont(f);
    // The text as one piece: line by line, so that the printer turns the page when a
    // line no longer fits.
    const std::string& text = labBal.text();
    // Splits at LF and drops the CR before it. As the report ends with CR LF, the position then
    // reaches the end of the text and no extra blank line is printed.
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      printer->print(line);
      pos = end + 1;
    }
    printer->endDoc();
  } catch (const print::PrinterError&) {
    ui::msgBox("Ошибка принтера!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  }
}

void registerBalans() {
  analysis::registerReportWindow("Balans", [](const core::ParamProsm&) {
    // showModal holds here until the window is closed; only then is the form unloaded and the
    // pointer reset. The hub's parameter is not used, as the window takes its year from the work
    // date.
    ui::form<Balans>().showModal();
    ui::unload<Balans>();
    ui::app().setMousePointer(ui::Pointer::Default);
  });
}

}  // namespace reports
