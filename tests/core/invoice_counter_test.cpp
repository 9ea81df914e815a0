// The yearly invoice counters: the last number given, the next one, the one rule for a
// missing, empty or torn counter, and the number stored in the counter of its book.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/globals.h"
#include "core/invoice_counter.h"
#include "platform/base/date.h"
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
      EXPECT_EQ(core::nextInvoiceNom(book), c.next);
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
  EXPECT_EQ(core::nextInvoiceNom(), 9);

  // The counter of another year, as the note journal numbers its notes.
  const std::string past = core::invoiceCounterFile(Invoices::Issued, "05");
  EXPECT_EQ(past, db.path("FakturR.05"));
  EXPECT_EQ(core::invoiceCounterFile(Invoices::Received, "05"), db.path("FakturP.05"));
  core::storeInvoiceNom(past, -5);
  EXPECT_EQ(fixtures::Db::readBytes(past), counterBytes(-5));
  EXPECT_EQ(core::lastInvoiceNom(past), -5);
  EXPECT_EQ(core::nextInvoiceNom(), 9);
}

}  // namespace
