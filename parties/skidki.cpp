#include "parties/skidki.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>

#include "core/as_read.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/notes.h"
#include "core/period.h"
#include "core/records/layout.h"
#include "core/records/money_text.h"
#include "core/records/receipt06.h"
#include "core/store_posting.h"
#include "parties/kontr.h"
#include "parties/money.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace parties {
namespace {

constexpr std::size_t kKontr = rec::fieldOf<rec::NaklSha>("Kontr").offset;
static_assert(rec::fieldOf<rec::NaklSha>("Kontr").kind == "i16");

constexpr ui::Twips kListHeight = 1290;

// What the window says of a damaged step it lists.
constexpr core::DamagedRecords::Effect kDamagedStep{"Она показана в списке: исправьте или удалите ее.",
                                                    "Они показаны в списке: исправьте или удалите их."};

fs::RecordFile<rec::SkidPorog> tableFile(SkidTable t) { return fs::RecordFile<rec::SkidPorog>(skidFile(t), fs::Count::Floor); }

// The row as the file holds it once written (its bytes kept, for comparing).
rec::SkidPorog asStored(const rec::SkidPorog& r) {
  std::uint8_t b[rec::SkidPorog::kSize];
  r.encode(b);
  return rec::SkidPorog::decode(b);
}

// The text of a list line: the threshold left in 15 characters, the percent right in 5.
std::string line(const std::string& porog, const std::string& proc) {
  std::string text = base::padRight(porog, 15);
  base::appendFigure(text, proc, 5);
  return text;
}

// A threshold as a whole number without separators; empty for 0.

// A percent as a new row shows it: "0.#" without a trailing separator (5, 7.5).
std::string procShort(double proc) {
  std::string s = base::format(proc, "0.#");
  if (!s.empty() && (s.back() == '.' || s.back() == ',')) s.pop_back();
  return s;
}

// The number FiltrNum left in a box's Tag, with either mark made the workstation's.
std::string tagText(const ui::TextBox& box) {
  std::string t = base::trim(box.tag);
  for (char& c : t)
    if (c == '.' || c == ',') c = base::decimalSeparator();
  return t;
}

// The shortest text of a stored percent, with the workstation's separator.
std::string plainNumber(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = base::decimalSeparator();
  return s;
}

std::string walRub() {
  const auto& firms = core::g().FirmRekw;
  std::string w = firms.size() > 1 ? firms[1].WalRub : std::string();
  std::erase(w, ' ');
  return w;
}

// What the cumulative discount says of the notes and steps it left out.
constexpr core::DamagedRecords::Effect kReckonedWithout{
    "Накопительная скидка клиента вычислена без нее.", "Накопительная скидка клиента вычислена без них."};

// The name a row of a table is told by.
std::string rowName(std::int32_t nom) { return "строка " + std::to_string(nom) + " таблицы скидок"; }

// The refusal of a posting of the tables: the row was changed or deleted elsewhere since
// the list was read (the window tells it: staleRow).
struct StaleRow {};
using RowChecks = std::function<std::optional<StaleRow>()>;

}  // namespace

std::string skidFile(SkidTable t) { return t == SkidTable::G ? core::skidGFile() : core::skidRFile(); }

NakSkidka SkidkaNak(const rec::Kontragent& card) {
  const double now = base::clock().now();
  int y = base::year(now);
  int m = base::month(now) - 1;
  if (m == 0) {
    m = 12;
    --y;
  }
  const std::string notesFile = core::rasx3File(core::monthFolderOf(m, y));
  core::DamagedRecords damagedNotes, damagedSteps;
  rec::Cy sum;
  try {
    const std::vector<std::uint8_t> bytes = fs::readRawList(notesFile, rec::NaklSha::kSize);
    for (std::size_t off = 0; off + rec::NaklSha::kSize <= bytes.size(); off += rec::NaklSha::kSize) {
      // Only the client's own notes are decoded.
      if (rec::getI16(bytes.data() + off + kKontr) != card.Kod) continue;
      const rec::NaklSha h = rec::NaklSha::decode(bytes.data() + off);
      // Returns to suppliers carry a supplier's code, write-offs none of a client's.
      if (h.Vid == rec::VidNakl::Wozwrat || h.Vid == rec::VidNakl::Spisanie) continue;
      if (!damagedNotes.noteUnlessReckons(core::noteName(h), h)) continue;
      sum = addClamped(sum, h.SumDok);
    }
  } catch (const base::VbError&) {
    sum = {};  // no month folder or no file: no purchases
    damagedNotes.clear();
  }
  NakSkidka r;
  const std::string stepsFile = skidFile(SkidTable::G);
  try {
    const std::vector<rec::SkidPorog> steps = fs::readList<rec::SkidPorog>(stepsFile);
    for (std::size_t n = 0; n < steps.size(); ++n) {
      if (!damagedSteps.noteUnlessReckons(core::recordName(static_cast<std::int64_t>(n + 1)), steps[n])) continue;
      if (steps[n].Porog <= sum) r.percent = steps[n].Proc;
    }
  } catch (const base::VbError&) {
    damagedSteps.clear();
  }
  std::string told;
  for (const auto& [d, file] : {std::pair{&damagedNotes, &notesFile}, std::pair{&damagedSteps, &stepsFile}})
    if (!d->empty()) told += (told.empty() ? "" : "\r") + d->text(*file, kReckonedWithout);
  if (!told.empty()) r.leftOut = core::Notice{told, ui::Icon::Warning, "Внимание!"};
  return r;
}

Skidki::Skidki() : ui::Form("Skidki") {
  setCaption("Скидки для клиентов");
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(8190, 3345);

  const ui::Font fixed{"Courier New Cyr", 9};

  panWwod.move(120, 120, 7800, 2160);
  panWwod.setCaption("");
  Label5.move(120, 240, 7500, 255);
  Label5.setCaption("Сумма, начиная с которой будет предлагаться скидка");
  txtSum.move(120, 540, 2400, 315);
  Label6.move(120, 960, 2400, 255);
  Label6.setCaption("Скидка в %");
  txtProc.move(120, 1260, 1200, 315);
  cmdDel.move(3480, 1560, 1320, 435);
  cmdDel.setCaption("Удалить");
  cmdDel.setToolTipText("Удалить строку");
  cmdSave.move(4920, 1560, 1320, 435);
  cmdSave.setCaption("Записать");
  cmdSave.setToolTipText("Записать строку");
  cmdCancel.move(6360, 1560, 1320, 435);
  cmdCancel.setCaption("Отмена");
  cmdCancel.setToolTipText("Отменить ввод");

  Frame1.move(120, 120, 3840, 2160);
  Frame1.setCaption("Накопительные");
  Label1.move(120, 240, 2220, 255);
  Label1.setCaption("Сумма за месяц");
  Label2.move(2400, 240, 1200, 255);
  Label2.setCaption("Скидка %");
  List1.move(120, 480, 3600, kListHeight);
  List1.setFont(fixed);
  cmdAddG.move(120, 1800, 1800, 315);
  cmdAddG.setCaption("Ввод новой");
  Frame2.move(3960, 120, 3960, 2160);
  Frame2.setCaption("Разовые");
  Label3.move(120, 240, 2220, 255);
  Label4.move(2400, 240, 1200, 255);
  Label4.setCaption("Скидка %");
  List2.move(120, 480, 3600, kListHeight);
  List2.setFont(fixed);
  cmdAddR.move(120, 1800, 1800, 315);
  cmdAddR.setCaption("Ввод новой");

  Label7.move(120, 2430, 5400, 255);
  Label7.setCaption("Не делать скидки на товары с торговой наценкой ниже");
  txtMinProc.move(5580, 2400, 600, 315);
  Label8.move(6240, 2430, 240, 255);
  Label8.setCaption("%");
  cmdHelp.move(6600, 2370, 435, 375);
  cmdHelp.setCaption("?");
  cmdClose.move(7080, 2370, 840, 375);
  cmdClose.setCaption("Выход");

  Load = [this] { formLoad(); };
  cmdAddG.Click = [this] { addRow(SkidTable::G); };
  cmdAddR.Click = [this] { addRow(SkidTable::R); };
  List1.DblClick = [this] { editRow(SkidTable::G); };
  List2.DblClick = [this] { editRow(SkidTable::R); };
  cmdSave.Click = [this] { saveRow(); };
  cmdDel.Click = [this] { deleteRow(); };
  cmdCancel.Click = [this] { closePanel(); };
  numericBox(txtSum, txtProc);
  numericBox(txtProc, cmdSave);
  txtMinProc.LostFocus = [this] { minProcLostFocus(); };
  cmdHelp.Click = [this] { help(); };
  // The minimum markup is stored when its box is left. A click on "Выход" leaves it on
  // the way; Esc presses the button without moving the focus, so the button leaves the
  // box itself first: Esc and the click close alike.
  cmdClose.Click = [this] {
    core::forms::tryFocus(cmdClose);
    hide();
  };
  cmdClose.setCancel(true);  // Esc
}

void Skidki::numericBox(ui::TextBox& box, ui::Control& next) {
  box.KeyPress = [&next](int& k) {
    if (k == '-') {
      k = 0;
    } else if (k == 13) {
      k = 0;
      core::forms::tryFocus(next);
    }
  };
  box.Change = [&box] { box.setText(core::FiltrNum(box, 2)); };
}

void Skidki::formLoad() {
  Label3.setCaption("Сумма покупки в " + walRub());
  List1.setHeight(kListHeight);
  List2.setHeight(kListHeight);
  ZagrSkid();
  const auto& firms = core::g().FirmRekw;
  txtMinProc.setText(std::to_string(firms.size() > 1 ? firms[1].ProcMin : 0));
}

void Skidki::ZagrSkid() {
  loadTable(SkidTable::G);
  loadTable(SkidTable::R);
}

void Skidki::loadTable(SkidTable t) {
  ui::ListBox& l = list(t);
  std::vector<rec::SkidPorog>& r = rows(t);
  l.clear();
  r.assign(1, rec::SkidPorog{});
  // No table yet reads as an empty one (reading creates none); a table that cannot be
  // read is told and shows empty.
  core::forms::tryOrTell([&] {
    const std::vector<rec::SkidPorog> all = fs::readList<rec::SkidPorog>(skidFile(t));
    r.insert(r.end(), all.begin(), all.end());
  });
  core::DamagedRecords& damaged = damaged_[t == SkidTable::G ? 0 : 1];
  damaged.clear();
  for (std::size_t n = 1; n < r.size(); ++n) {
    if (r[n].Nom < 1) continue;
    l.addItem(line(rec::amountInPattern(r[n].Porog, "#"), base::format(r[n].Proc, "0.0")));
    l.setItemData(l.newIndex(), static_cast<std::int32_t>(n));
    damaged.noteUnlessReckons(core::recordName(static_cast<std::int64_t>(n)), r[n]);
  }
  if (const std::optional<core::Notice> n = damaged.news(skidFile(t), kDamagedStep, "Внимание!")) core::show(*n);
}

void Skidki::addRow(SkidTable t) {
  panWwod.tag = t == SkidTable::G ? "WwodG" : "WwodR";
  const std::vector<rec::SkidPorog>& r = rows(t);
  std::size_t nom = r.size();
  for (std::size_t n = 1; n < r.size(); ++n)
    if (r[n].Nom < 1) {
      nom = n;
      break;
    }
  cmdDel.tag = std::to_string(nom);
  cmdDel.setEnabled(false);
  txtSum.setText("");
  txtSum.tag = "0";
  txtProc.setText("");
  txtProc.tag = "0";
  panWwod.zorder(0);
  core::forms::tryFocus(txtSum);
}

void Skidki::editRow(SkidTable t) {
  ui::ListBox& l = list(t);
  if (l.listIndex() < 0) return;
  const std::int32_t nom = l.itemData(l.listIndex());
  const std::vector<rec::SkidPorog>& r = rows(t);
  if (nom < 1 || static_cast<std::size_t>(nom) >= r.size()) return;
  // The row must still hold what the list shows: another workstation may have
  // changed or deleted (and so renumbered) the table since it was read. A table that
  // cannot be read is told so too: the list is read again.
  std::optional<core::Notice> told = core::changedMeanwhileNotice(rowName(nom));
  core::forms::trySilently([&] {
    core::AsRead read;
    read.record(tableFile(t).path(), nom, r[static_cast<std::size_t>(nom)], rowName(nom));
    told = core::changedMeanwhile(read);
  });
  if (told) {
    staleRow(*told);
    return;
  }
  panWwod.tag = t == SkidTable::G ? "EditG" : "EditR";
  cmdDel.tag = std::to_string(nom);
  cmdDel.setEnabled(true);
  const rec::SkidPorog& row = r[static_cast<std::size_t>(nom)];
  txtSum.setText("");
  txtSum.setText(core::forms::moneyText(row.Porog));
  txtProc.setText("");
  txtProc.setText(plainNumber(row.Proc));
  panWwod.zorder(0);
  core::forms::tryFocus(txtSum);
}

void Skidki::closePanel() {
  panWwod.tag.clear();
  cmdDel.tag.clear();
  panWwod.zorder(1);
}

void Skidki::staleRow(const core::Notice& told) {
  core::show(told);
  closePanel();
  ZagrSkid();
}

void Skidki::saveRow() {
  const std::string mode = panWwod.tag;
  const bool edit = mode == "EditG" || mode == "EditR";
  if (!edit && mode != "WwodG" && mode != "WwodR") return;
  const SkidTable t = mode.back() == 'G' ? SkidTable::G : SkidTable::R;
  const std::int32_t nom = static_cast<std::int32_t>(std::atol(cmdDel.tag.c_str()));
  std::vector<rec::SkidPorog>& r = rows(t);
  if (edit && (nom < 1 || static_cast<std::size_t>(nom) >= r.size())) return;

  const auto porog = typedMoney(std::string_view(tagText(txtSum)));
  if (!porog) return;
  const auto proc = typedMoney(std::string_view(tagText(txtProc)));
  if (!proc) return;
  rec::SkidPorog row;
  row.Porog = *porog;
  row.Proc = static_cast<float>(proc->toDouble());

  std::int64_t slot = 0;
  const auto f = tableFile(t);
  std::optional<StaleRow> stale;
  std::optional<core::Notice> told;
  const RowChecks checks = [&]() -> std::optional<StaleRow> {
    if (edit) {
      // The row as the list read it, or nothing is written over it.
      core::AsRead read;
      read.record(f.path(), nom, r[static_cast<std::size_t>(nom)], rowName(nom));
      if ((told = core::changedMeanwhile(read))) return StaleRow{};
      slot = nom;
      return std::nullopt;
    }
    // The free slot is chosen on the table as it is now.
    const std::vector<rec::SkidPorog> all = fs::readList<rec::SkidPorog>(f.path());
    slot = static_cast<std::int64_t>(all.size()) + 1;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].Nom < 1) {
        slot = static_cast<std::int64_t>(i) + 1;
        break;
      }
    if (slot > core::kMaxNom) throw base::VbError(6, f.path());
    return std::nullopt;
  };
  const core::PostingOutcome out = core::runStore<StaleRow>(
      "Внимание!", checks,
      [&] {
        row.Nom = static_cast<std::int16_t>(slot);
        f.write(slot, row);
      },
      stale, core::saveFailureOf("строку скидок"));
  if (out.kind == core::PostingOutcome::Kind::Refused && out.reason.empty()) {
    staleRow(told.value_or(core::changedMeanwhileNotice(rowName(nom))));
    return;
  }
  if (out.notice) core::show(*out.notice);
  if (!out.stored()) return;
  const std::size_t at = static_cast<std::size_t>(slot);
  if (at >= r.size()) r.resize(at + 1);
  r[at] = asStored(row);
  ui::ListBox& l = list(t);
  if (edit) {
    const std::string text = line(rec::amountInPattern(row.Porog, "#"), procShort(row.Proc));
    for (int i = 0; i < l.listCount(); ++i)
      if (l.itemData(i) == nom) l.setList(i, text);
  } else {
    l.addItem(line(rec::amountInPattern(row.Porog, "#"), procShort(row.Proc)));
    l.setItemData(l.newIndex(), static_cast<std::int32_t>(slot));
  }
  closePanel();
}

void Skidki::deleteRow() {
  const std::string mode = panWwod.tag;
  if (mode != "EditG" && mode != "EditR") return;
  if (ui::msgBox("Удалить строку?", ui::Buttons::YesNo, ui::Icon::Warning, "Внимание!") != ui::MsgResult::Yes) return;
  const SkidTable t = mode.back() == 'G' ? SkidTable::G : SkidTable::R;
  const std::int32_t nom = static_cast<std::int32_t>(std::atol(cmdDel.tag.c_str()));
  const std::vector<rec::SkidPorog>& r = rows(t);
  if (nom < 1 || static_cast<std::size_t>(nom) >= r.size()) return;
  const auto f = tableFile(t);
  std::vector<rec::SkidPorog> all;
  std::optional<StaleRow> stale;
  std::optional<core::Notice> told;
  const RowChecks checks = [&]() -> std::optional<StaleRow> {
    // The row as the list read it, or nothing is deleted.
    core::AsRead read;
    read.record(f.path(), nom, r[static_cast<std::size_t>(nom)], rowName(nom));
    if ((told = core::changedMeanwhile(read))) return StaleRow{};
    all = fs::readList<rec::SkidPorog>(f.path());
    return std::nullopt;
  };
  const core::PostingOutcome out = core::runStore<StaleRow>(
      "Внимание!", checks,
      [&] {
        // The rows in use but the deleted one, numbered 1, 2, 3… in order; free slots go.
        std::vector<rec::SkidPorog> kept;
        for (std::size_t i = 0; i < all.size(); ++i) {
          if (all[i].Nom < 1 || i + 1 == static_cast<std::size_t>(nom)) continue;
          rec::SkidPorog c = all[i];
          c.Nom = static_cast<std::int16_t>(kept.size() + 1);
          kept.push_back(c);
        }
        // One rename replaces the table: a failure leaves the old table whole.
        f.rewrite(kept);
      },
      stale, core::saveFailureOf("таблицу скидок"));
  if (out.kind == core::PostingOutcome::Kind::Refused && out.reason.empty()) {
    staleRow(told.value_or(core::changedMeanwhileNotice(rowName(nom))));
    return;
  }
  if (out.notice) core::show(*out.notice);
  if (!out.stored()) return;
  ZagrSkid();
  closePanel();
}

void Skidki::minProcLostFocus() {
  auto& firms = core::g().FirmRekw;
  if (firms.size() < 2) return;
  const std::int16_t stored = firms[1].ProcMin;
  std::int16_t value = 0;
  try {
    value = base::cint(base::val(txtMinProc.text()));
  } catch (const base::VbError&) {
    ui::msgBox("Слишком большое число! Значение не записано.", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    txtMinProc.setText(std::to_string(stored));
    return;
  }
  if (value == stored) return;
  // Record 1 read afresh: what the requisites window saved meanwhile stays. The markup the
  // window showed must still be the one stored (core::changedMeanwhile), or nothing is
  // written and the window shows the markup as it is now.
  std::optional<std::int16_t> now;
  const core::PostingOutcome out = core::runPosting("Внимание!", {}, [&] {
    const fs::RecordFile<rec::Rekvisit> f(core::rekwFile(), fs::Count::Floor);
    rec::Rekvisit main = f.read(1);
    now = main.ProcMin;
    // Only the markup is held: it is the one field of the record this window shows and writes.
    rec::Rekvisit shown = main;
    shown.ProcMin = stored;
    core::AsRead read;
    read.named(f.path(), 1, shown, {"ProcMin"}, "наименьшая наценка (реквизиты предприятия, запись № 1)");
    core::refuseIfChangedMeanwhile(read);
    main.ProcMin = value;
    f.write(1, main);
  }, core::saveFailureOf("наименьшую наценку"));
  if (out.notice) core::show(*out.notice);
  if (!out.stored()) {
    if (out.kind == core::PostingOutcome::Kind::Refused && now) firms[1].ProcMin = *now;
    txtMinProc.setText(std::to_string(firms[1].ProcMin));
    return;
  }
  firms[1].ProcMin = value;
}

void Skidki::help() {
  std::string t;
  t += "- Накопительная скидка определяется результатом работы с клиентом за предыдущий месяц.\r";
  t += "- Разовая скидка может предоставляться клиенту при единовременном отпуске ему товаров сверх установленной "
       "суммы (в " + walRub() + ")\r";
  t += "- Запретить использование скидок, например для клиента 'Касса', можно при редактировании и вводе нового "
       "клиента.\r\r";
  t += "  ВНИМАНИЕ! Вводите суммы и скидки по нарастающей.\r";
  t += "- Для редактирования или удаления скидок сделайте двойной щелчок на нужной строке\r";
  ui::msgBox(t, ui::Buttons::Ok, ui::Icon::Info, "Помощь");
}

}  // namespace parties
