#pragma once
// The one frame every posting runs in: hold → pre-flight → writes → commit or undo.
//
// A posting fills in two steps and nothing else:
//
//   core::PostingOutcome out = core::runPosting(lock, "Отпуск товаров",
//       [&]() -> std::optional<core::Notice> {   // pre-flight: reads and checks only
//         if (auto r = core::workDateRefusal(" Операция не проведена.")) return r;
//         ...                                     // nothing written yet
//         return std::nullopt;                    // go on to the writes
//       },
//       [&] { ... writes through platform/fs and the core builders ... });
//   if (!out.stored()) { core::show(*out.notice); return; }  // the window tells it
//
// The frame takes the lock the window took (or takes it itself), commits everything
// written once the writes return, and undoes everything when the pre-flight refuses, a
// write refuses (core::Refused), a file cannot be read or written, a money sum leaves
// its range (base::VbError 6; one reckoned through core::reckonWith names its record) or
// the commit fails. A record met that cannot be reckoned with (core::DamagedRecord: a
// card, a turnover row) refuses the posting naming it (damagedRefusal), wherever it is
// met, and so does a record a write would store so (fs::DamagedWrite: every write of a
// record checks it as it will be stored, before any byte is written). It shows nothing: the outcome holds
// what to tell, and the window shows it. In every case the lock is given back.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/lock.h"
#include "core/notice.h"

namespace fs {
class DamagedWrite;
}

namespace core {

class DamagedRecord;

// A refusal met during the writes (a stored record changed meanwhile, a file has no
// room left, a card that cannot be reckoned with): everything written so far is undone
// and the notice told, under the posting's title when it has none of its own.
class Refused : public std::runtime_error {
 public:
  explicit Refused(Notice n) : std::runtime_error(n.text), notice_(std::move(n)) {}
  const Notice& notice() const { return notice_; }

 private:
  Notice notice_;
};

struct PostingOutcome {
  enum class Kind {
    Stored,   // committed
    Refused,  // the pre-flight or a write refused: nothing written
    Failed,   // a read, a write or the commit failed: nothing written
    NoLock,   // the user gave up waiting for the lock: nothing written
  };
  Kind kind = Kind::Stored;
  // The refusal or the failure to tell; empty once stored and for NoLock.
  std::optional<Notice> notice;
  // Why a read, a write or the commit failed, or the damaged record refused (else empty).
  std::string reason;

  bool stored() const { return kind == Kind::Stored; }
};

// How a failure is told: by default the one not-saved notice (notSaved) under the
// window's title. A posting whose own words for a failure differ passes its own maker.
using FailureNotice = std::function<Notice(const std::string& reason)>;

using Preflight = std::function<std::optional<Notice>()>;
using Writes = std::function<void()>;

// Runs a posting in `lock`, which the caller took (a posting run without a held lock
// is a programming error: std::logic_error). The pre-flight answers a refusal or
// nothing; the writes follow and are committed. The lock is given back in every case.
PostingOutcome runPosting(PostingLock& lock, const std::string& title, const Preflight& preflight,
                          const Writes& writes, const FailureNotice& failure = {});

// The same with the lock taken here; NoLock when the user gave up waiting for it.
PostingOutcome runPosting(const std::string& title, const Preflight& preflight, const Writes& writes,
                          const FailureNotice& failure = {});

// ---------------------------------------------------------------------------
// The pre-flight's words, the same in every posting.

// The refusal when another workstation has carried the working date on since this one
// started (core::WorkDateMatches): "Рабочая дата базы данных изменилась: на другом
// рабочем месте начат новый рабочий день." + `notDone` (" Операция не проведена.") +
// `advice` (" Запустите программу заново." unless the posting says more).
std::optional<std::string> workDateRefusal(std::string_view notDone,
                                           std::string_view advice = " Запустите программу заново.");

// " Операция не проведена.": the end of a posting's refusal.
inline constexpr char kNotPosted[] = " Операция не проведена.";

// The refusal of a posting that met record `e` it cannot reckon with: the record named
// by its file and name, then kNotPosted ("Не удается вычислить числа записи файла
// …\Dwig.dwg: итоги месяца (запись № 1) — … запись повреждена. Операция не
// проведена."), the warning icon, under `title`. Nothing is written.
Notice damagedRefusal(const DamagedRecord& e, const std::string& title);
// The refusal of a posting whose write would have stored a record damaged: "Запись № 3
// файла …\Towar6.24 не записана: число «Zena» в ней было бы отрицательным там, где его
// не может быть, запись была бы повреждена. Операция не проведена.", the warning icon,
// under `title`. Nothing is written.
Notice damagedRefusal(const fs::DamagedWrite& e, const std::string& title);

// "Строка <n> накладной: ": the start of a refusal that names line `n` (from 1) of a note.
inline std::string lineText(int n) { return "Строка " + std::to_string(n) + " накладной: "; }

}  // namespace core
