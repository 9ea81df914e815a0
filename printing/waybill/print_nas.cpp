/*
 * The window where the user sets up how waybills are printed. The constructor gives the controls
 * their opening values, onLoad picks the settings file by document family and either shows the
 * stored record or writes a new one from those values, and save gathers the controls into a record
 * and replaces the stored one. Nastr keeps the record last loaded or saved and carries the fields
 * that have no control. The choice of firm does not go through the file: it changes the global
 * state at once.
 */
#include "printing/waybill/print_nas.h"

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/shared.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "printing/waybill/nastr_nakl.h"

namespace printing {
namespace {

using core::forms::trySilently;

constexpr const char* kFirmHelp =
    "- После запуска программы по умолчанию во все печатаемые документы будут вставляться "
    "реквизиты основного предприятия. Изменить вывод реквизитов можно или здесь, или "
    "в реквизитах предприятия. Изменения будут сохранены до выхода из программы.";

// The row (top, relative to Frame2) of each total line 0..4: 0 and 1 under "Сумма по
// цене прихода", 2 and 4 under "Сумма по цене отпуска", then 3.
constexpr ui::Twips kTotalTop[5] = {1860, 2160, 2820, 3420, 3120};

bool on(rec::Bool16 b) { return static_cast<bool>(b); }

}  // namespace

// The values set here do double duty: they are what a new settings file is filled with, and what
// the window shows where a stored record does not override them. Changing one changes the defaults
// of every workstation that has no file yet.
PrintNas::PrintNas() : ui::Form("PrintNas") {
  setCaption("Настройка печати");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(9600, 8520);

  Frame1.setCaption("ШАПКА ДОКУМЕНТА");
  Frame1.move(120, 60, 9360, 2700);
  Label1[0].move(120, 330, 2200, 255);
  Label1[0].setCaption("Наименование документа:");
  txtNamDoc.move(2340, 300, 3000, 285);
  txtNamDoc.setAlignment(ui::Align::Centre);
  txtNamDoc.setMaxLength(25);
  txtNamDoc.setText("НАКЛАДНАЯ");
  chkWnutr.move(5520, 330, 3240, 255);
  chkWnutr.setCaption("Внутренняя приходная накладная");
  chcDocN.move(2340, 660, 1500, 255);
  chcDocN.setCaption("№ докум.");
  cmdHelp1.move(8880, 270, 360, 330);
  cmdHelp1.setCaption("?");
  fraPost.setCaption("От кого");
  fraPost.move(120, 990, 4500, 900);
  fraKli.setCaption("Кому");
  fraKli.move(4740, 990, 4500, 900);
  // Both pairs start on option 0, the short form. Only option 1 is read and written later, so
  // option 0 is simply the absence of the full details.
  for (auto* a : {&optPost, &optKli}) {
    (*a)[0].move(120, 270, 4200, 255);
    (*a)[0].setCaption("Наименование и адрес");
    (*a)[0].setValue(true);
    (*a)[1].move(120, 570, 4200, 255);
    (*a)[1].setCaption("Все реквизиты");
  }
  optRekw[0].move(120, 2040, 9100, 255);
  optRekw[0].setCaption("Печатать в документах реквизиты Вашего основного предприятия ");
  optRekw[0].setValue(true);
  optRekw[1].move(120, 2340, 9100, 255);
  optRekw[1].setCaption("Печатать в документах реквизиты дополнительного предприятия");

  Frame2.setCaption("СОДЕРЖАНИЕ ДОКУМЕНТА");
  Frame2.move(120, 2820, 9360, 5100);
  const char* const headings[5] = {"   Код   товара", "Цена прихода", "Цена отпуска", "  Место хранения",
                                   "Кол-во упаковок"};
  ui::CheckBox* const columns[5] = {&chkKod, &chcZen1, &chcZen2, &chcMest, &chkUpak};
  // Columns are 1620 apart, starting at 120, 1740, 3360 and so on. The box is 300 wide and stands
  // 600 into a heading of 1500, so its middle, 750, is the middle of the heading.
  for (int i = 0; i < 5; ++i) {
    const ui::Twips x = 120 + i * 1620;
    Label2[i].move(x, 300, 1500, 480);
    Label2[i].setCaption(headings[i]);
    Label2[i].setAlignment(ui::Align::Centre);
    Label2[i].setWordWrap(true);
    columns[i]->move(x + 600, 810, 300, 255);
  }
  chcZen1.setValue(1);
  chcZen2.setValue(1);
  chkSort.move(120, 1200, 6000, 255);
  chkSort.setCaption("При печати сортировать товары по наименованию");

  Label3[0].move(120, 1560, 4400, 255);
  Label3[0].setCaption("Сумма по цене прихода");
  Label3[1].move(120, 2520, 4400, 255);
  Label3[1].setCaption("Сумма по цене отпуска");
  for (int i = 0; i < 5; ++i) {
    chcItogo[i].move(120, kTotalTop[i], i == 0 || i == 2 ? 300 : 4400, 255);
    chcSum[i].move(4680, kTotalTop[i], 300, 255);
  }
  txtItog1.move(480, kTotalTop[0] - 30, 4000, 285);
  txtItog1.setMaxLength(30);
  txtItog1.setText("Итого товаров по ценам прихода");
  txtItog2.move(480, kTotalTop[2] - 30, 4000, 285);
  txtItog2.setMaxLength(30);
  txtItog2.setText("Итого товаров по ценам отпуска");
  chcItogo[1].setCaption("В том числе НДС");
  chcItogo[4].setCaption("В том числе НДС");
  chcItogo[3].setCaption("Сумма торговой наценки");
  chcItogo[0].setValue(1);
  chcItogo[1].setValue(1);
  chcSum[0].setValue(1);
  Label4[0].move(5040, 1860, 1200, 255);
  Label4[0].setCaption("С у м м ы  ");
  Label4[1].move(5040, 2160, 1200, 255);
  Label4[1].setCaption("п р о п и с ь ю");

  chcRuk.move(120, 3930, 300, 255);
  chcRuk.setValue(1);
  chcOtp.move(120, 4290, 300, 255);
  chcOtp.setValue(1);
  const char* const signatures[4] = {"Ванторел ______________", "Гл.бухгалтер ____________",
                                     "Отпустил ______________", "Получил _______________"};
  for (int i = 0; i < 4; ++i) {
    // Texts 0 and 1 share the row of chcRuk, 2 and 3 the row of chcOtp. The waybill prints them in
    // these same pairs, left and right, so the indexes must not be reordered.
    Text1[i].move(i % 2 == 0 ? 480 : 3000, i < 2 ? 3900 : 4260, 2400, 285);
    Text1[i].setText(signatures[i]);
  }
  txtMem.move(6360, 1560, 2880, 2160);
  txtMem.setMultiLine(true);
  txtMem.setScrollBars(ui::TextBox::ScrollBars::Vertical);
  txtMem.setMaxLength(300);
  txtMem.setText("Примечание\r\n");
  txtMem.setToolTipText("Текст примечания в накладной");
  fraSert.setCaption("При печати сертификатов брать поставщиков:");
  fraSert.move(5520, 3780, 3720, 1200);
  const char* const sert[3] = {"из сертификатов", "из накладных", "не печатать"};
  for (int i = 0; i < 3; ++i) {
    optSert[i].move(120, 270 + i * 290, 2700, 255);
    optSert[i].setCaption(sert[i]);
  }
  optSert[0].setValue(true);

  cmdSave.move(5640, 8040, 1800, 375);
  cmdSave.setCaption("Записать");
  Command3D1.move(7560, 8040, 1800, 375);
  Command3D1.setCaption("Закрыть");

  // The handlers are attached after all opening values are set, so none of those settings can run
  // one. Attached earlier, the one for optRekw might change the current firm while the window is
  // still being built.
  Load = [this] { onLoad(); };
  chcItogo.Click = [this](int i) { totalLineChanged(i); };
  // Together with the next handler this keeps at least one price column chosen: clearing one box
  // ticks the other. A handler acts only on a cleared box, so the two cannot call each other
  // endlessly.
  chcZen1.Click = [this] {
    if (!chcZen1.checked()) chcZen2.setChecked(true);
  };
  chcZen2.Click = [this] {
    if (!chcZen2.checked()) chcZen1.setChecked(true);
  };
  optRekw.Click = [this](int i) { chooseFirm(i); };
  cmdHelp1.Click = [this] { help(); };
  cmdSave.Click = [this] { save(); };
  // Closing drops whatever was changed since the last save, except the choice of firm, which is
  // already in the global state.
  Command3D1.Click = [this] { unload(); };
  Command3D1.setCancel(true);  // Esc
}

// The file has to be chosen first, since everything after it works on File. The caption is
// extended from its present text, so a second run on the same window would add the ending twice;
// showPrintNas therefore starts from an unloaded window.
void PrintNas::onLoad() {
  auto& s = core::g();
  core::CenterForm(*this);
  // 1. The document family chooses the file.
  File = nastrNaklPath(s.RasxDoc);
  setCaption(caption() + (s.RasxDoc == 0 ? " приходного документа" : " расходного документа"));
  chkWnutr.setVisible(s.RasxDoc == 0);

  if (nastrNaklPresent(File)) {
    // 2. The settings as stored. A file that cannot be read is left as it is: the
    // window shows the values it opens with.
    if (const auto stored = readNastrNakl(File)) {
      Nastr = *stored;
      show(Nastr);
    } else {
      Nastr = fromControls();
    }
  } else {
    // 3. A new (or torn) file gets the values the window opens with, at once.
    trySilently([&] { txtNamDoc.setText(" НАКЛАДНАЯ"); });
    Nastr = fromControls();
    // These fields have no control and fromControls copies them from Nastr, which holds no stored
    // record at this point, so they are given definite values before the first write.
    Nastr.X0 = 0;
    Nastr.X33 = 0;
    Nastr.X41 = 0;
    Nastr.Sort = false;
    Nastr.Sert = 0;
    Nastr.Mem = std::string(300, ' ');  // stored as blanks, not as the bytes of a record never written
    trySilently([&] { writeNastrNakl(File, Nastr); });
  }
  // An amount in words goes only with its total line.
  for (int i = 0; i < 5; ++i) trySilently([&] { totalLineChanged(i); });

  // 4. The printing firm.
  if (s.TekFirm == 0) s.TekFirm = 1;
  // Firms count from 1 and options from 0: firm 2 selects the second option.
  trySilently([&] { optRekw[s.TekFirm - 1].setValue(true); });
}

// Puts a record into a freshly built window. It is not meant for refilling one in use, as some
// options are only switched on here and never back.
void PrintNas::show(const rec::NastrNakl& r) {
  trySilently([&] { txtNamDoc.setText(base::trim(r.NamDoc)); });
  chcDocN.setChecked(on(r.DocN));
  chkWnutr.setChecked(on(r.Wnutr));
  // Only the stored value -1, true in a Basic record, selects the full details. With any other
  // value the short form chosen by the constructor stays.
  if (r.Post.v == -1) optPost[1].setValue(true);
  if (r.Kli.v == -1) optKli[1].setValue(true);
  chkKod.setChecked(on(r.Kod));
  chcZen1.setChecked(on(r.Zen1));
  chcZen2.setChecked(on(r.Zen2));
  for (int i = 0; i < 5; ++i) {
    chcItogo[i].setChecked(on(r.Itogo[static_cast<std::size_t>(i)]));
    chcSum[i].setChecked(on(r.Sum[static_cast<std::size_t>(i)]));
  }
  for (int i = 0; i < 4; ++i) trySilently([&] { Text1[i].setText(base::trim(r.Podpis[static_cast<std::size_t>(i)])); });
  // A stored value outside 0..2 leaves the first option selected.
  trySilently([&] { optSert[r.Sert].setValue(true); });
  chcRuk.setChecked(on(r.Ruk));
  chcOtp.setChecked(on(r.Otp));
  trySilently([&] { txtItog1.setText(base::trim(r.Itog1)); });
  trySilently([&] { txtItog2.setText(base::trim(r.Itog2)); });
  chcMest.setChecked(on(r.Mest));
  chkUpak.setChecked(on(r.Upak));
  chkSort.setChecked(on(r.Sort));
  trySilently([&] { txtMem.setText(base::trim(r.Mem)); });
}

// Serves both the first write of a new file and the saving. Most texts are brought to the fixed
// width of their field, padded or cut, since the record has no room for their lengths.
rec::NastrNakl PrintNas::fromControls() const {
  rec::NastrNakl r = Nastr;  // keeps X0, X33, X41 and the bytes they came from
  r.NamDoc = base::fitWidth(txtNamDoc.text(), 23);
  r.Wnutr = chkWnutr.checked();
  r.DocN = chcDocN.checked();
  r.Post = optPost[1].value();
  r.Kli = optKli[1].value();
  r.Kod = chkKod.checked();
  r.Zen1 = chcZen1.checked();
  r.Zen2 = chcZen2.checked();
  for (int i = 0; i < 5; ++i) {
    r.Itogo[static_cast<std::size_t>(i)] = chcItogo[i].checked();
    r.Sum[static_cast<std::size_t>(i)] = chcSum[i].checked();
  }
  for (int i = 0; i < 4; ++i) r.Podpis[static_cast<std::size_t>(i)] = base::fitWidth(Text1[i].text(), 25);
  r.Sert = 0;
  for (int i = 0; i < 3; ++i)
    if (optSert[i].value()) r.Sert = static_cast<std::int16_t>(i);
  r.Ruk = chcRuk.checked();
  r.Otp = chcOtp.checked();
  r.Itog1 = base::fitWidth(txtItog1.text(), 30);
  r.Itog2 = base::fitWidth(txtItog2.text(), 30);
  r.Mest = chcMest.checked();
  r.Upak = chkUpak.checked();
  r.Sort = chkSort.checked();
  // Trimmed before it is cut, so that outer blanks do not use up the 300 characters. Unlike the
  // other texts it is not padded here.
  r.Mem = base::left(base::trim(txtMem.text()), 300);
  return r;
}

// The words box is cleared before it is disabled; otherwise a tick the user can no longer remove
// would go into the saved record. Called by a click and, for every line, at loading.
void PrintNas::totalLineChanged(int i) {
  if (chcItogo[i].checked()) {
    chcSum[i].setEnabled(true);
  } else {
    chcSum[i].setChecked(false);
    chcSum[i].setEnabled(false);
  }
}

// Takes effect at once and without saving: the next waybill prints this firm's details, since they
// are looked up by TekFirm.
void PrintNas::chooseFirm(int i) {
  auto& s = core::g();
  s.TekFirm = static_cast<std::int16_t>(i + 1);
  core::forms::refreshMainCaption();
}

void PrintNas::help() {
  std::string text;
  if (core::g().RasxDoc == 0)
    text = std::string("- При установленной опции 'Внутреняя накладная' в приходных накладных вместо поставщика ") +
           "будет печататься наименование Вашего предприятия, а клиентом - наименование отдела (склада).\r";
  text += kFirmHelp;
  ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Info, "Информация");
}

// All texts are checked before the file is touched. The first one that cannot be stored ends the
// saving, with the window still open and the old settings in place.
void PrintNas::save() {
  const rec::NastrNakl r = fromControls();
  for (const std::string* t : {&r.NamDoc, &r.Podpis[0], &r.Podpis[1], &r.Podpis[2], &r.Podpis[3], &r.Itog1,
                               &r.Itog2, &r.Mem})
    if (!core::forms::storableOrWarn(*t)) return;
  try {
    writeNastrNakl(File, r);
  } catch (const base::VbError& e) {
    // The window stays open with what the user entered, so the saving can be tried again.
    core::forms::reportSaveFailure("настройки печати", base::errorText(e.number()));
    return;
  }
  // Set only after the write has succeeded, so Nastr does not hold settings that the file lacks.
  Nastr = r;
  unload();
}

// Unloading first makes the window start anew: the constructor's values are back, and loading
// chooses the file for the present document family. The call returns when the window is closed,
// which lets the printing read the file straight afterwards.
void showPrintNas() {
  ui::unload<PrintNas>();
  ui::form<PrintNas>().showModal();
}

}  // namespace printing
