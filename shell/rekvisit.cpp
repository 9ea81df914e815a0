#include "shell/rekvisit.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/as_read.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/records/layout.h"
#include "core/store_posting.h"
#include "core/shared.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "shell/common.h"

namespace shell {
namespace {

// The firm's text fields and the boxes that show them; a box takes no more characters
// than its field stores.
struct FieldBox {
  int box;  // index in Text1
  std::string rec::Rekvisit::*field;
  std::string_view name;  // the field's name in the record
  const char* caption;
  int maxLength() const { return static_cast<int>(rec::fieldOf<rec::Rekvisit>(name).width); }
};
const std::array<FieldBox, 15> kFields{{
    {0, &rec::Rekvisit::Naz, "Naz", "Наименование организации"},
    {1, &rec::Rekvisit::Adres, "Adres", "Адрес, телефон"},
    {13, &rec::Rekvisit::NazPodr, "NazPodr", "Наименование подразделения (для печати в заказах и ценниках)"},
    {14, &rec::Rekvisit::AdresPodr, "AdresPodr", "Адрес, телефон подразделения (для сертификатов)"},
    {7, &rec::Rekvisit::Inn, "Inn", "ИНН"},
    {16, &rec::Rekvisit::Kpp, "Kpp", "КПП"},
    {8, &rec::Rekvisit::Okonh, "Okonh", "Код по ОКОНХ"},
    {9, &rec::Rekvisit::Okpo, "Okpo", "Код по ОКПО"},
    {10, &rec::Rekvisit::KorSchet, "KorSchet", "Кор.счет"},
    {3, &rec::Rekvisit::Bik, "Bik", "БИК"},
    {4, &rec::Rekvisit::RSchet, "RSchet", "Расчетный счет"},
    {2, &rec::Rekvisit::Bank, "Bank", "Банк"},
    {5, &rec::Rekvisit::Ruk, "Ruk", "Руководитель"},
    {6, &rec::Rekvisit::GlBuh, "GlBuh", "Гл.бухгалтер"},
    {15, &rec::Rekvisit::Kassir, "Kassir", "Кассир"},
}};

constexpr std::uint32_t kDarkBlue = ui::rgb(0, 0, 128);
constexpr std::uint32_t kDarkRed = ui::rgb(128, 0, 0);

std::vector<rec::Rekvisit>& firms() {
  auto& f = core::g().FirmRekw;
  if (f.size() < 3) f.resize(3);
  return f;
}

// A record as it reads back after being written (its stored bytes refreshed).
rec::Rekvisit asStored(const rec::Rekvisit& r) {
  std::uint8_t b[rec::Rekvisit::kSize];
  r.encode(b);
  return rec::Rekvisit::decode(b);
}

}  // namespace

rec::Rekvisit defaultRekvisit(int n) {
  rec::Rekvisit r;
  r.Naz = "Ваша фирма " + std::to_string(n);
  r.Adres = "Ваш адрес";
  r.ProcNacen = 20;
  r.WalRub = "руб.";
  r.WalKop = "коп.";
  for (auto f : {&rec::Rekvisit::Bank, &rec::Rekvisit::Bik, &rec::Rekvisit::RSchet, &rec::Rekvisit::Ruk,
                 &rec::Rekvisit::GlBuh, &rec::Rekvisit::Inn, &rec::Rekvisit::Okonh, &rec::Rekvisit::Okpo,
                 &rec::Rekvisit::Kassir, &rec::Rekvisit::Kpp, &rec::Rekvisit::KorSchet})
    r.*f = " ";  // blanks (stored as a blank-padded field, not as zero bytes)
  r.NazPodr = "Магазин " + std::to_string(n);
  r.RegZakr = 0;
  r.AdresPodr = "Ваш адрес";
  return asStored(r);
}

bool loadRequisites() {
  auto& s = core::g();
  if (s.FirmRekw.size() < 3) s.FirmRekw.resize(3);
  bool defaults = false;
  trySilently([&] {
    const fs::RecordFile<rec::Rekvisit> f(core::rekwFile());
    f.create();
    for (int n = 1; n <= 2; ++n) {
      rec::Rekvisit r = f.read(n);
      const bool beyondEnd = static_cast<std::int64_t>(n - 1) * static_cast<std::int64_t>(rec::Rekvisit::kSize) >= f.length();
      bool allZeros = true;
      for (const std::uint8_t b : r.raw) allZeros = allZeros && b == 0;
      if (beyondEnd || allZeros) {
        const rec::Rekvisit d = defaultRekvisit(n);
        rec::Rekvisit kept = d;
        // Fields the defaults leave as read: the VAT flag, the reserved word, the minimum markup.
        kept.NdsPlat = r.NdsPlat;
        kept.Rezerv = r.Rezerv;
        kept.ProcMin = r.ProcMin;
        f.write(n, kept);
        r = f.read(n);
        defaults = true;
      }
      s.FirmRekw[static_cast<std::size_t>(n)] = r;
    }
  });
  return defaults;
}

FrmRekvisit::FrmRekvisit() : ui::Form("frmRekvisit") {
  setCaption("Реквизиты предприятия и основные настройки");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setSize(7185, 8295);

  cmdHelp1.move(60, 60, 375, 375);
  cmdHelp1.setCaption("?");
  optRekw[0].move(540, 30, 6450, 255);
  optRekw[0].setCaption("Печатать в документах реквизиты основного предприятия");
  optRekw[0].setValue(true);
  optRekw[1].move(540, 300, 6450, 255);
  optRekw[1].setCaption("Печатать в документах реквизиты дополнительного предприятия");

  const char* tabs[] = {"Основное предприятие", "Дополнительное предприятие"};
  for (int k = 0; k < 2; ++k) {
    Label4[k].move(60 + 3435 * k, 630, 3435, 375);
    Label4[k].setCaption(tabs[k]);
    Label4[k].setForeColor(k == 0 ? kDarkRed : kDarkBlue);
  }
  SSPanel1.move(60, 1005, 6870, 4260);

  // The firm's fields on the page, in rows; each caption sits above its box. Places
  // are given on the window and taken onto the page.
  const ui::Twips pageX = SSPanel1.left(), pageY = SSPanel1.top();
  struct Place {
    int box;
    ui::Twips x, y, w;
  };
  const Place places[] = {{0, 120, 1290, 6750},  {1, 120, 1830, 6750},  {13, 120, 2370, 6750}, {14, 120, 2910, 6750},
                          {7, 120, 3450, 1050},  {16, 1320, 3450, 1020}, {8, 2460, 3450, 1260}, {9, 3780, 3450, 1140},
                          {10, 4980, 3450, 1890}, {3, 120, 3990, 1200},  {4, 1440, 3990, 1980}, {2, 3540, 3990, 3330},
                          {5, 120, 4530, 2160},  {6, 2400, 4530, 2160},  {15, 4680, 4530, 2190}};
  int label = 0;
  for (const FieldBox& f : kFields) {
    for (const Place& p : places) {
      if (p.box != f.box) continue;
      Text1[f.box].move(p.x - pageX, p.y - pageY, p.w, 285);
      Text1[f.box].setMaxLength(f.maxLength());
      if (f.box == 16) break;  // KPP stands beside INN behind "/", under the INN caption
      Label1[label].move(p.x - pageX, p.y - 225 - pageY, p.w, 225);
      Label1[label].setCaption(f.caption);
      Label1[label].setForeColor(kDarkBlue);
      Label1[label].setBackStyle(ui::Label::BackStyle::Transparent);
      ++label;
    }
  }
  Label1[label].move(1185 - pageX, 3480 - pageY, 120, 255);
  Label1[label++].setCaption("/");
  Check3D1.move(120 - pageX, 4905 - pageY, 4500, 285);
  Check3D1.setEncoding(ui::CheckBox::Encoding::ZeroMinusOne);
  Check3D1.setCaption("Предприятие облагается НДС");

  // The settings of the database, always those of the main firm.
  Label1[label].move(120, 5400, 1500, 255);
  Label1[label++].setCaption("Норма прибыли");
  txtProc.move(1620, 5370, 600, 285);
  txtProc.setText("20");
  txtProc.setAlignment(ui::Align::Centre);
  txtProc.setToolTipText("Торговая наценка  при приеме товаров");
  // The markup is a number (read with "." as its point): a key that is no part of one is refused.
  txtProc.KeyPress = [](int& k) {
    if (k != ui::Key::Back && k != '.' && k != ',' && (k < '0' || k > '9')) k = 0;
  };
  Label1[label].move(2250, 5400, 240, 255);
  Label1[label++].setCaption("%");
  Label1[label].move(120, 5790, 3600, 255);
  Label1[label++].setCaption(" Национальная валюта (сокращенно)");
  Label1[label].move(120, 6090, 900, 255);
  Label1[label++].setCaption("до точки");
  Text1[11].move(1020, 6060, 900, 285);
  Text1[11].setMaxLength(7);
  Text1[11].setText("руб.");
  Label1[label].move(2040, 6090, 1100, 255);
  Label1[label++].setCaption("после точки");
  Text1[12].move(3150, 6060, 900, 285);
  Text1[12].setMaxLength(7);
  Text1[12].setText("коп.");
  SSFrame1.move(120, 6450, 6810, 780);
  SSFrame1.setCaption("Ежемесячное закрытие финансового периода с переносом остатков по счетам");
  optAvto[0].move(240, 360, 2400, 255);
  optAvto[0].setCaption("Автоматически");
  optAvto[0].setValue(true);
  optAvto[1].move(3000, 360, 2400, 255);
  optAvto[1].setCaption("С запросом");
  Command1.move(3840, 7380, 1500, 375);
  Command1.setCaption("Записать");
  Command2.move(5460, 7380, 1500, 375);
  Command2.setCaption("Закрыть");
  panTen.move(Label4[0].left(), 990, 3435, 30);
  panTen.setBevel(0);
  applyDialogFont(*this);

  Load = [this] { onLoad(); };
  Label4.Click = [this](int k) { selectTab(k); };
  optRekw.Click = [](int k) { core::g().TekFirm = static_cast<std::int16_t>(k + 1); };
  cmdHelp1.Click = [] {
    ui::msgBox(std::string("- После запуска программы по умолчанию во все печатаемые документы будут вставляться ") +
                   "реквизиты основного предприятия. Изменить вывод реквизитов можно или здесь, или " +
                   "в настройке печати накладных. Изменения будут сохранены до выхода из программы.",
               ui::Buttons::Ok, ui::Icon::Info, "Информация");
  };
  Text1.Change = [this](int) { Command1.setEnabled(true); };
  txtProc.Change = [this] { Command1.setEnabled(true); };
  Check3D1.Click = [this] { Command1.setEnabled(true); };
  optAvto.Click = [this](int) { Command1.setEnabled(true); };
  Text1.LostFocus = [this](int k) { quoteCheck(k); };
  Command1.Click = [this] { save(); };
  Command2.Click = [this] { unload(); };
  Command2.setCancel(true);  // Esc
}

void FrmRekvisit::onLoad() {
  auto& s = core::g();
  trySilently([&] { optRekw[s.TekFirm - 1].setValue(true); });
  TekRekw = 1;
  auto& f = firms();
  asRead_ = {};
  trySilently([&] {
    const fs::RecordFile<rec::Rekvisit> file(core::rekwFile());
    if (!file.exists()) return;
    asRead_ = {file.readIfHeld(1), file.readIfHeld(2)};
    const rec::Rekvisit r1 = file.read(1);
    const rec::Rekvisit r2 = file.read(2);
    f[1] = r1;
    f[2] = r2;
  });
  PokazRekw();
  ui::app().setMousePointer(ui::Pointer::Default);
}

void FrmRekvisit::PokazRekw() {
  const auto& f = firms();
  const rec::Rekvisit& r = f[static_cast<std::size_t>(TekRekw)];
  for (const FieldBox& fb : kFields) trySilently([&] { Text1[fb.box].setText(base::trim(r.*fb.field)); });
  // Firms started by earlier versions hold a lone double quote as their correspondent
  // account, put there as a default: it is no account, and it would fail the window's
  // own quote check as soon as the box is left. The box shows it empty.
  if (base::trim(r.KorSchet) == "\"") trySilently([&] { Text1[10].setText(""); });
  trySilently([&] { Check3D1.setValue(r.NdsPlat ? -1 : 0); });
  const rec::Rekvisit& main = f[1];
  trySilently([&] {
    if (!main.storedFirstByteZero("WalRub")) Text1[11].setText(base::trim(main.WalRub));
    if (!main.storedFirstByteZero("WalKop")) Text1[12].setText(base::trim(main.WalKop));
  });
  trySilently([&] { txtProc.setText(std::to_string(main.ProcNacen)); });
  trySilently([&] { optAvto[main.RegZakr].setValue(true); });
  Command1.setEnabled(false);
}

void FrmRekvisit::selectTab(int k) {
  // Edits of the firm shown are not dropped without a word: "Записать" is enabled while
  // there are any.
  if (Command1.enabled()) {
    if (k + 1 == TekRekw) return;  // its own tab: the edits stay as they are
    const ui::MsgResult a = ui::msgBox(
        "         Записать изменения?\rДа - записать реквизиты и перейти на другую вкладку\rНет - перейти без "
        "записи\rОтмена - продолжить ввод",
        ui::Buttons::YesNoCancel, ui::Icon::Question, "Реквизиты предприятия");
    if (a == ui::MsgResult::Cancel) return;
    if (a == ui::MsgResult::Yes) {
      save();
      if (Command1.enabled()) return;  // not stored (refused or failed, and told): the edits stay
    }
  }
  Label4[k].zorder(0);
  Label4[k].setForeColor(kDarkRed);
  Label4[1 - k].setForeColor(kDarkBlue);
  panTen.setLeft(Label4[k].left());
  panTen.zorder(0);
  TekRekw = static_cast<std::int16_t>(k + 1);
  PokazRekw();
  Command1.setEnabled(false);
}

void FrmRekvisit::quoteCheck(int k) {
  const std::string& t = Text1[k].text();
  std::size_t quotes = 0;
  for (char c : t) quotes += c == '"';
  if (quotes % 2 == 0) return;
  ui::msgBox("В этой строке отсутствуют закрывающие двойные кавычки: \"", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
  trySilently([&] { Text1[k].setFocus(); });
}

void FrmRekvisit::takeFirmFields(rec::Rekvisit& r) const {
  for (const FieldBox& fb : kFields) r.*fb.field = Text1[fb.box].text();
  r.NdsPlat = Check3D1.value() != 0;
}

void FrmRekvisit::save() {
  for (const FieldBox& fb : kFields)
    if (!storableOrWarn(Text1[fb.box].text(), fb.caption)) return;
  if (!storableOrWarn(Text1[11].text(), "до точки") || !storableOrWarn(Text1[12].text(), "после точки")) return;

  // What the window holds, taken before the lock; the records it goes into are read
  // again under it.
  rec::Rekvisit typed;
  takeFirmFields(typed);
  const std::string walRub = " " + base::trim(Text1[11].text());
  const std::string walKop = " " + base::trim(Text1[12].text());
  std::optional<std::int16_t> procNacen;
  try {
    procNacen = base::cint(base::val(txtProc.text()));
  } catch (const base::VbError&) {
    // A markup too large for the field keeps the stored value.
  }
  const std::int16_t regZakr = optAvto[1].value() ? 1 : 0;
  const int tek = TekRekw;
  std::vector<rec::Rekvisit> rows;
  const core::PostingOutcome out = core::runPosting(
      "Внимание!", {},
      [&] {
        const fs::RecordFile<rec::Rekvisit> file(core::rekwFile());
        // The records the save writes into read as the window read them, but for the
        // fields written under a hold of their own (rec::ownHold: the minimum markup, the
        // reserved word), which the window neither shows nor writes: those keep what another
        // window stored meanwhile, read again here.
        core::AsRead read;
        for (const int n : tek == 1 ? std::vector<int>{1} : std::vector<int>{1, 2}) {
          const std::string what = "реквизиты предприятия (запись № " + std::to_string(n) + ")";
          const std::optional<rec::Rekvisit>& was = asRead_[static_cast<std::size_t>(n - 1)];
          if (!was) {
            read.record(file.path(), rec::Rekvisit::kSize, n, std::nullopt, what);
            continue;
          }
          read.held(file.path(), n, *was, what);
        }
        core::refuseIfChangedMeanwhile(read);
        rows = fs::readList<rec::Rekvisit>(file.path());
        if (rows.size() < 2) rows.resize(2);
        rec::Rekvisit& firm = rows[static_cast<std::size_t>(tek - 1)];
        for (const FieldBox& fb : kFields) firm.*fb.field = typed.*fb.field;
        firm.NdsPlat = typed.NdsPlat;
        rec::blankEmptyTexts(firm);  // an empty field is stored as blanks
        // The settings below the page are the main firm's whichever tab is shown: the
        // period opening, the amount in words and the receipt read them there. Printouts
        // for the additional firm read them from its own record, so on its tab they go
        // there as well.
        const auto takeSettings = [&](rec::Rekvisit& r) {
          r.WalRub = walRub;
          r.WalKop = walKop;
          if (procNacen) r.ProcNacen = *procNacen;
          r.RegZakr = regZakr;
        };
        takeSettings(rows[0]);
        if (tek == 2) takeSettings(rows[1]);
        file.rewrite(rows);
      },
      core::saveFailureOf("реквизиты предприятия"));
  if (out.notice) core::show(*out.notice);
  if (!out.stored()) return;
  auto& f = firms();
  f[1] = asStored(rows[0]);
  f[2] = asStored(rows[1]);
  asRead_ = {f[1], f[2]};
  Command1.setEnabled(false);
}

}  // namespace shell
