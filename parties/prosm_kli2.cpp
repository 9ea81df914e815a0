#include "parties/prosm_kli2.h"

#include <algorithm>
#include <climits>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/krt.h"
#include "core/records/money_text.h"
#include "parties/accounts.h"
#include "parties/fill.h"
#include "parties/klient3.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/keyboard.h"
#include "printing/preview/param_pech.h"

namespace parties {
namespace {

constexpr int kCols = 12;
constexpr int kSaldoCol = 10;
constexpr int kSlotCol = 11;
constexpr ui::Twips kRowHeight = 400, kTotalHeight = 500, kLineHeight = 450;

struct Column {
  const char* caption;
  ui::Twips width;
  ui::Align align;
};
constexpr Column kColumns[kCols] = {
    {"Дата", 800, ui::Align::Left},           {" № документа", 900, ui::Align::Centre},
    {"", 1400, ui::Align::Right},             {"Возвращен товар", 1400, ui::Align::Right},
    {"Расчет наличными", 1400, ui::Align::Right}, {"Расчет безналичными", 1400, ui::Align::Right},
    {"Увел.сальдо", 1400, ui::Align::Right},  {"Умен.сальдо", 1500, ui::Align::Right},
    {"Возвр.нал", 1500, ui::Align::Right},    {"Возвр.б/н", 1500, ui::Align::Right},
    {"   Сальдо", 1500, ui::Align::Right},    {"", 5, ui::Align::Left},
};
constexpr Column kLineColumns[8] = {
    {"Код_товара", 600, ui::Align::Left},     {"Наименование товара", 2400, ui::Align::Left},
    {"ЦенаПрихода", 1000, ui::Align::Right},  {"Кол-во", 600, ui::Align::Right},
    {"СуммаПрихода", 1250, ui::Align::Right}, {"ЦенаОтпуска", 1000, ui::Align::Right},
    {"СуммаОтпуска", 1250, ui::Align::Right}, {"СуммаНаценки", 1000, ui::Align::Right},
};

std::string money(rec::Cy v) { return amountText(v); }

// A stored number as the workstation prints it plainly ("1234", "12.5").
std::string plainNumber(double v) { return base::trim(base::str(v)); }

// price × quantity rounded half up to 2 decimals; nothing when it does not fit.
std::optional<rec::Cy> lineAmount(rec::Cy price, rec::Cy kol) {
  const auto c = rec::Cy::tryFromDouble(price.toDouble() * kol.toDouble());
  if (!c) return std::nullopt;
  return rec::OkrugCy(*c, 2);
}

// Runs `step`, which reckons with money; false when a result left the money range.
template <class F>
bool inRange(F&& step) {
  try {
    step();
    return true;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return false;
  }
}

}  // namespace

void OpenProsmKli2() {
  ui::unload<FrmProsmKli2>();
  ui::form<FrmProsmKli2>().showModal();
  ui::unload<FrmProsmKli2>();
}

FrmProsmKli2::FrmProsmKli2() : ui::Form("frmProsmKli2") {
  setBorder(ui::Border::Sizable);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setWindowState(ui::WindowState::Maximized);
  setSize(12000, 8000);
  Grid.setHighlight(false);

  Panel3D2.move(1050, 840, 10035, 6615);
  Panel3D2.setVisible(false);
  Command1.move(150, 150, 975, 255);
  Command1.setCaption("Закрыть");
  Command1.setCancel(true);
  Grid2.move(60, 480, 9915, 6075);
  Grid2.setHighlight(false);

  Load = [this] { formLoad(); };
  Resize = [this] { Grid.move(0, 0, scaleWidth(), scaleHeight()); };
  Grid.Click = [this] { gridClick(); };
  Grid.DblClick = [this] { gridDblClick(); };
  Command1.Click = [this] { Panel3D2.setVisible(false); };
  mnuGod.Click = [this] { askPeriod(); };
  mnuPrint.Click = [this] {
    core::forms::trySilently([this] {
      PrintList p = PrintPartyJournal();
      printing::showListPreview(static_cast<std::int16_t>(p.vidPech), p.name, std::move(p.lines), p.fontSize,
                                p.fontUnderline);
    });
  };
  mnuHelp.Click = [] {
    ui::msgBox("Для просмотра товарной накладной сделайте двойной щелчок в нужной ячейке.", ui::Buttons::Ok,
               ui::Icon::Info, "Полезный совет");
  };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

void FrmProsmKli2::formLoad() {
  ui::Application& a = ui::app();
  Klient3* k = klient3IfLoaded();
  if (!k) {
    a.beep();
    a.setMousePointer(ui::Pointer::Default);
    return;
  }
  Mes = k->LabMes.caption();
  God = k->LabGod.caption();
  Papka[0] = core::monthFolderOf(static_cast<int>(base::val(Mes)), static_cast<int>(base::val(God)));
  Vid = k->lstKli.tag;
  party = partyOf(Vid);
  const double kod = base::val(k->cmdVurn.tag);
  if (kod >= SHRT_MIN && kod <= SHRT_MAX)
    Kod = static_cast<std::int16_t>(kod);
  else
    a.beep();

  std::string name = "Производство";
  if (Kod > 0) {
    name.clear();
    core::forms::tryOrBeep([&] {
      const fs::RecordFile<rec::Kontragent> f(kontrFileOfYear(party, God), fs::Count::Floor);
      if (f.exists() && Kod <= f.count()) name = base::trim(f.read(Kod).NazKr);
    });
  }
  setCaption("Журнал операций" + std::string(party == Party::Client ? " с клиентом " : " с поставщиком ") + name +
             " за " + Mes + "-" + God);
  const std::string yy = base::right(God, 2);
  // Record i at element i (element 0 empty).
  core::forms::tryOrTell([&] { Kat = fs::readList<rec::TowKat>(core::katFile(yy), 1); });
  core::forms::tryOrTell([&] { Tow = fs::readList<rec::Towar>(core::towarFile(yy), 1); });
  ShowPartyJournal();
  a.setMousePointer(ui::Pointer::Default);
}

void FrmProsmKli2::setupGrid() {
  Grid.setFixedCols(0);
  Grid.setFixedRows(1);
  Grid.setRows(2);
  Grid.setCols(kCols);
  Grid.setRowHeight(0, kRowHeight);
  for (int c = 0; c < kCols; ++c) {
    Grid.setCell(0, c, c == 2 ? (party == Party::Client ? "Отпущен товар" : "Принят товар") : kColumns[c].caption);
    Grid.setColWidth(c, kColumns[c].width);
    Grid.setColAlignment(c, kColumns[c].align);
    Grid.setCell(1, c, "");
  }
}

void FrmProsmKli2::ShowPartyJournal() {
  std::vector<Month> months(1);
  months[0].slot = 0;
  core::forms::tryOrBeep([&] { setupGrid(); });
  months[0].file = krtFileIn(party, Papka[0]);
  core::forms::tryOrTell([&] { months[0].entries = krtEntriesOf(months[0].file, Kod, &months[0].records, &months[0].totalsInRange); });
  core::forms::tryOrBeep([&] { fillJournal(months, false); });
}

void FrmProsmKli2::ShowPartyJournalPeriod(std::int16_t first) {
  const int last = static_cast<int>(base::val(Mes));
  if (last < 1 || last > 12) return;
  if (first > last) first = static_cast<std::int16_t>(last);
  if (first < 1) first = 1;
  const int god = static_cast<int>(base::val(God));
  std::vector<Month> months;
  for (int m = first; m <= last; ++m) {
    Papka[static_cast<std::size_t>(m)] = core::monthFolderOf(m, god);
    Month month{m, {}, krtFileIn(party, Papka[static_cast<std::size_t>(m)]), {}};
    core::forms::tryOrTell([&] { month.entries = krtEntriesOf(month.file, Kod, &month.records, &month.totalsInRange); });
    months.push_back(std::move(month));
  }
  core::forms::trySilently([&] {
    setupGrid();
    fillJournal(months, true);
  });
}

void FrmProsmKli2::fillJournal(const std::vector<Month>& months, bool period) {
  for (auto& [file, d] : damaged_) d.clear();
  // The entries that cannot be summed are found first: an entry damaged as read, or whose
  // step of the saldo cannot be reckoned. They stay listed with their own sums, out of the
  // totals and the saldo, and are named. A total or saldo the sound entries would take out
  // of the money range is not shown (core::kTotalBeyondRange); no entry is named for it.
  struct At {
    std::size_t month, entry;
  };
  std::vector<At> at;
  std::vector<std::optional<std::array<rec::Cy, 9>>> columns;
  // An entry that fails its own check (an amount below zero but in an opening entry) is
  // left out from the start.
  std::vector<std::optional<core::Damage>> damage;
  // So is an entry the month's totals of every counterpart leave out, as the accounts
  // window this journal is opened from reckons them (SumKrt): the journal shows no figure
  // reckoned from an entry that window named. A month whose amounts cannot leave the
  // range in any total needs no summing.
  std::vector<core::DamagedRecords> monthOut(months.size());
  for (std::size_t m = 0; m < months.size(); ++m)
    if (!months[m].entries.empty() && !months[m].totalsInRange)
      core::forms::trySilently([&] { (void)SumKrt(months[m].file, std::max<std::int64_t>(Kod, 0), 1, monthOut[m]); });
  for (std::size_t m = 0; m < months.size(); ++m)
    for (std::size_t i = 0; i < months[m].entries.size(); ++i) {
      const rec::KrtOper& e = months[m].entries[i];
      if (e.Vid < 0 || e.Vid > 8) continue;  // no kind of entry
      std::array<rec::Cy, 9> c{};
      if (e.Vid != rec::VidKrtOper::NachSaldo) c[static_cast<std::size_t>(e.Vid)] = e.Sum;
      at.push_back({m, i});
      damage.push_back(core::damageOf(e));
      if (!damage.back() && i < months[m].records.size() &&
          monthOut[m].has(core::recordName(months[m].records[i])))
        damage.back() = core::Damage::Range;
      columns.push_back(damage.back() ? std::nullopt : std::optional(c));
    }
  std::vector<bool> out(at.size());
  const core::RangedSums<9> columnSums = core::sumLeavingOut(columns);
  for (const std::size_t k : columnSums.leftOut) out[k] = true;
  // A column the sound entries would take out of the money range shows no total.
  std::array<bool, 9> beyond = columnSums.beyond;
  // The saldo's steps, in runs that each begin at an opening saldo that restarts it.
  std::vector<std::optional<std::array<rec::Cy, 1>>> run;
  std::vector<std::size_t> runAt;
  const auto closeRun = [&] {
    for (const std::size_t j : core::sumLeavingOut(run).leftOut) out[runAt[j]] = true;
    run.clear();
    runAt.clear();
  };
  for (std::size_t k = 0; k < at.size(); ++k) {
    const rec::KrtOper& e = months[at[k].month].entries[at[k].entry];
    const bool restarts = period && e.Vid == rec::VidKrtOper::NachSaldo;
    if (restarts) closeRun();
    std::optional<std::array<rec::Cy, 1>> step;
    if (!out[k])
      inRange([&] {
        step = std::array<rec::Cy, 1>{core::krtSign(e.Vid) > 0 || e.Vid == rec::VidKrtOper::NachSaldo ? e.Sum
                                                                                                       : rec::Cy{} - e.Sum};
      });
    if (!step) out[k] = true;
    run.push_back(step);
    runAt.push_back(k);
  }
  closeRun();

  rec::Cy saldo;
  bool saldoBeyond = false;
  Slots sums{};
  std::vector<std::vector<std::string>> rows;
  leftOutRows_.clear();
  for (std::size_t k = 0; k < at.size(); ++k) {
    const Month& month = months[at[k].month];
    const rec::KrtOper& e = month.entries[at[k].entry];
    std::vector<std::string> row(kCols);
    // A total or a saldo that the sound entries would take out of the money range is not
    // shown (kTotalBeyondRange); the entries stay listed, none called damaged.
    if (!out[k] && e.Vid != rec::VidKrtOper::NachSaldo) {
      const auto t = static_cast<std::size_t>(e.Vid);
      if (!beyond[t]) beyond[t] = !inRange([&] { sums[t] = sums[t] + e.Sum; });
      if (!saldoBeyond)
        saldoBeyond = !inRange([&] { saldo = core::krtSign(e.Vid) > 0 ? saldo + e.Sum : saldo - e.Sum; });
    }
    if (out[k]) leftOutRows_.push_back(static_cast<int>(k) + 1);
    if (out[k] && at[k].entry < month.records.size())
      damaged_[month.file].note(core::recordName(month.records[at[k].entry]), damage[k].value_or(core::Damage::Range));
    if (e.Vid == rec::VidKrtOper::NachSaldo) {
      if (period) {
        // Each month restarts from its stored opening saldo.
        row[0] = base::formatDate(e.Data, "dd-mm");
        row[1] = "Сальдо";
        if (!out[k]) {
          saldo = e.Sum;
          saldoBeyond = false;
        }
      } else if (!out[k] && !saldoBeyond) {
        saldoBeyond = !inRange([&] { saldo = saldo + e.Sum; });
      }
      row[kSaldoCol] = money(e.Sum);
    } else {
      const auto t = static_cast<std::size_t>(e.Vid);
      row[0] = base::formatDate(e.Data, "dd-mm");
      row[1] = plainNumber(e.NomDok);
      row[t + 1] = money(e.Sum);
      row[kSaldoCol] = out[k] || saldoBeyond ? std::string() : money(saldo);
      row[kSlotCol] = std::to_string(period ? month.slot : 0);
    }
    rows.push_back(std::move(row));
  }
  const int n = static_cast<int>(rows.size());
  // With no entry at all row 1 stays empty and the totals go below it.
  const int totalRow = n == 0 ? 2 : n + 1;
  std::vector<std::string> total(kCols);
  total[0] = "ИТОГО:";
  for (std::size_t t = 1; t <= 8; ++t) total[t + 1] = beyond[t] ? std::string(core::kTotalBeyondRange) : money(sums[t]);
  total[kSaldoCol] = saldoBeyond ? std::string(core::kTotalBeyondRange) : money(saldo);
  Grid.setRows(totalRow + 1);
  Grid.setRowHeight(1, kRowHeight);
  putGridRows(Grid, 1, std::move(rows), kRowHeight);
  putGridRows(Grid, totalRow, {std::move(total)}, kTotalHeight);
  // The current cell rests in the hidden slot column: a click on the captions leaves it
  // there.
  Grid.setRow(1);
  Grid.setCol(kSlotCol);
  for (auto& [file, d] : damaged_)
    if (const std::optional<core::Notice> n = d.news(file, core::kLeftOutOfTotal, "Внимание!")) core::show(*n);
}

void FrmProsmKli2::askPeriod() {
  const std::string reply =
      core::WwodText("Выбор периода", "Введите месяц, с которого хотите просмотреть журнал операций за " + God + " год:",
                     base::trim(Mes), 1, 2);
  if (reply == "..") return;
  const double first = base::val(reply);
  ShowPartyJournalPeriod(first < 1 ? std::int16_t{1} : first > 12 ? std::int16_t{12} : static_cast<std::int16_t>(first));
}

void FrmProsmKli2::gridClick() {
  if (Grid.col() == kSlotCol) {
    // A click on the captions: the current cell stayed where it rests.
    clickedRow_ = clickedCol_ = -1;
    return;
  }
  clickedRow_ = Grid.row();
  clickedCol_ = Grid.col();
  Grid.setCol(kSlotCol);
}

void FrmProsmKli2::gridDblClick() {
  const int r = clickedRow_, c = clickedCol_;
  if (r < 1 || r >= Grid.rows()) return;
  const std::string& cell = Grid.cell(r, c);
  const auto shown = cellNumber(cell);
  if (base::trim(cell).empty() || (shown && *shown == 0)) return;
  const double slot = base::val(Grid.cell(r, kSlotCol));
  if (slot < 0 || slot > 12) return;
  const auto k = static_cast<std::size_t>(slot);
  const bool client = party == Party::Client;
  // Column 2 shows the notes that sell to the client (take from the supplier), column 3
  // those that take back from the client (give back to the supplier).
  if (c != 2 && c != 3) return;
  const bool dispatch = (c == 2) == client;
  double nom = cellNumber(Grid.cell(r, 1)).value_or(0);
  if (nom == 0) {
    // The totals row: the note of the row just above it.
    Grid.setRow(r - 1);
    nom = cellNumber(Grid.cell(r - 1, 1)).value_or(0);
  }
  if (nom == 0 || Papka[k].empty()) return;
  DocPapka = static_cast<int>(k);
  DocNom = static_cast<float>(nom);
  LoadDocumentLines(dispatch ? core::rasx5File(Papka[k]) : core::prix5File(Papka[k]));
}

void FrmProsmKli2::LoadDocumentLines(const std::string& path) {
  std::vector<rec::NaklSod> lines;
  docPath_ = path;
  core::forms::tryOrTell([&] { lines = noteLines(path, DocNom); });
  Panel3D2.setVisible(true);
  Panel3D2.zorder(0);
  ShowDocumentGrid(lines);
}

void FrmProsmKli2::ShowDocumentGrid(const std::vector<rec::NaklSod>& lines) {
  Grid2.setFixedCols(0);
  Grid2.setFixedRows(1);
  Grid2.setRows(2);
  Grid2.setCols(8);
  for (int c = 0; c < 8; ++c) {
    Grid2.setCell(0, c, kLineColumns[c].caption);
    Grid2.setColWidth(c, kLineColumns[c].width);
    Grid2.setColAlignment(c, kLineColumns[c].align);
  }
  // A line that cannot be reckoned with (core::damageOf, or its own sums) is listed without
  // its sums, left out of the totals, and named once while the window is open. A total the
  // sound lines would take out of the money range is not shown.
  core::DamagedRecords& damaged = damaged_[docPath_];
  damaged.clear();
  const auto nameOf = [&](std::size_t i) {
    return "строка " + std::to_string(i + 1) + " накладной № " + plainNumber(DocNom);
  };
  std::vector<std::optional<std::array<rec::Cy, 3>>> amounts;
  std::vector<std::vector<std::string>> rows;
  rows.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const rec::NaklSod& l = lines[i];
    std::vector<std::string> row(8);
    row[0] = std::to_string(l.Tow);
    // A code beyond its table names nothing.
    const rec::Towar* t = l.Tow >= 0 && l.Tow < static_cast<std::int64_t>(Tow.size()) ? &Tow[static_cast<std::size_t>(l.Tow)] : nullptr;
    const rec::TowKat* k =
        t && t->Kat >= 0 && t->Kat < static_cast<std::int64_t>(Kat.size()) ? &Kat[static_cast<std::size_t>(t->Kat)] : nullptr;
    if (t && k) row[1] = base::trim(k->Naz) + " " + t->Naz;
    row[2] = money(l.ZenPrix);
    row[3] = rec::amountInPattern(l.Kol, "0.###");
    row[5] = money(l.ZenOtp);
    std::optional<std::array<rec::Cy, 3>> sums;
    if (damaged.noteUnlessReckons(nameOf(i), l)) {
      const std::optional<rec::Cy> prix = lineAmount(l.ZenPrix, l.Kol), otp = lineAmount(l.ZenOtp, l.Kol),
                                   nacen = lineAmount(l.ZenOtp - l.ZenPrix, l.Kol);
      if (prix && otp && nacen) {
        sums = std::array<rec::Cy, 3>{*prix, *otp, *nacen};
        row[4] = money(*prix);
        row[6] = money(*otp);
        row[7] = money(*nacen);
      } else {
        damaged.note(nameOf(i));
      }
    }
    amounts.push_back(sums);
    rows.push_back(std::move(row));
  }
  const core::RangedSums<3> totals = core::sumLeavingOut(amounts);
  const int n = static_cast<int>(rows.size());
  std::vector<std::string> total(8);
  total[1] = "              ИТОГО:";
  total[4] = core::shownTotal(totals.total(0), money);
  total[6] = core::shownTotal(totals.total(1), money);
  total[7] = core::shownTotal(totals.total(2), money);
  core::forms::tryOrBeep([&] {
    Grid2.setRows(n + 2);
    putGridRows(Grid2, 1, std::move(rows), kLineHeight);
    putGridRows(Grid2, n + 1, {std::move(total)}, kLineHeight);
  });
  if (const std::optional<core::Notice> told = damaged.news(docPath_, core::kLeftOutOfTotal, "Внимание!"))
    core::show(*told);
}

PrintList FrmProsmKli2::PrintPartyJournal() const { return PartyJournalPrint(caption(), Grid, leftOutRows_); }

}  // namespace parties
