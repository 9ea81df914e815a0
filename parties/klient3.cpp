#include "parties/klient3.h"

#include <climits>

#include "core/as_read.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/markup.h"
#include "core/records/money_text.h"
#include "core/stat.h"
#include "parties/fill.h"
#include "parties/kontr.h"
#include "parties/money.h"
#include "parties/priem_post_window.h"
#include "parties/prosm_kli.h"
#include "parties/prosm_kli2.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "core/records/layout.h"
#include "platform/fs/read_list.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "printing/preview/param_pech.h"

namespace parties {
namespace {

constexpr int kFirstYear = 1997;
constexpr std::size_t kNameWidth = 35;
constexpr std::size_t kSaldoWidth = 13;

const char kNoData[] = "За этот месяц данных нет!";
const char kOrdersPath[] = "('Операции с товаром' -> 'Прочие' -> 'Заказы')";

std::string money(rec::Cy v) { return amountText(v); }

// A card's line of the list: the deletion mark, the name in its column and the saldo in
// its own, whole or cut with a mark; no saldo of a card that cannot be reckoned with.
std::string listLine(bool deleted, std::string_view naz, std::optional<rec::Cy> saldo) {
  std::string text = deleted ? "***" : "";
  text += base::fitWidth(naz, kNameWidth);
  base::appendFigure(text, saldo ? money(*saldo) : std::string(), kSaldoWidth);
  return text;
}

// What the list says of the cards it cannot reckon with: listed, their saldo not shown.
constexpr core::DamagedRecords::Effect kListedWithoutSaldo{"Она показана в списке без сальдо.",
                                                           "Они показаны в списке без сальдо."};

using core::forms::showFigure;

constexpr std::size_t kCardKod = rec::fieldOf<rec::Kontragent>("Kod").offset;
constexpr auto kCardNazKr = rec::fieldOf<rec::Kontragent>("NazKr");
constexpr std::size_t kCardDataUdal = rec::fieldOf<rec::Kontragent>("DataUdal").offset;
static_assert(rec::fieldOf<rec::Kontragent>("Kod").kind == "i16" &&
              rec::fieldOf<rec::Kontragent>("DataUdal").kind == "f64");

// The card titles of the month's movements, by slot.
constexpr const char* kSlotTitles[kSlots] = {
    "Сальдо на начало месяца", " Отпущен  товар",   "Возвращен товар",   "Расчет наличными",
    "Расчет перечислением",    "Увеличение сальдо", "Уменьшение сальдо", "Возврат сумм нал.",
    "Возврат сумм б\\н",       "Сальдо на конец месяца"};
constexpr const char* kTotalTitles[7] = {"Сальдо на начало месяца", " Отпущен  товар",       "Возвращен товар",
                                         "Расчет наличными",        "Расчет перечислением", "Изменение сальдо",
                                         "Сальдо на конец месяца"};
const char kSupplierGoods[] = "   Принят  товар";

// new − old, or nothing (after the message of too large a number) when the difference
// does not fit the money type.
std::optional<rec::Cy> difference(rec::Cy now, rec::Cy before) {
  std::int64_t d;
  if (__builtin_sub_overflow(now.ticks, before.ticks, &d) || d == INT64_MIN) return typedMoney(1e300);
  return rec::Cy::fromTicks(d);
}

// A typed number with the workstation's separator ("0" when the box was empty); a text
// that is no number counts as 0.
std::optional<rec::Cy> replyMoney(const std::string& reply) { return typedMoney(std::string_view(reply)); }

// A typed saldo (replyMoney): one a card cannot be reckoned with (at the bottom of the
// money range: it has no opposite) is too large a number.
std::optional<rec::Cy> replySaldo(const std::string& reply) {
  const std::optional<rec::Cy> v = replyMoney(reply);
  if (!v) return v;
  rec::Kontragent k;
  k.Saldo = *v;
  if (core::reckons(k)) return v;
  tellTooLarge();
  return std::nullopt;
}

// The saldo the input box offers to type over: none of a card that cannot be reckoned
// with, whose saldo is typed anew.
std::string offeredSaldo(const rec::Kontragent& k) {
  return core::reckons(k) ? core::forms::moneyText(k.Saldo) : std::string();
}

}  // namespace

Klient3Slots& klient3Slots() {
  static Klient3Slots slots;
  return slots;
}

void OpenKlient3(Party p, int mes, int god) {
  Klient3Slots& s = klient3Slots();
  s = {kindText(p), mes, god};
  ui::unload<Klient3>();
  ui::form<Klient3>().showModal();
  ui::unload<Klient3>();
  s = {};
}

Klient3* klient3IfLoaded() { return ui::isLoaded<Klient3>() ? &ui::form<Klient3>() : nullptr; }

Klient3::Klient3() : ui::Form("Klient3") {
  setBorder(ui::Border::FixedSingle);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(11400, 8700);

  labAllKol.move(120, 120, 900, 300);
  labAllKol.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labAllKol.setAlignment(ui::Align::Centre);
  cmdFind.move(1140, 60, 1560, 420);
  cmdFind.setCaption("Поиск в списке");
  cmdOper.move(2760, 60, 2520, 420);
  cmdOper.setCaption("Сводная таблица операций");
  cmdPrint.move(5340, 60, 1800, 420);
  cmdPrint.setCaption("Печать списка >>");
  chkSaldo.move(7200, 120, 1260, 300);
  chkSaldo.setCaption("Сальдо<>0");
  labMesTitle.move(8580, 0, 780, 195);
  labMesTitle.setCaption("Месяц");
  LabMes.move(8580, 210, 540, 300);
  LabMes.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  LabMes.setAlignment(ui::Align::Centre);
  spnMes.move(9120, 210, 240, 300);
  labGodTitle.move(9540, 0, 1020, 195);
  labGodTitle.setCaption("Год");
  LabGod.move(9540, 210, 780, 300);
  LabGod.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  LabGod.setAlignment(ui::Align::Centre);
  spnGod.move(10320, 210, 240, 300);
  chkShowDel.move(120, 600, 4500, 255);
  chkShowDel.setCaption("Не показывать удаленных");
  lstKli.move(120, 900, 5640, kListHeight);
  lstKli.setSorted(true);

  // The card, to the right of the list.
  panKli.move(5880, 600, 5400, 6820);
  constexpr ui::Twips kTitleLeft = 120, kTitleWidth = 3540, kValueLeft = 3720, kValueWidth = 1560;
  constexpr ui::Twips kRowTop = 300, kRow = 255, kRowHeight = 240;
  auto row = [&](int i) { return kRowTop + i * kRow; };
  auto pair = [&](ui::Label& title, const char* caption, ui::Label& value, int i) {
    title.move(kTitleLeft, row(i), kTitleWidth, kRowHeight);
    title.setCaption(caption);
    value.move(kValueLeft, row(i), kValueWidth, kRowHeight);
  };
  pair(labKodTitle, "Код", LabKod, 0);
  pair(labRekwTitle[0], "Прибыль в у.е. ", labRekw[0], 1);
  pair(labDat1Title, "Дата проведения последней операции", labDat1, 2);
  pair(labDat2Title, "Дата  удаления", labDat2, 3);
  labSkid.move(kTitleLeft, row(4), 5160, kRowHeight);
  labRekwTitle[1].move(kTitleLeft, row(5), kTitleWidth, kRowHeight);
  labRekwTitle[1].setCaption("Адрес, телефон");
  labRekw[1].move(kTitleLeft, row(6), 5160, kRowHeight);
  pair(labRekwTitle[2], "Примечание", labRekw[2], 7);
  pair(labSaldoTitle, "Конечное сальдо", labSaldo, 8);
  pair(labWyplTitle, "Сумма к выплате", labWypl, 9);
  for (int i = 0; i < kSlots; ++i) {
    pair(labP0Title[i], kSlotTitles[i], labP0[i], 10 + i);
    labP0[i].setAlignment(ui::Align::Right);
  }
  for (ui::Label* l : {&labRekw[0], &labSaldo, &labWypl}) l->setAlignment(ui::Align::Right);
  cmdEdit.move(120, 5520, 2520, 420);
  cmdEdit.setCaption("Редактировать");
  cmdDelPost.move(2760, 5520, 2520, 420);
  cmdDelPost.setCaption("Удалить");
  cmdSaldo.move(120, 6060, 2520, 420);
  cmdSaldo.setCaption("Изменить сальдо");
  cmdVurn.move(2760, 6060, 2520, 420);
  cmdVurn.setCaption("Журнал операций");

  // The month's totals along the bottom.
  framItogi.move(120, 7500, 11160, 1080);
  framItogi.setCaption("Итоги операций за месяц");
  for (int i = 0; i < 7; ++i) {
    const ui::Twips left = 120 + i * 1575;
    labSum1Title[i].move(left, 240, 1500, 435);
    labSum1Title[i].setCaption(kTotalTitles[i]);
    labSum1Title[i].setWordWrap(true);
    labSum1Title[i].setAlignment(ui::Align::Centre);
    labSum1[i].move(left, 720, 1500, 255);
    labSum1[i].setAlignment(ui::Align::Right);
    labSum1[i].setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  }

  // The supplier correction, shown over the card.
  panSaldo.move(5880, 600, 5400, 6820);
  panSaldo.setVisible(false);
  labSaldoHead.move(120, 120, 5160, 255);
  labSaldoHead.setCaption("Изменение сальдо");
  labSaldoHead.setAlignment(ui::Align::Centre);
  labSaldoWarn.move(120, 420, 5160, 720);
  labSaldoWarn.setWordWrap(true);
  labSaldoWarn.setCaption(
      "Внимание! Изменение сальдо не связано с кассой и р/счетом и необходимо, например, для списания безнадежных "
      "долгов.");
  labTowOstTitle.move(120, 1260, 1500, 600);
  labTowOstTitle.setCaption("Остаток на складах");
  labTowOstTitle.setWordWrap(true);
  labTowOst.move(120, 1920, 1500, 300);
  labPlus.move(1650, 1920, 240, 300);
  labPlus.setCaption("+");
  Label2Title[3].move(1920, 1260, 1500, 600);
  Label2Title[3].setCaption("Сумма к выплате за проданный товар");
  Label2Title[0].move(3720, 1260, 1500, 600);
  Label2Title[0].setCaption("Конечное сальдо");
  for (int i : {0, 3}) {
    Label2Title[i].setWordWrap(true);
    Label2[i].move(i == 3 ? 1920 : 3720, 1920, 1500, 300);
    Label2[i].setBorderStyle(ui::Label::BorderStyle::FixedSingle);
    Label2[i].setAlignment(ui::Align::Right);
  }
  labTowOst.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labTowOst.setAlignment(ui::Align::Right);
  labEq.move(3450, 1920, 240, 300);
  labEq.setCaption("=");
  labSumErr.move(1920, 2280, 1500, 255);
  labSumErr.setForeColor(ui::Colors::Red);
  labSumErr.setAlignment(ui::Align::Right);
  labSaldoHint.move(120, 2640, 5160, 720);
  labSaldoHint.setWordWrap(true);
  labSaldoHint.setCaption(
      "Для изменения значения конечного сальдо или суммы к выплате сделайте двойной щелчок в нужной ячейке");
  cmdHideSaldo.move(1800, 3480, 1800, 420);
  cmdHideSaldo.setCaption("Закрыть");

  core::forms::applyDialogFont(*this);
  lstKli.setFont(ui::Font{"Courier New Cyr", 8.25, false, false, false});

  Load = [this] { formLoad(); };
  Activate = [this] { LoadPartyList(true); };
  chkShowDel.Click = [this] { LoadPartyList(true); };
  lstKli.Click = [this] { showCard(); };
  lstKli.DblClick = [this] { openJournal(); };
  cmdFind.Click = [this] { searchList(); };
  cmdEdit.Click = [this] { edit(); };
  cmdDelPost.Click = [this] { deleteOrRestore(); };
  cmdOper.Click = [this] { openSummary(); };
  cmdPrint.Click = [this] { printList(); };
  cmdVurn.Click = [this] { openJournal(); };
  cmdSaldo.Click = [this] {
    if (party == Party::Client)
      ChangeClientSaldo();
    else
      openSupplierPanel();
  };
  labAllKol.Click = [] {
    ui::msgBox("Общее количество клиентов в списке", ui::Buttons::Ok, ui::Icon::Info, "Пояснение");
  };
  spnMes.SpinUp = [this] { monthUp(); };
  spnMes.SpinDown = [this] { monthDown(); };
  spnGod.SpinUp = [this] { yearUp(); };
  spnGod.SpinDown = [this] { yearDown(); };
  Label2.DblClick = [this](int index) { supplierCellDblClick(index); };
  cmdHideSaldo.Click = [this] { hideSupplierPanel(); };
}

void Klient3::formLoad() {
  const Klient3Slots& s = klient3Slots();
  if (s.mes < 1 || s.mes > 12 || s.god < 1) {
    // No request: there is nothing to show.
    unload();
    return;
  }
  move(0, 0);
  LabMes.setCaption(mesText(s.mes));
  LabGod.setCaption(godText(s.god));
  Vid = s.kind;
  party = partyOf(Vid);
  TekKod = party == Party::Client ? core::g().TekKli : core::g().TekPost;
  if (party == Party::Client) {
    setCaption("Просмотр операций с клиентами (счет 62)");
  } else {
    setCaption("Просмотр операций с поставщиками (счет 60)");
    labSkid.setVisible(false);
    labP0Title[1].setCaption(kSupplierGoods);
    labSum1Title[1].setCaption(kSupplierGoods);
  }
  lstKli.setHeight(kListHeight);
  ui::app().setMousePointer(ui::Pointer::Default);
}

int Klient3::shownMes() const { return static_cast<int>(base::val(LabMes.caption())); }
int Klient3::shownGod() const { return static_cast<int>(base::val(LabGod.caption())); }

bool Klient3::workingYearShown() const {
  const std::string work = godText(base::year(core::g().WorkDate));
  // After a step to a month without data the period shows one year while the cards held
  // may still be another's: the writes wait for the working year's cards.
  return base::right(work, 2) == base::right(LabGod.caption(), 2) && cardsGod == base::year(core::g().WorkDate);
}

const rec::Kontragent* Klient3::card(std::int32_t kod) const {
  if (kod < 1 || kod > KolKart) return nullptr;
  std::unique_ptr<rec::Kontragent>& c = cards_[static_cast<std::size_t>(kod)];
  if (!c)
    c = std::make_unique<rec::Kontragent>(
        rec::Kontragent::decode(cardBytes_.data() + static_cast<std::size_t>(kod - 1) * rec::Kontragent::kSize));
  return c.get();
}

std::string Klient3::cardName(std::int32_t kod) const {
  const rec::Kontragent* k = card(kod);
  return k ? base::trim(k->NazKr) : std::string();
}

CardAsRead Klient3::shownCard(std::int32_t kod) const {
  const rec::Kontragent* k = card(kod);
  if (!k) return std::nullopt;
  // Its bytes as stored: a card put back after a write holds its fields as written.
  std::uint8_t b[rec::Kontragent::kSize];
  k->encode(b);
  return rec::Kontragent::decode(b);
}

void Klient3::putCard(std::int32_t kod, const rec::Kontragent& k) {
  if (kod < 1 || kod > KolKart) return;
  // In place when decoded before: a card handed out stays where it is.
  std::unique_ptr<rec::Kontragent>& c = cards_[static_cast<std::size_t>(kod)];
  if (c)
    *c = k;
  else
    c = std::make_unique<rec::Kontragent>(k);
  // The list shows the saldo as stored: the card's line is written anew where it is
  // listed. Its deletion mark stays as listed until the next reload.
  for (int i = 0; i < lstKli.listCount(); ++i)
    if (lstKli.itemData(i) == kod) {
      lstKli.setList(i, listLine(lstKli.list(i).starts_with("***"), k.NazKr,
                                 core::reckons(k) ? std::optional{k.Saldo} : std::nullopt));
      break;
    }
}

void Klient3::focusList() { core::forms::tryFocus(lstKli); }

// ---------------------------------------------------------------------------
// The list and the month table

bool Klient3::LoadPartyList(bool reload) {
  ui::Application& a = ui::app();
  folder = core::monthFolderOf(shownMes(), shownGod());
  if (!fs::isDirectory(folder)) {
    ui::msgBox(kNoData, ui::Buttons::Ok, ui::Icon::None, "Внимание!");
    return false;
  }
  krtPath = krtFileIn(party, folder);
  cmdSaldo.setEnabled(workingYearShown());
  kontrPath = kontrFileOfYear(party, LabGod.caption());

  // The cards held are read again whenever they are of another year than the one shown:
  // a step through a month without data into another year left the cards as they were.
  if (reload || cardsGod != shownGod()) {
    a.setMousePointer(ui::Pointer::Hourglass);
    lstKli.clear();
    cardBytes_.clear();
    core::forms::tryOrTell([this] { cardBytes_ = fs::readRawList(kontrPath, rec::Kontragent::kSize); });
    cardsGod = shownGod();
    KolKart = static_cast<std::int64_t>(cardBytes_.size() / rec::Kontragent::kSize);
    cards_.clear();
    cards_.resize(static_cast<std::size_t>(KolKart) + 1);
    std::vector<std::pair<std::string, std::int32_t>> rows;
    rows.reserve(static_cast<std::size_t>(KolKart));
    const bool hideDeleted = chkShowDel.checked();
    damagedList_.clear();
    // The list needs the code, the name, the deletion date and the saldo of each card, and
    // whether its figures can be reckoned with: a card that cannot is listed without its
    // saldo and named.
    for (std::int64_t i = 1; i <= KolKart; ++i) {
      const std::uint8_t* r = cardBytes_.data() + static_cast<std::size_t>(i - 1) * rec::Kontragent::kSize;
      if (rec::getI16(r + kCardKod) != i) a.beep();
      const double dataUdal = rec::getF64(r + kCardDataUdal);
      if (hideDeleted && dataUdal != 0) continue;
      rec::Kontragent k = rec::decodeFigures<rec::Kontragent>(r);
      k.NazKr = rec::getStr(r + kCardNazKr.offset, kCardNazKr.width);
      const bool sound = damagedList_.noteUnlessReckons(
          party == Party::Client ? core::clientCardName(k, i) : core::supplierCardName(k, i), k);
      rows.emplace_back(listLine(dataUdal != 0, k.NazKr, sound ? std::optional{k.Saldo} : std::nullopt),
                        static_cast<std::int32_t>(i));
    }
    const std::size_t listed = rows.size();
    fillSortedList(lstKli, std::move(rows));
    if (KolKart > 0) labAllKol.setCaption(std::to_string(listed));
    if (const std::optional<core::Notice> n = damagedList_.news(kontrPath, kListedWithoutSaldo, "Внимание!"))
      core::show(*n);
  }
  if (KolKart == 0) {
    a.setMousePointer(ui::Pointer::Default);
    clearCard();
    ui::msgBox(party == Party::Client ? "Нет клиентов!" : "Нет поставщиков!", ui::Buttons::Ok, ui::Icon::Warning,
               "Внимание!");
    return true;
  }
  SumPartyEntries();

  if (lstKli.listCount() > 0) {
    int at = -1;
    if (TekKod >= 1)
      for (int i = 0; i < lstKli.listCount() && at < 0; ++i)
        if (lstKli.itemData(i) == TekKod) at = i;
    lstKli.setListIndex(at < 0 ? 0 : at);  // its Click shows the card
  } else {
    clearCard();
  }
  a.setMousePointer(ui::Pointer::Default);
  return true;
}

void Klient3::SumPartyEntries() {
  Sums = MonthSums{};
  // An entry that would take a sum out of the money range is left out and named once
  // while the window is open.
  damagedEntries_.clear();
  core::forms::tryOrTell([this] { Sums = SumKrt(krtPath, KolKart, 1, damagedEntries_); });
  const Slots& t = Sums.total;
  const rec::Cy cells[7] = {t[0], t[1], t[2], Sums.net[0], Sums.net[1], Sums.net[2], t[9]};
  const bool beyond[7] = {Sums.totalBeyond[0], Sums.totalBeyond[1], Sums.totalBeyond[2], Sums.netBeyond[0],
                          Sums.netBeyond[1],   Sums.netBeyond[2],   Sums.totalBeyond[9]};
  for (int i = 0; i < 7; ++i) showFigure(labSum1[i], sumText(cells[i], beyond[i], money));
  if (const std::optional<core::Notice> n = damagedEntries_.news(krtPath, core::kLeftOutOfTotal, "Внимание!"))
    core::show(*n);
}

void Klient3::clearCard() {
  panKli.setCaption("");
  for (ui::Label* l : {&LabKod, &labDat1, &labDat2, &labSkid, &labSaldo, &labWypl, &labRekw[0], &labRekw[1],
                       &labRekw[2]})
    l->setCaption("");
  for (int i = 0; i < kSlots; ++i) labP0[i].setCaption("");
  cmdDelPost.setVisible(false);
  cmdEdit.setVisible(false);
  cmdSaldo.setEnabled(false);
  cmdVurn.setEnabled(false);
}

void Klient3::showCard() {
  const int i = lstKli.listIndex();
  if (i < 0) return;
  TekKod = static_cast<std::int16_t>(lstKli.itemData(i));
  // The correction panel's figures are those of the supplier it was opened for.
  if (panSaldo.visible() && TekKod != SaldoKod) panSaldo.setVisible(false);
  const rec::Kontragent* k = card(TekKod);
  if (!k) {
    clearCard();
    return;
  }
  cmdDelPost.setVisible(true);
  cmdEdit.setVisible(true);
  cmdVurn.setEnabled(true);
  cmdSaldo.setEnabled(workingYearShown());
  labDat1.setCaption(base::shortDate(k->DataOper));
  if (k->DataUdal != 0) {
    labDat2.setCaption(base::shortDate(k->DataUdal));
    cmdDelPost.setCaption("Восстановить");
  } else {
    labDat2.setCaption("");
    cmdDelPost.setCaption("Удалить");
    // A counterpart with a balance cannot be deleted.
    cmdDelPost.setVisible(k->Saldo.ticks == 0);
  }
  // Deletion and restoration write the working year's cards: offered for that year only.
  if (!workingYearShown()) cmdDelPost.setVisible(false);
  LabKod.setCaption(std::to_string(k->Kod));
  // A card that cannot be reckoned with (a saldo at the bottom of the money range has no
  // opposite) shows no balance, as the hub shows none.
  showFigure(labSaldo, core::reckons(*k) ? money(k->Saldo) : std::string());
  showFigure(labWypl, money(k->SumProd));
  if (TekKod == 0) {
    cmdDelPost.setVisible(false);
    cmdEdit.setVisible(false);
  }
  std::string skid = "Скидки:";
  if (k->BezSkidR.v == 0) skid += " Разовые";
  if (k->BezSkidG.v == 0) skid += " Накопит.";
  if (k->BezSkidR.v != 0 && k->BezSkidG.v != 0) skid += " Нет";
  labSkid.setCaption(skid);
  const Slots& slots = Sums.of(TekKod);
  const MonthSums::Beyond& beyond = Sums.beyondOf(TekKod);
  for (std::size_t s = 0; s < kSlots; ++s) showFigure(labP0[s], sumText(slots[s], beyond[s], money));
  panKli.setCaption(base::trim(k->NazKr));
  showFigure(labRekw[0], money(k->NacenWal));
  labRekw[1].setCaption(base::trim(k->Adres));
  labRekw[2].setCaption(base::trim(k->Prim));
  focusList();
}

// ---------------------------------------------------------------------------
// The period

void Klient3::changePeriod(int mes, int god, bool reload) {
  // The period moves even to a month without a folder: the load then says so and the
  // list and the card keep what they showed, so the user can step on past that month.
  LabMes.setCaption(mesText(mes));
  LabGod.setCaption(godText(god));
  LoadPartyList(reload);
}

void Klient3::yearDown() {
  focusList();
  changePeriod(12, std::max(kFirstYear, shownGod() - 1), true);
}

void Klient3::yearUp() {
  focusList();
  const double work = core::g().WorkDate;
  const int god = shownGod();
  if (god == base::year(work)) return;
  int mes = shownMes();
  if (god + 1 == base::year(work) && mes > base::month(work)) mes = base::month(work);
  changePeriod(mes, god + 1, true);
}

void Klient3::monthDown() {
  focusList();
  int mes = shownMes() - 1, god = shownGod();
  if (mes < 1) {
    mes = 12;
    --god;
  }
  changePeriod(mes, god, god != shownGod());
}

void Klient3::monthUp() {
  focusList();
  const double work = core::g().WorkDate;
  int mes = shownMes(), god = shownGod();
  if (god == base::year(work) && mes < base::month(work)) {
    ++mes;
  } else if (god < base::year(work)) {
    if (++mes > 12) {
      mes = 1;
      ++god;
    }
  } else {
    return;
  }
  changePeriod(mes, god, god != shownGod());
}

// ---------------------------------------------------------------------------
// Search, edit, the windows it opens

void Klient3::searchList() {
  const std::string reply = core::WwodText("Поиск в списке", "Введите строку для поиска: ", LastFind, 0, 0);
  if (reply == ".." || reply.empty()) return;
  LastFind = reply;
  const std::string needle = base::lcase(reply);
  for (int i = 0; i < lstKli.listCount(); ++i)
    if (base::lcase(lstKli.list(i)).find(needle) != std::string::npos) {
      lstKli.setListIndex(i);
      return;
    }
  ui::app().beep();
}

void Klient3::edit() {
  if (!card(TekKod)) return;
  ParamKartKliEdit(party, TekKod);
  ui::app().doEvents();
  LoadPartyList(true);
}

void Klient3::openSummary() {
  cmdOper.tag = Vid;
  OpenProsmKli();
}

void Klient3::openJournal() {
  lstKli.tag = Vid;
  cmdVurn.tag = std::to_string(TekKod);
  OpenProsmKli2();
}

// ---------------------------------------------------------------------------
// Deletion and restoration

void Klient3::deleteOrRestore() {
  const rec::Kontragent* k = card(TekKod);
  if (!k || !workingYearShown()) return;
  if (k->DataUdal != 0)
    restoreParty();
  else
    deleteParty();
}

void Klient3::deleteParty() {
  const bool clients = party == Party::Client;
  const std::int16_t kod = TekKod;
  const std::string orderText = std::string(clients ? "У клиента есть заказ, который сначала надо удалить!"
                                                    : "У поставщика есть заказ, который сначала надо удалить!") +
                                "\r" + kOrdersPath;
  auto orderRefused = [&] { ui::msgBox(orderText, ui::Buttons::Ok, ui::Icon::Error, "Внимание!"); };
  if (hasOrder(party, kod)) {
    orderRefused();
    return;
  }
  if (ui::msgBox(std::string("Внимание! Восстановить статистику покупок после удаления будет невозможно!\r") +
                     (clients ? "Удалить клиента?" : "Удалить поставщика?"),
                 ui::Buttons::OkCancel, ui::Icon::Question, cardName(kod)) !=
      ui::MsgResult::Ok)
    return;

  // The card as the window read it is held to that under the deletion's hold: changed,
  // deleted or another put under its code meanwhile, nothing is written and the user is
  // told. Its saldo and the orders are looked at again there: another workstation may
  // have given the counterpart a balance or an order since the list was read.
  const CardAsRead asRead = shownCard(kod);
  const RemovalOutcome o = DeleteKontr(party, kod, asRead);
  if (o.posting.notice) core::show(*o.posting.notice);
  if (o.posting.kind == core::PostingOutcome::Kind::NoLock || o.posting.kind == core::PostingOutcome::Kind::Failed ||
      o.what == Removal::Changed)
    return;
  const rec::Kontragent& now = o.card;
  putCard(kod, now);
  switch (o.what) {
    case Removal::HasOrder:
      orderRefused();
      return;
    case Removal::HasSaldo:
      // The window offers the deletion only at a saldo of zero: another workstation's
      // posting gave the card a balance meanwhile. Told in the one wording, naming the card
      // as the window showed it; the card is shown as it is now.
      core::show(core::changedMeanwhileNotice(clients ? core::clientCardName(asRead.value_or(now), kod)
                                                      : core::supplierCardName(asRead.value_or(now), kod)));
      showCard();
      return;
    case Removal::AlreadyDeleted:
      showCard();
      return;
    case Removal::Changed:  // told above
      return;
    case Removal::Deleted:
      break;
  }
  labDat2.setCaption(base::formatDate(now.DataUdal, "dd-mm-yyyy"));
  if (!chkShowDel.checked()) {
    cmdDelPost.setCaption("Восстановить");
    cmdDelPost.setVisible(true);
  } else if (const int i = lstKli.listIndex(); i >= 0) {
    lstKli.removeItem(i);
  }
}

void Klient3::restoreParty() {
  const std::int16_t kod = TekKod;
  const std::string name = cardName(kod);
  if (ui::msgBox(name +
                     "\rДатой ввода будет установлена текущая дата для предоставления возможности замены его "
                     "новым. Восстановить?",
                 ui::Buttons::OkCancel, ui::Icon::Question, "Восстановление") != ui::MsgResult::Ok)
    return;
  const std::string reply =
      core::WwodText(name, "Дата ввода: ", base::formatDate(core::g().WorkDate, "dd-mm-yyyy"), 0, 10);
  if (reply == "..") return;
  const auto date = base::parseDate(reply);
  if (!date) {
    ui::app().beep();
    return;
  }
  // The card as the window read it, held to that under the restore's hold: changed,
  // restored or another put under its code meanwhile, nothing is written and the user is
  // told (ChangeKontr).
  const CardAsRead asRead = shownCard(kod);
  const KontrZapis z = ChangeKontr(
      party, kod,
      [&](rec::Kontragent& c) {
        c.DataOper = *date;
        c.DataUdal = 0;
      },
      asRead);
  if (z.notice) core::show(*z.notice);
  if (z.zapis != Zapis::Saved) return;
  const rec::Kontragent& now = z.card;
  putCard(kod, now);
  showCard();
}

// ---------------------------------------------------------------------------
// Saldo corrections

void Klient3::ChangeClientSaldo() {
  const rec::Kontragent* k = card(TekKod);
  if (!k || !workingYearShown()) return;
  if (!Warned) {
    if (ui::msgBox("Изменение сальдо не связано с кассой и р/счетом и необходимо, например, для списания "
                   "безнадежных долгов. Изменить сальдо?",
                   ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") != ui::MsgResult::Yes)
      return;
    Warned = true;
  }
  const std::int16_t kod = TekKod;
  const std::string name = base::trim(k->NazKr);
  rec::Kontragent shown = *k;  // the card whose saldo the user enters against
  std::optional<core::Notice> told;  // what the store tells
  for (;;) {
    const std::string reply = core::WwodText(name, "Введите новое сальдо: ", offeredSaldo(shown), 1, 0);
    if (reply == "..") return;
    const auto saldo = replySaldo(reply);
    if (!saldo) return;
    // A saldo typed as it stands changes nothing: nothing is asked or written, as the
    // account correction writes nothing for a value unchanged.
    if (core::reckons(shown) && *saldo == shown.Saldo) return;
    if (ui::msgBox("Новое сальдо " + money(*saldo) + "\rЗаписать?", ui::Buttons::OkCancel, ui::Icon::Question,
                   "Изменение сальдо") != ui::MsgResult::Ok)
      return;
    // No difference is reckoned from a card that cannot be reckoned with: the store puts
    // it right or refuses it naming it.
    if (core::reckons(shown) && !difference(*saldo, shown.Saldo)) return;

    // The difference posted is measured from the card read under the lock; when another
    // workstation changed the saldo meanwhile, nothing is written and the user is asked
    // again with the saldo as it is now.
    const SaldoOutcome o = PostSaldoCorrection({party, kod, SaldoField::Saldo, shown.Saldo, *saldo}, shown);
    if (o.posting.kind == core::PostingOutcome::Kind::NoLock) return;
    if (o.posting.notice && !o.moved && !o.posting.stored()) {
      core::show(*o.posting.notice);
      return;
    }
    putCard(kod, o.card);
    if (!o.moved) {
      told = o.posting.notice;
      break;
    }
    shown = o.card;
    showCard();
    core::show(*o.posting.notice);
  }
  SumPartyEntries();
  showCard();
  if (told) core::show(*told);
}

void Klient3::openSupplierPanel() {
  const rec::Kontragent* k = card(TekKod);
  if (!k || !workingYearShown()) return;
  std::optional<rec::Cy> stock = rec::Cy{};
  // A damaged batch is left out of the value and named once while the window is open.
  damagedStock_.clear();
  core::forms::tryOrBeep([&] { stock = SupplierStockValue(TekKod, damagedStock_); });
  showFigure(labTowOst, core::shownTotal(stock, money));
  if (const std::optional<core::Notice> n = damagedStock_.news(core::skladFile(), core::kLeftOutOfStock, "Внимание!"))
    core::show(*n);
  // The saldo less the stock; none when the card's saldo is so near the end of the money
  // range that the difference leaves it.
  std::optional<rec::Cy> err;
  try {
    if (core::reckons(*k) && stock) err = k->Saldo - *stock;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
  }
  SumErr = err;
  showFigure(labSumErr, err ? core::forms::moneyText(*err) : std::string());
  labSumErr.setVisible(err && *err != k->SumProd);
  showFigure(Label2[0], core::reckons(*k) ? rec::amountInPattern(k->Saldo, "0.00##") : std::string());
  showFigure(Label2[3], rec::amountInPattern(k->SumProd, "0.00##"));
  SaldoKod = TekKod;
  panSaldo.setVisible(true);
  panSaldo.zorder(0);
}

void Klient3::hideSupplierPanel() {
  panSaldo.setVisible(false);
  focusList();
}

void Klient3::supplierCellDblClick(int index) {
  if (index != 0 && index != 3) return;
  if (!ChangeSupplierSaldo(index)) return;
  panSaldo.setVisible(false);
  SumPartyEntries();
  showCard();
}

bool Klient3::ChangeSupplierSaldo(int index) {
  const std::int16_t kod = SaldoKod;
  const SaldoField field = index == 0 ? SaldoField::Saldo : SaldoField::SumProd;
  // The card is read again before the questions; the posting takes the lock only after
  // them and writes only while the figure asked about is still the one read here.
  std::optional<rec::Kontragent> fresh;
  try {
    fresh = readKontr(party, kod);
    if (!fresh) throw base::VbError(63, kontrFile(party).path());
  } catch (const base::VbError& e) {
    core::forms::reportSaveFailure(index == 0 ? "изменение сальдо" : "сумму к выплате", e.what());
    return false;
  }
  for (;;) {
    putCard(kod, *fresh);
    const std::string name = base::trim(fresh->NazKr);
    std::optional<rec::Cy> value;
    if (index == 0) {
      const std::string reply = core::WwodText(name, "Введите новое значение сальдо: ", offeredSaldo(*fresh), 1, 0);
      if (reply == "..") return false;
      value = replySaldo(reply);
      if (!value) return false;
      // A saldo typed as it stands changes nothing (see the client's correction).
      if (core::reckons(*fresh) && *value == fresh->Saldo) return false;
      // No difference is reckoned from a card that cannot be reckoned with (see the
      // client's correction).
      if (core::reckons(*fresh) && !difference(*value, fresh->Saldo)) return false;
      if (ui::msgBox("Новое сальдо " + money(*value) + " Записать?", ui::Buttons::OkCancel, ui::Icon::Question,
                     "Изменение сальдо") != ui::MsgResult::Ok)
        return false;
    } else {
      const std::string reply = core::WwodText(name, "Введите новое значение суммы к выплате за проданный товар: ",
                                               SumErr ? core::forms::moneyText(*SumErr) : std::string(), 1, 0);
      if (reply == "..") return false;
      value = replyMoney(reply);
      if (!value) return false;
      if (ui::msgBox("Сумма: " + money(*value) + " Записать?", ui::Buttons::OkCancel, ui::Icon::Question,
                     "Изменение суммы к выплате") != ui::MsgResult::Ok)
        return false;
    }
    const rec::Cy shown = index == 0 ? fresh->Saldo : fresh->SumProd;
    const SaldoOutcome o = PostSaldoCorrection({party, kod, field, shown, *value}, *fresh);
    if (o.posting.kind == core::PostingOutcome::Kind::NoLock) return false;
    if (o.posting.notice) core::show(*o.posting.notice);
    if (o.posting.stored()) {
      putCard(kod, o.card);
      return true;
    }
    if (!o.moved) return false;
    // Changed on another workstation: asked again with the card as it is now.
    fresh = o.card;
  }
}

// ---------------------------------------------------------------------------
// The printout

PrintList Klient3::PrintPartyList(core::DamagedRecords* damaged) const {
  std::vector<PartyListRow> rows;
  rows.reserve(static_cast<std::size_t>(lstKli.listCount()));
  for (int i = 0; i < lstKli.listCount(); ++i) {
    const std::int32_t kod = lstKli.itemData(i);
    if (const rec::Kontragent* k = card(kod))
      rows.push_back({k->NazKr, k->Adres, k->Saldo,
                      party == Party::Client ? core::clientCardName(*k, kod) : core::supplierCardName(*k, kod),
                      core::damageOf(*k)});
  }
  const auto& firms = core::g().FirmRekw;
  const std::string walRub = firms.size() > 1 ? firms[1].WalRub : std::string();
  return PartyListPrint(party == Party::Client, rows, chkSaldo.checked(), walRub, damaged);
}

void Klient3::printList() {
  core::forms::tryOrBeep([this] {
    // A card whose saldo would take the total out of the money range is left out of it
    // and named once while the window is open.
    damagedCards_.clear();
    PrintList p = PrintPartyList(&damagedCards_);
    ui::app().setMousePointer(ui::Pointer::Default);
    if (const std::optional<core::Notice> n = damagedCards_.news(kontrPath, core::kLeftOutOfTotal, "Внимание!"))
      core::show(*n);
    printing::showListPreview(static_cast<std::int16_t>(p.vidPech), p.name, std::move(p.lines), p.fontSize,
                              p.fontUnderline);
  });
}

}  // namespace parties
