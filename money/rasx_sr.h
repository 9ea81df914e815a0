#pragma once
// The window frmRasxSr: money paid out for an expense article (operations 42, costs of
// circulation, and 43, other expenses), itemised in lines of content and amount whose
// total is one expense order; and the dictionary of expense articles SredsRas.Dat.
// Three layers: the article panel on top at first, the frame with the lines, and the
// line panel brought forward for each new line.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "platform/ui/ui.h"

namespace money {

// The expense articles' file in the database folder.

class FrmRasxSr : public ui::Form {
 public:
  // The frame of the lines (under the article panel at first).
  ui::Frame fram{*this, "fram"};
  ui::ControlArray<ui::Label> Label1{fram, "Label1", 1};  // "Двойной щелчек в списке - удаление строки"
  ui::ListBox lstSod{fram, "lstSod"};
  ui::Button cmdAddSod{fram, "cmdAddSod"};  // "Ввод содержания и суммы"
  ui::Label labSum{fram, "labSum"};
  ui::Label Label5{fram, "Label5"};  // "Остаток "
  ui::Label labOstat{fram, "labOstat"};
  ui::Button cmdEnd{fram, "cmdEnd"};        // "Записать"
  ui::Button cmdCancel{fram, "cmdCancel"};  // "Отказаться"
  ui::Button cmdKoltrin{fram, "cmdKoltrin"};  // "Платежки"

  // The article panel, over the upper part of the frame.
  ui::Panel panStat{*this, "panStat"};
  ui::Label Label3{panStat, "Label3"};  // "Выбирете или введите новую статью расхода"
  ui::ComboBox cboRasx{panStat, "cboRasx"};
  ui::Button cmdAddStat{panStat, "cmdAddStat"};  // "Добавить новую статью"
  ui::Button cmdNext{panStat, "cmdNext"};        // "Выбрать"

  // The line panel, hidden until a line is entered.
  ui::Panel panSoder{*this, "panSoder"};  // "Ввод описания"
  ui::Label Label2{panSoder, "Label2"};   // "Содержание операции"
  ui::TextBox txtSod{panSoder, "txtSod"};
  ui::Label Label4{panSoder, "Label4"};  // "Сумма"
  ui::TextBox txtSum{panSoder, "txtSum"};
  ui::Label Label6{panSoder, "Label6"};
  ui::Button cmdSaveOp{panSoder, "cmdSaveOp"};  // "Записать"
  ui::Button cmdCancOp{panSoder, "cmdCancOp"};  // "Отказаться"

  FrmRasxSr();

  std::int16_t Oper = 42;
  std::int16_t KasBank = 1;
  std::vector<rec::SprNaz> Stat;  // the articles, by code
  std::int16_t TekStat = 0;       // the chosen article's code
  int TekPoz = -1;                // and the list position of its entry
  bool Changed = false;
  // The lines entered: content (37 characters) and amount, in entry order.
  std::vector<std::pair<std::string, rec::Cy>> Lines;
  rec::Cy Total;    // the amounts of the listed lines
  // The balance of 50 or 51 when the window opened; none when the month's row cannot be
  // reckoned with (the posting then checks the balance as it stands under the lock).
  std::optional<rec::Cy> Balance;

  std::optional<rec::Cy> remaining() const;

 private:
  void formLoad();
  void addArticle();
  void renameArticle();
  void balanceCheck();
  void saveLine();
  void removeLine();
  void post();
  void showSums();
  const rec::SprNaz* chosen() const;
  bool selecting_ = false;
  bool savingLine_ = false;
  bool askedArticle_ = false;  // no first article is to be asked for (asked, or the file unreadable)
};

void OpenRasxSr();

}  // namespace money
