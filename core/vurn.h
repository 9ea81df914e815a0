#pragma once
// The journal of operations of a month (Vurn.vur in the month folder): the appender
// every posting writes its entries with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/records/parties04.h"

namespace core {

// The highest record number an entry numbered by its record can carry.
inline constexpr std::int64_t kMaxVurnNom = 32767;

// Characters of an entry's text; a longer text is cut, a shorter one padded.
inline constexpr std::size_t kVurnSodLen = 28;

// The refusal of a posting whose journal entries would lie past record 32 767.
inline constexpr char kVurnFullText[] = "В журнале операций этого месяца уже 32767 записей.";

// Whether `n` more entries fit in the journal of a month folder (the working month
// PathMes when empty) within record 32 767. Every posting that writes entries asks it
// in its pre-flight and refuses with kVurnFullText, so nothing is written.
bool VurnHasRoom(std::int64_t n, std::string_view monthFolder = {});

// The entry of a posting: the operation `oper`; the number of the document behind it
// `nom`, as Nom and as NomDok; the working date, or `data` when given; the accounts,
// the sum, the text cut to 28 characters and `widRasc` (the settlement kind or the
// extra account). Kurs and Polz are left to AppendVurn, which sets them on every entry.
rec::VurnOper VurnEntry(std::int16_t oper, std::int16_t nom, std::int16_t dt, std::int16_t kt, rec::Cy sum,
                        std::string_view sod, std::int16_t widRasc = 0, std::optional<rec::VbDate> data = {});

// How the appender fills Nom.
enum class VurnNom {
  Given,  // as the caller set it: the number of the goods note or act behind the entry
  Own,    // the entry's own record number (money, order payments, saldo corrections)
};

// Appends the entries of one posting to the journal, one after another from the
// file's whole records + 1 (a torn tail is overwritten), and returns the record number
// of the first. Every entry gets Kurs = the current rate TekKurs as a 32-bit float and
// Polz = the logged-in user's code; with VurnNom::Own its Nom is its record number,
// and entries that would lie past record 32 767, which a 16-bit number cannot hold,
// are refused with base::VbError(6, kVurnFullText) before anything is written. Runs inside the
// caller's posting lock (std::logic_error when no lock is held); throws base::VbError
// when an entry cannot be written, so the posting is undone whole.
std::int64_t AppendVurn(std::vector<rec::VurnOper> entries, VurnNom nom = VurnNom::Given,
                        std::string_view monthFolder = {});

}  // namespace core
