// Removing an order from the register never loses the register: the rest replaces it
// in one step, whatever write fails or wherever the program is stopped.
#include <unistd.h>

#include <functional>

#include "tests/fixtures/worker_wait.h"
#include "tests/payorders/support.h"

namespace payorders::test {
namespace {

// Reduces rows to their order numbers in file order, so one comparison checks both which orders
// are left and their sequence.
std::vector<std::string> numbers(const std::vector<rec::ReestrPlat>& rows) {
  std::vector<std::string> v;
  for (const auto& r : rows) v.push_back(r.Nom);
  return v;
}

class RemovalTest : public PayOrdersTest {
 protected:
  // The three orders are on disk before a test calls start(), so the window opens with them
  // listed. Payee code 0 means that no organisation file is needed.
  void SetUp() override {
    PayOrdersTest::SetUp();
    put(kReestrFile, std::vector{order("1", today, 0, 10), order("2", today, 0, 20), order("3", today, 0, 30)});
  }
  // Removes order 2 through the window; `before` runs after the question is answered.
  void removeSecond(Form1& f, const std::function<void()>& before = {}) {
    // List indexes start at 0, so index 1 is the second row: order 2 while all three orders are
    // listed.
    u.select(f.lstReestr, 1);
    // The answer is scripted before the click because the question comes up during the click
    // itself.
    s.onMsgBox(textHas("Удалить платежное поручение"), [before](const ui::MsgBoxRequest&) {
      if (before) before();
      return ui::MsgResult::Yes;
    });
    u.click(f.cmdDelRees);
  }
  const std::vector<std::string> all{"1", "2", "3"};
  const std::vector<std::string> rest{"1", "3"};
};

TEST_F(RemovalTest, AFailedWriteKeepsEveryOrder) {
  Form1& f = start();
  const std::string before = fixtures::Db::readBytes(at(kReestrFile));
  removeSecond(f, [&] {
    // The failure is armed while the question is still up, so the start of the program and the
    // selection cannot use it up.
    fs::fault::failAt(1);
    s.onMsgBox(textHas("Не удалось записать файл " + at(kReestrFile)) && titleIs("Внимание!"), ui::MsgResult::Ok);
  });
  EXPECT_EQ(fixtures::Db::readBytes(at(kReestrFile)), before);
  EXPECT_EQ(f.lstReestr.listCount(), 3);
  // The selection stays on order 2, as if the removal had not been asked for.
  EXPECT_EQ(f.lstReestr.listIndex(), 1);
}

TEST_F(RemovalTest, AStopAtAnyWriteLeavesAllOrdersOrAllButTheRemovedOne) {
  Form1& f = start();
  const std::string before = fixtures::Db::readBytes(at(kReestrFile));
  bool finished = false;
  // Each round stops the removal one write later, until a round gets through undisturbed. The
  // bound of 20 keeps the loop finite if that never happens.
  for (long k = 1; !finished && k < 20; ++k) {
    SCOPED_TRACE(k);
    // An earlier child may already have replaced the register, so each round puts the three orders
    // back. Any temporary copy a killed child left stays, and the next round has to cope with it.
    fixtures::Db::writeBytes(at(kReestrFile), before);
    // The removal runs in a forked child: the kill ends only that process, and the parent's window
    // still lists three orders for the next fork.
    const fixtures::Outcome o = fixtures::waitWorker(fixtures::forkWorker([&] {
      fs::fault::reset();
      fs::fault::killAt(k);
      removeSecond(f);
      return 0;
    }));
    // An exit code of 0 or more means the child ended by itself, so k lay beyond its last write.
    finished = o.exitCode >= 0;
    const auto rows = numbers(get<rec::ReestrPlat>(kReestrFile));
    if (finished)
      EXPECT_EQ(rows, rest);
    else
      EXPECT_TRUE(rows == all || rows == rest);
  }
  EXPECT_TRUE(finished);
}

TEST_F(RemovalTest, AStaleLongerCopyBringsNothingBack) {
  // Five stale orders against the two that stay: if old records survived behind the new ones,
  // their numbers would show up in the register.
  put(kReestrTmp, std::vector{order("9", today, 0, 90), order("8", today, 0, 80), order("7", today, 0, 70),
                              order("6", today, 0, 60), order("5", today, 0, 50)});
  Form1& f = start();
  removeSecond(f);
  EXPECT_EQ(numbers(get<rec::ReestrPlat>(kReestrFile)), rest);
  EXPECT_FALSE(exists(kReestrTmp));
  // Index 1 is now order 3, so the second removal leaves only order 1, and the next number offered
  // is 2.
  removeSecond(f);
  EXPECT_EQ(numbers(get<rec::ReestrPlat>(kReestrFile)), (std::vector<std::string>{"1"}));
  EXPECT_EQ(f.lstReestr.listCount(), 1);
  EXPECT_EQ(f.Text1[0].text(), "2");
}

}  // namespace
}  // namespace payorders::test
