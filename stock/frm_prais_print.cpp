// The stock window's printing: the stock-list options frame Frame3D1, the price-list
// frame framPrice, and the procedures that read their options and hand the lists to
// the list preview or to Price.
#include <new>
#include <utility>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/printing09.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "printing/preview/param_pech.h"
#include "printing/word/obmen_word.h"
#include "stock/frm_prais.h"
#include "stock/print_ost.h"

namespace stock {

using core::forms::trySilently;

// Sets up two option frames and turns their choices into one of five printouts. Each Print
// procedure shows the hourglass, has the text built from the window's data, names the damaged
// goods cards met on the way, and only then passes the result to the preview or to ObmenPrais. The
// order matters, because the builders fill the damage record that the notice reads. Lack of memory
// ends a printout with a message, and offerPrice keeps the spreadsheet choice in line with the
// companion program.
void FrmPrais::wirePrint() {
  Frame3D1.setCaption("Выводить на печать:");
  Frame3D1.move(3000, 1000, 5200, 4300);
  optKod[0].setCaption("№ п.п.");
  optKod[1].setCaption("Код товара");
  optKod[0].move(200, 300, 2200, 255);
  optKod[1].move(2600, 300, 2200, 255);
  optKod[1].setValue(true);
  Chk[0].setCaption("Кол-во остатков");
  Chk[1].setCaption("Цена прихода");
  chkDat.setCaption("Дата прихода");
  Chk[0].move(200, 700, 4600, 255);
  Chk[1].move(200, 1000, 4600, 255);
  chkDat.move(200, 1300, 4600, 255);
  // This box has no caption of its own; its words stand in labChk2 beside it.
  Chk[2].move(200, 1600, 255, 255);
  labChk2.setCaption("Суммировать одинаковый товар");
  labChk2.move(500, 1600, 4300, 255);
  Chk[0].setValue(1);
  SSFrame3.move(200, 2000, 4800, 1300);
  optPrintOst[0].setCaption("Внутренний редактор");
  optPrintOst[1].setCaption("Внешний (Excel)");
  optPrintOst[0].move(200, 300, 4400, 255);
  optPrintOst[1].move(200, 700, 4400, 255);
  optPrintOst[0].setValue(true);
  Command1.setCaption("Начать");
  Command2.setCaption("Отказаться");
  Command1.move(200, 3600, 2200, 375);
  Command2.move(2600, 3600, 2200, 375);
  Command2.setCancel(true);  // Esc
  Frame3D1.zorder(1);

  framPrice.setCaption("Печать прайс-листа");
  framPrice.move(3000, 1000, 5200, 3700);
  SSPanel1.setCaption(
      "Для печати  в прайс-листе товаров только определенных категорий предварительно проведите операцию "
      "\"Отбор товаров\" по товарным группам и/или категориям.");
  SSPanel1.move(200, 300, 4800, 1200);
  optPrice[0].setCaption("Внутренний редактор");
  optPrice[1].setCaption("Внешний (Excel)");
  optPrice[0].move(200, 1700, 4400, 255);
  optPrice[1].move(200, 2100, 4400, 255);
  optPrice[0].setValue(true);
  cmdPrintPrice.setCaption("Начать");
  cmdClosePrice.setCaption("Отказаться");
  cmdPrintPrice.move(200, 3000, 2200, 375);
  cmdClosePrice.move(2600, 3000, 2200, 375);
  framPrice.setVisible(false);
  offerPrice();

  mnuPrintOstAlf.Click = [this] {
    // Asked again at each opening, since the companion may have been added or removed while the
    // program runs.
    offerPrice();
    trySilently([&] { Frame3D1.zorder(0); });
  };
  // Prints at once, without the options frame: this list has fixed columns and follows the
  // window's own row order from IndPart, not the alphabet.
  mnuPrintOstTabl.Click = [this] { PrintOstTabl(*this); };
  Command1.Click = [this] {
    trySilently([&] { Frame3D1.zorder(1); });
    // The two boxes add up to the list kind: remainders 1, purchase prices 2, both 3, neither 0.
    // Kind 0 prints only code, name and sale price, with no totals, and the receipt-date column
    // appears only with kind 3.
    const auto vid = static_cast<std::int16_t>((Chk[0].value() != 0 ? 1 : 0) + (Chk[1].value() != 0 ? 2 : 0));
    if (optPrintOst[0].value())
      PrintOstAlf(*this, vid);
    else
      PrintOstExcel(*this, vid);
  };
  Command2.Click = [this] { trySilently([&] { Frame3D1.zorder(1); }); };
  // Merging and the receipt-date column never act together.
  chkDat.Click = [this] {
    trySilently([&] {
      if (chkDat.value() != 0) {
        // Cleared before it is disabled, because optionsOf reads the tick whether or not the box
        // is enabled. A merged line has just its last batch's date to show. Removing the date tick
        // enables the box again but does not bring back its old tick.
        Chk[2].setValue(0);
        Chk[2].setEnabled(false);
      } else {
        Chk[2].setEnabled(true);
      }
    });
  };

  mnuPrice.Click = [this] {
    offerPrice();
    trySilently([&] {
      framPrice.setVisible(true);
      framPrice.zorder(0);
    });
  };
  cmdPrintPrice.Click = [this] {
    if (optPrice[0].value())
      PrintPriceList(*this);
    else
      PrintPriceExcel(*this);
    // The frame is hidden after the printout has been handed over, whichever of the two ways was
    // chosen.
    trySilently([&] { framPrice.setVisible(false); });
  };
  cmdClosePrice.Click = [this] { trySilently([&] { framPrice.setVisible(false); }); };
}

void FrmPrais::offerPrice() {
  // "Внешний (Excel)" only while the spreadsheet companion lies beside the program.
  const bool price = printing::companionAvailable("Price");
  trySilently([&] {
    for (ui::ControlArray<ui::OptionButton>* a : {&optPrintOst, &optPrice}) {
      // A chosen spreadsheet option is first moved to the internal editor: disabling it alone
      // would leave it chosen, and the start button would still take the Excel path. It is not
      // chosen again when the companion returns.
      if (!price && (*a)[1].value()) (*a)[0].setValue(true);
      (*a)[1].setEnabled(price);
    }
  });
}

namespace {

// Reads the choices at the moment of printing. kodTow puts the goods code on a line in place of
// its running number. summ merges neighbouring batches with the same goods and sale price:
// remainders 3 and 4 become one line of 7, while different prices keep two lines.
OstOptions optionsOf(const FrmPrais& f, std::int16_t vidOst) {
  OstOptions o;
  o.VidOst = vidOst;
  o.kodTow = f.optKod[1].value();
  o.dat = f.chkDat.value() != 0;
  o.summ = f.Chk[2].value() != 0;
  return o;
}

// A list too large for the memory of the workstation.
void memoryFailure() {
  // When this runs, leaving the try block has already released the half-built list. The hourglass
  // set by the caller must go before the message waits for an answer.
  ui::app().setMousePointer(ui::Pointer::Default);
  ui::msgBox("Не хватает памяти! Печатайте список по складам, товарным группам или категориям...", ui::Buttons::Ok,
             ui::Icon::Error, "Сообщение");
}

// What the stock lists say of the damaged goods cards whose batches they printed.
constexpr core::DamagedRecords::Effect kPrintedWithoutPack{"Партии этого товара напечатаны без количества в упаковке.",
                                                           "Партии этих товаров напечатаны без количества в упаковке."};

// Names the damaged goods cards a list left out or printed without their figures, with
// what it did without them, before the list is shown.
void tellGoodsCards(const FrmPrais& f, core::DamagedRecords& damaged, const core::DamagedRecords::Effect& effect) {
  // With nothing to report, no message appears and the pointer is left to the caller.
  if (const std::optional<core::Notice> n = damaged.news(f.PathTowar1, effect, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

// Takes the lines by value and moves them on, so a long list is not copied on its way to the
// preview.
void showStockList(base::TextLines lines, double size) {
  ui::app().setMousePointer(ui::Pointer::Default);
  printing::showListPreview(rec::VidPech::Ostatki, print::documentTitle("Остатки товаров", {}, core::g().WorkDate),
                            std::move(lines), size);
}

}  // namespace

// Only std::bad_alloc is handled here; other exceptions pass to the caller. The type size depends
// on VidOst, as the kinds differ in their columns.
void PrintOstAlf(FrmPrais& f, std::int16_t VidOst) {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  try {
    core::DamagedRecords damaged;
    base::TextLines lines = ostAlfLines(f, optionsOf(f, VidOst), base::clock().now(), damaged);
    tellGoodsCards(f, damaged, kPrintedWithoutPack);
    showStockList(std::move(lines), ostAlfSize(VidOst));
  } catch (const std::bad_alloc&) {
    memoryFailure();
  }
}

void PrintOstTabl(FrmPrais& f) {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  try {
    core::DamagedRecords damaged;
    base::TextLines lines = ostTablLines(f, base::clock().now(), damaged);
    tellGoodsCards(f, damaged, kPrintedWithoutPack);
    // The size is fixed because this list has one set of columns.
    showStockList(std::move(lines), 10);
  } catch (const std::bad_alloc&) {
    memoryFailure();
  }
}

void PrintOstExcel(FrmPrais& f, std::int16_t VidOst) {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  try {
    core::DamagedRecords damaged;
    const office::PriceText text = ostExcelText(f, optionsOf(f, VidOst), base::clock().now(), damaged);
    tellGoodsCards(f, damaged, kPrintedWithoutPack);
    // The result is not needed: ObmenPrais reports its own failures and restores the pointer on
    // success and failure alike. It writes the same Price.txt as the price list, so each export
    // replaces the one before.
    ObmenPrais(text);
  } catch (const std::bad_alloc&) {
    memoryFailure();
  }
}

void PrintPriceList(FrmPrais& f) {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  try {
    core::DamagedRecords damaged;
    std::optional<std::vector<std::string>> lines = priceListLines(f, damaged);
    ui::app().setMousePointer(ui::Pointer::Default);
    // Comes before the empty check on purpose: if the only goods that qualify are damaged, there
    // is no list, yet the user still learns which cards were left out. Here damaged cards are
    // dropped entirely, while the stock lists print their batches without pack figures.
    tellGoodsCards(f, damaged, core::kLeftOutOfList);
    if (!lines) return;  // nothing qualifies: nothing shown, no message
    printing::showListPreview(rec::VidPech::Prais, print::documentTitle("Прайс-лист", {}, core::g().WorkDate),
                              std::move(*lines), 11);
  } catch (const std::bad_alloc&) {
    memoryFailure();
  }
}

void PrintPriceExcel(FrmPrais& f) {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  try {
    core::DamagedRecords damaged;
    const std::optional<office::PriceText> text = priceExcelText(f, damaged);
    tellGoodsCards(f, damaged, core::kLeftOutOfList);
    if (!text) {
      // An empty price list leaves no Price.txt and starts nothing.
      try {
        // Without this, the file of an earlier export would stay and could be taken for the
        // current list.
        fs::removeFile(priceTxtPath());
      } catch (const base::VbError&) {
        // No old file, or one that cannot be removed: nothing more to do.
      }
      // ObmenPrais, which otherwise restores the pointer, is not reached on this path.
      ui::app().setMousePointer(ui::Pointer::Default);
      return;
    }
    ObmenPrais(*text);
  } catch (const std::bad_alloc&) {
    memoryFailure();
  }
}

}  // namespace stock
