#include "receipt/priem_tow.h"
#include "receipt/stran.h"
#include "receipt/zakaz.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/archive.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/records/money_text.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/hub05.h"
#include "core/stat.h"
#include "goods/grkat.h"
#include "goods/findpost.h"
#include "goods/towar.h"
#include "goods/wwodtow.h"
#include "operations/mem.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "receipt/numbering.h"
#include "receipt/wrem.h"

namespace receipt {
namespace {

using core::forms::trySilently;
using core::forms::tryOrBeep;

void setEnabledTo(ui::Button& b, bool on) { b.setEnabled(on); }

void place(ui::Control& c, ui::Twips l, ui::Twips t, ui::Twips w, ui::Twips h) { c.move(l, t, w, h); }


// Right-aligned in `width`; a wider value keeps its leftmost characters.
std::string rightIn(const std::string& s, std::size_t width) { return base::left(base::padLeft(s, width), width); }

std::string fmt(Cy v, const char* pattern) { return base::format(v.toDouble(), pattern); }
// The number's shortest decimal form with the workstation's separator.
std::string plain(Cy v) { return core::forms::moneyText(v); }
Cy round2(Cy v) { return rec::OkrugCy(v, 2); }

// A text written by this window or by FiltrNum as a number (workstation separator).
Cy numCy(const std::string& text) {
  return rec::tryCyFromText(text).value_or(Cy{});
}

Cy mulOr0(Cy a, Cy b) {
  try {
    return rec::mulCy(a, b);
  } catch (const base::VbError&) {
    return Cy{};
  }
}

bool numberKey(int k, bool minus) {
  return k == ui::Key::Back || (k >= '0' && k <= '9') || k == ',' || k == '.' || k == '/' || (minus && k == '-');
}

bool startsWithStar(const std::string& s) { return !s.empty() && s[0] == '*'; }

// A whole number of a box, or nullopt when it does not fit a 16-bit field.
std::optional<std::int16_t> whole16(const std::string& text) {
  try {
    return base::cint(base::val(text));
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

}  // namespace

PriemTow::PriemTow() : ui::Form("PriemTow") {
  setCaption("Прием товаров");
  setBorder(ui::Border::FixedSingle);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(15300, 9300);
  ui::Font mono;
  mono.name = "Courier New";
  mono.size = 9;

  place(panelGrid, 0, 0, 15300, 9300);
  panelGrid.setBevel(0);
  // Groups and categories.
  place(Frame3D1, 60, 0, 6900, 1440);
  Frame3D1.setCaption("Справочники групп и категорий товаров");
  place(cboGrup, 120, 300, 3600, 315);
  cboGrup.setSorted(true);
  place(cmdNewGru, 3800, 300, 1400, 315);
  cmdNewGru.setCaption("Ввод новой");
  place(cmdRedGru, 5300, 300, 1500, 315);
  cmdRedGru.setCaption("Редактировать");
  place(cboKat, 120, 800, 3600, 315);
  cboKat.setSorted(true);
  place(cmdWwodKat, 3800, 800, 1400, 315);
  cmdWwodKat.setCaption("Ввод новой");
  place(cmdRedKat, 5300, 800, 1500, 315);
  cmdRedKat.setCaption("Редактировать");
  place(cmdDelKat, 3800, 1100, 3000, 300);
  cmdDelKat.setCaption("Удалить категорию");
  cmdDelKat.setVisible(false);
  for (ui::Button* b : {&cmdRedGru, &cmdWwodKat, &cmdRedKat, &cmdDelKat}) b->setEnabled(false);
  // Goods.
  place(Frame3D3, 60, 1440, 6900, 7035);
  Frame3D3.setCaption("Справочник наименований товаров");
  place(labListCount, 120, 240, 900, 255);
  place(cmdSkl, 1100, 200, 2200, 315);
  cmdSkl.setCaption("На всех складах");
  place(Label9, 5900, 240, 900, 255);
  Label9.setCaption("Остаток");
  place(lstTow, 120, 560, 6660, 5100);
  lstTow.setSorted(true);
  lstTow.setFont(mono);
  place(cmdWyb, 3400, 200, 1000, 315);
  cmdWyb.setCaption("Принять");
  cmdWyb.setVisible(false);
  place(cmdRedTow, 4450, 200, 1400, 315);
  cmdRedTow.setCaption("Редактировать");
  place(cmdWwodTow, 3350, 200, 1050, 315);
  cmdWwodTow.setCaption("Ввод нового");
  cmdRedTow.setEnabled(false);
  cmdWwodTow.setEnabled(false);
  place(Frame3D4, 60, 5700, 6780, 1300);
  place(chkShowDel, 60, 120, 3300, 255);
  chkShowDel.setCaption("Показывать удаленные товары");
  chkShowDel.setToolTipText("Показывать и удаленные из справочника товары");
  place(chkTowPost, 3400, 120, 3300, 255);
  chkTowPost.setCaption("Товары только этого поставщика");
  chkTowPost.setToolTipText("Показать товары только данного поставщика");
  place(Label8[0], 60, 480, 1400, 255);
  Label8[0].setCaption("Поиск в списке");
  place(txtFind, 1500, 440, 2600, 315);
  place(cmdFindTow, 4200, 440, 1000, 315);
  cmdFindTow.setCaption("Поиск");
  place(optFindNaz, 60, 880, 2000, 255);
  optFindNaz.setCaption("По наименованию");
  optFindNaz.setValue(true);
  place(Option3D2, 2200, 880, 2000, 255);
  Option3D2.setCaption("По коду товара");
  place(cmdHelp, 6300, 440, 375, 315);
  cmdHelp.setCaption("?");
  place(cmdFindPost, 4300, 840, 2400, 315);
  cmdFindPost.setCaption("Показать поставщиков");
  cmdFindPost.setToolTipText("Показать поставщиков выбранного товара");
  // The note.
  place(ListPrin, 7100, 120, 8100, 7710);
  ListPrin.setFont(mono);
  place(labSumPrix, 7100, 7900, 2400, 255);
  labSumPrix.setCaption("Сумма по цене прихода");
  place(labSumPrix_, 9600, 7900, 1800, 255);
  labSumPrix_.setAlignment(ui::Align::Right);
  place(labSumProd, 11500, 7900, 1900, 255);
  labSumProd.setCaption("по цене отпуска");
  place(labSumProd_, 13400, 7900, 1800, 255);
  labSumProd_.setAlignment(ui::Align::Right);
  place(chkNeprow, 7100, 8500, 1800, 285);
  chkNeprow.setCaption("Непроводная");
  place(cmdEndPriem, 9200, 8400, 2600, 495);
  cmdEndPriem.setCaption("Закончить прием");
  cmdEndPriem.setEnabled(false);
  place(cmdOtkazPriem, 12200, 8400, 2600, 495);
  cmdOtkazPriem.setCaption("Отказаться ");
  place(framStran, 60, 8500, 6900, 780);
  framStran.setVisible(false);
  place(cboStran, 60, 120, 3000, 315);
  cboStran.setSorted(true);
  place(cmdAddStr, 3100, 120, 315, 315);
  cmdAddStr.setCaption("+");
  cmdAddStr.setToolTipText("Ввод новой страны");
  place(cmdEditStr, 3450, 120, 315, 315);
  cmdEditStr.setCaption("...");
  cmdEditStr.setToolTipText("Редактировать наименование страны");
  place(chkStr, 3850, 120, 1800, 285);
  chkStr.setCaption("Не закрывать");
  chkStr.setToolTipText("Не закрывать панель выбора страны");
  place(cmdCancelStr, 5100, 120, 1700, 315);
  cmdCancelStr.setCaption("Закрыть панель");

  // The line panel, behind the main area until a line is opened.
  place(panZen0Tow1, 7100, 600, 8000, 4290);
  place(Label17_1, 120, 120, 7700, 255);
  place(labEdS1, 120, 480, 2400, 255);
  labEdS1.setToolTipText("Еденица измер. для склада");
  place(labUp1, 2600, 480, 1200, 255);
  place(txtKolUp1, 3900, 440, 1200, 315);
  place(txtKol1P, 5300, 440, 1500, 315);
  place(txtZenPost, 120, 1200, 1500, 315);
  place(chkNDS, 1700, 1200, 900, 285);
  chkNDS.setCaption("+НДС");
  chkNDS.setToolTipText("Добавление НДС к цене поставщика");
  place(txtZenPrix, 2700, 1200, 1500, 315);
  txtZenPrix.setEnabled(false);
  place(chkRasc, 4300, 1200, 1400, 285);
  chkRasc.setCaption("Расчет цены");
  place(txtProcRasc, 5800, 1200, 700, 315);
  txtProcRasc.setEnabled(false);
  place(txtZenOtp, 6600, 1200, 1300, 315);
  place(labSum01, 120, 1900, 2400, 255);
  place(labProcNacen, 2700, 1900, 2000, 255);
  place(labSumSkl1, 4800, 1900, 2400, 255);
  place(cmdPrinjatTow1, 120, 3600, 1800, 495);
  cmdPrinjatTow1.setCaption("Записать");
  cmdPrinjatTow1.setEnabled(false);
  place(cmdOtkazTowar1, 2100, 3600, 1800, 495);
  cmdOtkazTowar1.setCaption("Отказаться");
  place(cmdUdal1, 4100, 3600, 1800, 495);
  cmdUdal1.setCaption("Удалить");
  cmdUdal1.setToolTipText("Удалить товар из накладной");
  cmdUdal1.setVisible(false);
  place(cmdVid, 7300, 3600, 500, 495);
  cmdVid.setCaption("<>");
  cmdVid.setToolTipText("Показать\\скрыть дополн. поля");
  place(SSFrame2, 60, 4290, 7880, 1780);
  SSFrame2.setCaption("Место хранения");
  SSFrame2.setVisible(false);
  place(txtStel1, 120, 300, 900, 315);
  place(txtPol1, 1100, 300, 900, 315);
  place(txtMest1, 2100, 300, 900, 315);
  place(txtSrok1, 3200, 300, 1400, 315);
  place(txtNGruzTam2, 4800, 300, 3000, 315);
  txtNGruzTam2.setMaxLength(25);
  place(labStran, 2700, 900, 3000, 255);
  place(cmdWybStran[1], 120, 860, 2500, 315);
  cmdWybStran[1].setCaption("<-Страна происхождения");
  cmdWybStran[1].setToolTipText("Выбор страны из справочника");
  panZen0Tow1.zorder(1);
  // The category panel.
  place(panRedKat, 120, 1700, 6800, 2640);
  panRedKat.setCaption("Редактирование категории ");
  place(fraRedGrup, 120, 300, 6560, 700);
  fraRedGrup.setCaption("Товарная группа");
  place(cboKatRedGrup, 120, 300, 6320, 315);
  cboKatRedGrup.setStyle(ui::ComboBox::Style::DropDownList);
  place(labRedKat, 120, 1100, 3000, 255);
  labRedKat.setCaption("Наименование");
  place(txtRedKat, 120, 1380, 6560, 315);
  txtRedKat.setMaxLength(static_cast<int>(goods::kKatNazLen));
  place(Command1, 120, 1920, 1860, 435);
  Command1.setCaption("Записать");
  place(Command2, 2220, 1920, 1860, 435);
  Command2.setCaption("Отказаться");
  panRedKat.zorder(1);

  // ---- events ----
  cboGrup.Click = [this] { cboGrup_Click(); };
  cboKat.Click = [this] { cboKat_Click(); };
  cboKat.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      core::forms::tryFocus(lstTow);
    }
  };
  lstTow.Click = [this] { lstTow_Click(); };
  lstTow.DblClick = [this] { openNew(); };
  lstTow.KeyPress = [this](int& k) { lstTow_KeyPress(k); };
  cmdWyb.Click = [this] { openNew(); };
  cmdSkl.Click = [this] { cmdSkl_Click(); };
  chkShowDel.Click = [this] { refill(); };
  chkTowPost.Click = [this] {
    if (chkTowPost.checked()) {
      Frame3D1.setVisible(false);
      Frame3D3.move(Frame3D3.left(), 0, -1, 8475);
      Frame3D4.setTop(7140);
      lstTow.setHeight(6540);
      cmdWwodTow.setEnabled(false);
      ui::app().doEvents();
      PokazTowPost();
    } else {
      Frame3D1.setVisible(true);
      Frame3D3.move(Frame3D3.left(), 1440, -1, 7035);
      Frame3D4.setTop(5700);
      lstTow.setHeight(5100);
      ui::app().doEvents();
      PokazTow();
    }
  };
  txtFind.GotFocus = [this] { txtFind.selectAll(); };
  txtFind.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    k = 0;
    cmdFindTow_Click();
    core::forms::tryFocus(lstTow);
  };
  cmdFindTow.Click = [this] { cmdFindTow_Click(); };
  labListCount.Click = [] {
    ui::msgBox("Кол-во наименований товаров в списке.", ui::Buttons::Ok, ui::Icon::Info, "Пояснение");
  };
  cmdHelp.Click = [] {
    ui::msgBox(
        "- Для ввода новой категории необходимо выбрать конкретную товарную группу, а для ввода нового товара - "
        "категорию.\r- Для редактирования накладной сделайте двойной щелчок на нужной строке.\r- Для удобства в "
        "справочнике товаров сохраняются последние цены покупки и продажи.\r- Остатки хранятся не в спрвочнике "
        "товаров, а на сладах! Здесь они показаны только для информации. Нажмите кнопку 'На всех складах' для "
        "показа остатков только на складе приема.\r- Для учета тары используйте товарную группу 'Тара' и "
        "оформляйте тару в накладной последней (после товаров).",
        ui::Buttons::Ok, ui::Icon::Info, "Помощь");
  };
  cmdVid.Click = [this] {
    if (!SSFrame2.visible()) {
      SSFrame2.setVisible(true);
      cmdVid.setCaption("><");
      panZen0Tow1.setHeight(6135);
    } else {
      SSFrame2.setVisible(false);
      cmdVid.setCaption("<>");
      panZen0Tow1.setHeight(4290);
    }
  };
  cboStran.Click = [this] {
    const int i = cboStran.listIndex();
    if (i < 0) return;
    labStran.tag = std::to_string(cboStran.itemData(i));
    labStran.setCaption(i == 0 ? std::string() : base::trim(cboStran.list(i)));
  };
  cmdCancelStr.Click = [this] { framStran.setVisible(false); };
  cboStran.KeyPress = [this](int& k) { cboStran_KeyPress(k); };
  cmdNewGru.Click = [this] { cmdNewGru_Click(); };
  cmdRedGru.Click = [this] { cmdRedGru_Click(); };
  cmdWwodKat.Click = [this] { cmdWwodKat_Click(); };
  cmdDelKat.Click = [this] { cmdDelKat_Click(); };
  cmdRedKat.Click = [this] { cmdRedKat_Click(); };
  cmdWwodTow.Click = [this] { cmdWwodTow_Click(); };
  cmdRedTow.Click = [this] { cmdRedTow_Click(); };
  cmdFindPost.Click = [this] { cmdFindPost_Click(); };
  txtRedKat.GotFocus = [this] { txtRedKat_GotFocus(); };
  txtRedKat.LostFocus = [this] { txtRedKat_LostFocus(); };
  Command1.Click = [this] { ZapRedKat(); };
  Command2.Click = [this] { closeRedKat(); };
  cmdWybStran.Click = [this](int) { cmdWybStran_Click(); };
  cmdAddStr.Click = [this] { cmdAddStr_Click(); };
  cmdEditStr.Click = [this] { cmdEditStr_Click(); };
  chkStr.Click = [this] { trySilently([&] { operations::WriteMem(rec::NomMem::chkStr, chkStr.checked()); }); };

  // The line panel.
  txtKolUp1.Change = [this] { txtKolUp1_Change(); };
  txtKol1P.Change = [this] { txtKol1P_Change(); };
  txtZenPost.Change = [this] { txtZenPost_Change(); };
  txtZenPrix.Change = [this] { txtZenPrix_Change(); };
  txtZenOtp.Change = [this] { txtZenOtp_Change(); };
  txtProcRasc.Change = [this] { txtProcRasc_Change(); };
  chkRasc.Click = [this] { chkRasc_Click(); };
  chkNDS.Click = [this] { chkNDS_Click(); };
  txtKolUp1.LostFocus = [this] {
    const Cy packs = tagCy(txtKolUp1);
    if (packs > Cy{}) txtKol1P.setText(plain(mulOr0(numCy(labUp1.caption()), packs)));
  };
  txtZenPost.LostFocus = [this] {
    txtZenPost.setText(fmt(TekZenPost, "0.00"));
    if (Nakl.BezNacen) {
      TekZenPrix = TekZenPost;
      txtZenOtp.setText(txtZenPost.text());
    }
  };
  txtKolUp1.GotFocus = [this] {
    if (numCy(labUp1.caption()) <= Cy{}) {
      core::forms::tryFocus(txtKol1P);
      return;
    }
    txtKolUp1.selectAll();
  };
  txtKol1P.GotFocus = [this] { txtKol1P.selectAll(); };
  txtZenPost.GotFocus = [this] { txtZenPost.selectAll(); };
  auto toAccept = [this](int& k, ui::Control* otherwise) {
    k = 0;
    if (cmdPrinjatTow1.enabled())
      core::forms::tryFocus(cmdPrinjatTow1);
    else if (otherwise)
      core::forms::tryFocus(*otherwise);
  };
  txtKolUp1.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      core::forms::tryFocus(txtKol1P);
    } else if (!numberKey(k, false)) {
      k = 0;
    }
  };
  txtKol1P.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      core::forms::tryFocus(txtZenPost);
    } else if (!numberKey(k, true)) {
      k = 0;
    }
  };
  txtZenPost.KeyPress = [this, toAccept](int& k) {
    if (k == ui::Key::Enter)
      toAccept(k, &txtZenOtp);
    else if (!numberKey(k, false))
      k = 0;
  };
  txtZenPrix.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      core::forms::tryFocus(txtZenOtp);
    }
  };
  txtProcRasc.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) core::forms::tryFocus(txtZenOtp);
  };
  txtZenOtp.KeyPress = [toAccept](int& k) {
    if (k == ui::Key::Enter)
      toAccept(k, nullptr);
    else if (!numberKey(k, false))
      k = 0;
  };
  txtStel1.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      core::forms::tryFocus(txtPol1);
    } else if (!numberKey(k, false)) {
      k = 0;
    }
  };
  txtPol1.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      core::forms::tryFocus(txtMest1);
    } else if (!numberKey(k, false)) {
      k = 0;
    }
  };
  txtMest1.KeyPress = [](int& k) {
    if (k == ui::Key::Enter || !numberKey(k, false)) k = 0;
  };
  txtSrok1.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      core::forms::tryFocus(cmdPrinjatTow1);
    }
  };
  txtNGruzTam2.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      core::forms::tryFocus(cmdPrinjatTow1);
    }
  };
  cmdPrinjatTow1.Click = [this] { cmdPrinjatTow1_Click(); };
  cmdOtkazTowar1.Click = [this] {
    panelGrid.setEnabled(true);
    hidePanel();
    if (!chkStr.checked()) framStran.setVisible(false);
  };
  cmdUdal1.Click = [this] {
    if (ui::msgBox("Удалить товар из накладной?", ui::Buttons::OkCancel, ui::Icon::Question, "Удаление") !=
        ui::MsgResult::Ok)
      return;
    UdalStr();
    panelGrid.setEnabled(true);
    hidePanel();
  };
  ListPrin.Click = [this] { ListPrin_Click(); };
  ListPrin.DblClick = [this] { openEdit(); };
  cmdEndPriem.Click = [this] { cmdEndPriem_Click(); };
  cmdOtkazPriem.Click = [this] { cmdOtkazPriem_Click(); };
  // A note with lines is finished or abandoned by its buttons, never by the frame.
  QueryUnload = [this](bool& cancel, ui::CloseReason reason) {
    if (reason != ui::CloseReason::Code && Nakl.KolStr() > 0) cancel = true;
  };
}

// ---------------------------------------------------------------------------
// Opening

void PriemTow::start(operations::ParamOper& par, std::int32_t rowData) {
  core::Globals& g = core::g();
  par_ = &par;
  // 1.
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  Nakl = PriemNakl{};
  Nakl.RedStr = 0;
  // 2.
  Nakl.BezNacen = par.linePereoc;
  if (Nakl.BezNacen) {
    chkRasc.setEnabled(false);
    chkNDS.setEnabled(false);
  }
  // 3.
  tryOrBeep([&] {
    if (g.FirmRekw.size() > 1) txtProcRasc.setText(std::to_string(g.FirmRekw[1].ProcNacen));
  });
  // 4. A date outside the working month becomes the working date.
  Nakl.DataDok = g.WorkDate;
  if (const std::optional<double> d = base::parseDate(par.frmDatDok))
    if (base::month(*d) == base::month(g.WorkDate) && base::year(*d) == base::year(g.WorkDate)) Nakl.DataDok = *d;
  // 5., 6.
  const std::int16_t kli = par.takeTransit();
  Nakl.Tranzit = kli != 0 ? 1 : 0;
  Nakl.Kli = kli;
  const std::int16_t zak = par.takeZakPost();
  if (zak > 0) {
    Nakl.Tranzit = 0;
    Nakl.Zakaz = zak;
  }
  // 7.
  Nakl.Skl = par.lineNSkl < 1 ? std::int16_t{1} : par.lineNSkl;
  // 8.
  ZagrSprav();
  // 9., 10.
  Nakl.clear();
  if (g.TekOper == rec::KodOper::PriemOtlozh) {
    wremNom_ = static_cast<std::int16_t>(rowData);
    tryOrBeep([&] {
      const WremLoad w = ZagrPriemWrem(Nakl, wremNom_, Sp);
      chkNeprow.setChecked(w.chkNeprow);
      std::vector<ui::ListLike::Line> rows;
      for (std::size_t i = 0; i < w.ListPrin.size(); ++i) rows.push_back({w.ListPrin[i], static_cast<std::int32_t>(i + 1)});
      ListPrin.clear();
      ListPrin.addItems(std::move(rows));
      labSumPrix_.setCaption(w.labSumPrix_);
      labSumProd_.setCaption(w.labSumProd_);
      cmdEndPriem.setEnabled(Nakl.KolStr() > 0);
      if (ListPrin.listCount() > 0) ListPrin.setListIndex(ListPrin.listCount() - 1);
    });
    Nakl.Post = Nakl.Sha.Kontr;
  } else {
    Nakl.Post = g.TekPost;
    if ((g.TekOper == rec::KodOper::PriemPost || g.TekOper == rec::KodOper::PriemZakaz) && Nakl.Zakaz > 0) ZagrZakPost();
  }
  // 11., 12.
  auto card = [](const std::string& file, std::int16_t kod, rec::Kontragent& out) {
    if (kod > 0) {
      tryOrBeep([&] {
        const fs::RecordFile<rec::Kontragent> f(file);
        if (kod <= f.count()) out = f.read(kod);
      });
    } else {
      out.NazKr = "Производство";
      out.NazPoln = "Производство";
    }
  };
  card(g.PathPost, Nakl.Post, Nakl.PostRec);
  card(g.PathKli, Nakl.Kli, Nakl.KliRec);
  // 13.
  FiltrSkl = 0;
  ZagrOstatki();
  // 14.
  const std::string post = base::trim(Nakl.PostRec.NazKr);
  const std::string skl = " на " + std::to_string(Nakl.Skl) + "-й склад";
  if (Nakl.Tranzit == 1)
    setCaption("ТРАНЗИТ КЛИЕНТУ " + base::trim(Nakl.KliRec.NazKr) + " от поставщика " + post);
  else if (g.TekOper == rec::KodOper::PriemOtlozh)
    setCaption("Прием товаров по незакрытой накладной" + skl);
  else
    setCaption("Прием от поставщика " + post + skl +
               (Nakl.Zakaz > 0 ? " по заказу № " + std::to_string(Nakl.Zakaz) : std::string()));
  // 15.
  trySilently([&] { chkStr.setChecked(operations::ReadMem(rec::NomMem::chkStr) != 0); });
  // 16.
  if (cboGrup.listCount() > 0) cboGrup.setListIndex(0);
  // 17.
  labSumPrix_.setVisible(true);
  labSumProd_.setVisible(true);
  lstTow.setHeight(5100);
  ListPrin.setHeight(7710);
  ui::app().setMousePointer(ui::Pointer::Default);
}

// The lines of the supplier order being received, loaded into the empty note.
void PriemTow::ZagrZakPost() {
  tryOrBeep([&] {
    for (const PriemStr& s : ZakazLines(Nakl.Zakaz, Sp)) Nakl.addLine(s);
  });
  rebuildListPrin(RowFormat::Added);
  if (ListPrin.listCount() > 0) ListPrin.setListIndex(ListPrin.listCount() - 1);
  showTotals(RowFormat::Added);
  cmdEndPriem.setEnabled(Nakl.KolStr() > 0);
}

// ---------------------------------------------------------------------------
// Countries of origin

int PriemTow::stranRow(std::int16_t kod) const {
  for (int i = 0; i < cboStran.listCount(); ++i)
    if (cboStran.itemData(i) == kod) return i;
  return -1;
}

void PriemTow::cmdWybStran_Click() {
  framStran.setVisible(true);
  framStran.zorder(0);
  if (numCy(labStran.tag).ticks == 0) {
    for (int i = 0; i < cboStran.listCount(); ++i)
      if (base::lcase(cboStran.list(i)).find(base::lcase("Россия")) != std::string::npos) {
        cboStran.setListIndex(i);
        break;
      }
  }
  core::forms::tryFocus(cboStran);
  if (cboStran.listIndex() > 0 && cboStran.Click) cboStran.Click();
}

void PriemTow::cboStran_KeyPress(int& k) {
  if (k <= 0) return;
  const std::u32string key(1, base::lower(static_cast<char32_t>(k)));
  for (int i = 0; i < cboStran.listCount(); ++i) {
    const std::u32string row = base::toU32(cboStran.list(i));
    if (!row.empty() && base::lower(row[0]) == key[0]) {
      cboStran.setListIndex(i);
      break;
    }
  }
  if (cboStran.Click) cboStran.Click();
}

void PriemTow::cmdAddStr_Click() {
  const std::string reply =
      core::WwodText("Ввод новой страны", "Введите наименование новой страны-производителя:", "", 0, 30);
  const std::string naz = base::trim(reply);
  if (naz.empty() || naz == "..") return;
  // The same name (letter case counts) is refused and its row selected.
  for (int i = 1; i < cboStran.listCount(); ++i)
    if (base::trim(cboStran.list(i)) == naz) {
      ui::msgBox("Такая страна уже введена!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      cboStran.setListIndex(i);
      return;
    }
  const StranOtvet o = addStran(naz);
  if (o.itog != StranItog::Done) {
    tellStran(o);
    return;
  }
  if (StranMas.size() <= static_cast<std::size_t>(o.Kod)) StranMas.resize(static_cast<std::size_t>(o.Kod) + 1);
  StranMas[static_cast<std::size_t>(o.Kod)].Kod = o.Kod;
  StranMas[static_cast<std::size_t>(o.Kod)].Naz = base::left(naz, 30);
  cboStran.addItem(base::trim(base::left(naz, 30)));
  cboStran.setItemData(cboStran.newIndex(), o.Kod);
  cboStran.setListIndex(stranRow(o.Kod));
}

void PriemTow::cmdEditStr_Click() {
  const int sel = cboStran.listIndex();
  // The empty row names no country: nothing to rename.
  if (sel < 1) return;
  const std::string reply = core::WwodText("Редактирование", "Введите наименование страны-производителя:",
                                                  base::trim(cboStran.list(sel)), 0, 30);
  const std::string naz = base::trim(reply);
  if (naz.empty() || naz == "..") return;
  const auto kod = static_cast<std::int16_t>(cboStran.itemData(sel));
  for (int i = 0; i < cboStran.listCount(); ++i)
    if (base::trim(cboStran.list(i)) == naz) {
      ui::msgBox("Такая страна уже введена!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      cboStran.setListIndex(i);
      return;
    }
  const StranOtvet o = renameStran(kod, reply);
  if (o.itog != StranItog::Done) {
    tellStran(o);
    return;
  }
  const std::string stored = base::left(reply, 30);
  if (static_cast<std::size_t>(kod) < StranMas.size()) StranMas[static_cast<std::size_t>(kod)].Naz = stored;
  cboStran.removeItem(sel);
  cboStran.addItem(base::trim(stored));
  cboStran.setItemData(cboStran.newIndex(), kod);
  cboStran.setListIndex(stranRow(kod));
}

// ---------------------------------------------------------------------------
// Reference data

void PriemTow::ZagrEdIzm() {
  trySilently([&] {
    goods::ensureDefaultUnit();
    EdIzmMas = goods::loadEdIzm();
  });
}

void PriemTow::ZagrTowMas() {
  Sp.TowMas.clear();
  trySilently([&] {
    std::vector<rec::Towar> all = goods::loadTowar();
    if (!all.empty()) all.erase(all.begin());
    Sp.TowMas = std::move(all);
  });
  OstTow.assign(Sp.TowMas.size() + 1, Cy{});
}

void PriemTow::ZagrSprav() {
  ZagrEdIzm();
  goods::GrKat gk;
  trySilently([&] { gk.load(); });
  GrupMas = gk.SpisGrup;
  cboGrup.clear();
  std::vector<ui::ListLike::Line> rows;
  for (std::size_t i = 1; i < GrupMas.size(); ++i) rows.push_back({base::padRight(GrupMas[i].Naz, goods::kGrupNazLen), GrupMas[i].Kod});
  Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  ZagrTowMas();
  if (KolTow() < 30000) rows.push_back({kVseGrup, 0});
  cboGrup.addItems(std::move(rows));
  // Countries.
  StranMas.assign(1, rec::SprNaz{});
  cboStran.clear();
  std::vector<ui::ListLike::Line> stran{{"", 0}};
  trySilently([&] {
    const fs::RecordFile<rec::SprNaz> f(core::g().PathBaza + "\\Stran.dat");
    if (!f.exists()) return;
    for (const rec::SprNaz& r : f.readAll()) {
      StranMas.push_back(r);
      stran.push_back({base::trim(r.Naz), r.Kod});
    }
  });
  cboStran.addItems(std::move(stran));
  StranMas[0].Naz.clear();
  if (cboStran.listCount() > 0) cboStran.setListIndex(0);
}

void PriemTow::ZagrSpisKat() {
  cboKat.clear();
  lstTow.clear();
  // Categories another workstation added since the load.
  trySilently([&] {
    goods::GrKat gk;
    gk.loadKat();
    if (gk.SpisKat.size() - 1 > Sp.KatMas.size()) Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  });
  std::vector<ui::ListLike::Line> rows;
  for (const rec::TowKat& k : Sp.KatMas) {
    if (TekGrup != 0 && k.Grup != TekGrup) continue;
    if (startsWithStar(k.Naz) && !chkShowDel.checked()) continue;
    rows.push_back({base::padRight(k.Naz, goods::kKatNazLen), k.Kod});
  }
  rows.push_back({kVseKat, 0});
  cboKat.addItems(std::move(rows));
  cboKat.setListIndex(0);
  setEnabledTo(cmdWwodTow, TekKat > 0);
  cmdRedKat.setEnabled(TekKat > 0);
}

void PriemTow::cboGrup_Click() {
  if (cboGrup.listIndex() < 0) return;
  TekGrup = static_cast<std::int16_t>(cboGrup.itemData(cboGrup.listIndex()));
  cmdWwodKat.setEnabled(TekGrup > 0);
  cmdRedKat.setEnabled(TekGrup > 0);
  cmdRedGru.setEnabled(TekGrup > 0);
  ZagrSpisKat();
}

void PriemTow::cboKat_Click() {
  if (cboKat.listIndex() < 0) return;
  TekKat = static_cast<std::int16_t>(cboKat.itemData(cboKat.listIndex()));
  cmdRedKat.setEnabled(TekKat > 0);
  setEnabledTo(cmdWwodTow, TekKat > 0);
  cmdDelKat.setVisible(false);
  if (const rec::TowKat* k = Sp.kat(TekKat); k && startsWithStar(k->Naz)) setEnabledTo(cmdWwodTow, false);
  PokazTow();
  // A category that lists no goods may be deleted.
  const bool empty = TekKat > 0 && lstTow.listCount() == 0;
  cmdDelKat.setVisible(empty);
  cmdDelKat.setEnabled(empty);
}

// ---------------------------------------------------------------------------
// Groups and categories

void PriemTow::cmdNewGru_Click() {
  goods::GrKat gk;
  trySilently([&] { gk.load(); });
  const goods::Otvet o = goods::askNewGrup(gk, goods::Okno::Wybor);
  if (o.itog != goods::Itog::Done) return;
  GrupMas = gk.SpisGrup;
  cboGrup.addItem(base::padRight(o.Naz, goods::kGrupNazLen));
  cboGrup.setItemData(cboGrup.newIndex(), o.Kod);
  cboGrup.setListIndex(cboGrup.newIndex());
}

void PriemTow::cmdRedGru_Click() {
  if (TekGrup < 1) return;
  goods::GrKat gk;
  trySilently([&] { gk.load(); });
  const goods::Otvet o = goods::askRenameGrup(gk, goods::Okno::Wybor, TekGrup);
  if (o.itog != goods::Itog::Done) return;
  const std::int16_t grup = TekGrup;
  ZagrSprav();
  for (int i = 0; i < cboGrup.listCount(); ++i)
    if (cboGrup.itemData(i) == grup) {
      cboGrup.setListIndex(i);
      break;
    }
}

void PriemTow::cmdWwodKat_Click() {
  if (TekGrup < 1) return;
  const auto grupNaz = [&](std::int32_t kod) {
    return kod >= 1 && static_cast<std::size_t>(kod) < GrupMas.size()
               ? base::trim(GrupMas[static_cast<std::size_t>(kod)].Naz)
               : std::string();
  };
  const std::string reply = core::WwodText(
      "Товарная группа: " + grupNaz(TekGrup),
      "В товарных документах наименования всех товаров формируются из названия категории (Шампанское) и "
      "собственно названия товара (Советское)\rВведите наименование новой категории:",
      "", 0, 22);
  if (goods::cancelReply(reply)) return;
  // The same name in any group, letter case and the blanks around ignored (a deleted
  // category keeps its "*" and so matches none).
  const std::string key = base::ucase(base::trim(reply));
  for (const rec::TowKat& k : Sp.KatMas)
    if (base::ucase(base::trim(k.Naz)) == key) {
      ui::msgBox("Наименование такой категории уже есть в товарной группе " + grupNaz(k.Grup), ui::Buttons::Ok,
                 ui::Icon::Error, "Внимание!");
      return;
    }
  goods::GrKat gk;
  trySilently([&] { gk.load(); });
  const goods::Otvet o = goods::addKat(gk, TekGrup, reply);
  goods::tellItog(o);
  if (o.itog != goods::Itog::Done) return;
  Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  cboKat.addItem(reply);
  cboKat.setItemData(cboKat.newIndex(), o.Kod);
  cboKat.setListIndex(cboKat.newIndex());
}

void PriemTow::cmdDelKat_Click() {
  if (TekKat < 1) return;
  goods::GrKat gk;
  trySilently([&] { gk.load(); });
  const goods::Otvet o = goods::askDeleteKat(gk, TekKat);
  if (o.itog != goods::Itog::Done) return;
  Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  if (cboKat.listIndex() >= 0) cboKat.removeItem(cboKat.listIndex());
  cmdDelKat.setVisible(false);
}

// The category panel: the category's group may change and its name be mended. The
// record is read afresh under the lock by saveKat, so only the group and name change.
void PriemTow::cmdRedKat_Click() {
  if (TekKat < 1) return;
  const rec::TowKat* k = Sp.kat(TekKat);
  if (!k) return;
  redKat_ = TekKat;
  cboKatRedGrup.clear();
  std::vector<ui::ListLike::Line> grups;
  for (std::size_t i = 1; i < GrupMas.size(); ++i)
    grups.push_back({base::padRight(GrupMas[i].Naz, goods::kGrupNazLen), static_cast<std::int32_t>(i)});
  cboKatRedGrup.addItems(std::move(grups));
  txtRedKat.setText(base::trim(k->Naz));
  for (int i = 0; i < cboKatRedGrup.listCount(); ++i)
    if (cboKatRedGrup.itemData(i) == k->Grup) {
      cboKatRedGrup.setListIndex(i);
      break;
    }
  panRedKat.zorder(0);
  panelGrid.setEnabled(false);
}

void PriemTow::txtRedKat_GotFocus() {
  if (redKatWarned_) return;
  redKatWarned_ = true;
  ui::msgBox("Внимание! Используйте редактирование только для исправления ошибок в наименовании категорий!",
             ui::Buttons::Ok, ui::Icon::Warning, "Предупреждение");
}

void PriemTow::txtRedKat_LostFocus() {
  const std::string& t = txtRedKat.text();
  if (std::count(t.begin(), t.end(), '"') % 2 == 0) return;
  ui::msgBox("В этой строке отсутствуют закрывающие двойные кавычки: \"", ui::Buttons::Ok, ui::Icon::Error,
             "Внимание!");
  core::forms::tryFocus(txtRedKat);
}

void PriemTow::ZapRedKat() {
  if (redKat_ < 1) return;
  std::optional<std::int16_t> grup;
  if (cboKatRedGrup.listIndex() >= 0)
    grup = static_cast<std::int16_t>(cboKatRedGrup.itemData(cboKatRedGrup.listIndex()));
  goods::GrKat gk;
  trySilently([&] { gk.load(); });
  const goods::Otvet o = goods::saveKat(gk, redKat_, grup, txtRedKat.text());
  goods::tellItog(o);
  // A refused lock or a failed write leaves the panel open with what was typed.
  if (o.itog != goods::Itog::Done) return;
  Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  closeRedKat();
  ZagrSpisKat();
}

void PriemTow::closeRedKat() {
  redKat_ = 0;
  panRedKat.zorder(1);
  panelGrid.setEnabled(true);
}

// ---------------------------------------------------------------------------
// Goods through the goods card

// After the card saved goods `kod`: goods added to the file since the load (the new
// one and those of other workstations) join the copy with no stock, else the record
// is read again.
void PriemTow::readTowar(std::int32_t kod) {
  trySilently([&] {
    const auto f = goods::towarFile();
    const std::int64_t n = f.count();
    if (n > KolTow()) {
      for (std::int64_t k = KolTow() + 1; k <= n; ++k) Sp.TowMas.push_back(f.read(k));
      OstTow.resize(Sp.TowMas.size() + 1, Cy{});
    } else if (kod >= 1 && kod <= KolTow()) {
      Sp.TowMas[static_cast<std::size_t>(kod) - 1] = f.read(kod);
    }
  });
  if (const rec::Towar* t = Sp.tow(kod); t && (t->EdIzm < 0 || static_cast<std::size_t>(t->EdIzm) >= EdIzmMas.size()))
    ZagrEdIzm();
}

void PriemTow::cmdWwodTow_Click() {
  if (TekKat < 1) return;
  if (const rec::TowKat* k = Sp.kat(TekKat); !k || startsWithStar(k->Naz)) return;
  const goods::KartTowResult r = goods::ParamKartTowNew(TekKat);
  if (r.otvet == goods::KartOtvet::Saved && r.kod > 0) {
    TekTow = r.kod;
    readTowar(TekTow);
    // Added whatever category the card gave it.
    const std::string row = towRow(TekTow, chkTowPost.checked());
    if (!row.empty()) {
      lstTow.addItem(row);
      lstTow.setItemData(lstTow.newIndex(), TekTow);
      lstTow.setListIndex(lstTow.newIndex());
    }
    labListCount.setCaption(std::to_string(lstTow.listCount()));
  }
  core::forms::tryFocus(lstTow);
}

void PriemTow::cmdRedTow_Click() {
  if (TekTow < 1) return;
  const int at = lstTow.listIndex();
  const goods::KartTowResult r =
      goods::ParamKartTowEdit(TekTow, goods::kartTowSlots().labTowTag == "-1");
  if (r.otvet != goods::KartOtvet::Cancelled && r.kod > 0) {
    TekTow = r.kod;
    readTowar(TekTow);
    const bool chosen = at >= 0 && at < lstTow.listCount() && lstTow.itemData(at) == TekTow;
    if (r.otvet == goods::KartOtvet::Deleted) {
      if (chosen) lstTow.removeItem(at);
    } else if (chkTowPost.checked()) {
      if (chosen) lstTow.setList(at, towRow(TekTow, true));
    } else if (r.kat == TekKat || TekKat < 1) {
      if (chosen) lstTow.setList(at, towRow(TekTow, false));
    } else {
      // Moved to another category: back to all categories of the group.
      ZagrSpisKat();
    }
  }
  labListCount.setCaption(std::to_string(lstTow.listCount()));
  if (lstTow.listCount() > 0) core::forms::tryFocus(lstTow);
}

// The suppliers of the chosen goods, from their statistics.
void PriemTow::cmdFindPost_Click() {
  const rec::Towar* t = TekTow > 0 ? Sp.tow(TekTow) : nullptr;
  if (!t) return;
  const rec::TowKat* k = Sp.kat(t->Kat);
  goods::ParamPostTow(TekTow, base::trim(k ? k->Naz : std::string()) + " " + base::trim(t->Naz));
}

void PriemTow::ZagrOstatki() {
  OstTow.assign(Sp.TowMas.size() + 1, Cy{});
  PartMas.clear();
  tryOrBeep([&] {
    const fs::RecordFile<rec::Partija> f(skladFile());
    if (f.exists()) PartMas = f.readAll();
  });
  for (const rec::Partija& p : PartMas) {
    // A batch of a goods code the catalogue does not hold is passed over.
    if (p.Tow < 1 || static_cast<std::size_t>(p.Tow) > Sp.TowMas.size()) continue;
    rec::Towar& t = Sp.TowMas[static_cast<std::size_t>(p.Tow) - 1];
    if (t.ZenPrix == Cy{}) t.ZenPrix = round2(p.ZenPrix);
    if (FiltrSkl != 0 && p.Skl != FiltrSkl) continue;
    Cy& ost = OstTow[static_cast<std::size_t>(p.Tow)];
    ost = rec::addChecked(ost, p.Ostatok);
    if (t.ZenOtp == Cy{}) t.ZenOtp = p.ZenOtp;
  }
}

std::string PriemTow::towRow(std::int32_t kod, bool postLayout) const {
  const rec::Towar* t = Sp.tow(kod);
  if (!t) return {};
  const Cy ost = static_cast<std::size_t>(kod) < OstTow.size() ? OstTow[static_cast<std::size_t>(kod)] : Cy{};
  if (!postLayout && TekKat != 0)
    return base::fitWidth(t->Naz, 40) + rightIn(fmt(t->ZenOtp, "0.##"), 6) + " " + rightIn(fmt(ost, "0"), 5);
  std::string katNaz;
  if (const rec::TowKat* k = Sp.kat(t->Kat)) katNaz = k->Naz;
  const std::string name = base::fitWidth(base::trim(katNaz) + " " + base::trim(t->Naz), 46);
  return name + (postLayout ? rightIn(fmt(ost, "0.###"), 6) : rightIn(fmt(ost, "0"), 5));
}

void PriemTow::PokazTow() {
  lstTow.clear();
  cmdWyb.setVisible(false);
  goods::kartTowSlots().labTowTag = "0";
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  lstTow.setVisible(false);
  std::vector<ui::ListLike::Line> rows;
  for (std::int32_t kod = 1; kod <= KolTow(); ++kod) {
    const rec::Towar& t = Sp.TowMas[static_cast<std::size_t>(kod) - 1];
    if (startsWithStar(t.Naz) && !chkShowDel.checked()) continue;
    if (TekGrup != 0) {
      const rec::TowKat* k = Sp.kat(t.Kat);
      if (!k || k->Grup != TekGrup) continue;
    }
    if (TekKat != 0 && t.Kat != TekKat) continue;
    rows.push_back({towRow(kod, false), kod});
  }
  lstTow.addItems(std::move(rows));
  ui::app().setMousePointer(ui::Pointer::Default);
  lstTow.setVisible(true);
  cmdRedTow.setEnabled(false);
  labListCount.setCaption(std::to_string(lstTow.listCount()));
}

void PriemTow::PokazTowPost() {
  lstTow.clear();
  cmdWyb.setVisible(false);
  goods::kartTowSlots().labTowTag = "0";
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  std::vector<rec::StatTow> stat;
  trySilently([&] { core::ZagrStat(Nakl.PostRec, 2, stat); });
  std::vector<ui::ListLike::Line> rows;
  for (const rec::StatTow& st : stat) {
    const rec::Towar* t = Sp.tow(st.Tow);
    if (!t || (startsWithStar(t->Naz) && !chkShowDel.checked())) continue;
    rows.push_back({towRow(st.Tow, true), st.Tow});
  }
  lstTow.addItems(std::move(rows));
  ui::app().setMousePointer(ui::Pointer::Default);
  cmdRedTow.setEnabled(false);
  labListCount.setCaption(std::to_string(lstTow.listCount()));
}

void PriemTow::refill() {
  if (chkTowPost.checked())
    PokazTowPost();
  else
    PokazTow();
}

// ---------------------------------------------------------------------------
// The goods list

void PriemTow::lstTow_Click() {
  const int i = lstTow.listIndex();
  if (i < 0) return;
  cmdWyb.setVisible(true);
  TekTow = lstTow.itemData(i);
  setEnabledTo(cmdRedTow, true);
  std::string& tag = goods::kartTowSlots().labTowTag;
  for (const PriemStr& s : Nakl.Str)
    if (s.Tow == TekTow) {
      tag = "0";
      return;
    }
  rec::Towar* t = TekTow >= 1 && static_cast<std::size_t>(TekTow) <= Sp.TowMas.size()
                      ? &Sp.TowMas[static_cast<std::size_t>(TekTow) - 1]
                      : nullptr;
  bool inStock = false;
  for (const rec::Partija& p : PartMas) {
    if (p.Tow != TekTow) continue;
    if (t && t->ZenPrix == Cy{}) t->ZenPrix = p.ZenPrix;
    if (p.Ostatok > Cy{}) {
      inStock = true;
      break;
    }
  }
  tag = !inStock && core::g().UserKlass == 1 && t && !startsWithStar(t->Naz) ? "-1" : "0";
}

void PriemTow::lstTow_KeyPress(int& k) {
  if (k == ui::Key::Enter) {
    k = 0;
    if (lstTow.listIndex() >= 0) openNew();
    return;
  }
  if (k >= '0' && k <= '9') {
    const char digit = static_cast<char>(k);
    k = 0;
    txtFind.setText("");
    core::forms::tryFocus(txtFind);
    txtFind.setText(std::string(1, digit));
    txtFind.setSelStart(1);
    return;
  }
  if (k < 32) return;
  const std::u32string typed(1, base::lower(static_cast<char32_t>(k)));
  k = 0;
  for (int i = 0; i < lstTow.listCount(); ++i) {
    const std::u32string row = base::toU32(lstTow.list(i));
    if (!row.empty() && base::lower(row[0]) == typed[0]) {
      lstTow.setListIndex(i);
      return;
    }
  }
}

void PriemTow::cmdSkl_Click() {
  if (FiltrSkl != 0) {
    FiltrSkl = 0;
    cmdSkl.setCaption("На всех складах");
  } else {
    FiltrSkl = Nakl.Skl;
    cmdSkl.setCaption("На складе №" + std::to_string(Nakl.Skl));
  }
  ui::app().doEvents();
  ZagrOstatki();
  refill();
}

void PriemTow::cmdFindTow_Click() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  if (optFindNaz.value())
    FindNazTow(lstTow.listIndex() + 1);
  else
    FindKodPriem();
  ui::app().setMousePointer(ui::Pointer::Default);
}

void PriemTow::FindNazTow(int start) {
  const int n = lstTow.listCount();
  if (start > n - 1) start = 0;
  const std::string what = base::lcase(txtFind.text());
  auto match = [&](int i) { return base::lcase(lstTow.list(i)).find(what) != std::string::npos; };
  for (int i = start; i < n; ++i)
    if (match(i)) {
      lstTow.setListIndex(i);
      return;
    }
  for (int i = 0; i < start && i < n; ++i)
    if (match(i)) {
      lstTow.setListIndex(i);
      return;
    }
  ui::app().beep();
}

void PriemTow::FindKodPriem() {
  double v = 0;
  try {
    v = base::val(txtFind.text());
  } catch (const base::VbError&) {
  }
  const double kod = std::trunc(v);
  for (int i = 0; i < lstTow.listCount(); ++i)
    if (lstTow.itemData(i) == kod) {
      lstTow.setListIndex(i);
      return;
    }
  ui::app().beep();
}

// ---------------------------------------------------------------------------
// The line panel

Cy PriemTow::tagCy(const ui::TextBox& b) { return numCy(b.tag); }

bool PriemTow::cleaned(ui::TextBox& b, int decimals) {
  const std::string c = core::FiltrNum(b, static_cast<std::int16_t>(decimals));
  if (c == b.text()) return true;
  // The cleaned text raises the box's Change again, which runs the rule.
  b.setText(c);
  return false;
}

Cy PriemTow::ZenSNds() const {
  try {
    const rec::Towar* t = Sp.tow(TekTow);
    if (!t) return Cy{};
    const Cy v = Cy::fromDouble(TekZenPost.toDouble() * t->Nds / 100.0);
    return round2(TekZenPost + v);
  } catch (const base::VbError&) {
    return Cy{};
  }
}

Cy PriemTow::RascZenOtp(int procent) const {
  try {
    const Cy v = Cy::fromDouble(procent * TekZenPrix.toDouble() / 100.0);
    return round2(TekZenPrix + v);
  } catch (const base::VbError&) {
    return Cy{};
  }
}

bool PriemTow::lineAcceptable() const {
  // Never a quantity below 0.001 or a negative price, whatever way the text arrived.
  if (TekKol < Cy::fromTicks(10) || TekZenPost < Cy{} || TekZenPrix < Cy{} || TekZenOtp < Cy{}) return false;
  return mulOr0(TekZenPrix, TekKol) > Cy{} && mulOr0(TekZenOtp, TekKol) > Cy{};
}

void PriemTow::accept() { cmdPrinjatTow1.setEnabled(lineAcceptable()); }

void PriemTow::showNacen() {
  if (TekZenPrix > Cy{})
    labProcNacen.setCaption(base::format(TekZenOtp.toDouble() / TekZenPrix.toDouble() * 100.0 - 100.0, "0.0"));
}

void PriemTow::txtKolUp1_Change() {
  if (!cleaned(txtKolUp1, 0)) return;
  if (Nakl.RedStr == 0)
    txtKol1P.setText(plain(mulOr0(numCy(labUp1.caption()), tagCy(txtKolUp1))));
  else
    txtKol1P.setText(plain(TekKol));
}

void PriemTow::txtKol1P_Change() {
  if (!cleaned(txtKol1P, 3)) return;
  TekKol = tagCy(txtKol1P);
  labSumSkl1.setCaption(fmt(round2(mulOr0(TekKol, TekZenOtp)), "#,##0.00"));
  labSum01.setCaption(fmt(round2(mulOr0(TekZenPrix, TekKol)), "#,##0.00"));
  accept();
}

void PriemTow::txtZenPost_Change() {
  if (!cleaned(txtZenPost, 2)) return;
  TekZenPost = tagCy(txtZenPost);
  TekZenPrix = PlusNds ? ZenSNds() : TekZenPost;
  txtZenPrix.setText(fmt(TekZenPrix, "0.00"));
  labSum01.setCaption(fmt(round2(mulOr0(TekZenPrix, TekKol)), "#,##0.00"));
  followReceiptPrice();
}

void PriemTow::txtZenPrix_Change() {
  if (!cleaned(txtZenPrix, 2)) return;
  TekZenPrix = tagCy(txtZenPrix);
  labSum01.setCaption(fmt(round2(mulOr0(TekZenPrix, TekKol)), "0.00"));
  followReceiptPrice();
}

void PriemTow::followReceiptPrice() {
  if (Nakl.BezNacen)
    txtZenOtp.setText(txtZenPrix.text());
  else if (chkRasc.checked())
    txtZenOtp.setText(plain(RascZenOtp(static_cast<int>(numCy(txtProcRasc.tag).toDouble()))));
  accept();
  if (TekZenPrix > Cy{})
    showNacen();
  else
    labProcNacen.setCaption("");
}

void PriemTow::txtZenOtp_Change() {
  if (!cleaned(txtZenOtp, 2)) return;
  TekZenOtp = tagCy(txtZenOtp);
  labSumSkl1.setCaption(fmt(round2(mulOr0(TekKol, TekZenOtp)), "#,##0.00"));
  showNacen();
  accept();
}

void PriemTow::txtProcRasc_Change() {
  if (!cleaned(txtProcRasc, 0)) return;
  txtZenOtp.setText(plain(RascZenOtp(static_cast<int>(tagCy(txtProcRasc).toDouble()))));
}

void PriemTow::chkRasc_Click() {
  if (chkRasc.checked()) {
    txtProcRasc.setEnabled(true);
    txtZenOtp.setText(plain(RascZenOtp(static_cast<int>(tagCy(txtProcRasc).toDouble()))));
  } else {
    txtProcRasc.setEnabled(false);
    if (const rec::Towar* t = Sp.tow(TekTow)) txtZenOtp.setText(plain(t->ZenOtp));
  }
}

void PriemTow::chkNDS_Click() {
  PlusNds = chkNDS.checked();
  if (PlusNds) {
    txtZenPrix.setEnabled(true);
    TekZenPrix = ZenSNds();
  } else {
    txtZenPrix.setEnabled(false);
    TekZenPrix = TekZenPost;
  }
  txtZenPrix.setText(plain(TekZenPrix));
}

void PriemTow::hidePanel() { panZen0Tow1.zorder(1); }

void PriemTow::openNew() {
  const rec::Towar* t = Sp.tow(TekTow);
  if (!t) {
    ui::app().beep();
    return;
  }
  // 1.
  if (goods::towDeleted(*t)) {
    ui::app().beep();
    ui::msgBox(
        "Наименование товара помечено на удаление! Для восстановления сотрите '*' в названии товара (режим "
        "редактирования).",
        ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
    return;
  }
  const rec::Towar card = *t;
  // 2.
  trySilently([&] {
    if (cboStran.listIndex() > 0 && cboStran.Click) cboStran.Click();
  });
  // 3.
  Nakl.RedStr = 0;
  panelGrid.setEnabled(false);
  panZen0Tow1.zorder(0);
  // 4.
  trySilently([&] {
    const rec::TowKat* k = Sp.kat(card.Kat);
    std::string grup;
    if (k && k->Grup >= 1 && static_cast<std::size_t>(k->Grup) < GrupMas.size())
      grup = base::trim(GrupMas[static_cast<std::size_t>(k->Grup)].Naz);
    panZen0Tow1.setCaption(grup + ": " + (k ? base::trim(k->Naz) : std::string()));
  });
  Label17_1.setCaption(base::trim(card.Naz));
  const std::int16_t ed = goods::edIzmOf(card);
  labEdS1.setCaption(ed >= 0 && static_cast<std::size_t>(ed) < EdIzmMas.size()
                         ? base::trim(EdIzmMas[static_cast<std::size_t>(ed)].Naz)
                         : std::string());
  // 5.
  txtStel1.setText(std::to_string(card.Stel));
  txtPol1.setText(std::to_string(card.Pol));
  txtMest1.setText(std::to_string(card.Mest));
  txtSrok1.setText("");
  // 6.
  TekZenPost = TekZenPrix = TekKol = Cy{};
  // 7.
  txtZenOtp.setText(fmt(card.ZenOtp, "0.00"));
  // 8.
  std::string deflt;
  if (Nakl.BezNacen) {
    deflt = fmt(card.ZenOtp, "0.00");
  } else if (card.ZenPrix > Cy{}) {
    deflt = fmt(card.ZenPrix, "0.00##");
  } else if (card.Sost) {
    trySilently([&] {
      std::vector<rec::Sostaw> rows;
      core::ZagrSostaw(TekTow, rows);
      Cy sum;
      for (const rec::Sostaw& r : rows)
        if (const rec::Towar* ingr = Sp.tow(r.Ingr)) sum = sum + Cy::fromDouble(ingr->ZenOtp.toDouble() * r.Kol);
      deflt = fmt(sum, "0.00##");
    });
  }
  txtZenPost.setText(deflt);
  // 9. The supplier-price rule once more, whether or not the text changed.
  txtZenPost_Change();
  // 10.
  labUp1.setCaption(plain(card.KolUpak));
  txtKolUp1.setText("");
  txtKol1P.setText("");
  labSum01.setCaption("");
  // 11.
  cmdUdal1.setVisible(false);
  cmdPrinjatTow1.setEnabled(false);
  // 12.
  if (card.KolUpak > Cy{})
    core::forms::tryFocus(txtKolUp1);
  else
    core::forms::tryFocus(txtKol1P);
}

void PriemTow::openEdit() {
  const int sel = ListPrin.listIndex();
  if (sel < 0) return;
  auto step = [](const std::function<void()>& f) { tryOrBeep(f); };
  const int k = ListPrin.itemData(sel);
  if (k < 1 || k > Nakl.KolStr()) return;
  const PriemStr s = Nakl.line(k);
  // 1.
  Nakl.RedStr = static_cast<std::int16_t>(k);
  TekTow = s.Tow;
  const rec::Towar* t = Sp.tow(TekTow);
  // 2.
  panZen0Tow1.zorder(0);
  step([&] {
    const std::int16_t ed = t ? goods::edIzmOf(*t) : 0;
    labEdS1.setCaption(ed >= 0 && static_cast<std::size_t>(ed) < EdIzmMas.size()
                           ? base::trim(EdIzmMas[static_cast<std::size_t>(ed)].Naz)
                           : std::string());
    const rec::TowKat* kat = t ? Sp.kat(t->Kat) : nullptr;
    panZen0Tow1.setCaption(kat ? base::trim(kat->Naz) : std::string());
    Label17_1.setCaption(t ? base::trim(t->Naz) : std::string());
  });
  // 3. Whole packs: both amounts rounded to whole numbers (halves to even) first.
  step([&] {
    if (s.KolUpak > Cy{}) {
      const long kol = static_cast<long>(base::roundHalfEven(s.Kol.toDouble(), 0));
      const long up = static_cast<long>(base::roundHalfEven(s.KolUpak.toDouble(), 0));
      txtKolUp1.setText(up > 0 ? std::to_string(kol / up) : std::string());
    } else {
      txtKolUp1.setText("");
    }
  });
  // 4.
  txtKol1P.setText(plain(s.Kol));
  // 5.
  chkNDS.setChecked(s.ZenPost != s.ZenPrix);
  // 6.
  txtZenPost.setText(fmt(s.ZenPost, "0.00"));
  txtZenPrix.setText(fmt(s.ZenPrix, "0.00"));
  txtZenOtp.setText(fmt(s.ZenOtp, "0.00"));
  // 7.
  txtStel1.setText(std::to_string(s.Stel));
  txtPol1.setText(std::to_string(s.Pol));
  txtMest1.setText(std::to_string(s.Mest));
  txtSrok1.setText(s.SrokGodn > 0 ? base::formatDate(s.SrokGodn, "dd-mm-yyyy") : std::string());
  // 8.
  labUp1.setCaption(plain(s.KolUpak));
  txtNGruzTam2.setText(base::padRight(s.TamDekl, 25));
  // 9.
  labStran.tag = std::to_string(s.Stran);
  labStran.setCaption(s.Stran >= 1 && static_cast<std::size_t>(s.Stran) < StranMas.size()
                          ? base::trim(StranMas[static_cast<std::size_t>(s.Stran)].Naz)
                          : std::string());
  // 10. The panel's working values are the line's.
  TekKol = s.Kol;
  TekZenPost = s.ZenPost;
  TekZenPrix = s.ZenPrix;
  TekZenOtp = s.ZenOtp;
  cmdUdal1.setVisible(true);
  cmdPrinjatTow1.setEnabled(lineAcceptable());
  panelGrid.setEnabled(false);
  core::forms::tryFocus(txtKol1P);
}

void PriemTow::fillLineExtras(PriemStr& s) const {
  trySilently([&] { s.Stran = static_cast<std::int16_t>(numCy(labStran.tag).toDouble()); });
  if (auto v = whole16(txtStel1.text())) s.Stel = *v;
  if (auto v = whole16(txtPol1.text())) s.Pol = *v;
  if (auto v = whole16(txtMest1.text())) s.Mest = *v;
  const std::optional<double> d = base::parseDate(base::trim(txtSrok1.text()));
  s.SrokGodn = d ? *d : 0;
  s.TamDekl = base::fitWidth(txtNGruzTam2.text(), 25);
}

void PriemTow::cmdPrinjatTow1_Click() {
  if (Nakl.RedStr != 0)
    IzmenStr();
  else
    PrinjatStr();
  if (!chkStr.checked()) framStran.setVisible(false);
  goods::kartTowSlots().labTowTag = "0";
  panelGrid.setEnabled(true);
  core::forms::tryFocus(lstTow);
}

void PriemTow::PrinjatStr() {
  const rec::Towar* t = Sp.tow(TekTow);
  if (!t || !lineAcceptable()) {
    ui::app().beep();
    return;
  }
  // 1.
  if (TekZenPrix > TekZenOtp) {
    ui::app().beep();
    if (ui::msgBox("Цена приема выше цены отпуска! Записать?\r", ui::Buttons::YesNo, ui::Icon::Warning, "Внимание!") !=
        ui::MsgResult::Yes) {
      core::forms::tryFocus(txtZenPost);
      return;
    }
  }
  // 2., 3.
  PriemStr s;
  s.Tow = TekTow;
  s.Kol = TekKol;
  s.KolUpak = t->KolUpak;
  s.ZenPost = TekZenPost;
  s.ZenPrix = TekZenPrix;
  s.ZenOtp = TekZenOtp;
  s.TamDekl = std::string(25, ' ');
  fillLineExtras(s);
  // 4., 5.
  const int i = Nakl.addLine(s);
  showTotals(RowFormat::Added);
  // 6.
  cmdEndPriem.setEnabled(true);
  hidePanel();
  // 7.
  ListPrin.addItem(ListPrinRow(i, s, Sp, RowFormat::Added));
  ListPrin.setItemData(ListPrin.newIndex(), i);
  ListPrin.setListIndex(ListPrin.newIndex());
  // 8.
  lastPrices(true);
}

void PriemTow::IzmenStr() {
  const int k = Nakl.RedStr;
  if (k < 1 || k > Nakl.KolStr()) return;
  if (!lineAcceptable()) {
    ui::app().beep();
    return;
  }
  PriemStr s = Nakl.line(k);
  s.Tow = TekTow;
  s.Kol = TekKol;
  s.KolUpak = numCy(labUp1.caption());
  fillLineExtras(s);
  s.ZenPost = TekZenPost;
  s.ZenPrix = TekZenPrix;
  s.ZenOtp = TekZenOtp;
  Nakl.changeLine(k, s);
  showTotals(RowFormat::Edited);
  lastPrices(false);
  rebuildListPrin(RowFormat::Edited);
  hidePanel();
}

void PriemTow::UdalStr() {
  const int k = Nakl.RedStr;
  if (k < 1 || k > Nakl.KolStr()) return;
  Nakl.deleteLine(k);
  rebuildListPrin(RowFormat::Rebuilt);
  showTotals(RowFormat::Rebuilt);
  if (Nakl.KolStr() == 0) cmdEndPriem.setEnabled(false);
}

void PriemTow::rebuildListPrin(RowFormat f) {
  ListPrin.clear();
  std::vector<ui::ListLike::Line> rows;
  for (int i = 1; i <= Nakl.KolStr(); ++i) rows.push_back({ListPrinRow(i, Nakl.line(i), Sp, f), i});
  ListPrin.addItems(std::move(rows));
}

void PriemTow::showTotals(RowFormat f) {
  labSumPrix_.setCaption(totalText(Nakl.SumPrix, f));
  labSumProd_.setCaption(totalText(Nakl.SumOtp, f));
}

void PriemTow::lastPrices(bool newLine) {
  if (TekTow < 1 || static_cast<std::size_t>(TekTow) > Sp.TowMas.size()) return;
  rec::Towar& t = Sp.TowMas[static_cast<std::size_t>(TekTow) - 1];
  t.ZenPrix = TekZenPrix;
  if (newLine) t.ZenOtp = TekZenOtp;
  // Into the card as stored now, under the posting lock: only the prices change, so
  // what other workstations wrote into it meanwhile (the markup earned) stays.
  core::PostingLock lock;
  if (!lock.take()) return;
  try {
    const fs::RecordFile<rec::Towar> f = goods::towarFile();
    if (TekTow > f.count()) {
      lock.abandon();
      return;
    }
    rec::Towar r = f.read(TekTow);
    r.ZenPrix = TekZenPrix;
    if (newLine) r.ZenOtp = TekZenOtp;
    f.write(TekTow, r);
  } catch (const base::VbError&) {
    lock.abandon();
    return;
  }
  (void)lock.release();
}

void PriemTow::ListPrin_Click() {
  const int sel = ListPrin.listIndex();
  if (sel < 0) return;
  const int k = ListPrin.itemData(sel);
  if (k < 1 || k > Nakl.KolStr()) return;
  TekTow = Nakl.line(k).Tow;
  for (int i = 0; i < lstTow.listCount(); ++i)
    if (lstTow.itemData(i) == TekTow) {
      lstTow.setListIndex(i);
      return;
    }
}

// ---------------------------------------------------------------------------
// Finishing

PriemParam PriemTow::priemParam() const {
  PriemParam p;
  if (par_) {
    p.lineScetOpl = par_->lineScetOpl;
    p.lineNDok = par_->lineNDok;
    p.lineRascet = par_->lineRascet;
    p.lineDatOpl = par_->lineDatOpl;
    p.linePrimecOpl = par_->linePrimecOpl;
    p.lineDatRascPost = par_->lineDatRascPost;
  }
  p.chkNeprow = chkNeprow.checked();
  p.PlusNds = PlusNds;
  return p;
}

void PriemTow::cmdEndPriem_Click() {
  if (FinishPriem(Nakl, priemParam())) unload();
}

void PriemTow::cmdOtkazPriem_Click() {
  if (Nakl.KolStr() > 0 &&
      ui::msgBox("Вы уверены, что хотите прекратить прием товаров и выйти без сохранения накладной?",
                 ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") != ui::MsgResult::Yes)
    return;
  Nakl.clear();
  unload();
}

void runPriemTow(operations::ParamOper& par, std::int32_t rowData) {
  if (!par.receiptConfirmed()) return;
  ui::unload<PriemTow>();
  PriemTow& f = ui::form<PriemTow>();
  f.start(par, rowData);
  f.showModal();
  if (f.isLoaded()) {
    f.Nakl.clear();
    ui::unload<PriemTow>();
  }
}

}  // namespace receipt
