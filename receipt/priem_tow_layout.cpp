// The receipt window's layout, one table per panel, and the wiring of its events.
#include "receipt/priem_tow.h"
#include "receipt/priem_tow_util.h"

#include "core/forms/common.h"
#include "core/forms/layout.h"
#include "core/mem.h"
#include "core/records/hub05.h"
#include "goods/grkat.h"
#include "platform/base/text.h"

namespace receipt {

using namespace priem;
using core::forms::layOut;
using core::forms::trySilently;

// Places the controls of the receipt window from tables, sets which of them start enabled, visible
// or in front, and then attaches the event handlers. The handlers come last, so the starting
// values set above them run none of them. Typing in the line panel goes through the Change rules
// into the working values TekKol, TekZenPost, TekZenPrix and TekZenOtp, and only the accept button
// writes these into Nakl. The panels share one window: opening a line disables panelGrid and
// raises panZen0Tow1, and closing it must undo both. The handlers capture this, so they work on
// the one window object they were made for.
PriemTow::PriemTow() : ui::Form("PriemTow") {
  setCaption("Прием товаров");
  // The tables give fixed coordinates for an area of 15300 by 9300 and nothing here moves controls
  // when the window grows, so the border and the two missing buttons keep its size as it is.
  setBorder(ui::Border::FixedSingle);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(15300, 9300);
  // A fixed-pitch font for the two lists. A row of ListPrin is one string built by ListPrinRow,
  // and columns made with spaces line up only when all characters are equally wide.
  ui::Font mono;
  mono.name = "Courier New";
  mono.size = 9;

  // The main area: groups and categories, the goods, the note's lines and totals.
  // control              caption                                   left   top  width height  tool tip
  layOut({
      {&panelGrid,    nullptr,                                   0,     0, 15300, 9300},
      {&Frame3D1,     "Справочники групп и категорий товаров",   60,     0,  6900, 1440},
      {&cboGrup,      nullptr,                                 120,   300,  3600,  315},
      {&cmdNewGru,    "Ввод новой",                           3800,   300,  1400,  315},
      {&cmdRedGru,    "Редактировать",                        5300,   300,  1500,  315},
      {&cboKat,       nullptr,                                 120,   800,  3600,  315},
      {&cmdWwodKat,   "Ввод новой",                           3800,   800,  1400,  315},
      {&cmdRedKat,    "Редактировать",                        5300,   800,  1500,  315},
      {&cmdDelKat,    "Удалить категорию",                    3800,  1100,  3000,  300},
      {&Frame3D3,     "Справочник наименований товаров",        60,  1440,  6900, 7035},
      // "Принять", shown once a goods item is clicked, has a place of its own in the row.
      {&labListCount, nullptr,                                 120,   320,   570,  255},
      {&cmdSkl,       "На всех складах",                       720,   280,  1530,  315},
      {&cmdWwodTow,   "Ввод нового",                          2280,   280,  1110,  315},
      {&cmdWyb,       "Принять",                              3420,   280,   960,  315},
      {&cmdRedTow,    "Редактировать",                        4410,   280,  1400,  315},
      {&Label9,       "Остаток",                              5900,   320,   900,  255},
      {&lstTow,       nullptr,                                 120,   640,  6660, 5020},
      {&Frame3D4,     nullptr,                                  60,  5700,  6780, 1300},
      {&chkShowDel,   "Показывать удаленные товары",            60,   120,  3300,  255,
       "Показывать и удаленные из справочника товары"},
      {&chkTowPost,   "Товары только этого поставщика",       3400,   120,  3300,  255,
       "Показать товары только данного поставщика"},
      {&Label8[0],    "Поиск в списке",                         60,   480,  1400,  255},
      {&txtFind,      nullptr,                                1500,   440,  2600,  315},
      {&cmdFindTow,   "Поиск",                                4200,   440,  1000,  315},
      {&cmdHelp,      "?",                                    6300,   440,   375,  315},
      {&optFindNaz,   "По наименованию",                        60,   880,  2000,  255},
      {&Option3D2,    "По коду товара",                       2200,   880,  2000,  255},
      {&cmdFindPost,  "Показать поставщиков",                 4300,   840,  2400,  315,
       "Показать поставщиков выбранного товара"},
      {&ListPrin,     nullptr,                                7100,   120,  8100, 7710},
      {&labSumPrix,   "Сумма по цене прихода",                7100,  7900,  2400,  255},
      {&labSumPrix_,  nullptr,                                9600,  7900,  1800,  255},
      {&labSumProd,   "по цене отпуска",                     11500,  7900,  1900,  255},
      {&labSumProd_,  nullptr,                               13400,  7900,  1800,  255},
      {&chkNeprow,    "Непроводная",                          7100,  8500,  1800,  285},
      {&cmdEndPriem,  "Закончить прием",                      9200,  8400,  2600,  495},
      {&cmdOtkazPriem, "Отказаться ",                        12200,  8400,  2600,  495},
  });
  panelGrid.setBevel(0);
  cboGrup.setSorted(true);
  cboKat.setSorted(true);
  for (ui::Button* b : {&cmdRedGru, &cmdWwodKat, &cmdRedKat, &cmdDelKat}) b->setEnabled(false);
  cmdDelKat.setVisible(false);
  // Sorting separates a row's position from the item's number, so code must find goods by
  // itemData, as ListPrin_Click does, and never by the row index.
  lstTow.setSorted(true);
  lstTow.setFont(mono);
  cmdWyb.setVisible(false);
  cmdRedTow.setEnabled(false);
  cmdWwodTow.setEnabled(false);
  optFindNaz.setValue(true);
  ListPrin.setFont(mono);
  labSumPrix_.setAlignment(ui::Align::Right);
  labSumProd_.setAlignment(ui::Align::Right);
  // PrinjatStr enables this button with an added line and UdalStr disables it when the last one is
  // deleted. FinishPriem returns true at once for an empty note, so a click then would simply
  // close the window.
  cmdEndPriem.setEnabled(false);

  // The country panel, under the goods while it is open.
  layOut({
      {&framStran,    "Страна",                                 60,  8480,  6900,  800},
      {&cboStran,     nullptr,                                 120,   330,  3000,  315},
      {&cmdAddStr,    "+",                                    3180,   330,   315,  315, "Ввод новой страны"},
      {&cmdEditStr,   "...",                                  3540,   330,   315,  315,
       "Редактировать наименование страны"},
      {&chkStr,       "Не закрывать",                         4020,   345,  1800,  285,
       "Не закрывать панель выбора страны"},
      {&cmdCancelStr, "Х",                                    6420,   330,   315,  315, "Закрыть панель"},
  });
  framStran.setVisible(false);
  // The Click handler below treats row 0 as no country and openNew reuses only a row above 0. In a
  // sorted list the entry standing for no country must therefore sort ahead of all the names.
  cboStran.setSorted(true);

  // The line panel, behind the main area until a line is opened. Its own caption (the
  // goods' group and category) heads it; each box and value label has the caption
  // above it.
  layOut({
      {&panZen0Tow1,  nullptr,                                7100,   600,  8000, 4290},
      {&Label17_1,    nullptr,                                 120,   330,  7700,  255},
      {&Label18[0],   "Единица измерения",                     120,   630,  1980,  255},
      {&labEdS1,      nullptr,                                 120,   930,  1980,  255, "Еденица измер. для склада"},
      {&Label18[1],   "Кол-во в упаковке",                    2200,   630,  1600,  255},
      {&labUp1,       nullptr,                                2200,   930,  1600,  255},
      {&Label18[2],   "Кол-во упаковок",                      3900,   630,  1600,  255},
      {&txtKolUp1,    nullptr,                                3900,   890,  1600,  315},
      {&Label18[3],   "Кол-во всего",                         5600,   630,  1600,  255},
      {&txtKol1P,     nullptr,                                5600,   890,  1600,  315},
      {&Label18[4],   " Цена прихода",                         120,  1350,  1500,  255},
      {&txtZenPost,   nullptr,                                 120,  1620,  1500,  315},
      {&chkNDS,       "+НДС",                                 1700,  1635,   900,  285,
       "Добавление НДС к цене поставщика"},
      {&Label18[5],   "Цена с НДС",                           2700,  1350,  1500,  255},
      {&txtZenPrix,   nullptr,                                2700,  1620,  1500,  315},
      {&chkRasc,      "Расчет цены",                          4300,  1635,  1400,  285},
      {&Label18[6],   "Нац. %",                               5800,  1350,   700,  255},
      {&txtProcRasc,  nullptr,                                5800,  1620,   700,  315},
      {&Label18[7],   "Цена отпуска",                         6600,  1350,  1300,  255},
      {&txtZenOtp,    nullptr,                                6600,  1620,  1300,  315},
      {&Label18[8],   "Сумма по цене прихода",                 120,  2100,  2400,  255},
      {&labSum01,     nullptr,                                 120,  2370,  2400,  255},
      {&Label18[9],   " Торговая  наценка %",                 2700,  2100,  2000,  255},
      {&labProcNacen, nullptr,                                2700,  2370,  2000,  255},
      {&Label18[10],  "Сумма по цене отпуска",                4800,  2100,  2400,  255},
      {&labSumSkl1,   nullptr,                                4800,  2370,  2400,  255},
      {&cmdPrinjatTow1, "Записать",                            120,  3600,  1800,  495},
      {&cmdOtkazTowar1, "Отказаться",                         2100,  3600,  1800,  495},
      {&cmdUdal1,     "Удалить",                              4100,  3600,  1800,  495, "Удалить товар из накладной"},
      {&cmdVid,       "<>",                                   7300,  3600,   500,  495,
       "Показать\\скрыть дополн. поля"},
      // The extra fields, shown below the panel by "<>".
      {&SSFrame2,     "Место хранения",                         60,  4290,  7880, 1780},
      {&Label18[11],  "Стеллаж",                               120,   390,   800,  255},
      {&txtStel1,     nullptr,                                 120,   660,   800,  315},
      {&Label18[12],  "Полка",                                1000,   390,   800,  255},
      {&txtPol1,      nullptr,                                1000,   660,   800,  315},
      {&Label18[13],  "Место",                                1880,   390,   800,  255},
      {&txtMest1,     nullptr,                                1880,   660,   800,  315},
      {&Label18[14],  "Дата оконч. срока хранения (годности)", 2800,  210,  1900,  420},
      {&txtSrok1,     nullptr,                                2800,   660,  1900,  315},
      {&Label18[15],  "№ груз. тамож. декларации",            4800,   390,  2980,  255},
      {&txtNGruzTam2, nullptr,                                4800,   660,  2980,  315},
      {&cmdWybStran[1], "<-Страна происхождения",              120,  1200,  2500,  315,
       "Выбор страны из справочника"},
      {&labStran,     nullptr,                                2700,  1240,  3000,  255},
  });
  Label18[14].setWordWrap(true);
  // The price with VAT normally follows from the supplier price, so the box is closed to typing
  // until chkNDS_Click opens it. Code still writes its text, and the Change rule still runs on
  // that. The percent box after it is opened by chkRasc_Click in the same way.
  txtZenPrix.setEnabled(false);
  txtProcRasc.setEnabled(false);
  // From here on accept() decides: the button is enabled only while lineAcceptable() holds, that
  // is, with a large enough quantity, no negative price and both sums above zero.
  cmdPrinjatTow1.setEnabled(false);
  // Deleting makes sense only for a line already in the note, so openEdit shows the button and
  // openNew hides it again.
  cmdUdal1.setVisible(false);
  SSFrame2.setVisible(false);
  // fillLineExtras stores this text at a width of exactly 25, so the limit keeps the user from
  // typing characters that the line could not hold.
  txtNGruzTam2.setMaxLength(25);
  // Order 1 puts the panel at the back and order 0 brings it to the front. It needs no hiding,
  // because panelGrid fills the whole client area and covers it.
  panZen0Tow1.zorder(1);

  // The category panel, over the goods while a category is edited.
  layOut({
      {&panRedKat,    "Редактирование категории ",             120,  1700,  6800, 2640},
      {&fraRedGrup,   "Товарная группа",                       120,   300,  6560,  700},
      {&cboKatRedGrup, nullptr,                                120,   300,  6320,  315},
      {&labRedKat,    "Наименование",                          120,  1100,  3000,  255},
      {&txtRedKat,    nullptr,                                 120,  1380,  6560,  315},
      {&Command1,     "Записать",                              120,  1920,  1860,  435},
      {&Command2,     "Отказаться",                           2220,  1920,  1860,  435},
  });
  // Only a listed group can be picked here; a typed name would have no group behind it.
  cboKatRedGrup.setStyle(ui::ComboBox::Style::DropDownList);
  txtRedKat.setMaxLength(static_cast<int>(goods::kKatNazLen));
  panRedKat.zorder(1);

  // ---- events ----
  cboGrup.Click = [this] { cboGrup_Click(); };
  cboKat.Click = [this] { cboKat_Click(); };
  cboKat.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      // The key comes by reference, and setting it to 0 drops it. The same is done below both for
      // an Enter that has moved the focus and for characters a box does not accept.
      k = 0;
      core::forms::tryFocus(lstTow);
    }
  };
  lstTow.Click = [this] { lstTow_Click(); };
  // A double click and the "Принять" button open the same panel for the goods item in TekTow;
  // openNew only beeps if there is no such item.
  lstTow.DblClick = [this] { openNew(); };
  lstTow.KeyPress = [this](int& k) { lstTow_KeyPress(k); };
  cmdWyb.Click = [this] { openNew(); };
  cmdSkl.Click = [this] { cmdSkl_Click(); };
  chkShowDel.Click = [this] { refill(); };
  chkTowPost.Click = [this] {
    if (chkTowPost.checked()) {
      // The goods frame takes over the room of the hidden group frame while its bottom edge stays
      // put: 1440 + 7035 = 8475 becomes 0 + 8475. What lies inside gains the same 1440, so the
      // lower frame goes from 5700 to 7140 and the list grows from 5020 to 6460.
      Frame3D1.setVisible(false);
      Frame3D3.move(Frame3D3.left(), 0, -1, 8475);
      Frame3D4.setTop(7140);
      lstTow.setHeight(6460);
      // A new item needs a chosen category, as the help text tells the user, and the category box
      // is out of sight in this mode.
      cmdWwodTow.setEnabled(false);
      // Lets the waiting events run, repainting among them, so the moved frames can be drawn
      // before the list is filled.
      ui::app().doEvents();
      PokazTowPost();
    } else {
      Frame3D1.setVisible(true);
      // These figures repeat the layout table for Frame3D3, Frame3D4 and lstTow. A change to one
      // place must be made in the other, or the window will not return to its first look.
      Frame3D3.move(Frame3D3.left(), 1440, -1, 7035);
      Frame3D4.setTop(5700);
      lstTow.setHeight(5020);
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
    // The visibility of SSFrame2 is itself the state of this switch. The frame ends at 4290 + 1780
    // = 6070, so the height 6135 uncovers it whole and 4290 cuts the panel off just above it.
    // Opening another line does not reset this.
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
    // The tag carries the country's number as text, and fillLineExtras reads it from there into
    // the line; the caption is only for the eye. openNew calls this handler again for a chosen
    // country, so the choice carries over to the next new line even after an edited line has put
    // its own country in the label.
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
  // The buttons form an array whose Click passes the index; it is ignored, so they all do the
  // same.
  cmdWybStran.Click = [this](int) { cmdWybStran_Click(); };
  cmdAddStr.Click = [this] { cmdAddStr_Click(); };
  cmdEditStr.Click = [this] { cmdEditStr_Click(); };
  // The mark is stored at every click. Accepting or abandoning a line reads it from the box itself
  // to decide whether the country panel stays open.
  chkStr.Click = [this] { trySilently([&] { core::WriteMem(rec::NomMem::chkStr, chkStr.checked()); }); };

  // The line panel.
  txtKolUp1.Change = [this] { txtKolUp1_Change(); };
  txtKol1P.Change = [this] { txtKol1P_Change(); };
  // The price rules form a chain, as setting a box's text raises its own Change. With +НДС on, a
  // rate of 20 and a supplier price of 100.00, the receipt price becomes 120.00; with "Расчет
  // цены" at 10 percent the sale price becomes 132.00. For a quantity of 3 the sums are then
  // 360.00 and 396.00, and the markup shows 10.0.
  txtZenPost.Change = [this] { txtZenPost_Change(); };
  txtZenPrix.Change = [this] { txtZenPrix_Change(); };
  txtZenOtp.Change = [this] { txtZenOtp_Change(); };
  txtProcRasc.Change = [this] { txtProcRasc_Change(); };
  chkRasc.Click = [this] { chkRasc_Click(); };
  chkNDS.Click = [this] { chkNDS_Click(); };
  // Size is checked on leaving a box, not while typing, so that no message interrupts a half-typed
  // number. The check covers the number itself and then the line's sums at both prices; a refused
  // box is emptied.
  txtKol1P.LostFocus = [this] { refusedLineTooLarge(txtKol1P); };
  txtZenPrix.LostFocus = [this] { refusedLineTooLarge(txtZenPrix); };
  txtZenOtp.LostFocus = [this] { refusedLineTooLarge(txtZenOtp); };
  txtKolUp1.LostFocus = [this] {
    if (refusedTooLarge(txtKolUp1)) return;
    // Packs times pack size give the total, for example 4 packs of 12 give 48. The Change rule
    // does this only for a new line; for an edited one it puts back TekKol, so a new pack count
    // takes effect here. With no pack count the quantity typed by hand stays.
    const Cy packs = tagCy(txtKolUp1);
    if (packs > Cy{}) txtKol1P.setText(plain(mulOr0(numCy(labUp1.caption()), packs)));
  };
  txtZenPost.LostFocus = [this] {
    refusedLineTooLarge(txtZenPost);
    // The text is rewritten from the working value, so 12.5 becomes 12.50 and a box just emptied
    // by a refusal shows a zero price.
    txtZenPost.setText(rec::amountInPattern(TekZenPost, "0.00"));
    // A note with BezNacen carries no markup: the supplier price serves as the receipt price and
    // as the sale price.
    if (Nakl.BezNacen) {
      TekZenPrix = TekZenPost;
      txtZenOtp.setText(txtZenPost.text());
    }
  };
  txtKolUp1.GotFocus = [this] {
    // Without a pack size the product would be zero, so the box passes the focus on to the total
    // quantity. openNew makes the same test when it picks the first box.
    if (numCy(labUp1.caption()) <= Cy{}) {
      core::forms::tryFocus(txtKol1P);
      return;
    }
    txtKolUp1.selectAll();
  };
  txtKol1P.GotFocus = [this] { txtKol1P.selectAll(); };
  txtZenPost.GotFocus = [this] { txtZenPost.selectAll(); };
  // The Enter rule shared by the two price boxes: go to the accept button if the line can be
  // accepted, otherwise to the given box, or stay where the focus is when none is given. The
  // handlers copy this local lambda, since they outlive the constructor.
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
      // This stops only typed keys. Text arriving another way, such as by pasting, is cleaned by
      // the box's Change rule.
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
  // No key filter here: cleaned() in the Change rule strips the text to a number with two
  // decimals.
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
  // Enter walks through the three storage boxes in turn. On accepting, a text that whole16 cannot
  // read leaves that field of the line as it was.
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
    // The walk ends here: Enter is dropped and the focus stays.
    if (k == ui::Key::Enter || !numberKey(k, false)) k = 0;
  };
  // Any character may be typed, because the date is parsed only when the line is accepted. A text
  // that is not a date is stored as 0, which openEdit shows as an empty box.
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
  // One button serves both cases: Nakl.RedStr is 0 for a new line and otherwise the number of the
  // line being changed, so both opening methods must set it.
  cmdPrinjatTow1.Click = [this] { cmdPrinjatTow1_Click(); };
  cmdOtkazTowar1.Click = [this] {
    // Opening a line disabled the main area, so each way of closing the panel has to enable it
    // again or the window would not respond. The note needs no undoing, as the boxes changed only
    // the working values.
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
  // A single click only selects the line's goods item in the goods list, if it is listed there;
  // the double click opens the line for editing.
  ListPrin.Click = [this] { ListPrin_Click(); };
  ListPrin.DblClick = [this] { openEdit(); };
  cmdEndPriem.Click = [this] { cmdEndPriem_Click(); };
  cmdOtkazPriem.Click = [this] { cmdOtkazPriem_Click(); };
  // What the opening met is told once the window stands on the screen.
  Activate = [this] { tellOpeningNotices(); };
  // A note with lines is finished or abandoned by its buttons, never by the frame; the
  // user is told why the window stays.
  QueryUnload = [this](bool& cancel, ui::CloseReason reason) {
    // The two finishing buttons close the window through unload(), after the note has been dealt
    // with, and that must not be stopped. An empty note has nothing to lose, so it may be closed
    // in any way.
    if (reason == ui::CloseReason::Code || Nakl.KolStr() == 0) return;
    cancel = true;
    ui::msgBox("В накладной есть строки, окно не закрыто. Закончите прием кнопкой \"Закончить прием\" или "
               "откажитесь от него кнопкой \"Отказаться\".",
               ui::Buttons::Ok, ui::Icon::Info, "Прием товаров");
  };
}

}  // namespace receipt
