#pragma once
// The window frmPrixSr "Приход денежных средств": other income booked to an income
// article (operation 33), and the dictionary of income articles SredsPri.Dat.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/records/core01.h"
#include "money/post_articles.h"
#include "platform/ui/ui.h"

namespace money {

// Puts the line of article `kod` (its trimmed name) into an article list and chooses it.
void chooseArticleLine(ui::ComboBox& list, const std::string& naz, std::int16_t kod);

class FrmPrixSr : public ui::Form {
 public:
  ui::Label Label1{*this, "Label1"};  // "Статья дохода"
  ui::ComboBox cboDoxod{*this, "cboDoxod"};
  ui::Button Command3D3{*this, "Command3D3"};  // "Добавить новую статью"
  ui::Label Label10{*this, "Label10"};  // "Дата"
  ui::TextBox Text2{*this, "Text2"};
  ui::Label Label2{*this, "Label2"};  // "Сумма прихода"
  ui::TextBox Text1{*this, "Text1"};
  ui::Label Label6{*this, "Label6"};
  ui::Label Label5{*this, "Label5"};  // "Остаток"
  ui::Label Label9{*this, "Label9"};
  ui::Button Command3D1{*this, "Command3D1"};  // "Записать"
  ui::Button Command3D2{*this, "Command3D2"};  // "Отказаться"

  FrmPrixSr();

  std::int16_t KasBank = 1;
  std::vector<rec::SprNaz> Stat;  // the articles, element i = code i + 1
  std::int16_t TekStat = 0;       // the chosen article's code
  int TekPoz = -1;                // and the list position of its entry
  bool Changed = false;

 private:
  void formLoad();
  void addArticle();
  void renameArticle();
  void zapisat();
  const rec::SprNaz* chosen() const;
  bool selecting_ = false;
};

void OpenPrixSr();

}  // namespace money
