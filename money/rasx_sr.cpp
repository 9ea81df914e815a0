/*
 * Pays out money for an expense article: the user picks or adds an article, enters lines of
 * content and amount, and the lines are posted together as one document. formLoad fills Stat and
 * the combo box and takes Balance; cmdNext then uncovers the frame, and the line panel ends in
 * saveLine or a cancel. saveLine and removeLine keep Lines, the rows of lstSod and Total in step,
 * and showSums redraws the figures. post hands Lines and Total to postMoney and closes the window
 * only after a posted outcome.
 */
#include "money/rasx_sr.h"

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "money/posting.h"
#include "money/prix_sr.h"
#include "money/rascet_post_window.h"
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

constexpr std::size_t kLineLen = 37;

std::vector<rec::SprNaz> readArticles(const std::string& file) { return fs::readList<rec::SprNaz>(file); }

}  // namespace

void OpenRasxSr() {
  ui::unload<FrmRasxSr>();
  ui::form<FrmRasxSr>().showModal();
  ui::unload<FrmRasxSr>();
}

FrmRasxSr::FrmRasxSr() : ui::Form("frmRasxSr") {
  setCaption("Расходы на издержки обращения");
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(6960, 5400);

  fram.move(120, 120, 6600, 4680);
  fram.setCaption("Статья расхода");
  Label1[0].move(120, 240, 6360, 255);
  Label1[0].setCaption("Двойной щелчек в списке - удаление строки");
  lstSod.move(120, 540, 6360, 1800);
  lstSod.setFontName("Courier New Cyr");
  cmdAddSod.move(120, 2460, 3000, 435);
  cmdAddSod.setCaption("Ввод содержания и суммы");
  labSum.move(3360, 2520, 3120, 315);
  labSum.setAlignment(ui::Align::Right);
  Label5.move(120, 3060, 3000, 255);
  Label5.setCaption("Остаток ");
  labOstat.move(3360, 3060, 3120, 315);
  labOstat.setAlignment(ui::Align::Right);
  cmdEnd.move(120, 3900, 1800, 435);
  cmdEnd.setCaption("Записать");
  cmdEnd.setEnabled(false);
  cmdCancel.move(2160, 3900, 1800, 435);
  cmdCancel.setCaption("Отказаться");
  cmdKoltrin.move(4200, 3900, 1800, 435);
  cmdKoltrin.setCaption("Платежки");

  // Over the list and the line button, under the frame's caption; the balance and the
  // three buttons stay usable.
  panStat.move(120, 360, 6600, 2700);
  Label3.move(120, 120, 6360, 255);
  Label3.setCaption("Выбирете или введите новую статью расхода");
  cboRasx.setStyle(ui::ComboBox::Style::DropDownCombo);
  cboRasx.setSorted(true);
  cboRasx.move(120, 480, 6360, 315);
  cmdAddStat.move(120, 1200, 3000, 435);
  cmdAddStat.setCaption("Добавить новую статью");
  cmdNext.move(3480, 1200, 3000, 435);
  cmdNext.setCaption("Выбрать");

  // Its caption heads it, the fields lie below; the balance under it stays in sight.
  panSoder.move(480, 600, 5880, 2400);
  panSoder.setCaption("Ввод описания");
  panSoder.setVisible(false);
  Label2.move(120, 360, 5640, 255);
  Label2.setCaption("Содержание операции");
  txtSod.move(120, 630, 5640, 315);
  Label4.move(120, 1050, 2400, 255);
  Label4.setCaption("Сумма");
  txtSum.move(120, 1320, 2400, 315);
  txtSum.tag = std::string(1, '0');
  Label6.move(120, 1680, 2400, 255);
  cmdSaveOp.move(2880, 1860, 1320, 435);
  cmdSaveOp.setCaption("Записать");
  cmdCancOp.move(4320, 1860, 1440, 435);
  cmdCancOp.setCaption("Отказаться");

  Load = [this] { formLoad(); };
  // With an empty dictionary the user is asked for a first article at once; if none comes of it
  // the window closes, since post needs an article.
  Activate = [this] {
    // Once per showing: the prompt's own closing activates the window again.
    if (!Stat.empty() || askedArticle_) return;
    askedArticle_ = true;
    addArticle();
    if (Stat.empty()) hide();
  };
  // TekStat and TekPoz are set only here, so the selections made in code by formLoad and
  // chooseArticleLine count on Click being raised as well. They keep naming the last picked entry
  // while its text is edited, which renameArticle relies on.
  cboRasx.Click = [this] {
    const int i = cboRasx.listIndex();
    if (i < 0) return;
    TekStat = static_cast<std::int16_t>(cboRasx.itemData(i));
    TekPoz = i;
    Changed = false;
  };
  // selecting_ is true while the window itself fills the box or selects in it, so that only the
  // user's typing counts as an edit.
  cboRasx.Change = [this] {
    if (!selecting_) Changed = true;
  };
  cboRasx.LostFocus = [this] {
    if (Changed) renameArticle();
  };
  cmdAddStat.Click = [this] { addArticle(); };
  cmdNext.Click = [this] {
    fram.setCaption(base::trim(cboRasx.text()));
    panStat.zorder(1);
  };
  // The frame is disabled while a line is being entered, so its list and buttons cannot be used
  // until saveLine or cmdCancOp enables it again.
  cmdAddSod.Click = [this] {
    panSoder.setVisible(true);
    panSoder.zorder(0);
    txtSod.setText(base::trim(cboRasx.text()));
    txtSum.setText("");
    fram.setEnabled(false);
    tryFocus(txtSod);
  };
  txtSod.GotFocus = [this] { txtSod.selectAll(); };
  txtSod.KeyPress = [this](int& key) {
    if (key != 13) return;
    key = 0;
    tryFocus(txtSum);
  };
  txtSum.Change = [this] {
    amountChange(txtSum);
    const auto v = tagAmount(txtSum);
    trySilently([&] { Label6.setCaption(v ? kSumText(*v) : std::string()); });
    // The value the filter left in the Tag decides, never the formatted label.
    cmdSaveOp.setEnabled(v && v->ticks > 0);
  };
  txtSum.KeyPress = [this](int& key) {
    if (amountKey(key) && cmdSaveOp.enabled()) saveLine();
  };
  txtSum.LostFocus = [this] {
    if (!savingLine_) balanceCheck();
  };
  cmdSaveOp.Click = [this] { saveLine(); };
  cmdCancOp.Click = [this] {
    panSoder.setVisible(false);
    fram.setEnabled(true);
  };
  lstSod.DblClick = [this] { removeLine(); };
  cmdEnd.Click = [this] { post(); };
  cmdCancel.Click = [this] { hide(); };
  cmdKoltrin.Click = [] { ZapuskPlat(); };
}

// What is left after the lines entered so far: a balance of 500 with lines of 120 and 80 leaves
// 300. Without a Balance there is no figure, and balanceCheck then sets no upper limit.
std::optional<rec::Cy> FrmRasxSr::remaining() const {
  if (!Balance) return std::nullopt;
  return *Balance - Total;
}

// Looks the article up by TekStat; codes below 1 mean no choice. The pointer leads into Stat, so
// it must not be kept across addArticle, whose push_back may move the elements.
const rec::SprNaz* FrmRasxSr::chosen() const {
  for (const rec::SprNaz& r : Stat)
    if (r.Kod == TekStat && TekStat > 0) return &r;
  return nullptr;
}

void FrmRasxSr::formLoad() {
  Changed = false;
  Oper = core::g().TekOper == 43 ? 43 : 42;
  // A file that cannot be read is told; it is no empty dictionary, so no first article
  // is asked for.
  if (!tryOrTell([&] { Stat = readArticles(core::sredsRasFile()); })) askedArticle_ = true;
  selecting_ = true;
  std::vector<ui::ListLike::Line> items;
  // The box sorts its entries, so an entry's position says nothing about its place in Stat; the
  // code stored with it links the two.
  for (const rec::SprNaz& r : Stat) items.push_back({base::trim(r.Naz), r.Kod});
  cboRasx.addItems(std::move(items));
  if (cboRasx.listCount() > 0) cboRasx.setListIndex(0);
  selecting_ = false;
  Changed = false;
  if (Oper == 43) setCaption("Прочие расходы");
  // The suffixes are added to captions already set, so this must follow the choice of title for
  // 43: together they give "Прочие расходы из кассы".
  KasBank = hubChoice().rasxCash ? 1 : 2;
  if (KasBank == 1) {
    Label5.setCaption(Label5.caption() + " в кассе");
    setCaption(caption() + " из кассы");
  } else {
    Label5.setCaption(Label5.caption() + " на р/счете");
    setCaption(caption() + " с р/счета");
  }
  Balance = openingBalance(KasBank == 1);
  labOstat.setCaption(balanceText(Balance, kSumText));
}

void FrmRasxSr::addArticle() {
  const std::string reply =
      base::trim(core::WwodText("Статья расхода", "Введите наименование новой статьи расхода:", "", 0, 30));
  if (reply.empty() || reply == "..") return;
  const ArticleOutcome added = AddArticle(core::sredsRasFile(), reply, "статью расхода");
  if (added.posting.notice) core::show(*added.posting.notice);
  // Stat and the box change only once the article is stored, and they take the record as stored,
  // with its code.
  if (!added.posting.stored()) return;
  const rec::SprNaz& r = added.stored;
  Stat.push_back(r);
  selecting_ = true;
  chooseArticleLine(cboRasx, r.Naz, r.Kod);
  selecting_ = false;
  Changed = false;
}

void FrmRasxSr::renameArticle() {
  // Cleared before the question, so that one edit is asked about once, whatever the answer.
  Changed = false;
  if (ui::msgBox("Записать изменения?", ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") != ui::MsgResult::Yes)
    return;
  if (TekStat < 1 || TekPoz < 0 || TekPoz >= cboRasx.listCount()) return;
  const std::string naz = base::left(cboRasx.text(), kArticleNazLen);
  const rec::SprNaz* asRead = chosen();
  if (asRead == nullptr) return;
  const ArticleOutcome renamed = RenameArticle(core::sredsRasFile(), *asRead, naz, "статью расхода");
  if (renamed.posting.notice) core::show(*renamed.posting.notice);
  if (!renamed.posting.stored()) return;
  for (rec::SprNaz& r : Stat)
    if (r.Kod == TekStat) r = renamed.stored;
  selecting_ = true;
  // The box is sorted, so the old entry is removed and the new name is handed to
  // chooseArticleLine; TekPoz is still the old position here.
  cboRasx.removeItem(TekPoz);
  chooseArticleLine(cboRasx, naz, TekStat);
  selecting_ = false;
  Changed = false;
}

void FrmRasxSr::balanceCheck() {
  const auto v = tagAmount(txtSum);
  const std::optional<rec::Cy> left = remaining();
  // The whole remainder may be spent: with 300.00 left, 300.00 passes and 300.01 is refused. After
  // a refusal the button stays off until the amount is changed or passes this check.
  if (v && v->ticks > 0 && (!left || *v <= *left)) {
    cmdSaveOp.setEnabled(true);
    return;
  }
  ui::msgBox(kNetOstatka, ui::Buttons::Ok, ui::Icon::None, "Внимание!");
  cmdSaveOp.setEnabled(false);
}

void FrmRasxSr::showSums() {
  labSum.setCaption(kSumText(Total));
  labOstat.setCaption(balanceText(remaining(), kSumText));
  cmdEnd.setEnabled(Total.ticks > 0);
}

void FrmRasxSr::saveLine() {
  const auto v = tagAmount(txtSum);
  const rec::Cy sum = v && v->ticks > 0 ? *v : rec::Cy{};
  const std::string text = base::fitWidth(txtSod.text(), kLineLen);
  // The new total and balance are reckoned before the line is kept: a sum that leaves
  // the money range keeps nothing (the line is neither kept, listed nor counted).
  const rec::Cy total = Total + sum;
  // The difference itself is not used; making it here lets an overflow stop the line before Lines
  // is touched, instead of later in remaining().
  if (Balance) (void)(*Balance - total);
  // Lines and lstSod get their entries in the same order, so one index serves both in removeLine.
  Lines.emplace_back(text, sum);
  Total = total;
  // Hiding the panel can take the focus from txtSum, and its LostFocus would check the line
  // against a balance already reduced by it: with 100 in hand and a line of 60, 60 against the
  // remaining 40 would raise the refusal. The flag keeps that check out.
  savingLine_ = true;
  panSoder.setVisible(false);
  fram.setEnabled(true);
  std::string row = text;
  base::appendFigure(row, kSumText(sum), 12);
  lstSod.addItem(row);
  showSums();
  tryFocus(cmdAddSod);
  savingLine_ = false;
}

void FrmRasxSr::removeLine() {
  if (ui::msgBox("Удалить строку из списка?", ui::Buttons::YesNo, ui::Icon::Question, "Удаление") !=
      ui::MsgResult::Yes)
    return;
  const int i = lstSod.listIndex();
  if (i < 0 || i >= static_cast<int>(Lines.size())) return;
  Total -= Lines[static_cast<std::size_t>(i)].second;
  Lines.erase(Lines.begin() + i);
  lstSod.removeItem(i);
  showSums();
}

void FrmRasxSr::post() {
  const rec::SprNaz* art = chosen();
  if (!art || Total.ticks <= 0) {
    ui::app().beep();
    return;
  }
  if (ui::msgBox("Сумма " + kSumText(Total) + "\rЗаписать расход?", ui::Buttons::YesNo, ui::Icon::Question,
                 base::trim(art->Naz)) != ui::MsgResult::Yes)
    return;
  MoneyDoc d;
  d.oper = Oper;
  d.sum = Total;
  d.kasBank = KasBank;
  d.statNaz = art->Naz;
  d.lines = Lines;
  // No lock or a refused posting leaves the window open with its lines, so the user can try again
  // or give up.
  if (const auto r = postMoney(d); !r || r->outcome != Outcome::Posted) return;
  hide();
}

}  // namespace money
