#pragma once
// The cash and bank orders of a month (Ord.Dat in the month folder): the appender every
// money movement writes its order with, and the builders of the order's text.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/files.h"
#include "core/records/hub05.h"

namespace core {

// Characters of an order's text; a longer text is cut, a shorter one padded.
inline constexpr std::size_t kOrdSodLen = 34;
// Characters of the client's name in the text of an order paid against a client order.
inline constexpr std::size_t kOrdNameLen = 28;

// The text of an order. Readers take a text that begins with the grave accent as the
// prepayment of a client order and one that begins with "~" as the payment of its
// rest; only the two builders for those orders make such a text.
// The name a cash or bank order is told by: "ордер № 3".
std::string kasOrderName(std::int16_t nom);

class OrderSod {
 public:
  // Prepayment entered with a client order: the grave accent, the order number
  // left-aligned in 5 characters, the client's short name cut to 28.
  static OrderSod prepayment(std::int16_t orderNom, std::string_view nazKr);
  // Payment of the rest of a client order in the operations hub: as the prepayment,
  // with "~" first.
  static OrderSod payment(std::int16_t orderNom, std::string_view nazKr);
  // Refund of what was paid on a client order: "Возвр.зак.№", the order number, a
  // blank and the client's short name, cut to 34 characters.
  static OrderSod refund(std::int16_t orderNom, std::string_view nazKr);
  // Any other text, cut to 34 characters; a leading grave accent or "~" becomes a
  // blank, so that no name or typed text reads as an order payment.
  static OrderSod plain(std::string_view text);

  const std::string& text() const { return text_; }

 private:
  explicit OrderSod(std::string text);
  std::string text_;
};

// The refusal of a posting whose cash or bank order would lie past record 32 767.
inline constexpr char kKasOrderFullText[] = "В этом месяце уже 32767 кассовых ордеров.";

// Whether `n` more orders fit in the working month's Ord.Dat within record 32 767.
// Every posting that writes an order asks it in its pre-flight and refuses with
// kKasOrderFullText, so nothing is written.
bool KasOrderHasRoom(std::int64_t n = 1);

// Appends an order to the working month's Ord.Dat: its number (Nom) is the file's
// whole records + 1 (a torn tail is overwritten), its text `sod`; the other fields are
// written as given. Returns the number, which the account-card entry and the journal
// entry of the same movement carry as their document number. Runs inside the caller's
// posting lock (std::logic_error when no lock is held); throws
// base::VbError(6, kKasOrderFullText) when the month already holds 32 767 orders and
// base::VbError when the order cannot be written, so the posting is undone whole.
std::int16_t AppendKasOrder(rec::KasOrder order, const OrderSod& sod);

}  // namespace core
