/*
 * Tests derive from one fixture, which points the program's setup at its own folder, starts the
 * program and drives its window with scripted clicks, keys and message answers. Files that the
 * window should show are written with put() before start(), and get() reads back what the program
 * stored. The setup, the decimal separator and the write faults are shared by the whole process,
 * so TearDown resets them for the next test. An expected message is scripted in s before the
 * action that raises it.
 */
#pragma once
// The payment-order program on a fresh program folder in a temporary directory, the
// headless window system, a recording document opener, and records put into and read
// back from its files directly.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/records/payorders21.h"
#include "payorders/form1.h"
#include "payorders/program.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace payorders::test {

using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

class PayOrdersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setup().folder = dir.path();
    // The opener holds a pointer to this fixture, so resetSetup() has to drop it before the
    // fixture is gone.
    setup().open = [this](const std::string& p) {
      opened.push_back(p);
      return openResult;
    };
    base::setDecimalSeparator(',');
  }
  void TearDown() override {
    fs::fault::reset();
    resetSetup();
    base::resetDecimalSeparator();
  }

  std::string at(std::string_view name) const { return dir.path() + "/" + std::string(name); }
  // Builds the whole file in memory, with record i at byte i * kSize, and writes it without using
  // the program's own saving code.
  template <class T>
  void put(std::string_view name, const std::vector<T>& rows) const {
    std::string bytes(rows.size() * T::kSize, '\0');
    for (std::size_t i = 0; i < rows.size(); ++i)
      rows[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * T::kSize);
    fixtures::Db::writeBytes(at(name), bytes);
  }
  // Reads whole records only: a file of two and a half records gives two rows, and an empty one
  // gives none.
  template <class T>
  std::vector<T> get(std::string_view name) const {
    const std::string bytes = fixtures::Db::readBytes(at(name));
    std::vector<T> out;
    for (std::size_t off = 0; off + T::kSize <= bytes.size(); off += T::kSize)
      out.push_back(T::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + off));
    return out;
  }
  bool exists(std::string_view name) const { return fixtures::Db::exists(at(name)); }

  // Starts the program and returns its window.
  Form1& start() {
    EXPECT_TRUE(program.start());
    return ui::form<Form1>();
  }

  // Replaces the text of a box the way a person does: select all, type over it.
  template <class Box>
  void retype(Box& box, std::string_view text) {
    // The click gives the box the focus first, so the box left behind runs its leaving code as it
    // would for a person.
    u.click(box);
    box.selectAll();
    // Empty text has no key to press, so a backspace deletes the selection instead.
    u.type(box, text.empty() ? std::string_view("\b") : text);
  }

  static rec::OrgRekv org(int kod, std::string naz, std::string inn = "", std::string kpp = "", int bank = 0,
                          std::string schet = "") {
    rec::OrgRekv r;
    r.Kod = static_cast<std::int16_t>(kod);
    r.Naz = std::move(naz);
    r.Inn = std::move(inn);
    r.Kpp = std::move(kpp);
    r.Bank = static_cast<std::int16_t>(bank);
    r.RSchet = std::move(schet);
    return r;
  }
  static rec::BankRekv bank(int kod, std::string naz, std::string bik = "", std::string kor = "") {
    rec::BankRekv r;
    r.Kod = static_cast<std::int16_t>(kod);
    r.Naz = std::move(naz);
    r.Bik = std::move(bik);
    r.KorSchet = std::move(kor);
    return r;
  }
  // Payee and payer are organisation codes, and 0 stands for none. The sum goes through money() to
  // become the stored currency type.
  static rec::ReestrPlat order(std::string nom, double date, int poluc, double sum, int platel = 0) {
    rec::ReestrPlat r;
    r.Nom = std::move(nom);
    r.Data = date;
    r.Poluc = static_cast<std::int16_t>(poluc);
    r.Platel = static_cast<std::int16_t>(platel);
    r.Summa = fixtures::money(sum);
    return r;
  }

  const double today = base::dateSerial(2024, 1, 15);  // the harness clock's day
  // Members are destroyed in reverse order, so the program goes before the folder it works in.
  fixtures::TempDir dir;
  Program program;
  ui::test::Harness s;
  // Refers into s, so it must stay declared after it.
  ui::test::User& u = s.user();
  std::vector<std::string> opened;
  bool openResult = true;
};

}  // namespace payorders::test
