/*
 * Runs a settings store through core::runPosting and turns its outcome into a StoreResult, and
 * sets one font across a form.
 */
#include "shell/common.h"

#include <cstdlib>
#include <optional>

#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/fs/path.h"
#include "platform/ui/form.h"

namespace shell {

StoreResult storeInFrame(const std::function<bool()>& stillSo, const std::function<void()>& writes) {
  std::optional<int> stoppedBy;
  const auto noting = [&](const std::function<void()>& step) {
    try {
      step();
    } catch (const base::VbError& e) {
      // Kept before the rethrow: runPosting still sees the error, and the failure text can later
      // be built from its number.
      stoppedBy = e.number();
      throw;
    }
  };
  const core::PostingOutcome out = core::runPosting(
      std::string(),
      [&]() -> std::optional<core::Notice> {
        bool holds = true;
        if (stillSo) noting([&] { holds = stillSo(); });
        // An empty notice refuses with no words of its own; the text check below then leaves
        // r.notice unset, so a caller can tell this from a refusal by a write.
        if (!holds) return core::Notice{};
        return std::nullopt;
      },
      [&] { noting(writes); });
  StoreResult r;
  r.kind = out.kind;
  r.reason = out.reason;
  if (out.kind == core::PostingOutcome::Kind::Refused && out.notice && !out.notice->text.empty()) r.notice = out.notice;
  if (out.kind == core::PostingOutcome::Kind::Failed) r.words = stoppedBy ? base::errorText(*stoppedBy) : out.reason;
  return r;
}

void applyDialogFont(ui::Form& f) {
  ui::Font font;
  font.name = "MS Sans Serif";
  font.size = 8.25;
  font.bold = true;
  f.setFont(font);
  for (ui::Control* c : f.descendants())
    if (c->kind() != ui::Kind::Menu && c->kind() != ui::Kind::Timer) c->setFont(font);
}

}  // namespace shell
