// A workstation that writes one account correction in a process of its own, so that
// a test can stop it dead at any write:
//
//   otcet_worker <db> <month folder> <k>
//       corrects the credit of 60 in the month to 1 500.00 on 9 March 2004 under the
//       posting lock, the k-th write stopping the process (0: none).
#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "platform/base/date.h"
#include "platform/fs/fault.h"
#include "reports/otcet.h"
#include "reports/rows.h"
#include "tests/fixtures/worker_main.h"

int workerRun(int argc, char** argv) {
  if (argc != 4) return 2;
  core::Globals& g = core::g();
  g.PathBaza = argv[1];
  g.WorkDate = base::dateSerial(2004, 3, 9);
  g.TekDen = 9;
  g.TekKurs.Kurs = rec::Cy::fromDouble(12);
  g.TekUser.Kod = 3;
  core::setSleepHook([](int) {});
  const std::string month = argv[2];
  const long k = std::atol(argv[3]);
  core::PostingLock lock;
  if (!lock.take()) return 3;
  const auto file = fs::readList<rec::Oborot>(month + "/Dwig.dwg");
  if (k > 0) fs::fault::killAt(k);
  reports::postCorrection(month, file, 60, 2, rec::Cy::fromDouble(1500));
  return lock.release() ? 0 : 4;
}
