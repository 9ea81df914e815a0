// Finishing the receipt window's note: the posting with the hub's parameters, or
// abandoning the note.
#include "receipt/priem_tow.h"

#include "core/globals.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/records/hub05.h"
#include "platform/ui/msgbox.h"
#include "receipt/post.h"
#include "receipt/wrem.h"

namespace receipt {

bool FinishPriem(PriemNakl& nakl, const PriemParam& par) {
  if (nakl.KolStr() == 0) return true;
  bool post = true;
  if (core::g().TekOper == rec::KodOper::PriemZakaz) {
    if (ui::msgBox("Закончить прием товаров?", ui::Buttons::YesNo, ui::Icon::Question, "Прием по заказу") !=
        ui::MsgResult::Yes)
      return false;
  } else {
    const ui::MsgResult a = ui::msgBox(
        "         Закончить прием?\rДа - принять товар на склад\rНет - сохранить накладую для окончания в другой "
        "раз\rОтмена - продолжить прием",
        ui::Buttons::YesNoCancel, ui::Icon::Question, "Прием товаров");
    if (a == ui::MsgResult::Cancel) return false;
    post = a == ui::MsgResult::Yes;
  }
  core::PostingLock lock;
  if (!lock.take()) return false;
  if (post) {
    const EndPriemResult r = EndPriem(lock, nakl, par);
    core::show(r.told);
    if (r.notice) core::show(*r.notice);
    if (!r.posted) return false;
  } else {
    // All 99 numbers taken, a failed store: the lock is given back and the window
    // stays with its note.
    const WremStoreOutcome r = EndPriemWrem(lock, nakl, par);
    if (r.notice) core::show(*r.notice);
    if (!r) return false;
  }
  // The window closes: no lines, and no unfinished receipt continued.
  nakl.clear();
  nakl.Wrem = WremIstok{};
  return true;
}


PriemParam PriemTow::priemParam() const {
  PriemParam p;
  if (par_) {
    p.lineScetOpl = par_->lineScetOpl;
    p.lineNDok = par_->lineNDok;
    p.lineRascet = par_->lineRascet;
    p.lineDatOpl = par_->lineDatOpl;
    p.linePrimecOpl = par_->linePrimecOpl;
    p.lineDatRascPost = par_->lineDatRascPost;
  }
  p.chkNeprow = chkNeprow.checked();
  p.PlusNds = PlusNds;
  return p;
}

void PriemTow::cmdEndPriem_Click() {
  if (FinishPriem(Nakl, priemParam())) unload();
}

void PriemTow::cmdOtkazPriem_Click() {
  if (Nakl.KolStr() > 0 &&
      ui::msgBox("Вы уверены, что хотите прекратить прием товаров и выйти без сохранения накладной?",
                 ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") != ui::MsgResult::Yes)
    return;
  Nakl.clear();
  unload();
}

}  // namespace receipt
