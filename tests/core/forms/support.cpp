/*
 * Builds user and folder records, scripts the input and password dialogs, and moves whole record
 * files between disk and memory for the window tests. The fixture also changes settings that
 * outlive a single test: the password cost, the sleep hook and the decimal separator. Its
 * constructor sets them before the test body runs and its destructor puts them back, so a setting
 * added to one needs its counterpart in the other.
 */
#include "tests/core/forms/support.h"

#include <sodium.h>

#include "core/forms/passwords.h"
#include "core/forms/parol_wwod.h"
#include "core/forms/wwod.h"
#include "core/lock.h"
#include "core/shared.h"
#include "platform/base/cp1251.h"
#include "platform/base/number.h"
#include "platform/fs/text_file.h"

namespace formtest {

rec::Polzovatel user(std::int16_t kod, const std::string& name, const std::string& legacyPassword) {
  rec::Polzovatel u;
  u.Kod = kod;
  core::setUserName(u, name);
  // The scramble works on single bytes, so the text is first brought to the one-byte code page.
  std::string p = base::utf8ToCp1251Lossy(legacyPassword);
  u.Parol = core::ShifrBytes(p);
  return u;
}

rec::Polzovatel hashedUser(const std::string& folder, std::int16_t kod, const std::string& name,
                           const std::string& password) {
  rec::Polzovatel u = user(kod, name);
  // This writes to the folder's password file at once, while the record itself reaches User2.dat
  // only when the test passes it to putUsers().
  core::storePassword(folder, kod, password, u);
  return u;
}

void answerInput(ui::test::Harness& h, std::optional<std::string> reply) {
  // The reply is captured by value because the handler runs when the dialog opens, after this
  // function has returned.
  h.onModal<core::FrmWwod1>([reply](core::FrmWwod1& f, ui::test::User& u) {
    if (!reply) {
      u.click(f.Command2);
      return;
    }
    // An empty reply is still accepted with Command1, leaving the box as it stands; only nullopt
    // cancels.
    if (!reply->empty()) u.type(f.Text1, *reply);
    u.click(f.Command1);
  });
}

void answerPassword(ui::test::Harness& h, std::optional<std::string> password) {
  h.onModal<core::FrmParolWwod>([password](core::FrmParolWwod& f, ui::test::User& u) {
    if (!password) {
      u.click(f.Command2);
      return;
    }
    // Typed into both boxes, Enter going from the first to the second and on to "Ок".
    u.type(f.Text1, *password + "\r");
    u.type(f.Text2, *password + "\r");
  });
}

rec::BazaPath entry(std::int16_t kod, const std::string& name, const std::string& path) {
  rec::BazaPath b;
  b.Kod = kod;
  b.Naz = name;
  b.Path = path;
  return b;
}

Fixture::Fixture() {
  // The lowest libsodium cost keeps tests that hash many passwords fast.
  core::setPasswordCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  core::setSleepHook([](int) {});
  base::setDecimalSeparator(',');
  core::g().PathApp = db.app();
  core::g().PathBaza = db.baza();
}

Fixture::~Fixture() {
  core::resetPasswordCost();
  core::setSleepHook({});
  base::resetDecimalSeparator();
}

std::vector<std::string> Fixture::bazaSet() const {
  // Gives an empty list when there is no file, so the result does not tell a missing Baza.set from
  // an empty one.
  return fs::readTextLines(db.appPath("Baza.set")).value_or(std::vector<std::string>{});
}

void Fixture::writeBazaSet(const std::vector<std::string>& lines) const {
  fixtures::Db::writeText(db.appPath("Baza.set"), lines);
}

std::vector<rec::BazaPath> Fixture::entries() const {
  const std::string bytes = fixtures::Db::readBytes(db.appPath("PathDire.dat"));
  std::vector<rec::BazaPath> out;
  // Takes whole records only: a file of two and a half records gives two, and the torn tail is not
  // decoded.
  for (std::size_t off = 0; off + rec::BazaPath::kSize <= bytes.size(); off += rec::BazaPath::kSize)
    out.push_back(rec::BazaPath::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + off));
  return out;
}

void Fixture::putEntries(const std::vector<rec::BazaPath>& e) const {
  // The buffer gets its full size first, since each record is encoded in place at i * kSize; no
  // records give an empty file.
  std::string bytes(e.size() * rec::BazaPath::kSize, '\0');
  for (std::size_t i = 0; i < e.size(); ++i)
    e[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * rec::BazaPath::kSize);
  fixtures::Db::writeBytes(db.appPath("PathDire.dat"), bytes);
}

}  // namespace formtest
