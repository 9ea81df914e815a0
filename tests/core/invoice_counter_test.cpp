// The yearly invoice counters: the last number given, the next one, the one rule for a
// missing, empty or torn counter, the counter restored from the year's notes, and the
// number stored in the counter of its book.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/invoice_counter.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/fs/read_list.h"
#include "tests/fixtures/db.h"

namespace {

using core::Invoices;

// The two bytes of a counter holding `n`, little-endian.
std::string counterBytes(std::int16_t n) {
  const auto u = static_cast<std::uint16_t>(n);
  return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

class InvoiceCounter : public ::testing::Test {
 protected:
  void SetUp() override { db.connect(base::dateSerial(2024, 3, 15)); }

  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(InvoiceCounter, TheNextNumberOfEitherBook) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: no file
    std::int16_t last;
    std::optional<std::int16_t> next;
  };
  const Case cases[] = {
      {"no file", std::nullopt, 0, 1},
      {"an empty file", std::string(), 0, 1},
      {"a torn record is no record", std::string("\x05", 1), 0, 1},
      {"41", counterBytes(41), 41, 42},
      {"41 with a torn tail", counterBytes(41) + "\x07", 41, 42},
      {"32766", counterBytes(32766), 32766, 32767},
      {"32767: no number left", counterBytes(32767), 32767, std::nullopt},
  };
  for (const Invoices book : {Invoices::Received, Invoices::Issued}) {
    const std::string own = db.path(book == Invoices::Received ? "FakturP.24" : "FakturR.24");
    const std::string other = db.path(book == Invoices::Received ? "FakturR.24" : "FakturP.24");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(book == Invoices::Received ? "received: " : "issued: ") + c.what);
      fixtures::Db::remove(own);
      fixtures::Db::writeBytes(other, counterBytes(500));
      if (c.bytes) fixtures::Db::writeBytes(own, *c.bytes);
      EXPECT_EQ(core::invoiceCounterFile(book), own);
      EXPECT_EQ(core::lastInvoiceNom(own), c.last);
      const core::InvoiceDraw d = core::nextInvoiceNom(book);
      EXPECT_EQ(d.nom, c.next);
      // Reading creates nothing.
      EXPECT_EQ(fixtures::Db::exists(own), c.bytes.has_value());
    }
  }
}

TEST_F(InvoiceCounter, ANumberTakenIsRecord1OfItsOwnCounter) {
  fixtures::Db::writeBytes(db.path("FakturR.24"), counterBytes(7) + "\x09");
  core::takeInvoiceNom(42, Invoices::Received);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("FakturP.24")), counterBytes(42));
  EXPECT_EQ(fixtures::Db::readBytes(db.path("FakturR.24")), counterBytes(7) + "\x09");
  core::takeInvoiceNom(8);  // a sale's
  EXPECT_EQ(fixtures::Db::readBytes(db.path("FakturR.24")), counterBytes(8) + "\x09");
  EXPECT_EQ(core::nextInvoiceNom().nom, 9);

  // The counter of another year, as the note journal numbers its notes.
  const std::string past = core::invoiceCounterFile(Invoices::Issued, "05");
  EXPECT_EQ(past, db.path("FakturR.05"));
  EXPECT_EQ(core::invoiceCounterFile(Invoices::Received, "05"), db.path("FakturP.05"));
  core::storeInvoiceNom(past, -5);
  EXPECT_EQ(fixtures::Db::readBytes(past), counterBytes(-5));
  EXPECT_EQ(core::lastInvoiceNom(past), -5);
  EXPECT_EQ(core::nextInvoiceNom().nom, 9);
}

// A header carrying invoice number `faktur`.
rec::NaklSha noteWith(std::int16_t faktur) {
  rec::NaklSha h;
  h.Nom = 1;
  h.NomFaktur = faktur;
  return h;
}

// The notes of the working year (2024) carry receipt invoices up to 41 and sales
// invoices up to 57, in different months; numbers of other years and of the other kind
// are no concern of a counter.
TEST_F(InvoiceCounter, ACounterTornOrBehindTheYearsNotesIsRestoredFromThem) {
  struct Case {
    const char* what;
    std::optional<std::string> received, issued;  // the two counters' bytes; none: no file
    bool notes;                                   // the year's notes carry numbers
    std::int16_t receivedNext, issuedNext;
    const char* told;  // what is wrong with the counter, as the user is told; none: nothing told
  };
  const std::string torn("\x05", 1);
  const Case cases[] = {
      {"torn to one byte", torn, torn, true, 42, 58, "поврежден"},
      {"emptied", "", "", true, 42, 58, "пуст"},
      {"missing", std::nullopt, std::nullopt, true, 42, 58, "не найден"},
      {"behind the notes", counterBytes(30), counterBytes(30), true, 42, 58, "отстает: в нем 30"},
      {"torn, the notes carry none", torn, torn, false, 1, 1, "поврежден"},
      {"healthy at the notes' highest", counterBytes(41), counterBytes(57), true, 42, 58, nullptr},
      {"healthy ahead of the notes", counterBytes(100), counterBytes(100), true, 101, 101, nullptr},
      {"healthy with a torn tail", counterBytes(41) + "\x07", counterBytes(57) + "\x07", true, 42, 58, nullptr},
      {"missing in a year without numbers", std::nullopt, std::nullopt, false, 1, 1, nullptr},
      {"emptied in a year without numbers", "", "", false, 1, 1, nullptr},
  };
  for (const Invoices book : {Invoices::Received, Invoices::Issued}) {
    const bool received = book == Invoices::Received;
    const std::string own = db.path(received ? "FakturP.24" : "FakturR.24");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(received ? "received: " : "issued: ") + c.what);
      for (const char* f : {"FakturP.24", "FakturR.24", "012024", "032024", "112024", "122023"})
        fixtures::Db::remove(db.path(f));
      if (c.notes) {
        db.put<rec::NaklSha>("\\012024\\Prix3.Sha", {noteWith(12), noteWith(0), noteWith(-1)});
        db.put<rec::NaklSha>("\\112024\\Prix3.Sha", {noteWith(41), noteWith(3)});
        db.put<rec::NaklSha>("\\032024\\Rasx3.Sha", {noteWith(57), noteWith(0)});
        db.put<rec::NaklSha>("\\112024\\Rasx3.Sha", {noteWith(20)});
      }
      // Last year's notes carry higher numbers of both kinds.
      db.put<rec::NaklSha>("\\122023\\Prix3.Sha", {noteWith(900)});
      db.put<rec::NaklSha>("\\122023\\Rasx3.Sha", {noteWith(900)});
      const std::optional<std::string>& bytes = received ? c.received : c.issued;
      if (bytes) fixtures::Db::writeBytes(own, *bytes);
      const std::int16_t next = received ? c.receivedNext : c.issuedNext;
      const std::string before = fixtures::Db::exists(own) ? fixtures::Db::readBytes(own) : "-";

      const core::NoteInvoice highest = core::highestNoteInvoice(book, 2024);
      EXPECT_EQ(highest.nom, c.notes ? (received ? 41 : 57) : 0);
      if (c.notes) {
        // The note carrying it: record 1 of November's receipts, of March's sales.
        EXPECT_EQ(highest.file, db.path(received ? "112024/Prix3.Sha" : "032024/Rasx3.Sha"));
        EXPECT_EQ(highest.record, 1);
        EXPECT_EQ(highest.header.NomFaktur, highest.nom);
      }
      const core::InvoiceDraw d = core::nextInvoiceNom(book);
      EXPECT_EQ(d.nom, next);
      ASSERT_EQ(d.restored.has_value(), c.told != nullptr);
      if (c.told) {
        const std::string kind = received ? "Счетчик полученных счетов-фактур " : "Счетчик выданных счетов-фактур ";
        const std::string notes = c.notes ? ", а в накладных года уже есть номер " + std::to_string(next - 1) : "";
        EXPECT_EQ(d.restored->text, kind + own + " " + c.told + notes +
                                        ". Он восстановлен по накладным года: накладной дан номер счета-фактуры " +
                                        std::to_string(next) + ".");
        EXPECT_EQ(d.restored->title, "Внимание!");
        EXPECT_EQ(d.restored->icon, ui::Icon::Warning);
      }
      // Drawing writes nothing: the posting stores the number it took.
      EXPECT_EQ(fixtures::Db::exists(own) ? fixtures::Db::readBytes(own) : "-", before);
    }
  }
}

// No number past 32 767. A note of the year carrying 32 767 stops the counter whatever
// it holds, lowered or not: the refusal names the first such note (its kind, number,
// date, invoice number, file and record) and the journal command that changes its
// invoice number. A counter at 32 767 with no such note is the counter's own end: the
// refusal names the counter's file and the journal command whose number it takes.
TEST_F(InvoiceCounter, NotesAtTheLastNumberLeaveNoneAndTheRefusalNamesTheNote) {
  const auto note = [](std::int16_t nom, const char* nomTxt, double data, std::int16_t faktur) {
    rec::NaklSha h = noteWith(faktur);
    h.Nom = nom;
    h.NomDokTxt = nomTxt;
    h.Data = data;
    return h;
  };
  const double june5 = base::dateSerial(2024, 6, 5);
  const std::string torn("\x05", 1);
  struct Case {
    const char* what;
    Invoices book;
    std::optional<std::string> counter;  // none: no file
    std::vector<rec::NaklSha> june;      // the headers of June
    std::vector<rec::NaklSha> march;     // the headers of March
    const char* named;                   // what names the note, after "уже дан счету-фактуре "; none: the counter's end
    const char* file;                    // the note's header file
    int record;
  };
  const Case cases[] = {
      {"a sale's note at 32767, the counter torn", Invoices::Issued, torn,
       {note(1, "1", june5, 12), note(2, "2", june5, 32767)}, {}, "расходной накладной № 2 от 05.06.2024",
       "062024/Rasx3.Sha", 2},
      {"the counter lowered below it", Invoices::Issued, counterBytes(30), {note(1, "1", june5, 32767)}, {},
       "расходной накладной № 1 от 05.06.2024", "062024/Rasx3.Sha", 1},
      {"the counter at 32767 beside it", Invoices::Issued, counterBytes(32767), {note(1, "1", june5, 32767)}, {},
       "расходной накладной № 1 от 05.06.2024", "062024/Rasx3.Sha", 1},
      {"two notes at 32767: the first of the year", Invoices::Issued, counterBytes(30), {note(1, "1", june5, 32767)},
       {note(1, "1", base::dateSerial(2024, 3, 2), 5), note(2, "17", base::dateSerial(2024, 3, 4), 32767)},
       "расходной накладной № 17 от 04.03.2024", "032024/Rasx3.Sha", 2},
      {"a receipt's note without a document number", Invoices::Received, std::nullopt, {note(1, "", june5, 32767)},
       {}, "приходной накладной от 05.06.2024", "062024/Prix3.Sha", 1},
      {"the counter at 32767, the notes below it", Invoices::Issued, counterBytes(32767), {note(1, "1", june5, 32766)},
       {}, nullptr, nullptr, 0},
      {"the receipts' counter at 32767, no notes", Invoices::Received, counterBytes(32767), {}, {}, nullptr, nullptr,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool received = c.book == Invoices::Received;
    const std::string own = db.path(received ? "FakturP.24" : "FakturR.24");
    for (const char* f : {"FakturP.24", "FakturR.24", "032024", "062024"}) fixtures::Db::remove(db.path(f));
    const char* sha = received ? "Prix3.Sha" : "Rasx3.Sha";
    if (!c.june.empty()) db.put<rec::NaklSha>(std::string("\\062024\\") + sha, c.june);
    if (!c.march.empty()) db.put<rec::NaklSha>(std::string("\\032024\\") + sha, c.march);
    if (c.counter) fixtures::Db::writeBytes(own, *c.counter);
    const std::string before = fixtures::Db::exists(own) ? fixtures::Db::readBytes(own) : "-";

    const core::InvoiceDraw d = core::nextInvoiceNom(c.book);
    EXPECT_EQ(d.nom, std::nullopt);
    EXPECT_FALSE(d.restored.has_value());
    if (c.named) {
      EXPECT_EQ(d.full, std::string("Номер счета-фактуры превысил бы 32767: номер 32767 уже дан счету-фактуре ") +
                            c.named + " (файл " + db.path(c.file) + ", запись " + std::to_string(c.record) +
                            "). Номер счета-фактуры накладной меняет кнопка \"№ счет-фактуры >\" журнала накладных: "
                            "окно \"Контроль и анализ\", закладка \"Товарные документы\", кнопка \"" +
                            (received ? "Приходные" : "Расходные") + "\".");
      const core::NoteInvoice h = core::highestNoteInvoice(c.book, 2024);
      EXPECT_EQ(h.nom, 32767);
      EXPECT_EQ(h.file, db.path(c.file));
      EXPECT_EQ(h.record, c.record);
    } else {
      EXPECT_EQ(d.full, std::string("Номер счета-фактуры превысил бы 32767: счетчик ") +
                            (received ? "полученных" : "выданных") + " счетов-фактур " + own +
                            " дошел до 32767. Счетчик получает номер, который кнопка \"№ счет-фактуры >\" журнала "
                            "накладных дает накладной года: окно \"Контроль и анализ\", закладка \"Товарные "
                            "документы\", кнопка \"" +
                            (received ? "Приходные" : "Расходные") + "\".");
    }
    // Refusing writes nothing.
    EXPECT_EQ(fixtures::Db::exists(own) ? fixtures::Db::readBytes(own) : "-", before);
  }
}

// A counter or a header file of the year that is there and cannot be read is named,
// never taken for no numbers.
TEST_F(InvoiceCounter, AnUnreadableCounterOrHeaderFileOfTheYearIsNamed) {
  const struct {
    Invoices book;
    const char* file;
  } cases[] = {{Invoices::Issued, "052024/Rasx3.Sha"},
               {Invoices::Received, "122024/Prix3.Sha"},
               {Invoices::Issued, "FakturR.24"},
               {Invoices::Received, "FakturP.24"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* f : {"FakturP.24", "FakturR.24", "052024", "122024"}) fixtures::Db::remove(db.path(f));
    fixtures::Db::makeDir(db.path(c.file));
    try {
      (void)core::nextInvoiceNom(c.book);
      ADD_FAILURE() << "no error";
    } catch (const fs::Unreadable& e) {
      EXPECT_EQ(e.path(), db.path(c.file));
    }
  }
}

}  // namespace
