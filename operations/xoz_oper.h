#pragma once
// The operations hub XozOper, the window "Операции": the user chooses a business
// operation on a diagram of five tabs (goods receipt, goods expense, other goods
// operations, money receipt, money expense) and, for most operations, a client, a
// supplier, an order or a note in the list panel beside it. The option chosen sets the
// operation code TekOper (rec::KodOper); the list panel sets TekKli and TekPost. The
// user's rights decide which options and tabs are open.
//
// The hub holds, while it is open, the client and supplier cards of the working year
// (SpisKli, SpisPost), the parameters of the operation (Param), and the order chosen
// in an order list (NomZakaz, TekZakaz).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/damaged.h"
#include "core/notes.h"
#include "core/oper_windows.h"
#include "core/param_oper.h"
#include "core/records/core01.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/ui/ui.h"

namespace operations {

class XozOper : public ui::Form {
 public:
  // ---- the diagram: two headings, five tabs, the pages ----
  ui::ControlArray<ui::Panel> Panel3D2{*this, "Panel3D2", 2};
  ui::ControlArray<ui::Panel> Label4{*this, "Label4", 5};
  ui::Panel panStr{*this, "panStr"};  // the page panel
  ui::ControlArray<ui::PictureBox> Picture1{panStr, "Picture1", 5};
  ui::Panel panTen{panStr, "panTen"};  // joins the chosen tab to its page

  // Tab 0, goods "Приход".
  ui::Frame frmDatDok{Picture1[0], "frmDatDok"};
  ui::ControlArray<ui::OptionButton> optPrixTow{frmDatDok, "optPrixTow", {0, 1, 3, 4}};
  // Tab 1, goods "Расход".
  ui::Frame frmNSklOtp{Picture1[1], "frmNSklOtp"};
  ui::ControlArray<ui::OptionButton> optVidRasxTow1{frmNSklOtp, "optVidRasxTow1", {0, 1, 3, 5}};
  // Tab 2, "Прочие": the operations, with the order statistics boxed in, and the filter.
  ui::Frame fraOperTow{Picture1[2], "fraOperTow"};
  ui::Shape shpStat{fraOperTow, "shpStat"};
  ui::Label labStat{fraOperTow, "labStat"};
  ui::ControlArray<ui::OptionButton> optOperTow{fraOperTow, "optOperTow", {0, 1, 2, 5, 3, 4}};
  ui::Frame frmFiltr{Picture1[2], "frmFiltr"};
  ui::Label labSklCap{frmFiltr, "labSklCap"};
  ui::Label labSkl{frmFiltr, "labSkl"};  // the warehouse the warehouse operations work on
  ui::SpinButton SpinSklad{frmFiltr, "SpinSklad"};
  ui::Label labNazSkl{frmFiltr, "labNazSkl"};
  ui::Label labTowPost{frmFiltr, "labTowPost"};
  ui::ComboBox cboOtborPostTow{frmFiltr, "cboOtborPostTow"};
  // Tab 3, money "Приход".
  ui::Frame fraWidPrix{Picture1[3], "fraWidPrix"};
  ui::ControlArray<ui::OptionButton> optWidRascPrix{fraWidPrix, "optWidRascPrix", 2};
  ui::Frame fraVidPrixSr{Picture1[3], "fraVidPrixSr"};
  ui::ControlArray<ui::OptionButton> optVidPrixSr{fraVidPrixSr, "optVidPrixSr", 5};
  // Tab 4, money "Расход".
  ui::Frame fraWidRasx{Picture1[4], "fraWidRasx"};
  ui::ControlArray<ui::OptionButton> optWidRascRasx{fraWidRasx, "optWidRascRasx", 2};
  ui::Frame fraVidRasxSr{Picture1[4], "fraVidRasxSr"};
  ui::ControlArray<ui::OptionButton> optVidRasxSr{fraVidRasxSr, "optVidRasxSr", 6};
  ui::Label labHelp{Picture1[4], "labHelp"};  // lies where the list panel covers it

  // ---- the list panel, in front of the diagram when the operation needs a list ----
  ui::Panel panPost{*this, "panPost"};
  ui::ListBox cboPost{panPost, "cboPost"};
  ui::Label labListCount{panPost, "labListCount"};
  ui::Label labSum{panPost, "labSum"};
  ui::Label Label1{panPost, "Label1"};
  ui::Label labPostSaldo{panPost, "labPostSaldo"};
  ui::CheckBox chkMem{panPost, "chkMem"};
  ui::CheckBox chkDatRasc{panPost, "chkDatRasc"};
  ui::Button cmdFind{panPost, "cmdFind"};
  ui::Button cmdWwodPost{panPost, "cmdWwodPost"};
  ui::Button cmdKorrPost{panPost, "cmdKorrPost"};
  ui::Button cmdPrintScet{panPost, "cmdPrintScet"};
  ui::Button cmdProsmScet{panPost, "cmdProsmScet"};
  ui::Button cmdPrintSpis{panPost, "cmdPrintSpis"};

  ui::Button cmdOper{*this, "cmdOper"};

  // ---- state of the window ----
  core::ParamOper Param;
  std::int16_t TekVkladka = 0;            // the tab shown, 0..4
  std::vector<rec::Kontragent> SpisKli;   // every client card, element i = code i + 1
  std::int32_t KolKli = 0;
  std::vector<rec::Kontragent> SpisPost;  // every supplier card, element i = code i + 1
  std::int32_t KolPost = 0;
  // Saldo summed over every client card; none when it would leave the money range.
  std::optional<rec::Cy> DolgKli = rec::Cy{};
  std::int16_t NomZakaz = 0;              // the order chosen in an order list; 0 none
  rec::ZakSha TekZakaz;                   // its header
  std::string TekstPoisk;                 // the last text searched for in the list
  // The settlement-due rows of the date list shown: element k - 1 = record k of
  // RascKli.dat or RascPost.dat as read for the list.
  std::vector<rec::RascSrok> SpisRasc;

  XozOper();

  // What the hub has chosen, handed to the operation window it opens.
  core::OperHubView chosen();

  // The cards of code `kod`; nullptr when the table holds none.
  const rec::Kontragent* kartKli(std::int32_t kod) const;
  const rec::Kontragent* kartPost(std::int32_t kod) const;

  // Applies the rights of TekUser to the options and tabs and opens the first open tab.
  void UstPrava();
  // Shows tab i and chooses its first open option.
  void SmenaVkladki(int i);
  // Fills the supplier filter of the "Прочие" tab.
  void ZagrPostFiltr();
  // Finds the header of order NomZakaz in the order file `path` (core::zakazKliFile or
  // core::zakazPosFile) and puts it into TekZakaz. When the file holds no such order, no
  // order is chosen: NomZakaz becomes 0, TekZakaz empty, and the answer is false.
  bool FindZakaz(const std::string& path);

  // The list panel for clients and for suppliers (the caller empties cboPost first).
  void ZagrKli();
  void ZagrPost();
  // Reload the card table and fill the plain client or supplier list.
  void ZagrSpisKli();
  void ZagrSpisPost();
  // Goes on searching the list for TekstPoisk from the row after the selected one.
  void FindName();

  // The settlement-due date lists of clients (RascKli.dat) and suppliers (RascPost.dat).
  void ZagrRascKli();
  void ZagrRascPost();
  // The unfinished notes: receipts for operation 4, dispatch notes otherwise.
  void ZagrOtlNakl();
  // The client orders and the supplier orders that have been sent.
  void ZagrZakKli();
  void ZagrZakPos();
  // The payment of the chosen client order (32) and the refund of what was paid on it
  // (44), each one posting under the posting lock.
  void OplZakaz();
  void WozwOplZakaz();
  // Prints the chosen unfinished note as a temporary note.
  void PrintVremNakl();

  // The row of a card in the client and supplier lists: the short name in 35
  // characters and the saldo right-aligned in 15.
  static std::string partyRow(const rec::Kontragent& k);

  // The first row of the supplier filter: every supplier.
  static constexpr const char* kVsePost = "    Все поставщики";
  // The help texts shown for operations 42 and 43.
  static const char* const kHelpIzderzhki;
  static const char* const kHelpRasxSr;

 private:
  bool loading_ = false;
  // False while the user's rights (or a failed load) leave no operation to start.
  bool operAllowed_ = true;
  // Set while the start button runs its operation: a click queued meanwhile starts nothing.
  bool starting_ = false;
  // The damaged records each list left out of its total in its last reading, by the
  // file (or, for the unfinished notes, the note files' stem) the list reads.
  std::map<std::string, core::DamagedRecords> damaged_;
  // Shows the warning naming the damaged records of list `key`, read from `file`
  // (empty: from the files of several notes), unless they were the last told.
  void tellDamaged(const std::string& key, const std::string& file);
  // Shows the warning naming the lines of order line file `file` whose orders the list of
  // orders left out of its total.
  void tellDamagedLines(const std::string& file);
  // Whether the chosen order (of `file`: core::zakazKliFile or core::zakazPosFile) may
  // be taken into a posting: the order list did not name it as damaged, and its header
  // and its lines as they are now can be reckoned with (core::requireOrderReckons). A
  // damaged order, or its first damaged line, is named under `title`, with what could
  // not be done (`effect`), and nothing else is done.
  bool orderTakeable(const std::string& file, const char* title, std::string_view effect);
  // Whether header `z` of `file` cannot be reckoned with (core::damageOf). Such an
  // order, named by the caller, is noted as told for the order list: the list read after
  // names it no more in this opening of the hub.
  bool damagedOrder(const std::string& file, const rec::ZakSha& z);
  // Whether the settlement row chosen in the date list may be taken into a money
  // posting: one the list named as damaged, or that cannot be reckoned with (what is due
  // below zero), is named (beep and warning) and not taken.
  bool rascTakeable(bool clients);
  // The headers of the unfinished notes listed, by note number (0 when none).
  std::vector<rec::NaklSha> otlNakl_ = std::vector<rec::NaklSha>(100);
  std::vector<core::StoredNote> otlListed_ = std::vector<core::StoredNote>(100);  // the notes as listed
  // The start button enabled while the chosen operation can be started.
  void ustOper();
  void cmdOper_Click();
  void startOper();
  bool needRow(bool clients);
  bool askSklad(const std::string& title, const std::string& prompt, std::int16_t& nom);
  bool openWindow(std::string_view name);
  void chkDatRasc_Click();
  void ZagrRasc(bool clients);
  void cmdPrintScet_Click();
  // The order lists (1, 32, 44, 62) are shown.
  bool orderList() const;
  // The card of the chosen order's party: a supplier for 1, a client otherwise.
  const rec::Kontragent* orderParty() const;
  // "Просмотр" of an order list: the chosen order's contract, invoice or supplier order.
  void PrintOrder();
  // "Печать" of a cashless client order: its invoice for payment through the office companion.
  void PrintOrderWord();
  void cmdPrintSpis_Click();
  void DelRasc();
  void DelOtlNakl();
  void orderChosen(std::int32_t item, bool clients);
  bool rascList() const;
  // Set while the load's first list is drawn: the tables were read a moment before.
  bool tablesFresh_ = false;
  ui::ControlArray<ui::OptionButton>& options(int tab);
  void formLoad();
  void failClosed();
  void tabClick(int i);
  void optPrixTow_Click(int i);
  void optVidRasxTow1_Click(int i);
  void optOperTow_Click(int i);
  void optVidPrixSr_Click(int i);
  void optVidRasxSr_Click(int i);
  void optWidRascPrix_Click(int i);
  void optWidRascRasx_Click(int i);
  void spin(int step);
  void showSkladName();
  // Clears chkDatRasc when it is set (its click reloads the list), otherwise runs `loader`.
  void clearCheckOr(void (XozOper::*loader)());
  void panelFront() { panPost.zorder(0); }
  void panelBehind() { panPost.zorder(1); }

  // The list panel.
  void cboPost_Click();
  void cboPost_KeyPress(int& key);
  void cboPost_KeyDown(int& key, int shift);
  void cmdFind_Click();
  void cmdWwodPost_Click();
  void cmdKorrPost_Click();
  void partyListSetup(const char* caption);
  // Selects the first row whose item value is `kod`; false when none is.
  bool selectKod(std::int32_t kod);
  bool clientList() const;
  bool supplierList() const;
};

// The option the hub governs by the user's rights: tab 0..4 and the option's index in
// that tab's array of operations.
struct HubOption {
  int tab;
  int index;
};
// Whether the rights of `user` let the option be chosen.
bool optionGranted(const rec::Polzovatel& user, HubOption o);

}  // namespace operations
