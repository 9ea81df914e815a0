/*
 * Runs the modal window that books one income amount to an article and lets the user add or rename
 * articles on the way. Loading fills Stat and the combo box from the article file; picking a line
 * sets TekStat and TekPoz, on which renaming and saving later depend. Typing in the box only
 * raises Changed, and leaving the box turns that into a question about renaming. Saving gathers
 * amount, date and article into a MoneyDoc for postMoney, and the window hides once the order is
 * posted.
 */
#include "money/prix_sr.h"

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "money/posting.h"
#include "money/window_common.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace money {

using core::forms::tryFocus;
using core::forms::tryOrTell;
using core::forms::trySilently;

namespace {

constexpr char kShtraf[] = "Штраф";

std::vector<rec::SprNaz> readArticles(const std::string& file) { return fs::readList<rec::SprNaz>(file); }

}  // namespace

// The code is put into the item data before the line is chosen, so whatever reacts to the choice
// can already read it. The index comes from addItem, so no position in the list is assumed.
void chooseArticleLine(ui::ComboBox& list, const std::string& naz, std::int16_t kod) {
  const int i = list.addItem(base::trim(naz));
  list.setItemData(i, kod);
  list.setListIndex(i);
}

// The first unload drops an instance left from before, so the fields start afresh; the buttons
// only hide the window, which is why it is released here afterwards.
void OpenPrixSr() {
  ui::unload<FrmPrixSr>();
  ui::form<FrmPrixSr>().showModal();
  ui::unload<FrmPrixSr>();
}

FrmPrixSr::FrmPrixSr() : ui::Form("frmPrixSr") {
  setCaption("Приход денежных средств");
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(6900, 3900);

  Label1.move(120, 120, 3000, 255);
  Label1.setCaption("Статья дохода");
  cboDoxod.setStyle(ui::ComboBox::Style::DropDownCombo);
  cboDoxod.move(120, 420, 4200, 315);
  Command3D3.move(4440, 360, 2220, 435);
  Command3D3.setCaption("Добавить новую статью");
  Label10.move(120, 960, 1500, 255);
  Label10.setCaption("Дата");
  Text2.move(120, 1260, 1500, 315);
  Label2.move(1800, 960, 2000, 255);
  Label2.setCaption("Сумма прихода");
  Text1.move(1800, 1260, 2000, 315);
  Text1.tag = std::string(1, '0');
  Label6.move(1800, 1620, 2400, 255);
  Label5.move(4440, 960, 2220, 255);
  Label5.setCaption("Остаток");
  Label9.move(4440, 1260, 2220, 255);
  Command3D1.move(3000, 2880, 1620, 435);
  Command3D1.setCaption("Записать");
  Command3D2.move(4800, 2880, 1620, 435);
  Command3D2.setCaption("Отказаться");

  Load = [this] { formLoad(); };
  // The item data carries the article's code, while the position is kept apart because
  // renameArticle needs it to remove the line. Picking a line is not an edit, so Changed is
  // cleared.
  cboDoxod.Click = [this] {
    const int i = cboDoxod.listIndex();
    if (i < 0) return;
    TekStat = static_cast<std::int16_t>(cboDoxod.itemData(i));
    TekPoz = i;
    Changed = false;
  };
  cboDoxod.Change = [this] {
    // Text set by the code's own filling and choosing is not the user's edit. Without this check
    // it would raise the rename question as soon as the box lost the focus.
    if (!selecting_) Changed = true;
  };
  cboDoxod.KeyPress = [this](int& key) {
    if (key != 13) return;
    key = 0;
    tryFocus(Text1);
  };
  cboDoxod.LostFocus = [this] {
    if (Changed) renameArticle();
  };
  Command3D3.Click = [this] { addArticle(); };
  Text1.Change = [this] {
    amountChange(Text1);
    // Read only after amountChange has dealt with the new text. An amount that cannot be read
    // clears the caption and disables saving.
    const auto v = tagAmount(Text1);
    trySilently([&] { Label6.setCaption(v ? kSumText(*v) : std::string()); });
    Command3D1.setEnabled(v && v->ticks > 0);
  };
  Text1.KeyPress = [this](int& key) {
    if (amountKey(key) && Command3D1.enabled()) tryFocus(Command3D1);
  };
  Text1.LostFocus = [this] {
    const auto v = tagAmount(Text1);
    const bool ok = v && v->ticks > 0;
    // The button is enabled before the focus is sent to it.
    Command3D1.setEnabled(ok);
    if (ok) tryFocus(Command3D1);
  };
  Command3D1.Click = [this] { zapisat(); };
  Command3D2.Click = [this] { hide(); };
}

// Looks the article up by code, not by list position, and gives null while no code is chosen. The
// pointer leads into Stat, so it must not be kept across anything that refills or extends that
// vector.
const rec::SprNaz* FrmPrixSr::chosen() const {
  for (const rec::SprNaz& r : Stat)
    if (r.Kod == TekStat && TekStat > 0) return &r;
  return nullptr;
}

void FrmPrixSr::formLoad() {
  Changed = false;
  const std::string file = core::sredsPriFile();
  // A file that cannot be read is told and gets no first article.
  const bool read = tryOrTell([&] { Stat = readArticles(file); });
  if (read && Stat.empty()) {
    const ArticleOutcome added = AddArticle(file, kShtraf, "статью дохода");
    if (added.posting.notice) core::show(*added.posting.notice);
    // The file is read again so that Stat holds the new article as it was stored.
    if (added.posting.stored()) Stat = readArticles(file);
  }
  selecting_ = true;
  for (const rec::SprNaz& r : Stat) {
    const int i = cboDoxod.addItem(base::trim(r.Naz));
    cboDoxod.setItemData(i, r.Kod);
  }
  // TekStat and TekPoz are not assigned here or in chooseArticleLine; they come from the Click
  // handler of the box.
  if (cboDoxod.listCount() > 0) cboDoxod.setListIndex(0);
  selecting_ = false;
  Changed = false;
  dateBox(Text2);
  // The hub's choice is fixed at loading, so the captions, the balance shown and the later posting
  // all speak of the same account.
  KasBank = hubChoice().prixCash ? 1 : 2;
  if (KasBank == 1) {
    Label5.setCaption(Label5.caption() + " в кассе");
    setCaption(caption() + " в кассу");
  } else {
    Label5.setCaption(Label5.caption() + " на р/счете");
    setCaption(caption() + " на р/счет");
  }
  Label9.setCaption(balanceText(openingBalance(KasBank == 1), kSumText));
}

void FrmPrixSr::addArticle() {
  const std::string reply = base::trim(core::WwodText("Статья дохода", "Введите новую статью дохода:", "", 0, 30));
  // An empty reply and ".." both end the adding without a message.
  if (reply.empty() || reply == "..") return;
  const ArticleOutcome added = AddArticle(core::sredsPriFile(), reply, "статью дохода");
  if (added.posting.notice) core::show(*added.posting.notice);
  if (!added.posting.stored()) return;
  // The reference leads into `added`, not into Stat, so it stays valid when push_back moves the
  // vector's elements.
  const rec::SprNaz& r = added.stored;
  Stat.push_back(r);
  selecting_ = true;
  chooseArticleLine(cboDoxod, r.Naz, r.Kod);
  selecting_ = false;
  Changed = false;
  Text1.setEnabled(true);
  tryFocus(Text1);
}

// Clears Changed before asking, so that losing the focus again does not repeat the question for
// the same edit. Declining writes nothing and leaves the typed text in the box.
void FrmPrixSr::renameArticle() {
  Changed = false;
  if (ui::msgBox("Записать изменения в справочнике?", ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") !=
      ui::MsgResult::Yes)
    return;
  if (TekStat < 1 || TekPoz < 0 || TekPoz >= cboDoxod.listCount()) return;
  const std::string naz = base::left(cboDoxod.text(), kArticleNazLen);
  const rec::SprNaz* asRead = chosen();
  if (asRead == nullptr) return;
  // The article goes along as this window read it, beside the new name. Stat is touched only after
  // the rename is stored, so the reference holds during the call.
  const ArticleOutcome renamed = RenameArticle(core::sredsPriFile(), *asRead, naz, "статью дохода");
  if (renamed.posting.notice) core::show(*renamed.posting.notice);
  if (!renamed.posting.stored()) return;
  for (rec::SprNaz& r : Stat)
    if (r.Kod == TekStat) r = renamed.stored;
  selecting_ = true;
  // TekPoz is valid only up to this removal; the renamed line is then added and chosen under its
  // new index.
  cboDoxod.removeItem(TekPoz);
  chooseArticleLine(cboDoxod, naz, TekStat);
  selecting_ = false;
  Changed = false;
}

// An unreadable amount beeps and keeps the window open, while zero or less closes it with nothing
// posted. A bad date or a missing article sends the focus to the field concerned.
void FrmPrixSr::zapisat() {
  const auto sum = tagAmount(Text1);
  if (!sum) {
    ui::app().beep();
    return;
  }
  if (sum->ticks <= 0) {
    hide();
    return;
  }
  const auto date = typedDate(Text2);
  if (!date) {
    ui::app().beep();
    tryFocus(Text2);
    return;
  }
  const rec::SprNaz* art = chosen();
  if (!art) {
    ui::app().beep();
    tryFocus(cboDoxod);
    return;
  }
  if (ui::msgBox("Сумма " + kSumText(*sum) + "\rЗаписать приход?", ui::Buttons::YesNo, ui::Icon::Question,
                 base::trim(art->Naz)) != ui::MsgResult::Yes)
    return;
  MoneyDoc d;
  d.oper = 33;
  d.sum = *sum;
  d.kasBank = KasBank;
  d.data = *date;
  // The name comes from the article record, so text typed into the box but not saved as a rename
  // is not booked.
  d.statNaz = art->Naz;
  const std::optional<PostResult> r = postMoney(d);
  // With any other outcome the window stays open and keeps what was typed.
  if (!r || r->outcome != Outcome::Posted) return;
  // Cash income prints its cash receipt order at once; income paid into the bank
  // has no cash order to print.
  if (KasBank == 1) printOrderJustWritten(r->orderNom);
  hide();
}

}  // namespace money
