// Another workstation: stores one certificate operation into a test database folder under
// the posting lock, and can be told to fail or to die at its k-th write.
//
//   cert_worker new    <db> <number>               [none|fail|kill <k>]
//   cert_worker edit   <db> <record> <loaded number> <new number>
//   cert_worker delete <db> <record> <loaded number> [none|fail|kill <k>]
//   cert_worker dict   <db> <dictionary 0..2> <name>...   (one posting per name)
//   cert_worker link   <db> <goods file> <certificate record> <goods code>
//   cert_worker unlink <db> <slot>
//
// Exit status: 0 stored, 3 a write failed (the posting undone), 6 the certificate was
// changed or deleted meanwhile (a link: the certificate or the slot), 7 the number exists
// (a link: the certificate holds the goods), 8 the lock was refused, 5 anything else.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "certificates/sertif.h"
#include "certificates/tow_sert.h"
#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/path.h"
#include "tests/fixtures/worker_main.h"

namespace {

// Certificate `nom` as a window that loaded it under number `number` holds it: the record
// as stored when it still holds that number; otherwise the record with that number, which
// the store then finds changed.
rec::Sertif loadedAs(const std::vector<rec::Sertif>& all, std::int32_t nom, const std::string& number) {
  rec::Sertif s = nom >= 1 && static_cast<std::size_t>(nom) <= all.size() ? all[static_cast<std::size_t>(nom) - 1]
                                                                          : certificates::newSertif();
  if (s.Nom == number) return s;
  s.Nom = number;
  return certificates::asStored(s);
}

int exitOf(const certificates::Result& r) {
  switch (r.itog) {
    case certificates::Itog::Saved: return 0;
    case certificates::Itog::Stale: return 6;
    case certificates::Itog::Duplicate: return 7;
    case certificates::Itog::Cancelled: return 8;
    case certificates::Itog::Failed: return 3;  // a failed write: its message, code 3
    default: return 5;
  }
}

void faults(int argc, char** argv, int at) {
  if (argc <= at + 1) return;
  const std::string mode = argv[at];
  const long k = std::atol(argv[at + 1]);
  fs::fault::reset();
  if (mode == "fail") fs::fault::failAt(k);
  if (mode == "kill") fs::fault::killAt(k);
}

int run(int argc, char** argv) {
  if (argc < 4) return 5;
  const std::string op = argv[1];
  auto& g = core::g();
  g.PathBaza = argv[2];
  g.PathTowSert = fs::join(g.PathBaza, "\\TowSert2.dat");
  if (op == "new") {
    faults(argc, argv, 4);
    rec::Sertif s = certificates::newSertif();
    s.Nom = argv[3];
    return exitOf(certificates::saveNewSert(s));
  }
  if (op == "edit" && argc >= 6) {
    const std::int32_t nom = std::atoi(argv[3]);
    std::vector<rec::Sertif> all = certificates::loadSertif();
    if (nom < 1 || static_cast<std::size_t>(nom) > all.size()) return 5;
    rec::Sertif s = all[static_cast<std::size_t>(nom) - 1];
    s.Nom = argv[5];
    return exitOf(certificates::saveSert(nom, loadedAs(all, nom, argv[4]), s));
  }
  if (op == "delete" && argc >= 5) {
    faults(argc, argv, 5);
    const std::int32_t nom = std::atoi(argv[3]);
    return exitOf(certificates::deletSert(nom, loadedAs(certificates::loadSertif(), nom, argv[4])));
  }
  if (op == "dict" && argc >= 5) {
    const int i = std::atoi(argv[3]);
    for (int a = 4; a < argc; ++a) {
      const int code = exitOf(certificates::addSpr(i, argv[a]));
      if (code != 0) return code;
    }
    return 0;
  }
  if (op == "link" && argc >= 6) {
    g.PathTowar = argv[3];
    const std::int32_t nom = std::atoi(argv[4]);
    const std::vector<rec::Sertif> all = certificates::loadSertif();
    if (nom < 1 || static_cast<std::size_t>(nom) > all.size()) return 5;
    switch (certificates::addTowSert(nom, all[static_cast<std::size_t>(nom) - 1], std::atoi(argv[5])).itog) {
      case certificates::Svyaz::Saved: return 0;
      case certificates::Svyaz::Stale: return 6;
      case certificates::Svyaz::Present: return 7;
      case certificates::Svyaz::Cancelled: return 8;
      case certificates::Svyaz::Failed: return 3;
      default: return 5;
    }
  }
  if (op == "unlink") {
    const std::int32_t nom = std::atoi(argv[3]);
    const std::vector<rec::TowSert> all = certificates::loadTowSert();
    if (nom < 1 || static_cast<std::size_t>(nom) > all.size()) return 5;
    switch (certificates::deletTowSert(nom, all[static_cast<std::size_t>(nom) - 1], "связь № " + std::string(argv[3])).itog) {
      case certificates::Svyaz::Saved: return 0;
      case certificates::Svyaz::Stale: return 6;
      case certificates::Svyaz::Cancelled: return 8;
      case certificates::Svyaz::Failed: return 3;
      default: return 5;
    }
  }
  return 5;
}

}  // namespace

int workerRun(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const base::VbError& e) {  // a refusal of the system: its message, code 3
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
}
