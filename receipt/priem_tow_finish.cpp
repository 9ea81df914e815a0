// Finishing the receipt window's note: the posting with the hub's parameters, or
// abandoning the note.
#include "receipt/priem_tow.h"

namespace receipt {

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
