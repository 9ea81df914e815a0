#include "core/forms/wwod.h"
#include "platform/base/text.h"
#include "platform/ui/grid.h"
#include "tests/damage/table.h"

namespace damage_test {

void Driving::ok(const std::function<void()>& press) {
  shown.reachedOk = true;
  if (beforeOk) beforeOk();
  shown.okFirst = h().journal().messages.size();
  press();
  shown.okEnd = h().journal().messages.size();
  if (afterOk) afterOk();
}

void Driving::wwod(std::string reply) {
  h().onModal<core::FrmWwod1>([this, reply](core::FrmWwod1& f, ui::test::User& user) {
    const std::string offered = f.Text1.text();
    figure(offered);
    user.key(f.Text1, ui::Key::End);
    user.type(f.Text1, std::string(base::charCount(offered), '\b'));
    if (!reply.empty()) user.type(f.Text1, reply);
    user.click(f.Command1);
  });
}

void Driving::cancelWwod() {
  h().onModal<core::FrmWwod1>([](core::FrmWwod1& f, ui::test::User& user) { user.click(f.Command2); });
}

void Driving::readGrid(const ui::Grid& g) {
  for (int r = 0; r < g.rows(); ++r)
    for (int c = 0; c < g.cols(); ++c) read(g.cell(r, c));
}

void Driving::figureRow(const ui::Grid& g, int r) {
  if (r < 0 || r >= g.rows()) return;
  for (int c = 0; c < g.cols(); ++c) figure(g.cell(r, c));
}

ui::MsgResult Driving::answerFor(const ui::MsgBoxRequest& r) const {
  for (const Answer& a : answers_)
    if (r.text.find(a.part) != std::string::npos && ui::offers(r.buttons, a.answer)) return a.answer;
  switch (r.buttons) {
    case ui::Buttons::YesNo:
    case ui::Buttons::YesNoCancel: return ui::MsgResult::Yes;
    case ui::Buttons::RetryCancel: return ui::MsgResult::Cancel;
    default: return ui::MsgResult::Ok;
  }
}

}  // namespace damage_test
