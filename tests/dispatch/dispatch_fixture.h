#pragma once
// The dispatch window over a small database (tests/dispatch/support.h), driven as its
// user drives it, with helpers that choose a batch, enter a line and read the journal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "dispatch/otpusk.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "platform/ui/headless/harness.h"
#include "tests/dispatch/support.h"
#include "tests/fixtures/db.h"

namespace dispatch_test {

using dispatch::frmOtpuskTow;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;
using ui::test::User;

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDatabase(db.baza());
    connect(db.baza(), db.app());
    core::setSleepHook([](int) {});
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }

  // Opens the window for warehouse `skl` and runs `script` in it.
  void window(const std::function<void(frmOtpuskTow&, User&)>& script, std::int16_t skl = 1, bool nal = false) {
    dispatch::otpuskVhod() = {skl, nal, "", 0};
    s.showModal<frmOtpuskTow>([&](frmOtpuskTow& f, User& user) {
      script(f, user);
      if (f.isLoaded() && f.isShown()) f.hide();
    });
    ui::unload<frmOtpuskTow>();
  }

  static int rowOf(const frmOtpuskTow& f, std::int32_t b) {
    for (int i = 0; i < f.List1.listCount(); ++i)
      if (f.List1.itemData(i) == b) return i;
    return -1;
  }
  static std::vector<std::string> rows(const ui::ListLike& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.list(i));
    return out;
  }
  static std::vector<std::int32_t> items(const ui::ListLike& l) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.itemData(i));
    return out;
  }
  // The batch chosen in the list and opened in the quantity panel.
  void open(frmOtpuskTow& f, std::int32_t b) {
    const int i = rowOf(f, b);
    ASSERT_GE(i, 0) << "batch " << b << " is not listed";
    u.select(f.List1, i);
    u.dblClick(f.List1);
  }
  bool panelOpen(const frmOtpuskTow& f) const { return !f.Panel3D4.enabled() && u.whyUnreachable(f.txtKol).empty(); }
  // Types into a box after selecting its text (as the user does to replace it).
  void retype(ui::TextBox& box, const std::string& text) {
    u.click(box);
    box.selectAll();
    u.type(box, text);
  }
  // A line of `qty` of batch `b`, at the price the panel proposes or at `price`.
  void take(frmOtpuskTow& f, std::int32_t b, const std::string& qty, const std::string& price = "") {
    open(f, b);
    retype(f.txtKol, qty);
    if (!price.empty()) retype(f.txtZen2, price);
    u.click(f.cmdSavPrin);
  }
  std::vector<std::string> gridRow(const frmOtpuskTow& f, int r) const {
    std::vector<std::string> out;
    for (int c = 0; c < 7; ++c) out.push_back(f.Grid.cell(r, c));
    return out;
  }
  Cy rezerv(std::int32_t b) const { return batches(db.baza()).at(static_cast<std::size_t>(b - 1)).Rezerv; }
  // The journal rows as (batch, quantity).
  std::vector<std::pair<std::int32_t, Cy>> journal() const {
    std::vector<std::pair<std::int32_t, Cy>> out;
    const std::string bytes = fixtures::Db::readBytes(db.appPath("Wrem.dat"));
    for (std::size_t off = 0; off + rec::WremRezerv::kSize <= bytes.size(); off += rec::WremRezerv::kSize) {
      const auto r = rec::WremRezerv::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + off);
      out.emplace_back(r.Part, r.Kol);
    }
    return out;
  }

  // Another workstation holds the posting lock while the object lives; the busy
  // question is answered Cancel.
  struct BusyDatabase {
    explicit BusyDatabase(DispatchTest& t) {
      if (holder.tryLock(t.db.path("basa.out")) != 0) ADD_FAILURE() << "the lock could not be taken";
      t.s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
    }
    fs::ExclusiveLock holder;
  };

  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  User& u = s.user();
};

}  // namespace dispatch_test
