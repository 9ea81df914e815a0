#include "goods/wybtowar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/layout.h"
#include "core/records/money_text.h"
#include "goods/spr_common.h"
#include "goods/stored_text.h"
#include "goods/towar.h"
#include "goods/wwodtow2.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/kept.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace goods {

namespace {

constexpr const char* kVseGrupy = "    Все группы";
constexpr const char* kVseKategorii = "    Все категории";
constexpr std::int32_t kVseGrupyLimit = 32000;  // goods records from which "all groups" is not offered
constexpr std::size_t kNazWidth = 46;
constexpr std::size_t kZenWidth = 12;

// The whole number a text begins with (taken to the nearest), when it is one a
// 32-bit code can be.
std::optional<std::int32_t> wholeNumber(std::string_view text) {
  double v = 0;
  try {
    v = base::val(text);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
  if (!std::isfinite(v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return base::clng(v);
}

// What the chooser says of the damaged goods items it lists.
constexpr core::DamagedRecords::Effect kDamagedListed{"Она показана в списке без цены.",
                                                      "Они показаны в списке без цен."};

constexpr std::size_t kTowKat = rec::fieldOf<rec::Towar>("Kat").offset;
constexpr std::size_t kTowZenOtp = rec::fieldOf<rec::Towar>("ZenOtp").offset;
constexpr auto kTowNaz = rec::fieldOf<rec::Towar>("Naz");
static_assert(rec::fieldOf<rec::Towar>("Kat").kind == "i16" && rec::fieldOf<rec::Towar>("ZenOtp").kind == "cy");

std::int16_t code16(std::int32_t v) {
  return v < 0 || v > kMaxKod ? std::int16_t{0} : static_cast<std::int16_t>(v);
}

// Whether the price of a line (a figure by "0.00", right-aligned) may hold byte `c`:
// its digits, blanks, sign and decimal separator, and for safety what any figure holds.
bool priceMayHold(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '+' || c == '.' || c == ',' || c == 'E' ||
         c == base::decimalSeparator();
}

}  // namespace

// The order of a goods table's lines, made once per table: the codes of the items not
// deleted in the order of their lines, with each item's check. It is kept with what the
// lines were made of (the goods file's bytes, the categories' names, the decimal
// separator of the prices): the chooser opened again over the same table, or refilled
// for another group or category, takes its lines in this order; a table that differs in
// any byte (another workstation's write, an item edited here) is ranked afresh.
struct LineRank {
  std::vector<std::int32_t> codes;
  std::vector<signed char> sound;  // by goods code, as WybTowar::towSound_
};

namespace {

// The rank last made in this program.
base::KeptMade<LineRank, std::vector<std::uint8_t>, std::vector<std::string>, char>& lastLineRank() {
  static base::KeptMade<LineRank, std::vector<std::uint8_t>, std::vector<std::string>, char> rank;
  return rank;
}

}  // namespace

WybTowar::WybTowar() : ui::Form("WybTowar") {
  setCaption("Выбор товаров");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setClientSize(9240, 7080);

  panIngr.move(0, 0, 9240, 7080);
  panIngr.setCaption("");

  fraGrup.move(60, 0, 4500, 990);
  fraGrup.setCaption("Группы");
  cboGrup.move(120, 240, 4260, 315);
  cboGrup.setStyle(ui::ComboBox::Style::DropDownList);
  cboGrup.setSorted(true);
  cboGrup.setTabIndex(0);
  cmdNewGru.move(120, 600, 1400, 300);
  cmdNewGru.setCaption("Ввод новой");
  cmdRedGru.move(1580, 600, 1400, 300);
  cmdRedGru.setCaption("Редактир.");

  fraKat.move(4680, 0, 4500, 990);
  fraKat.setCaption("Категории");
  cboKat.move(120, 240, 4260, 315);
  cboKat.setStyle(ui::ComboBox::Style::DropDownList);
  cboKat.setSorted(true);
  cmdWwodKat.move(120, 600, 1400, 300);
  cmdWwodKat.setCaption("Ввод новой");
  cmdRedKat.move(1580, 600, 1400, 300);
  cmdRedKat.setCaption("Редактир.");

  labListCount.move(60, 1080, 900, 285);
  labListCount.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labListCount.setAlignment(ui::Align::Centre);
  labListCount.setToolTipText("Количество наименований в списке");
  cmdWwodTow.move(1080, 1065, 1500, 315);
  cmdWwodTow.setCaption("Ввод нового");
  cmdRedTow.move(2640, 1065, 1500, 315);
  cmdRedTow.setCaption("Редактировать");
  cmdWyb.move(5160, 1065, 1500, 315);
  cmdWyb.setCaption("Выбрать");
  cmdWyb.setVisible(false);

  ListTow.move(60, 1440, 6600, 5580);
  ui::Font courier;
  courier.name = "Courier New";
  courier.size = 8.25;
  ListTow.setFont(courier);
  ListTow.setSorted(true);
  // The list holds goods codes; a line is made when it is shown.
  ListTow.setLineText([this](std::int32_t kod) { return lineOf(kod); });

  lblProcOtx.move(6780, 1440, 2400, 255);
  lblProcOtx.setCaption("% отходов");
  labProcOtx.move(6780, 1710, 2400, 285);
  labProcOtx.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  lblFind.move(6780, 2160, 2400, 255);
  lblFind.setCaption("Поиск в списке");
  txtFind.move(6780, 2430, 2400, 315);
  optFindNaz[1].move(6780, 2820, 2400, 255);
  optFindNaz[1].setCaption("По наименованию");
  optFindNaz[0].move(6780, 3120, 2400, 255);
  optFindNaz[0].setCaption("По коду товара ");
  cmdFindTow.move(6780, 3480, 2400, 315);
  cmdFindTow.setCaption("Искать");
  cmdCancelIngr.move(6780, 6660, 2400, 360);
  cmdCancelIngr.setCaption("Отказаться");

  panRedKat.move(1320, 1440, 6600, 3060);
  panRedKat.setCaption("Редактирование категории ");
  fraRedGrup.move(120, 300, 6360, 720);
  fraRedGrup.setCaption("Товарная группа");
  cboKatRedGrup.move(120, 270, 6120, 315);
  cboKatRedGrup.setStyle(ui::ComboBox::Style::DropDownList);
  cboKatRedGrup.setSorted(true);
  lblRedKat.move(120, 1140, 3000, 255);
  lblRedKat.setCaption("Наименование");
  txtRedKat.move(120, 1410, 6360, 315);
  txtRedKat.setMaxLength(static_cast<int>(kKatNazLen));
  Command1.move(120, 2460, 1560, 375);
  Command1.setCaption("Записать");
  Command2.move(1800, 2460, 1560, 375);
  Command2.setCaption("Отказаться");
  cmdDelKat.move(4320, 2460, 2160, 375);
  cmdDelKat.setCaption("Удалить категорию");
  cmdDelKat.setVisible(false);
  panRedKat.zorder(1);  // hidden behind the main panel

  // Nothing is chosen until the lists are filled: the buttons that work on the chosen
  // group, category or goods line wait for it (an empty group file selects nothing).
  for (ui::Button* b : {&cmdRedGru, &cmdWwodKat, &cmdRedKat, &cmdWwodTow, &cmdRedTow}) b->setEnabled(false);

  labTow.setVisible(false);
  labTow.move(0, 0, 100, 100);
  labOk.setVisible(false);
  labOk.move(0, 0, 100, 100);

  Load = [this] {
    ZagrGrKatTow();
    optFindNaz[1].setValue(true);
  };
  Activate = [this] {
    if (NachWyb) return;
    const std::int32_t preset = wholeNumber(cboGrup.tag).value_or(0);
    if (preset <= 0) return;
    NachWyb = true;
    if (const rec::Towar* t = towar(preset))
      if (const rec::TowKat* k = grKat.kat(t->Kat)) selectByData(cboGrup, k->Grup);
    FindKod(preset);
  };
  cboGrup.Click = [this] { cboGrup_Click(); };
  cboKat.Click = [this] { cboKat_Click(); };
  ListTow.Click = [this] { ListTow_Click(); };
  ListTow.KeyPress = [this](int& k) { ListTow_KeyPress(k); };
  txtFind.GotFocus = [this] { txtFind.selectAll(); };
  txtFind.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    k = 0;
    cmdFindTow_Click();
    core::forms::tryFocus(ListTow);
  };
  cmdFindTow.Click = [this] { cmdFindTow_Click(); };
  cmdWyb.Click = [this] {
    const int i = ListTow.listIndex();
    cmdWyb.tag = i >= 0 ? std::to_string(ListTow.itemData(i)) : std::string();
    hide();
  };
  cmdCancelIngr.Click = [this] {
    cmdWyb.tag.clear();
    hide();
  };
  cmdWwodTow.Click = [this] { cmdWwodTow_Click(); };
  cmdRedTow.Click = [this] { cmdRedTow_Click(); };
  cmdNewGru.Click = [this] { cmdNewGru_Click(); };
  cmdRedGru.Click = [this] { cmdRedGru_Click(); };
  cmdWwodKat.Click = [this] { cmdWwodKat_Click(); };
  cmdRedKat.Click = [this] { cmdRedKat_Click(); };
  Command1.Click = [this] { ZapKat(); };
  Command2.Click = [this] { closeRedKat(); };
  cmdDelKat.Click = [this] { cmdDelKat_Click(); };
}

// ---------------------------------------------------------------------------
// Loading

const rec::Towar* WybTowar::towar(std::int32_t kod) const {
  if (kod < 1 || kod > KolVseTow) return nullptr;
  std::unique_ptr<rec::Towar>& t = towCache_[static_cast<std::size_t>(kod)];
  if (!t)
    t = std::make_unique<rec::Towar>(
        rec::Towar::decode(towBytes_.data() + static_cast<std::size_t>(kod - 1) * rec::Towar::kSize));
  return t.get();
}

void WybTowar::putTowar(std::int32_t kod, rec::Towar t) {
  if (kod < 1 || kod > KolVseTow) return;
  // In place when decoded before: a record handed out stays where it is.
  std::unique_ptr<rec::Towar>& c = towCache_[static_cast<std::size_t>(kod)];
  // The table's bytes follow the record: the lines' order is made from them.
  std::copy(t.raw.begin(), t.raw.end(), towBytes_.begin() + static_cast<std::ptrdiff_t>(kod - 1) * rec::Towar::kSize);
  towSound_[static_cast<std::size_t>(kod)] = -1;
  if (c)
    *c = std::move(t);
  else
    c = std::make_unique<rec::Towar>(std::move(t));
}

void WybTowar::ZagrGrKatTow() {
  bool read = false;
  // Goods.
  core::forms::tryOrTell([&] {
    const fs::RecordFile<rec::Towar> file = towarFile();
    if (file.count() == KolVseTow) return;
    std::vector<std::uint8_t> bytes = fs::readRawList(file.path(), rec::Towar::kSize);
    const std::size_t n = bytes.size() / rec::Towar::kSize;
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1)) return;
    bytes.resize(n * rec::Towar::kSize);
    towBytes_ = std::move(bytes);
    towCache_.clear();
    towCache_.resize(n + 1);
    towSound_.assign(n + 1, -1);
    KolVseTow = static_cast<std::int32_t>(n);
    read = true;
  });
  // Groups.
  trySilently([&] {
    const fs::RecordFile<rec::TowGrup> file(fs::resolve(core::g().PathGrup));
    if (std::min<std::int64_t>(file.count(), kMaxKod) == grKat.KolGrup) return;
    grKat.loadGrup();
    cboGrup.clear();
    std::vector<ui::ListLike::Line> lines;
    for (std::int32_t i = 1; i <= grKat.KolGrup; ++i) lines.push_back({base::padRight(grKat.grupNaz(i), kGrupNazLen), i});
    if (KolVseTow < kVseGrupyLimit) lines.push_back({kVseGrupy, 0});
    cboGrup.addItems(std::move(lines));
    read = true;
  });
  // Categories.
  trySilently([&] {
    const fs::RecordFile<rec::TowKat> file(fs::resolve(core::g().PathKateg));
    if (std::min<std::int64_t>(file.count(), kMaxKod) == grKat.KolKat) return;
    grKat.loadKat();
    read = true;
  });
  if (read && cboGrup.listCount() > 0) tryOrBeep([&] { cboGrup.setListIndex(0); });
}

void WybTowar::cboGrup_Click() {
  tryOrBeep([&] { TekGrup = code16(cboGrup.itemData(cboGrup.listIndex())); });
  const bool grup = TekGrup > 0;
  cmdWwodKat.setEnabled(grup);
  cmdRedKat.setEnabled(grup);
  cmdRedGru.setEnabled(grup);
  tryOrBeep([&] { ZagrCboKat(); });
}

void WybTowar::ZagrCboKat() {
  cboKat.clear();
  ListTow.clear();
  std::vector<ui::ListLike::Line> lines;
  for (std::int32_t i = 1; i <= grKat.KolKat; ++i) {
    const rec::TowKat* k = grKat.kat(i);
    if (!k) continue;
    if (TekGrup != 0 && k->Grup != TekGrup) continue;
    if (katDeleted(k->Naz)) continue;
    lines.push_back({base::padRight(k->Naz, kKatNazLen), i});
  }
  lines.push_back({kVseKategorii, 0});
  cboKat.addItems(std::move(lines));
  cboKat.setListIndex(0);
  const bool kat = TekKat > 0;
  cmdWwodTow.setEnabled(kat);
  cmdRedKat.setEnabled(kat);
}

void WybTowar::cboKat_Click() {
  const int i = cboKat.listIndex();
  TekKat = i >= 0 ? code16(cboKat.itemData(i)) : std::int16_t{0};
  if (TekKat <= 0) {
    cmdRedKat.setEnabled(false);
    cmdWwodTow.setEnabled(false);
  } else {
    cmdRedKat.setEnabled(true);
    const rec::TowKat* k = grKat.kat(TekKat);
    cmdWwodTow.setEnabled(!(k && katDeleted(k->Naz)));
  }
  ZagrListTow();
}

const std::uint8_t* WybTowar::recordBytes(std::int32_t kod) const {
  if (const std::unique_ptr<rec::Towar>& t = towCache_[static_cast<std::size_t>(kod)]) return t->raw.data();
  return towBytes_.data() + static_cast<std::size_t>(kod - 1) * rec::Towar::kSize;
}

bool WybTowar::sound(std::int32_t kod) const {
  if (const std::unique_ptr<rec::Towar>& t = towCache_[static_cast<std::size_t>(kod)]) return core::reckons(*t);
  return soundBytes(kod);
}

bool WybTowar::soundBytes(std::int32_t kod) const {
  signed char& s = towSound_[static_cast<std::size_t>(kod)];
  if (s < 0) {
    // Only the record's figures are read from its bytes: the check looks at nothing
    // else, and the names and texts of every goods item need not be decoded for it.
    const std::uint8_t* p = towBytes_.data() + static_cast<std::size_t>(kod - 1) * rec::Towar::kSize;
    rec::Towar t;
    const auto figure = [&](const auto& d) {
      if constexpr (requires { d.wrong(t); }) d.get(t, p);
    };
    std::apply([&](const auto&... d) { (figure(d), ...); }, rec::kLayout<rec::Towar>);
    s = core::reckons(t) ? 1 : 0;
  }
  return s == 1;
}

void WybTowar::makeKatBytes() {
  katBytes_.assign(grKat.SpisKat.size(), std::string());
  for (std::size_t i = 1; i < katBytes_.size(); ++i) {
    const rec::TowKat* k = grKat.kat(static_cast<std::int32_t>(i));
    if (!k) continue;
    std::string& b = katBytes_[i];
    // A name read from the file or saved to it has a byte for each character.
    if (!bytesOf(base::trimView(k->Naz), b)) b = base::utf8ToCp1251Lossy(base::trimView(k->Naz));
  }
}

void WybTowar::lineBytes(std::int32_t kod, std::string& out, bool withPrice) const {
  out.clear();
  if (kod < 1 || kod > KolVseTow) return;
  const std::uint8_t* r = recordBytes(kod);
  const std::int16_t katKod = rec::getI16(r + kTowKat);
  if (katKod > 0 && static_cast<std::size_t>(katKod) < katBytes_.size()) out.append(katBytes_[static_cast<std::size_t>(katKod)]);
  out.push_back(' ');
  // The name as the record gives it (trailing blanks and NULs left out), blanks around
  // it trimmed.
  out.append(trimmedField(r + kTowNaz.offset, kTowNaz.width));
  // Category and name cut or padded to the name column: a byte is a character.
  if (out.size() <= kNazWidth)
    out.append(kNazWidth - out.size(), ' ');
  else
    out.resize(kNazWidth);
  // The sale price right-aligned in its column; none for a damaged item.
  if (withPrice && sound(kod)) {
    static const rec::MoneyFormat kPrice("0.00");
    thread_local std::string price, priceBytes;
    price.clear();
    kPrice.append(price, rec::Cy::fromTicks(rec::getI64(r + kTowZenOtp)));
    if (!bytesOf(price, priceBytes)) priceBytes = base::utf8ToCp1251Lossy(price);
    if (priceBytes.size() < kZenWidth) out.append(kZenWidth - priceBytes.size(), ' ');
    out.append(priceBytes);
  }
  // A list keeps a line up to its first NUL character.
  if (const std::size_t nul = out.find('\0'); nul != std::string::npos) out.resize(nul);
}

std::string WybTowar::lineOf(std::int32_t kod) const {
  thread_local std::string bytes;
  lineBytes(kod, bytes);
  return base::cp1251ToUtf8(bytes);
}

void WybTowar::ZagrListTow() {
  if (filling_) {
    refillAsked_ = true;
    return;
  }
  struct Filling {
    bool& flag;
    explicit Filling(bool& f) : flag(f) { flag = true; }
    ~Filling() { flag = false; }
  } filling(filling_);
  do {
    refillAsked_ = false;
    fillListTow();
  } while (refillAsked_ && isLoaded());
}

std::shared_ptr<const LineRank> WybTowar::lineRank() {
  const char separator = base::decimalSeparator();
  if (const std::shared_ptr<const LineRank> last = lastLineRank().find(towBytes_, katBytes_, separator)) {
    // The checks of the records were made with the rank: the window takes them over.
    towSound_ = last->sound;
    return last;
  }
  // Each line's collation key written from the record's stored bytes into one buffer;
  // one sort of the keys orders the codes as the sorted list orders their lines.
  LineRank rank;
  std::string keys, line;
  std::vector<std::size_t> ends;
  ui::Application& a = ui::app();
  for (std::int32_t i = 1; i <= KolVseTow; ++i) {
    if (i % 1000 == 0) a.doEvents();
    // A name beginning with "*" is deleted.
    if (recordBytes(i)[kTowNaz.offset] == '*') continue;
    lineBytes(i, line);
    base::appendCollationKey1251(keys, line);
    ends.push_back(keys.size());
    rank.codes.push_back(i);
  }
  std::vector<std::string_view> views;
  views.reserve(ends.size());
  for (std::size_t k = 0, begin = 0; k < ends.size(); begin = ends[k++]) views.emplace_back(keys.data() + begin, ends[k] - begin);
  const std::vector<std::uint32_t> order = base::keyOrder(views);
  std::vector<std::int32_t> codes;
  codes.reserve(order.size());
  for (const std::uint32_t k : order) codes.push_back(rank.codes[k]);
  rank.codes = std::move(codes);
  rank.sound = towSound_;
  return lastLineRank().keep(std::move(rank), towBytes_, katBytes_, separator);
}

void WybTowar::fillListTow() {
  ui::Application& a = ui::app();
  ListTow.clear();
  cmdWyb.setVisible(false);
  a.setMousePointer(ui::Pointer::Hourglass);
  ListTow.setVisible(false);

  makeKatBytes();
  const std::shared_ptr<const LineRank> rank = lineRank();
  damaged_.clear();
  // Every group and every category: no goods record need be read to know it is listed.
  const bool all = TekGrup == 0 && TekKat == 0;
  const auto listed = [&](std::int16_t kat) {
    if (TekGrup != 0) {
      const rec::TowKat* k = grKat.kat(kat);
      if (!k || k->Grup != TekGrup) return false;
    }
    return TekKat == 0 || kat == TekKat;
  };
  // The lines of the group and category in the table's order of lines (lines that
  // compare equal in record order); the damaged ones named in record order.
  std::vector<std::int32_t> rows, damaged;
  rows.reserve(rank->codes.size());
  for (std::size_t k = 0; k < rank->codes.size(); ++k) {
    if ((k + 1) % 1000 == 0) a.doEvents();
    const std::int32_t i = rank->codes[k];
    if (!all && !listed(rec::getI16(recordBytes(i) + kTowKat))) continue;
    rows.push_back(i);
    if (!sound(i)) damaged.push_back(i);
  }
  std::sort(damaged.begin(), damaged.end());
  for (const std::int32_t i : damaged) {
    const rec::Towar* t = towar(i);
    damaged_.noteUnlessReckons(towarName(*t), *t);
  }
  ListTow.setRows(std::move(rows));

  a.setMousePointer(ui::Pointer::Default);
  ListTow.setVisible(true);
  cmdRedTow.setEnabled(false);
  labListCount.setCaption(std::to_string(ListTow.listCount()));
  // A category with no goods listed may be deleted from the edit panel.
  cmdDelKat.setVisible(ListTow.listCount() == 0 && TekKat > 0 && cboKat.listCount() > 1 &&
                       cboKat.effectiveVisible());
  if (const std::optional<core::Notice> n = damaged_.news(towarFile().path(), kDamagedListed, "Внимание!")) core::show(*n);
}

// ---------------------------------------------------------------------------
// The goods list and the search

void WybTowar::ListTow_Click() {
  const int i = ListTow.listIndex();
  if (i < 0) return;
  cmdWyb.setVisible(true);
  TekKodTow = ListTow.itemData(i);
  cmdRedTow.setEnabled(true);
  const rec::Towar* t = towar(TekKodTow);
  labProcOtx.setCaption(t ? std::to_string(t->Otxod) : std::string());
}

void WybTowar::ListTow_KeyPress(int& key) {
  if (key == ui::Key::Enter) {
    key = 0;
    return;
  }
  if (key >= '0' && key <= '9') {
    const char digit = static_cast<char>(key);
    key = 0;
    txtFind.setText("");
    core::forms::tryFocus(txtFind);
    txtFind.setText(std::string(1, digit));
    txtFind.setSelStart(1);
    return;
  }
  if (key <= 0) return;
  const char32_t typed = base::upper(static_cast<char32_t>(key));
  key = 0;
  // The first character of a line is its first byte (of its name part).
  std::string line;
  for (int i = 0; i < ListTow.listCount(); ++i) {
    lineBytes(ListTow.itemData(i), line, false);
    if (!line.empty() && base::upper(base::cp1251CodePoint(static_cast<unsigned char>(line.front()))) == typed) {
      ListTow.setListIndex(i);
      return;
    }
  }
}

void WybTowar::Find(std::int32_t& start) {
  const std::int32_t n = ListTow.listCount();
  if (start > n) start = 0;
  if (start < 0) start = 0;
  // The lines are searched in their Windows-1251 bytes, in capitals, made from the
  // records one at a time: a text with a character no line can hold is in none.
  std::string what;
  const bool findable = bytesOf(base::ucase(txtFind.text()), what);
  std::string line, upper;
  // A search that skips by the text's last characters.
  const std::boyer_moore_horspool_searcher searcher(what.begin(), what.end());
  // A match that reaches into a line's price ends there: a text whose last character
  // no price holds is looked for in the lines' name part alone, no price made.
  const bool priced = !what.empty() && priceMayHold(what.back());
  // The lines go in the list's order, their records in the file's: the record a few
  // lines ahead is asked for before it is needed.
  constexpr std::int32_t kAhead = 8;
  auto matches = [&](std::int32_t i) {
    if (!findable) return false;
    if (what.empty()) return true;
    if (i + kAhead < n) {
      const std::int32_t ahead = ListTow.itemData(i + kAhead);
      if (ahead >= 1 && ahead <= KolVseTow) {
        const std::uint8_t* r = recordBytes(ahead);
        __builtin_prefetch(r);
        __builtin_prefetch(r + rec::Towar::kSize - 1);
      }
    }
    lineBytes(ListTow.itemData(i), line, priced);
    upperBytes(line, upper);
    return std::search(upper.begin(), upper.end(), searcher) != upper.end();
  };
  for (std::int32_t i = start; i < n; ++i)
    if (matches(i)) {
      ListTow.setListIndex(i);
      return;
    }
  if (start > 0)
    for (std::int32_t i = 0; i <= start && i < n; ++i)
      if (matches(i)) {
        ListTow.setListIndex(i);
        return;
      }
  ui::app().beep();
}

void WybTowar::FindKod(std::int32_t kod) {
  for (int i = 0; i < ListTow.listCount(); ++i)
    if (ListTow.itemData(i) == kod) {
      ListTow.setListIndex(i);
      return;
    }
  ui::app().beep();
}

void WybTowar::cmdFindTow_Click() {
  ui::Application& a = ui::app();
  a.setMousePointer(ui::Pointer::Hourglass);
  if (optFindNaz[1].value()) {
    std::int32_t start = ListTow.listIndex() + 1;
    Find(start);
  } else if (const auto kod = wholeNumber(txtFind.text())) {
    FindKod(*kod);
  } else {
    a.beep();
  }
  a.setMousePointer(ui::Pointer::Default);
}

// ---------------------------------------------------------------------------
// Goods items through the short card

bool WybTowar::selectByData(ui::ListLike& list, std::int32_t kod) {
  for (int i = 0; i < list.listCount(); ++i)
    if (list.itemData(i) == kod) {
      list.setListIndex(i);
      return true;
    }
  return false;
}

void WybTowar::refreshTowar(std::int32_t kod) {
  core::forms::tryOrTell([&] {
    const fs::RecordFile<rec::Towar> file = towarFile();
    const std::int64_t n = file.count();
    const std::int32_t before = KolVseTow;
    if (n > KolVseTow && n < std::numeric_limits<std::int32_t>::max()) {
      // Also brings in the items other workstations added meanwhile.
      const std::vector<std::uint8_t> all = fs::readRawList(file.path(), rec::Towar::kSize);
      const std::size_t held = towBytes_.size(), whole = all.size() / rec::Towar::kSize * rec::Towar::kSize;
      if (whole > held)
        towBytes_.insert(towBytes_.end(), all.begin() + static_cast<std::ptrdiff_t>(held),
                         all.begin() + static_cast<std::ptrdiff_t>(whole));
      KolVseTow = static_cast<std::int32_t>(towBytes_.size() / rec::Towar::kSize);
      towCache_.resize(static_cast<std::size_t>(KolVseTow) + 1);
      towSound_.resize(static_cast<std::size_t>(KolVseTow) + 1, -1);
    }
    // An item held before is read again: the card may have changed it.
    if (kod >= 1 && kod <= before) putTowar(kod, file.read(kod));
  });
}

void WybTowar::cmdWwodTow_Click() {
  if (filling_) return;  // a fill is running: its lists are not there yet
  labTow.setCaption(std::to_string(-static_cast<std::int32_t>(TekKat)));
  ui::unload<WwodTow2>();
  WwodTow2& card = ui::form<WwodTow2>();
  card.showModal();
  if (labOk.caption() == "-1") {
    TekKodTow = wholeNumber(labTow.caption()).value_or(0);
    refreshTowar(TekKodTow);
    if (towar(TekKodTow)) {
      ListTow.addRow(TekKodTow);
      selectByData(ListTow, TekKodTow);
    }
  }
  labListCount.setCaption(std::to_string(ListTow.listCount()));
  ui::unload<WwodTow2>();
  core::forms::tryFocus(ListTow);
}

void WybTowar::cmdRedTow_Click() {
  if (filling_) return;
  labTow.setCaption(std::to_string(TekKodTow));
  ui::unload<WwodTow2>();
  WwodTow2& card = ui::form<WwodTow2>();
  card.showModal();
  if (labOk.caption() == "-1") {
    TekKodTow = wholeNumber(labTow.caption()).value_or(0);
    refreshTowar(TekKodTow);
  }
  // Saved or not, the category chosen on the card decides: another one than the
  // chooser's reloads the categories, otherwise the line is made again in place.
  std::int32_t katCard = 0;
  if (card.isLoaded() && card.Combo1.listIndex() >= 0) katCard = card.Combo1.itemData(card.Combo1.listIndex());
  if (TekKat > 0 && katCard != TekKat) {
    ZagrCboKat();
  } else if (towar(TekKodTow) && ListTow.listIndex() >= 0) {
    ListTow.lineChanged(ListTow.listIndex());
  }
  labListCount.setCaption(std::to_string(ListTow.listCount()));
  if (ListTow.listCount() > 0) core::forms::tryFocus(ListTow);
  ui::unload<WwodTow2>();
}

// ---------------------------------------------------------------------------
// Groups and categories

void WybTowar::cmdNewGru_Click() {
  if (filling_) return;
  const Otvet o = askNewGrup(grKat, Okno::Wybor);  // tells the user itself
  if (o.itog != Itog::Done) return;
  const int at = cboGrup.addItem(o.Naz);
  cboGrup.setItemData(at, o.Kod);
  cboGrup.setListIndex(at);
  core::forms::tryFocus(cmdWwodKat);
}

void WybTowar::cmdRedGru_Click() {
  if (filling_) return;
  const std::int16_t kod = TekGrup;
  const Otvet o = askRenameGrup(grKat, Okno::Wybor, kod);  // tells the user itself
  if (o.itog != Itog::Done) return;
  if (const int i = cboGrup.listIndex(); i >= 0) cboGrup.removeItem(i);
  const int at = cboGrup.addItem(o.Naz);
  cboGrup.setItemData(at, kod);
  ZagrGrKatTow();
  selectByData(cboGrup, kod);
}

void WybTowar::cmdWwodKat_Click() {
  if (filling_) return;
  const Otvet o = askNewKat(grKat, Okno::Wybor, TekGrup);  // tells the user itself
  if (o.itog != Itog::Done) return;
  const int at = cboKat.addItem(o.Naz);
  cboKat.setItemData(at, o.Kod);
  cboKat.setListIndex(at);
  cmdRedKat.setEnabled(true);
  cmdWwodTow.setEnabled(true);
  core::forms::tryFocus(cmdWwodTow);
}

void WybTowar::cmdRedKat_Click() {
  if (filling_) return;
  const rec::TowKat* k = grKat.kat(TekKat);
  if (!k) return;
  panRedKat.zorder(0);
  cboKatRedGrup.clear();
  for (std::int32_t i = 1; i <= grKat.KolGrup; ++i) {
    cboKatRedGrup.addItem(base::padRight(grKat.grupNaz(i), kGrupNazLen));
    cboKatRedGrup.setItemData(cboKatRedGrup.newIndex(), i);
  }
  txtRedKat.setText(base::trim(k->Naz));
  if (!selectByData(cboKatRedGrup, k->Grup)) cboKatRedGrup.setListIndex(-1);
  panIngr.setEnabled(false);
  core::forms::tryFocus(txtRedKat);
}

void WybTowar::closeRedKat() {
  panIngr.setEnabled(true);
  panRedKat.zorder(1);  // behind the main panel: neither seen nor used
  core::forms::tryFocus(cboKat);
}

void WybTowar::ZapKat() {
  std::optional<std::int16_t> grup;
  if (const int i = cboKatRedGrup.listIndex(); i >= 0) grup = code16(cboKatRedGrup.itemData(i));
  const Otvet o = saveKat(grKat, TekKat, grup, txtRedKat.text());
  if (o.itog != Itog::Done) {
    tellItog(o);  // the panel stays shown with the entries
    return;
  }
  closeRedKat();
  ZagrCboKat();
}

void WybTowar::cmdDelKat_Click() {
  const Otvet o = askDeleteKat(grKat, TekKat);  // tells the user itself
  if (o.itog != Itog::Done) return;
  if (const int i = cboKat.listIndex(); i >= 0) cboKat.removeItem(i);
  core::forms::tryFocus(Command2);
  cmdDelKat.setVisible(false);
  // No category is chosen any more: nothing may be entered into the deleted one.
  cmdWwodTow.setEnabled(false);
  cmdRedKat.setEnabled(false);
  closeRedKat();
}

// ---------------------------------------------------------------------------

std::int32_t ParamWybTow(std::int32_t preset) {
  ui::unload<WybTowar>();
  WybTowar& w = ui::form<WybTowar>();
  w.cboGrup.tag = preset > 0 ? std::to_string(preset) : std::string();
  w.showModal();
  // Closed with the close box: the window is gone, which answers like a cancel.
  if (!ui::isLoaded<WybTowar>()) return 0;
  const std::int32_t kod = wholeNumber(ui::form<WybTowar>().cmdWyb.tag).value_or(0);
  ui::unload<WybTowar>();
  return kod > 0 ? kod : 0;
}

}  // namespace goods
