#pragma once
// The operation parameters ParamOper: what the hub and the dialogs of an operation
// hand to the operation windows. The hub window owns one instance (XozOper::Param); a
// dialog writes its fields when the user confirms or cancels it, the hub writes some
// just before it opens a window, and the operation windows read them while they load
// or post. What the user chooses in the hub itself (the row of its list, the warehouse,
// the cash and bank options) reaches the windows through core::OperHubView
// (core/oper_windows.h), built by the hub when it opens a window.
//
// Also the journal texts of the operation codes (rec::KodOper).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/as_read.h"
#include "core/records/codec.h"

namespace core {

struct ParamOper {
  // ---- the receipt dialog NastrPri; read by the receipt window PriemTow ----
  // The supplier document's date as typed; empty when the dialog was cancelled.
  std::string frmDatDok;
  // The supplier document's number as typed (the receipt keeps its first 6 characters).
  std::string lineNDok;
  // How the goods were acquired: 0 taken on consignment, 1 bought for cash, 2 by bank.
  std::int16_t lineScetOpl = 0;
  // The receipt is paid at once.
  bool lineRascet = false;
  // Date text and note of the payment document.
  std::string lineDatOpl;
  std::string linePrimecOpl;
  // Date text by which a consignment receipt is to be paid; empty when none.
  std::string lineDatRascPost;
  // Client code of an immediate transit sale; 0 when none (PriemTow takes it once).
  std::int16_t lineTransit = 0;
  // "Без наценки" ticked.
  bool linePereoc = false;
  // Warehouse of the receipt.
  std::int16_t lineNSkl = 0;
  // Supplier order being received; 0 when the receipt is not by order. The hub sets it
  // just before the receipt window opens for code 1 and resets it after; PriemTow
  // takes it once.
  std::int16_t lineZakPost = 0;

  // ---- the dispatch dialog frmNastrOtp; read by the dispatch window frmOtpuskTow ----
  // Warehouse of the dispatch; above 0 when the dialog was confirmed. The dispatch
  // window rewrites it with the warehouse of a saved note it resumes.
  std::int16_t frmNSklOtp = 0;
  // A sale for cash.
  bool lineNalOtp = false;
  // Date text by which the client is to pay for a consignment dispatch; empty when none.
  std::string lineDatRascKli;

  // ---- written by the hub's start button ----
  // The other warehouse of the operation: goods go back to the supplier from it (13),
  // a transfer goes to it (20).
  std::int16_t cboOtborPostTowTag = 0;
  // The client order to dispatch and the warehouse it is dispatched from (62).
  std::int16_t cmdPrintScetTag = 0;
  std::int16_t cmdProsmScetTag = 0;
  // That order as the hub read it when the user started its dispatch (its header and its
  // lines), for the dispatch to hold it to under its hold (core::changedMeanwhile).
  AsRead cmdPrintScetRead;
  // The settlement-due row chosen in a date list (chkDatRasc set) for the money
  // windows: its record number in RascKli.dat or RascPost.dat and its amount, handed
  // as values; 0 and 0.00 when no date list row is chosen.
  std::int16_t rascNom = 0;
  rec::Cy rascSum;
  // That row's bytes as the list read it, for the money posting to hold the row's number,
  // counterpart and date to (core::changedMeanwhile); empty when no row is chosen.
  std::vector<std::uint8_t> rascRead;

  // What the receipt dialog leaves when the user cancels it.
  void cancelReceipt();
  // What the dispatch dialog leaves when the user cancels it.
  void cancelDispatch();
  // The hub clears both answers before it shows either dialog, so that a dialog
  // closed by its close box counts as cancelled, never as the previous operation's.
  void clearDialogAnswers();
  bool receiptConfirmed() const { return !frmDatDok.empty(); }
  bool dispatchConfirmed() const { return frmNSklOtp > 0; }
  // The receipt window reads these once: each returns the value and resets it.
  std::int16_t takeTransit();
  std::int16_t takeZakPost();
};

// The journal text of an operation code: what the journal of operations shows for an
// entry written with that code; empty for a code without one. The receipt's markup
// entry (credit account 42) is shown with kNacenkaText instead.
std::string_view KodOperText(std::int16_t kodOper);
inline constexpr std::string_view kNacenkaText = " Торговая наценка";

}  // namespace core
