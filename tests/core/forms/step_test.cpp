// Steps passed over when they fail are written to the program's log: one line on
// standard error naming the step's place and the error, no message, the beep as asked.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "core/forms/common.h"
#include "core/step.h"
#include "platform/base/error.h"
#include "platform/ui/error.h"
#include "platform/ui/headless/harness.h"

namespace {

using core::OnSkip;
using core::Skippable;

// Counts newline characters, so text after the last one is not a line: "a\nb" gives 1. A result of
// 1 therefore means one finished line.
int lineCount(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

// An error to raise, with a label for the test trace. The label is not compared with the log.
struct Thrower {
  const char* what;
  std::function<void()> raise;
};

const Thrower kFileError{"VbError 61", [] { throw base::VbError(61, "Sklad.dat"); }};
const Thrower kWindowError{"UiError", [] { throw ui::UiError(380, "Text1"); }};
const Thrower kIndex{"out_of_range", [] { throw std::out_of_range("row 7 of 3"); }};
const Thrower kOther{"runtime_error", [] { throw std::runtime_error("no printer"); }};

TEST(SkippedStep, IsWrittenToTheLogOnceWithItsPlaceAndError) {
  struct Case {
    Skippable which;
    const Thrower* thrown;
    bool skipped;  // else it goes on to the caller
  };
  // The kinds widen step by step: Workstation passes over the file and window errors,
  // WorkstationOrIndex takes out_of_range as well, and Any also takes a plain runtime_error.
  const Case cases[] = {
      {Skippable::Workstation, &kFileError, true},       {Skippable::Workstation, &kWindowError, true},
      {Skippable::Workstation, &kIndex, false},          {Skippable::Workstation, &kOther, false},
      {Skippable::WorkstationOrIndex, &kFileError, true}, {Skippable::WorkstationOrIndex, &kIndex, true},
      {Skippable::WorkstationOrIndex, &kOther, false},   {Skippable::Any, &kOther, true},
      {Skippable::Any, &kIndex, true},                   {Skippable::Any, &kFileError, true},
  };
  for (const Case& c : cases) {
    for (OnSkip onSkip : {OnSkip::Nothing, OnSkip::Beep}) {
      // A new harness for each run starts the journal empty, so beeps and messages from an earlier
      // case cannot add up.
      ui::test::Harness h;
      testing::internal::CaptureStderr();
      bool propagated = false;
      // Starts as true so that the false expected for a skipped step can come only from
      // skipFailing.
      bool result = true;
      int line = 0;
      try {
        // The log names the line of the call, so the call must stay directly below this one. A
        // line put between them, even a comment, makes the expected number wrong.
        line = __LINE__ + 1;
        result = core::skipFailing(c.thrown->raise, c.which, onSkip);
      } catch (const std::exception&) {
        propagated = true;
      }
      // Read after the catch, so the capture is ended for skipped and propagated errors alike,
      // before the next run starts its own.
      const std::string log = testing::internal::GetCapturedStderr();
      SCOPED_TRACE(std::string(c.thrown->what) + " with kind " + std::to_string(static_cast<int>(c.which)));
      EXPECT_EQ(propagated, !c.skipped);
      EXPECT_TRUE(h.journal().messages.empty());
      if (c.skipped) {
        EXPECT_FALSE(result);
        EXPECT_EQ(lineCount(log), 1) << log;
        // rfind with position 0 matches only at the start of the log, so nothing may precede the
        // prefix.
        EXPECT_EQ(log.rfind("vantorel: step skipped at tests/core/forms/step_test.cpp:" + std::to_string(line) + ": ", 0), 0u)
            << log;
        EXPECT_NE(log.find(c.thrown == &kIndex ? "row 7 of 3" : c.thrown == &kOther ? "no printer" : ""),
                  std::string::npos)
            << log;
        EXPECT_EQ(h.journal().beeps, onSkip == OnSkip::Beep ? 1 : 0);
      } else {
        EXPECT_TRUE(log.empty()) << log;
        EXPECT_EQ(h.journal().beeps, 0);
      }
    }
  }
}

TEST(SkippedStep, AStepThatRunsWritesNothing) {
  ui::test::Harness h;
  testing::internal::CaptureStderr();
  int runs = 0;
  EXPECT_TRUE(core::skipFailing([&] { ++runs; }, Skippable::Any, OnSkip::Beep));
  EXPECT_TRUE(core::forms::trySilently([&] { ++runs; }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // One run for each guard: a step that succeeds is not tried again.
  EXPECT_EQ(runs, 2);
  // OnSkip::Beep was asked for above, but it applies only to a step that fails.
  EXPECT_EQ(h.journal().beeps, 0);
}

TEST(SkippedStep, TheWindowsGuardsNameTheirCaller) {
  ui::test::Harness h;
  testing::internal::CaptureStderr();
  // As in the first test, the guarded call has to follow directly, and the same holds for the line
  // number taken for the second guard.
  const int silent = __LINE__ + 1;
  EXPECT_FALSE(core::forms::trySilently([] { throw ui::UiError(5, "List1"); }));
  const int beeping = __LINE__ + 1;
  EXPECT_FALSE(core::forms::tryOrBeep([] { throw std::out_of_range("index 9"); }));
  const std::string log = testing::internal::GetCapturedStderr();
  // Splits the log after its first newline. With no newline, npos + 1 wraps to 0, first is empty
  // and the prefix check below fails instead of passing by chance.
  const std::string first = log.substr(0, log.find('\n') + 1), second = log.substr(first.size());
  EXPECT_EQ(first.rfind("vantorel: step skipped at tests/core/forms/step_test.cpp:" + std::to_string(silent) + ": ", 0), 0u)
      << log;
  EXPECT_NE(first.find("List1"), std::string::npos) << log;
  EXPECT_EQ(second.rfind("vantorel: step skipped at tests/core/forms/step_test.cpp:" + std::to_string(beeping) + ": index 9\n", 0),
            0u)
      << log;
  // Two steps failed but one beep is expected, the one from tryOrBeep; trySilently adds none.
  EXPECT_EQ(h.journal().beeps, 1);
  EXPECT_TRUE(h.journal().messages.empty());
}

}  // namespace
