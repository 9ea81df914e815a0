#pragma once
// The window frmPrixSr "Приход денежных средств": other income booked to an income
// article (operation 33), and the dictionary of income articles SredsPri.Dat.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/records/core01.h"
#include "platform/ui/ui.h"

namespace money {

// The income articles' file in the database folder.

// Appends an article under the posting lock: its code is the file's whole records + 1
// at the moment of the write, so two workstations never take one code. Returns the
// code; nullopt when the user gave up waiting for the lock. Throws base::VbError when
// the write fails (nothing written).
std::optional<std::int16_t> AddArticle(const std::string& file, const std::string& naz);
// Renames article `kod` under the posting lock: its record is read again and only its
// name changes. False when the user gave up waiting; throws base::VbError when the
// write fails or the file holds no such article.
bool RenameArticle(const std::string& file, std::int16_t kod, const std::string& naz);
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
