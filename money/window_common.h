#pragma once
// What the money windows share: the hub's choices they read when they open, the amount
// box (numeric, two decimals, the value in its Tag), the date box and the note box.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/codec.h"
#include "core/records/money_text.h"
#include "money/posting.h"
#include "platform/ui/ui.h"

namespace core {
struct OperHubView;
}

namespace money {

// The hub's choices for the operation being opened: its cash and bank options and the
// settlement-due row chosen in its date list, as values.
struct HubChoice {
  bool prixCash = true;  // optWidRascPrix(0) "В кассу"
  bool rasxCash = true;  // optWidRascRasx(0) "Из кассы"
  bool datRasc = false;  // chkDatRasc: the list shows settlement-due rows
  std::int16_t rascNom = 0;
  rec::Cy rascSum;
  std::vector<std::uint8_t> rascRead;  // the row as the list read it
};

// The choices of the hub now opening a money window.
const HubChoice& hubChoice();
HubChoice choiceOf(const core::OperHubView& hub);

// Sets the hub's choices for its lifetime (the opener, and tests without a hub).
class ScopedHubChoice {
 public:
  explicit ScopedHubChoice(HubChoice c);
  ~ScopedHubChoice();
  ScopedHubChoice(const ScopedHubChoice&) = delete;
  ScopedHubChoice& operator=(const ScopedHubChoice&) = delete;

 private:
  HubChoice saved_;
};

// The amount FiltrNum left in the box's Tag: 0 when none; nullopt when it lies beyond
// the money range.
std::optional<rec::Cy> tagAmount(const ui::TextBox& box);

// Money formatted "#,##0.00##" and "#,##0.00".
inline const rec::MoneyFormat kSumText("#,##0.00##");
inline const rec::MoneyFormat kSumText2("#,##0.00");

// The amount box's filter on every change: FiltrNum with 2 decimals, then `after`.
void amountChange(ui::TextBox& box);
// Its key filter: the minus dropped, every key but 44..57 and backspace dropped; Enter
// is left to the caller (answers true when the key was Enter, now dropped).
bool amountKey(int& key);

// The date typed in a date box; nullopt when it is no date.
std::optional<double> typedDate(const ui::TextBox& box);
// Makes a box the window's date box: starts with the working date and, when left with
// a text that is no date, beeps and takes the focus back.
void dateBox(ui::TextBox& box);

// The note box's length for a counterpart's trimmed short name: name, a blank and the
// note fill the order's 34 characters; 0 (no limit) when the name leaves no room.
int noteLength(const std::string& nazKr);

// The balance of account 50 (cash) or 51 (bank) in the working month's row (0 when the
// row cannot be read); none when the row cannot be reckoned with (its balance leaves the
// money range): the row is then named (unless `tell` is false), and no figure is shown.
std::optional<rec::Cy> openingBalance(bool cash, bool tell = true);
// Names the working month's row whose balance cannot be reckoned with: "Остаток не показан."
void tellDamagedMonthRow();
// The text of such a balance: the amount, or nothing when there is none.
std::string balanceText(const std::optional<rec::Cy>& balance, const rec::MoneyFormat& format);

// Runs the money posting of `d` from a window: takes the posting lock (nullopt when the
// user gives up waiting: nothing written), posts and shows what the posting tells.
std::optional<PostResult> postMoney(const MoneyDoc& d);

// Prints the cash receipt order `nom` of the working month as it was just written;
// an order that cannot be read is told and nothing is printed.
void printOrderJustWritten(std::int16_t nom);

}  // namespace money
