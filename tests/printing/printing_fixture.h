#pragma once
// A program folder in a temporary directory, the global state pointed at it, the
// headless window system and a recording printer installed as the program's printer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/globals.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/print/program_printer.h"
#include "platform/print/recording.h"
#include "platform/ui/headless/harness.h"
#include "printing/preview/param_pech.h"
#include "tests/fixtures/db.h"

namespace printing::test {

class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(base::dateSerial(2024, 1, 15));
    base::setDecimalSeparator(',');
  }
  void TearDown() override {
    base::resetDecimalSeparator();
    setContractEditor({});
  }

  std::string fontDatPath() const { return db.appPath("Font.dat"); }
  std::string fontDat() const { return fixtures::Db::readBytes(fontDatPath()); }
  // The size stored for `kind` in Font.dat as bytes show it (0 past the end).
  float storedSize(int kind) const {
    const std::string b = fontDat();
    const std::size_t off = static_cast<std::size_t>(kind - 1) * 4;
    if (b.size() < off + 4) return 0;
    float v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
  }
  // Font.dat with `value` as the record of `kind` (and zeros before it).
  void putSize(int kind, float value, std::string base = {}) const {
    const std::size_t off = static_cast<std::size_t>(kind - 1) * 4;
    if (base.size() < off + 4) base.resize(off + 4, '\0');
    std::memcpy(base.data() + off, &value, 4);
    fixtures::Db::writeBytes(fontDatPath(), base);
  }

  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  ui::test::User& u = s.user();
  // A page of 11 000 × 15 000 twips.
  print::RecordingPrinter printer{11000, 15000};
  print::ScopedProgramPrinter installed{printer};
};

}  // namespace printing::test
