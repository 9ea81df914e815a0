#pragma once
// The documents of a stored order as text (print kind 24): the contract of a cash
// client order ("ДОГОВОР №", twice, with the workstation's three contract texts), the
// invoice of a cashless client order ("СЧЕТ №") and the supplier order ("ЗАКАЗ №");
// and the editor of the contract texts Dog1.txt, Dog2.txt and Dog3.txt of the program
// folder. Nothing but the contract texts is ever written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/parties04.h"
#include "platform/ui/ui.h"

namespace printing {

// The three contract texts: the first line of Dog1.txt, the whole of Dog2.txt and of
// Dog3.txt (lines joined by CR LF, none after the last). Each file is read on its own;
// `missing` names those that could not be read ("Dog2.txt").
struct ContractTexts {
  std::string dog1, dog2, dog3;
  std::vector<std::string> missing;
};
ContractTexts readContractTexts();

struct DogovorDoc {
  // Set when there is no document: the order is gone, a file cannot be read, or the
  // order's header or a line cannot be reckoned with (named).
  std::optional<std::string> refused;
  std::vector<std::string> missingTexts;  // contract texts not found, in order
  std::string text;                       // lines ended by CR LF
  double fontSize = 9;
  std::string client;  // the contract's client (the preview offers the editor then)
  std::string name;    // what it is, its number and date: "Договор № 5 от 01.12.2026"
};

// Builds the document of order `nom`. `card` is the order's party as the caller holds
// it; `kind` 1 is a supplier order, any other kind a client order.
DogovorDoc buildDogovor(std::int16_t nom, const rec::Kontragent& card, std::int16_t kind);
// Builds and shows it: the refusal or each missing text as a message, then the preview.
void PrintDogovor(std::int16_t nom, const rec::Kontragent& card, std::int16_t kind);

// The contract text editor "Редактирование формы заказа".
class FrmEditZak : public ui::Form {
 public:
  FrmEditZak();

  ui::ControlArray<ui::Label> lab1{*this, "lab1", 2};
  ui::ControlArray<ui::TextBox> Text1{*this, "Text1", 3};
  ui::Button cmdSave{*this, "cmdSave"};
  ui::Button cmdCancel{*this, "cmdCancel"};

 private:
  void load();
  void save();
};

// Makes "Редактировать" of a contract's preview open FrmEditZak.
void registerContractEditor();

}  // namespace printing
