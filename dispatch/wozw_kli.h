#pragma once
// The return of goods by a client (operation 3 of the operations hub): the window
// WozwKli, where the user picks a month, one of the client's dispatch notes of that
// month and the quantities that come back, and the posting of the return (ZapWozw).
//
// The window reads only. The posting is one hold of the posting lock:
//   1. a pre-flight under the lock reads the dispatch note's lines again and refuses,
//      naming the line and what remains, when a quantity would take back more than was
//      dispatched less what earlier returns took (another workstation may have returned
//      against the same note meanwhile); it also refuses a rate of 0 or below, a working
//      date the database no longer holds and a number that would pass 32 767;
//   2. the writes: the returned quantities of the dispatch note's lines (in the note's
//      own month folder), the receipt note of kind 2 with its lines and a new batch per
//      line, the suppliers' counters, the revaluation act when goods come back at a
//      price other than their warehouse price, the client's account-card entries, the
//      cash or bank expense order of a cash or cashless sale, the client's saldo of a
//      consignment sale, the turnover, two journal entries and the markup counters of
//      groups, goods and categories;
//   3. the commit. The first write that fails undoes everything: nothing is written,
//      the message names the error and the window stays open with its quantities.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lock.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/ui/ui.h"

namespace dispatch {

// ---- the posting ----

// The dispatch note a return is posted against, and the quantities that come back.
struct WozwNakl {
  std::int16_t kli = 0;               // TekKli; 0 or below is production
  std::string nazKr;                  // the client's short name as stored
  std::string papkaMes;               // the note's month folder (PathBaza\MMYYYY)
  rec::NaklSha sha;                   // the note's header as loaded
  std::vector<rec::NaklSod> sod;      // SodNakl: the note's lines as loaded
  std::vector<std::int64_t> recNo;    // each line's record number in Rasx5.Sod
  std::vector<rec::Cy> wozw;          // MasWozw: the quantity to return of each line
};

// What a posted return wrote.
struct WozwProvod {
  std::int16_t NomPrix = 0;           // the return's receipt note
  std::array<rec::Cy, 4> SumWozw{};   // at ZenPost, ZenPrix, ZenOtp, ZenSkl
  std::int16_t NomOcen = 0;           // the revaluation act, 0 = none
  std::int16_t NomKasOrder = 0;       // the expense order, 0 = none
  std::vector<std::int64_t> batches;  // the batch code of each returned line
};

enum class WozwResult {
  Posted,   // committed
  Refused,  // the pre-flight refused, after its message; nothing written
  Failed,   // a write failed, after the message; nothing written
};

// The four totals of a return: each line's price times its quantity, rounded half up to
// two decimals before it is added.
std::array<rec::Cy, 4> sumWozw(const WozwNakl& n);

// The question asked before the posting; empty for a kind other than 4, 5 and 6.
std::string wozwQuestion(std::int16_t vid, rec::Cy sum, const std::string& walRub);

// Posts the return under `lock`, which the caller has taken; the lock is given back in
// every case (committed or undone). A refusal or a failure is shown to the user.
WozwResult ZapWozw(core::PostingLock& lock, const WozwNakl& n, WozwProvod& out);

// ---- the window ----

class WozwKli : public ui::Form {
 public:
  ui::ListBox List1{*this, "List1"};
  ui::Panel panWozwKli{*this, "panWozwKli"};
  ui::Label LabMes{panWozwKli, "LabMes"};
  ui::SpinButton SpinMes{panWozwKli, "SpinMes"};
  ui::Label LabGod{panWozwKli, "LabGod"};
  ui::SpinButton SpinGod{panWozwKli, "SpinGod"};
  ui::ControlArray<ui::Label> Label1{panWozwKli, "Label1", 2};  // " Месяц", " Год"
  ui::Button cmdZagrNakl{panWozwKli, "cmdZagrNakl"};
  ui::ComboBox cboNakl{panWozwKli, "cboNakl"};
  ui::Grid Grid2{panWozwKli, "Grid2"};
  ui::Button cmdRun{panWozwKli, "cmdRun"};
  ui::Button Command3D2{panWozwKli, "Command3D2"};
  ui::Menu mnuHelp{*this, "mnuHelp", std::string("?")};
  ui::Menu mnuAll{*this, "mnuAll", std::string("Вернуть весь товар")};
  ui::Menu mnuEnd{*this, "mnuEnd", std::string("Закончить возврат")};
  ui::Menu mnuCancel{*this, "mnuCancel", std::string("Отказаться")};

  WozwKli();

  // The window's state.
  rec::Kontragent KartKli;
  std::vector<rec::TowKat> MasKat;   // element = category code (element 0 unused)
  std::vector<rec::Towar> MasTow;    // element = goods code (element 0 unused)
  std::vector<rec::NaklSha> MasShaMes;
  std::vector<rec::NaklSod> MasSodMes;
  std::int16_t TekSha = 0;
  std::int16_t NomNakl = 0;
  std::int16_t SklNakl = 0;
  std::int16_t VidNaklOtp = 0;
  std::vector<rec::NaklSod> SodNakl;
  std::vector<rec::Cy> MasWozw;
  int TekStr = 0;

  int KolStr() const { return static_cast<int>(SodNakl.size()); }
  // The goods name: the category's trimmed name, a blank and the goods name; empty for
  // a code the tables do not hold.
  std::string nazTow(std::int32_t tow) const;

  // Procedures.
  void ZagrSpisNakl();
  void PokazSodNakl();
  void ZagrNakl();

  static constexpr const char* kNoOper = "В этом месяце операции не проводились!";

 private:
  void formLoad();
  void spinMes(int step);
  void spinGod(int step);
  void clearList();
  void cboNakl_Click();
  void cmdRun_Click();
  void enterQty();
  void mnuAll_Click();
  void mnuEnd_Click();
  void mnuHelp_Click();
  std::string listRow(int i) const;

  int mes_ = 1, god_ = 1997;   // the month and year shown
  int listMes_ = 0, listGod_ = 0;  // the month of the loaded list (0 = none)
  std::vector<std::int64_t> recNo_;  // each loaded line's record number
};

// Opens the window modal for the client TekKli.
void runWozwKli();

}  // namespace dispatch
