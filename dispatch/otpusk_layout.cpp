// The dispatch window's layout, one table per panel, and the wiring of its events.
#include "dispatch/otpusk.h"
#include "dispatch/otpusk_util.h"

#include "core/forms/common.h"
#include "core/forms/layout.h"
#include "core/forms/wwod.h"

namespace dispatch {

using namespace otp;
using core::forms::layOut;

frmOtpuskTow::frmOtpuskTow() : ui::Form("frmOtpuskTow") {
  setCaption("ОТПУСК ТОВАРОВ");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setSize(14520, 9300);

  const ui::Font fixed{"Courier New Cyr", 9.75, true};

  // The main area: the batch list with its filters and search on the left, the
  // waybill with its total and buttons on the right.
  // control             caption                                  left   top  width height  tool tip
  layOut({
      {&Panel3D4,     "",                                          0,     0, 14400, 8880},
      {&Label3,       "Группа",                                  120,    90,  1000,  255},
      {&cboGrup,      nullptr,                                  1140,    60,  5880,  315},
      {&Label4,       "Категория",                               120,   450,  1000,  255},
      {&cboKat,       nullptr,                                  1140,   420,  5880,  315},
      {&List1,        nullptr,                                   120,   780,  6900, 6270},
      {&labCount,     nullptr,                                   120,  7080,   900,  255},
      {&cmdWybTow,    "Отпустить",                              1080,  7080,  1300,  375},
      {&cmdSort,      kSortNaz,                                 2460,  7080,  4560,  375},
      {&Frame3D4,     "Поиск товаров в списке",                  120,  7500,  4500, 1320},
      {&txtFind,      nullptr,                                   120,   240,  1500,  315},
      {&optFindNaz,   "По наименованию (F2)",                   1700,   240,  2700,  255},
      {&optFindPart,  "По коду партии     (F3)",                1700,   540,  2700,  255},
      {&optFindKodTow, "По коду товара     (F4)",               1700,   840,  2700,  255},
      {&cmdFind,      "Искать (F5)",                             120,   660,  1500,  375},
      {&Frame3D3,     "Отбор по цене",                          4740,  7500,  2280, 1320},
      {&txtOtborZen,  nullptr,                                   120,   240,  2040,  315},
      {&cmdZen,       kNachatOtbor,                              120,   660,  2040,  375},
      {&Label5,       "Для редактирования - двойной щелчок в строке", 7140, 1440, 7140, 255},
      {&Grid,         nullptr,                                  7140,  1740,  7140, 5700},
      {&Label6,       "Сумма",                                  7140,  7500,   900,  255},
      {&labSumOtp,    nullptr,                                  8100,  7500,  1800,  255},
      {&cmdTipow,     "Типовые",                               13140,  7470,  1140,  315},
      {&chkNeprow,    "Непроводная",                            7140,  7800,  2000,  255},
      {&cmdEndOtp,    "Закончить отпуск",                       7140,  8040,  2900,  435},
      {&cmdCancelOtp, "Отказаться",                            10160,  8040,  2900,  435},
      {&cmdHelp,      "?",                                     13180,  8040,  1100,  435},
  });
  cboGrup.setStyle(ui::ComboBox::Style::DropDownList);
  cboGrup.setSorted(true);
  cboKat.setStyle(ui::ComboBox::Style::DropDownList);
  cboKat.setSorted(true);
  List1.setFont(fixed);
  List1.setSorted(true);
  // The list holds batch codes; a line's text is made when it is shown.
  List1.setLineText([this](std::int32_t kod) {
    return rowText(kod);
  });
  optFindNaz.setValue(true);
  txtOtborZen.tag = "0";
  labSumOtp.setAlignment(ui::Align::Right);
  cmdEndOtp.setEnabled(false);

  // The batch in hand. Collapsed, the panel shows the title, the codes, the reserved
  // quantity, the supplier and the pricing option; the rest lies below and shows when
  // "<>" grows it. Each value stands right of its caption (the supplier under it), wide
  // enough for a price of eight characters ("12345.67") and a quantity of nine
  // ("12345.678"); a longer figure is marked "…". The supplier's name has its row to
  // itself right of the pricing option, 1 750 wide as the card always gave it.
  layOut({
      {&panTow,       "",                                       7140,    60,  7140, 1335},
      {&Label2[8],    nullptr,                                    60,    60,  6500,  480},
      {&cmdPanTow,    "<>",                                     6660,    60,   400,  300,
       "Показать/скрыть дополн.информацию"},
      {&Label1[0],    "Код  товара",                              60,   600,  1100,  255},
      {&Label2[11],   nullptr,                                  1170,   600,   720,  255},
      {&Label1[1],    "Код  партии",                            1930,   600,  1100,  255},
      {&Label2[10],   nullptr,                                  3040,   600,   720,  255},
      {&Label1[2],    "Отло- жено",                             3800,   600,   940,  255},
      {&Label2[4],    nullptr,                                  4750,   600,   820,  255},
      {&Label1[3],    "Поставщик",                              5610,   600,  1450,  255},
      {&Label2[5],    nullptr,                                  5310,   900,  1750,  255},
      {&chkPoKursu,   "Отпуск с пересчетом цены из у.е. по курсу",  60,  960,  5000,  255},
      {&Label1[4],    "Цена прихода",                             60,  1440,  1100,  255},
      {&Label2[2],    nullptr,                                  1170,  1440,   720,  255},
      {&Label1[5],    "В у.е.",                                 1930,  1440,  1100,  255},
      {&labZenPrixWal, nullptr,                                 3040,  1440,   720,  255},
      {&Label1[6],    "Кол-во",                                 3800,  1440,   940,  255},
      {&Label2[3],    nullptr,                                  4750,  1440,   820,  255},
      {&Label1[7],    "Дата приема",                            5610,  1440,  1450,  255},
      {&Label2[1],    nullptr,                                  5610,  1710,  1450,  255},
      {&Label1[8],    "Цена отпуска",                             60,  2040,  1100,  255},
      {&Label2[12],   nullptr,                                  1170,  2040,   720,  255},
      {&Label1[9],    "В у.е.",                                 1930,  2040,  1100,  255},
      {&labZenOtpWal, nullptr,                                  3040,  2040,   720,  255},
      {&Label1[10],   " Остаток",                               3800,  2040,   940,  255},
      {&Label2[7],    nullptr,                                  4750,  2040,   820,  255},
      {&Label1[11],   "Дата отпуска",                           5610,  2040,  1450,  255},
      {&Label2[6],    nullptr,                                  5610,  2310,  1450,  255},
      {&Label1[12],   "% нац.",                                   60,  2640,  1100,  255},
      {&labProc,      nullptr,                                  1170,  2640,   720,  255},
      {&Label1[13],   "Цена по курсу",                          1930,  2640,  1100,  255},
      {&labZenKurs,   nullptr,                                  3040,  2640,   720,  255},
      {&Label1[14],   "Стеллаж",                                  60,  3300,  1100,  255},
      {&labStel,      nullptr,                                  1170,  3300,   720,  255},
      {&Label1[15],   "Полка",                                  1930,  3300,  1100,  255},
      {&labPol,       nullptr,                                  3040,  3300,   720,  255},
      {&Label1[16],   "Место",                                  3800,  3300,   940,  255},
      {&labMest,      nullptr,                                  4750,  3300,   820,  255},
  });
  Label2[8].setAlignment(ui::Align::Centre);

  // The quantity panel lies over the right half of the main area, behind it. Its
  // caption names the batch's category and goods.
  layOut({
      {&panOtpusk,    "",                                       7140,  1740,  7140, 5700},
      {&Label7[0],    "Кол-во в упаковке",                       240,   360,  3000,  255},
      {&Label2[15],   nullptr,                                  3360,   360,  1500,  255},
      {&Label7[1],    "Кол-во упаковок",                         240,   840,  3000,  255},
      {&txtKolUp,     nullptr,                                  3360,   810,  1500,  315},
      {&Label7[2],    "Можно отпустить",                         240,  1320,  3000,  255},
      {&labKol1,      nullptr,                                  3360,  1320,  1500,  255},
      {&Label7[3],    "Кол-во всего",                            240,  1800,  3000,  255},
      {&txtKol,       nullptr,                                  3360,  1770,  1500,  315},
      {&Label7[4],    "Цена отпуска на складе",                  240,  2280,  3000,  255},
      {&Label2[14],   nullptr,                                  3360,  2280,  1500,  255},
      {&Label7[5],    "Цена отпуска для клиента",                240,  2760,  3000,  255},
      {&txtZen2,      nullptr,                                  3360,  2730,  1500,  315},
      {&Label7[6],    "Cкидка/ накидка (-/+)                %", 240,  3240,  3000,  255},
      {&txtProc,      nullptr,                                  3360,  3210,  1500,  315},
      {&Label7[7],    "Сумма отпуска",                           240,  3720,  3000,  255},
      {&labSum1,      nullptr,                                  3360,  3720,  2400,  255},  // every digit of a sum
      {&labNeOk,      nullptr,                                   240,  4020,  6660,  435},
      {&cmdSavPrin,   "Ok",                                      240,  4500,  1700,  435},
      {&cmdCancelSav, "Отказаться",                             2100,  4500,  1700,  435},
      {&cmdDelTowNakl, "Удалить из накладной",                  3960,  4500,  1900,  435},
  });
  cmdSavPrin.setEnabled(false);
  labNeOk.setWordWrap(true);
  labNeOk.setForeColor(0x0000FF);  // red
  cmdCancelSav.setCancel(true);
  cmdDelTowNakl.setVisible(false);
  panOtpusk.zorder(1);
  setupTipow();

  Load = [this] { formLoad(); };
  QueryUnload = [this](bool& cancel, ui::CloseReason r) { queryUnload(cancel, r); };
  KeyDown = [this](int& k, int s) { formKeyDown(k, s); };
  cboGrup.Click = [this] { cboGrup_Click(); };
  cboKat.Click = [this] { cboKat_Click(); };
  List1.Click = [this] { List1_Click(); };
  List1.DblClick = [this] {
    PrRed = false;
    PokazPart();
  };
  List1.KeyPress = [this](int& k) { List1_KeyPress(k); };
  cmdWybTow.Click = [this] { cmdWybTow_Click(); };
  Grid.Click = [this] { Grid_Click(); };
  Grid.DblClick = [this] { Grid_DblClick(); };
  cmdPanTow.Click = [this] { cmdPanTow_Click(); };
  cmdSort.Click = [this] { cmdSort_Click(); };
  cmdFind.Click = [this] { cmdFind_Click(); };
  cmdZen.Click = [this] { cmdZen_Click(); };
  cmdHelp.Click = [this] { cmdHelp_Click(); };
  chkPoKursu.Click = [this] { chkPoKursu_Click(); };

  txtFind.GotFocus = [this] {
    txtFind.setSelStart(static_cast<int>(base::charCount(txtFind.text())));
    txtFind.setSelLength(0);
  };
  txtFind.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    k = 0;
    cmdFind_Click();
    core::forms::tryFocus(List1);
  };
  txtOtborZen.GotFocus = [this] { txtOtborZen.setText(""); };
  txtOtborZen.KeyPress = [this](int& k) {
    if (k == '-') {
      k = 0;
      return;
    }
    if (k == ui::Key::Enter) {
      k = 0;
      cmdZen_Click();
      return;
    }
    if (k != ui::Key::Back && (k < 44 || k > 57)) k = 0;
  };
  txtOtborZen.Change = [this] {
    const std::string f = core::FiltrNum(txtOtborZen, 2);
    if (f != txtOtborZen.text()) txtOtborZen.setText(f);
  };

  txtKolUp.Change = [this] { txtKolUp_Change(); };
  txtKol.Change = [this] { txtKol_Change(); };
  txtProc.Change = [this] { txtProc_Change(); };
  txtZen2.Change = [this] { txtZen2_Change(); };
  txtKol.GotFocus = [this] { txtKol.selectAll(); };
  txtZen2.GotFocus = [this] { txtZen2_GotFocus(); };
  txtProc.GotFocus = [this] { txtProc_GotFocus(); };
  txtProc.LostFocus = [this] { txtProc_LostFocus(); };
  // Only digits, the separators and backspace pass; a minus only in the percent.
  auto numberKeys = [](int& k, bool minus) {
    if (k == ui::Key::Back) return;
    if (k == '-' && !minus) {
      k = 0;
      return;
    }
    if (k < 44 || k > 57) k = 0;
  };
  // Enter moves to `next`; other keys as numberKeys lets them.
  auto enterTo = [numberKeys](ui::TextBox& next, bool minus) {
    return [&next, numberKeys, minus](int& k) {
      if (k == ui::Key::Enter) {
        k = 0;
        core::forms::tryFocus(next);
        return;
      }
      numberKeys(k, minus);
    };
  };
  txtKolUp.KeyPress = enterTo(txtKol, false);
  txtKol.KeyPress = enterTo(txtZen2, false);
  txtProc.KeyPress = enterTo(txtKol, true);
  txtZen2.KeyPress = [this, numberKeys](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      if (cmdSavPrin.enabled())
        cmdSavPrin_Click();
      else
        beep();
      return;
    }
    numberKeys(k, false);
  };
  cmdSavPrin.Click = [this] { cmdSavPrin_Click(); };
  cmdCancelSav.Click = [this] { cmdCancelSav_Click(); };
  cmdDelTowNakl.Click = [this] { cmdDelTowNakl_Click(); };
  cmdCancelOtp.Click = [this] { cmdCancelOtp_Click(); };
  cmdEndOtp.Click = [this] { cmdEndOtp_Click(); };
  layoutPrintPanel();
}

}  // namespace dispatch
