#include "shell/curs.h"

#include <optional>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/notice.h"
#include "core/period.h"
#include "core/records/money_text.h"
#include "core/shared.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "shell/common.h"
#include "shell/mdi_form1.h"

namespace shell {
namespace {

fs::RecordFile<rec::Kurs> cursFile() { return fs::RecordFile<rec::Kurs>(core::cursFile()); }

// What the start says of the damaged rates it did not take for the current one.
constexpr core::DamagedRecords::Effect kNotCurrent{"Она не взята текущим курсом.", "Они не взяты текущим курсом."};

// What the rate window says of the damaged rates it lists: each stands in the list without
// its figure, to be removed as any other row.
constexpr core::DamagedRecords::Effect kListedToRemove{
    "Она показана в списке без курса: ее можно удалить из списка двойным щелчком.",
    "Они показаны в списке без курса: их можно удалить из списка двойным щелчком."};

// The first batch of the stock that reads sound and whose price in conventional units
// could not be reckoned at `rate` (core::batchReckons), by its name; none when every
// sound batch can be.
std::optional<std::string> batchNotReckonedAt(rec::Cy rate) {
  const std::vector<rec::Partija> stock = fs::readList<rec::Partija>(core::skladFile());
  for (std::size_t i = 0; i < stock.size(); ++i)
    if (core::reckons(stock[i]) && !core::batchReckons(stock[i], rate.toDouble()))
      return core::batchName(static_cast<std::int64_t>(i) + 1);
  return std::nullopt;
}

}  // namespace

void takeCurrentRate() {
  auto& s = core::g();
  core::forms::tryOrBeep([&] {
    // A database with no rate yet (its first start) has no record to read: that is no
    // failure to log; the beep stays, and the rate window asks for the first rate below.
    if (cursFile().count() < 1) {
      ui::app().beep();
      return;
    }
    core::DamagedRecords damaged;
    const std::optional<rec::Kurs> sound = core::readCurrentRate(damaged);
    s.TekKurs = sound.value_or(rec::Kurs{});
    // With no rate to take, the rate window names them as it asks for a new one.
    if (sound)
      if (const std::optional<core::Notice> told = damaged.news(core::cursFile(), kNotCurrent, "Внимание!"))
        core::show(*told);
  });
  if (!core::reckons(s.TekKurs)) core::forms::tryOrBeep([] { ui::form<FrmVievCurs>().showModal(); });
}

StoreResult removeRate(std::int64_t n, const rec::Kurs& shown) {
  const auto f = cursFile();
  return storeInFrame(
      {},
      [&] {
        // Record n stands for the line shown only while it reads as listed: another
        // workstation's change or removal of a row refuses the removal (core::changedMeanwhile).
        core::AsRead read;
        read.record(f.path(), n, shown, "курс у.е. от " + base::shortDate(shown.Data));
        core::refuseIfChangedMeanwhile(read);
        // Read under the lock: a rate another workstation has just added is kept. Only the
        // row chosen goes; every other stays as it is stored, a damaged one (a rate of 0
        // among them) too, listed and named as damaged until it is itself removed.
        std::vector<rec::Kurs> kept = fs::readList<rec::Kurs>(f.path());
        if (n < 1 || n > static_cast<std::int64_t>(kept.size())) return;  // read as listed just above
        kept.erase(kept.begin() + (n - 1));
        f.rewrite(kept);
      });
}

FrmVievCurs::FrmVievCurs() : ui::Form("frmVievCurs") {
  setCaption("Курс валюты в у.е.");
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setSize(2745, 3810);

  List1.move(60, 60, 2535, 2655);
  Command3D3.move(60, 2820, 375, 375);
  Command3D3.setStyle(ui::Button::Style::Threed);
  Command3D3.setCaption("?");
  Command3D1.move(495, 2820, 1200, 375);
  Command3D1.setStyle(ui::Button::Style::Threed);
  Command3D1.setCaption("Новый курс");
  Command3D2.move(1755, 2820, 840, 375);
  Command3D2.setStyle(ui::Button::Style::Threed);
  Command3D2.setCaption("Выход");
  applyDialogFont(*this);

  Load = [this] { onLoad(); };
  Activate = [this] { onActivate(); };
  Command3D1.Click = [this] { NewRate(); };
  Command3D2.Click = [this] { unload(); };
  Command3D2.setCancel(true);  // Esc
  Command3D3.Click = [] {
    ui::msgBox(std::string("При проведении любой хозяйственной операции в документах фиксируется текущий курс валюты, что "
                           "позволяет анализировать и сравнивать результаты деятельности за разные периоды невзирая на "
                           "инфляцию.") +
                   "\r" + "- Данный список служит только для анализа изменений курса." + "\r" +
                   "- Для удаления строки из списка (кроме последней) сделайте на ней двойной щелчок.",
               ui::Buttons::Ok, ui::Icon::Info, "Текущий курс валюты");
  };
  List1.DblClick = [this] { removeLine(); };
}

std::string FrmVievCurs::line(const rec::Kurs& k) { return base::shortDate(k.Data) + "    " + moneyText(k.Kurs); }

void FrmVievCurs::fill(const std::vector<rec::Kurs>& rows, bool tell) {
  rows_.clear();
  recs_.clear();
  damaged_.clear();
  current_ = -1;
  List1.clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto n = static_cast<std::int64_t>(i) + 1;
    // A damaged rate is listed by its date alone: no figure of it is shown, and it can be
    // removed as any row.
    const bool sound = damaged_.noteUnlessReckons(core::recordName(n), rows[i]);
    if (sound) current_ = List1.listCount();
    rows_.push_back(rows[i]);
    recs_.push_back(n);
    List1.addItem(sound ? line(rows[i]) : base::shortDate(rows[i].Data) + "    курс поврежден");
  }
  if (List1.listCount() > 0) List1.setListIndex(current_ >= 0 ? current_ : List1.listCount() - 1);
  if (tell) tellDamaged();
}

void FrmVievCurs::tellDamaged() {
  if (const std::optional<core::Notice> n = damaged_.news(core::cursFile(), kListedToRemove, "Внимание!"))
    core::show(*n);
}

void FrmVievCurs::onLoad() {
  core::CenterForm(*this);
  auto& s = core::g();
  std::vector<rec::Kurs> rows;
  core::forms::tryOrTell([&] { rows = fs::readList<rec::Kurs>(cursFile().path()); });
  fill(rows, false);
  // The current rate is the last sound one listed; a file of damaged rates only gives none.
  if (!rows.empty()) s.TekKurs = current_ >= 0 ? rows_[static_cast<std::size_t>(current_)] : rec::Kurs{};
}

void FrmVievCurs::onActivate() {
  // Once per showing, over the window shown (a box closing activates it again): its
  // damaged rates are named, and without a positive current rate one is asked for at
  // once, then the window closes.
  if (activated_) return;
  activated_ = true;
  tellDamaged();
  if (!core::reckons(core::g().TekKurs)) {
    NewRate();
    unload();
  }
}

void FrmVievCurs::NewRate() {
  auto& s = core::g();
  for (;;) {
    const std::string reply = core::WwodText(
        "Установка текущего курса валюты",
        std::string("При проведении любой хозяйственной операции в документах фиксируется текущий курс валюты, что "
                    "позволяет сравнивать результаты работы за разные периоды невзирая на инфляцию.") +
            "Введите новый курс:",
        moneyText(s.TekKurs.Kurs), 1, 0);
    if (base::trim(reply) == "..") {
      if (core::reckons(s.TekKurs)) return;
      continue;  // the first rate cannot be refused
    }
    // A rate typed is stored only when it can be reckoned with by every reader (the rate
    // record's declaration): above zero and short of the top of the money range.
    const auto rate = rec::tryCyFromText(reply);
    rec::Kurs k;
    k.Data = s.WorkDate;
    if (rate) k.Kurs = *rate;
    if (!rate || !core::reckons(k)) {
      ui::app().beep();
      continue;
    }
    if (*rate == s.TekKurs.Kurs) return;
    // Appended under the lock: two workstations never write the same record. A rate with
    // which the price in conventional units of a batch in stock could not be reckoned
    // would make that sound batch damaged in every window that lists it: it is refused,
    // the batch named, and asked again.
    std::int64_t n = 0;
    std::optional<std::string> batch;
    const StoreResult out = storeInFrame(
        [&] {
          batch = batchNotReckonedAt(*rate);
          return !batch;
        },
        [&] {
          cursFile().append(k);
          n = cursFile().count();
        });
    if (out.kind == core::PostingOutcome::Kind::Refused) {
      ui::msgBox("Курс " + rec::amountInPattern(*rate, "#,##0.00##") + " не установлен: с ним цена в у.е. (" + *batch + " файла " +
                     core::skladFile() + ") вышла бы за допустимые пределы. Введите другой курс.",
                 ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
      continue;
    }
    if (out.kind == core::PostingOutcome::Kind::NoLock) {
      if (core::reckons(s.TekKurs)) return;
      continue;  // the first rate cannot be refused
    }
    if (!out.stored()) {
      if (core::reckons(s.TekKurs)) {
        reportSaveFailure("новый курс", out.words);
        return;
      }
      // Without a first rate no goods can be received, dispatched or revalued: the
      // rate is asked again, or the start ends.
      if (ui::msgBox("Не удается записать курс валюты в файл " + core::cursFile() + ": " + out.words +
                         "\rБез курса валюты работа с программой невозможна.",
                     ui::Buttons::RetryCancel, ui::Icon::Error, "Внимание!") != ui::MsgResult::Retry)
        ui::app().end();
      continue;
    }
    s.TekKurs = k;
    if (ui::isLoaded<MDIForm1>()) ui::form<MDIForm1>().panKurs.setCaption(moneyText(k.Kurs));
    rows_.push_back(k);
    recs_.push_back(n);
    current_ = List1.listCount();
    List1.addItem(line(k));
    List1.setListIndex(List1.listCount() - 1);
    return;
  }
}

void FrmVievCurs::removeLine() {
  const int i = List1.listIndex();
  // The current rate (the last sound one) is never removed; a damaged rate after it is.
  if (i < 0 || i >= List1.listCount() || i == current_) return;
  if (ui::msgBox("Удалить строку из списка?", ui::Buttons::YesNo, ui::Icon::Question, "Удаление") != ui::MsgResult::Yes)
    return;
  const StoreResult out = removeRate(recs_[static_cast<std::size_t>(i)], rows_[static_cast<std::size_t>(i)]);
  bool changed = false;
  switch (out.kind) {
    case core::PostingOutcome::Kind::Stored: break;
    case core::PostingOutcome::Kind::Refused:
      if (out.notice) core::show(*out.notice);
      changed = true;
      break;
    case core::PostingOutcome::Kind::Failed: reportSaveFailure("список курсов", out.words); return;
    case core::PostingOutcome::Kind::NoLock: return;
  }
  // The list shows the file as it is now. Its damaged rates were named at the opening
  // (their numbers in the file may have moved up since); one that came since the other
  // workstation's change is named.
  std::vector<rec::Kurs> now;
  core::forms::tryOrTell([&] { now = fs::readList<rec::Kurs>(cursFile().path()); });
  fill(now, changed);
}

}  // namespace shell
