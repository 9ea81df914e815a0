#include "parties/prosm_kli.h"

#include <climits>
#include <memory>

#include "core/forms/common.h"
#include "core/globals.h"
#include "parties/fill.h"
#include "parties/klient3.h"
#include "parties/prosm_kli2.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/ui/keyboard.h"
#include "printing/preview/param_pech.h"

namespace parties {
namespace {

constexpr int kCols = 12;
constexpr int kKodCol = 11;
constexpr ui::Twips kRowHeight = 400, kTotalHeight = 500;

struct Column {
  const char* caption;
  ui::Twips width;
  ui::Align align;
};
constexpr Column kColumns[kCols] = {
    {"Наименование", 1500, ui::Align::Left},        {"Начальное сальдо", 1400, ui::Align::Right},
    {"", 1400, ui::Align::Right},                    {"Возвращен товар", 1400, ui::Align::Right},
    {"Расчет наличными", 1400, ui::Align::Right},    {"Расчет безналичными", 1400, ui::Align::Right},
    {"Увеличение сальдо", 1200, ui::Align::Right},   {"Уменьшение сальдо", 1200, ui::Align::Right},
    {"Возврат сумм нал.", 1200, ui::Align::Right},   {"Возврат сумм б\\н", 1200, ui::Align::Right},
    {"Конечное сальдо", 1400, ui::Align::Right},     {"Код", 2, ui::Align::Left},
};

std::string money(rec::Cy v) { return amountText(v); }

}  // namespace

void OpenProsmKli() {
  ui::unload<FrmProsmKli>();
  ui::form<FrmProsmKli>().showModal();
  ui::unload<FrmProsmKli>();
}

FrmProsmKli::FrmProsmKli() : ui::Form("frmProsmKli") {
  setBorder(ui::Border::Sizable);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setWindowState(ui::WindowState::Maximized);
  setSize(12000, 8000);
  Grid.setHighlight(false);

  Load = [this] { formLoad(); };
  Resize = [this] { Grid.move(0, 0, scaleWidth(), scaleHeight()); };
  Grid.Click = [this] { gridClick(); };
  Grid.DblClick = [this] { gridDblClick(); };
  mnuHelp.Click = [] {
    ui::msgBox("Для просмотра операций с конкретным клиентом сделайте двойной щелчок на нужной строке.\r",
               ui::Buttons::Ok, ui::Icon::Info, "Дополнительные возможности");
  };
  mnuPrint.Click = [this] {
    core::forms::trySilently([this] {
      PrintList p = PrintSummaryTable();
      printing::showListPreview(static_cast<std::int16_t>(p.vidPech), p.name, std::move(p.lines), p.fontSize,
                                p.fontUnderline);
    });
  };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

void FrmProsmKli::formLoad() {
  const bool loaded = core::forms::trySilently([this] {
    Klient3* k = klient3IfLoaded();
    if (!k) throw base::VbError(91, "окно расчетов не открыто");
    Vid = k->cmdOper.tag;
    party = partyOf(Vid);
    Mes = k->LabMes.caption();
    God = k->LabGod.caption();
    const std::string folder = core::monthFolderOf(static_cast<int>(base::val(Mes)), static_cast<int>(base::val(God)));
    krtPath = krtFileIn(party, folder);
    // Cards that cannot be read are told; the month's sums are still shown by code.
    Kli.assign(1, CardName{});
    core::forms::tryOrTell([&] { Kli = loadCardNames(kontrFileOfYear(party, God)); });
  });
  if (!loaded) {
    ui::app().beep();
    ui::app().setMousePointer(ui::Pointer::Default);
    return;
  }
  Kli[0] = CardName{"Производство", 0};
  BuildSummaryTable();
}

void FrmProsmKli::BuildSummaryTable() {
  ui::Application& a = ui::app();
  a.setMousePointer(ui::Pointer::Hourglass);
  const bool clients = party == Party::Client;
  setCaption(std::string(clients ? "Сводная таблица операций с клиентами за " : "Сводная таблица операций с поставщиками за ") +
             Mes + "-" + God);

  Grid.setFixedCols(0);
  Grid.setFixedRows(1);
  Grid.setRows(2);
  Grid.setCols(kCols);
  Grid.setRowHeight(0, kRowHeight);
  for (int c = 0; c < kCols; ++c) {
    Grid.setCell(0, c, c == 2 ? (clients ? "Отпущен товар" : "Принят товар") : kColumns[c].caption);
    Grid.setColWidth(c, kColumns[c].width);
    Grid.setColAlignment(c, kColumns[c].align);
  }
  for (int c = 0; c < kCols; ++c) Grid.setCell(1, c, "");

  const std::int64_t n = static_cast<std::int64_t>(Kli.size()) - 1;
  MonthSums sums;
  damaged_.clear();
  core::forms::tryOrTell([&] { sums = SumKrt(krtPath, n, INT32_MIN, damaged_); });

  // Listed: every card not deleted before the month ("yyyymm" of the deletion compared
  // with the period as text); production first; in code order. The rows stay codes
  // beside the month's sums: a row's texts are made when it is shown, read or printed.
  struct Table {
    std::vector<std::int32_t> codes;
    std::vector<std::string> names;
    MonthSums sums;
  };
  auto table = std::make_shared<Table>();
  const std::string key = God + Mes;
  table->codes.reserve(Kli.size());
  table->names.reserve(Kli.size());
  for (std::int64_t i = 0; i <= n; ++i) {
    const CardName& k = Kli[static_cast<std::size_t>(i)];
    if (k.DataUdal != 0 && base::formatDate(k.DataUdal, "yyyymm") < key) continue;
    table->codes.push_back(static_cast<std::int32_t>(i));
    table->names.push_back(k.NazKr);
  }
  const int listed = static_cast<int>(table->codes.size());
  std::vector<std::string> total(kCols);
  total[0] = "  ИТОГО:";
  for (int v = 0; v < kSlots; ++v)
    total[static_cast<std::size_t>(v + 1)] =
        sumText(sums.total[static_cast<std::size_t>(v)], sums.totalBeyond[static_cast<std::size_t>(v)], money);
  table->sums = std::move(sums);

  core::forms::tryOrBeep([&] {
    Grid.setRows(listed + 2);
    for (int r = 1; r <= listed; ++r) Grid.setRowHeight(r, kRowHeight);
    Grid.setRowSource(1, listed, [table = std::shared_ptr<const Table>(table)](std::size_t k, ui::Grid::RowTexts& out) {
      const std::int32_t code = table->codes[k];
      const Slots& s = table->sums.of(code);
      const MonthSums::Beyond& beyond = table->sums.beyondOf(code);
      out.add(base::fitWidth(table->names[k], 35));
      out.add(sumText(s[0], beyond[0], money));
      for (std::size_t v = 1; v <= 8; ++v)
        out.add(s[v].ticks != 0 || beyond[v] ? sumText(s[v], beyond[v], money) : " ");
      out.add(sumText(s[9], beyond[9], money));
      out.add(std::to_string(code));
    });
    putGridRows(Grid, listed + 1, {std::move(total)}, kTotalHeight);
    // The current cell rests in the code column: a click on the captions leaves it there.
    Grid.setRow(1);
    Grid.setCol(kKodCol);
  });
  a.setMousePointer(ui::Pointer::Default);
  // An entry that would take a sum out of the money range is left out of the sums and
  // named once while the table is open.
  if (const std::optional<core::Notice> told = damaged_.news(krtPath, core::kLeftOutOfTotal, "Внимание!"))
    core::show(*told);
}

void FrmProsmKli::gridClick() {
  // A click on a row makes its code current; one on the captions leaves the current cell
  // where it rests (the code column) and chooses nothing.
  clickOnRow_ = Grid.col() != kKodCol;
  if (!clickOnRow_) return;
  Grid.setCol(kKodCol);
  const double v = base::val(Grid.text());
  TekKod = v >= 0 && v <= SHRT_MAX ? static_cast<std::int16_t>(v) : std::int16_t{0};
}

void FrmProsmKli::gridDblClick() {
  if (!clickOnRow_) return;
  Klient3* k = klient3IfLoaded();
  if (!k) return;
  k->lstKli.tag = Vid;
  k->cmdVurn.tag = std::to_string(TekKod);
  OpenProsmKli2();
}

PrintList FrmProsmKli::PrintSummaryTable() const {
  return SummaryTablePrint(party == Party::Client, caption(), Grid, base::clock().now());
}

}  // namespace parties
