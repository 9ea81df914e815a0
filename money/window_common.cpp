/*
 * Gives the money windows one current HubChoice, common rules for their amount, date and note
 * boxes, the month's balance, and the calls that post and print. ScopedHubChoice puts a hub's
 * choices in place while a window runs, and the window reads them through hubChoice. For an
 * amount, amountChange must run before tagAmount, since the filter writes the Tag that tagAmount
 * reads.
 */
#include "money/window_common.h"

#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/kasorder.h"
#include "core/oper_windows.h"
#include "core/records/money_text.h"
#include "core/turnover.h"
#include "money/posting.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "printing/orders/kas_orders.h"

namespace money {
namespace {

HubChoice& current() {
  static HubChoice c;
  return c;
}

}  // namespace

const HubChoice& hubChoice() { return current(); }

HubChoice choiceOf(const core::OperHubView& hub) {
  HubChoice c;
  c.prixCash = hub.prixCash;
  c.rasxCash = hub.rasxCash;
  c.datRasc = hub.datRasc;
  c.rascNom = hub.param.rascNom;
  c.rascSum = hub.param.rascSum;
  c.rascRead = hub.param.rascRead;
  return c;
}

// The earlier choices are kept and put back, so nested scopes must end in reverse order of their
// start.
ScopedHubChoice::ScopedHubChoice(HubChoice c) : saved_(current()) { current() = c; }
ScopedHubChoice::~ScopedHubChoice() { current() = saved_; }

std::optional<rec::Cy> tagAmount(const ui::TextBox& box) {
  std::string t = base::trim(box.tag);
  // Either sign is turned into the decimal separator in use before parsing: where that is a comma,
  // "12.50" becomes "12,50".
  for (char& c : t)
    if (c == '.' || c == ',') c = base::decimalSeparator();
  const rec::TypedCy v = rec::cyFromText(t);
  return v.number ? v.value : rec::Cy{};
}

void amountChange(ui::TextBox& box) { box.setText(core::FiltrNum(box, 2)); }

bool amountKey(int& key) {
  if (key == 13) {
    key = 0;
    return true;
  }
  if (key == 8) return false;
  // Codes 44 to 57 hold the comma, the dot, the slash and the digits; 45, the minus, lies among
  // them and is dropped separately.
  if (key < 44 || key > 57 || key == 45) key = 0;
  return false;
}

std::optional<double> typedDate(const ui::TextBox& box) { return base::parseDate(base::trim(box.text())); }

void dateBox(ui::TextBox& box) {
  box.setText(base::formatDate(core::g().WorkDate, "dd-mm-yyyy"));
  box.LostFocus = [&box] {
    if (typedDate(box)) return;
    ui::app().beep();
    core::forms::tryFocus(box);
  };
}

int noteLength(const std::string& nazKr) {
  // A name of 10 characters leaves 23: 10, the blank and 23 make 34. From 33 characters on the
  // result is 0.
  const int n = 33 - static_cast<int>(base::charCount(base::trim(nazKr)));
  return n > 0 ? n : 0;
}

std::optional<rec::Cy> openingBalance(bool cash, bool tell) {
  rec::Oborot month;
  // A failed read leaves the row as constructed, and the reckoning goes on with that; only
  // DamagedRecord leads to the message.
  core::forms::trySilently([&] { month = monthRow(); });
  try {
    return balance(month, cash ? rec::Schet::Sch50 : rec::Schet::Sch51);
  } catch (const core::DamagedRecord&) {
  }
  if (tell) tellDamagedMonthRow();
  return std::nullopt;
}

void tellDamagedMonthRow() {
  ui::msgBox(core::damagedText(core::dwigFile(), core::dwigRowName(1), "Остаток не показан."), ui::Buttons::Ok,
             ui::Icon::Warning, "Внимание!");
}

std::string balanceText(const std::optional<rec::Cy>& balance, const rec::MoneyFormat& format) {
  return balance ? format(*balance) : std::string();
}

void printOrderJustWritten(std::int16_t nom) {
  const std::string path = core::ordFile();
  rec::KasOrder order;
  try {
    order = fs::RecordFile<rec::KasOrder>(path).read(nom);
  } catch (const base::VbError& e) {
    ui::msgBox("Не удается прочитать файл " + path + ": " + base::errorText(e.number()), ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
    return;
  }
  printing::PrintPrixOrder(order);
}

std::optional<PostResult> postMoney(const MoneyDoc& d) {
  core::PostingLock lock;
  // Failure has two forms, nullopt without the lock and a result whose outcome is not Posted, so
  // callers test both.
  if (!lock.take()) return std::nullopt;
  PostResult r = MoneyPosting(lock, d);
  if (r.notice) core::show(*r.notice);
  return r;
}

}  // namespace money
