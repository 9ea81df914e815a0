#include "core/forms/wwod.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "platform/base/cp1251.h"
#include "platform/base/text.h"
#include "platform/ui/grid.h"
#include "tests/fixtures/db.h"
#include "tests/damage/table.h"

namespace damage_test {

void Driving::ok(const std::function<void()>& press) {
  shown.reachedOk = true;
  if (beforeOk) beforeOk();
  shown.okFirst = h().journal().messages.size();
  setPhase(Phase::Ok);
  press();
  setPhase(Phase::After);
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
    for (int c = 0; c < g.cols(); ++c) cell(g.cell(r, c));
}

void Driving::figureRow(const ui::Grid& g, int r) {
  if (r < 0 || r >= g.rows()) return;
  for (int c = 0; c < g.cols(); ++c) figure(g.cell(r, c));
}

void run(const Reader& r, Driving& d) {
  // Every box is answered as the user goes on (Yes, Ok); every preview is read and left.
  ui::test::Harness& h = d.h();
  for (int i = 0; i < 60; ++i)
    h.onMsgBox(ui::test::anyBox(), [&d](const ui::MsgBoxRequest& m) {
      if (d.onLook) d.onLook();  // the windows behind the box are shown
      return d.answerFor(m);
    });
  for (int i = 0; i < 8; ++i) {
    h.onModal<printing::FrmPrNak>([&d](printing::FrmPrNak& p, ui::test::User& pu) {
      d.figure(p.Text1.text());
      pu.menu(p.mnuEnd);
    });
    h.onModal<printing::FPrnLst>([&d](printing::FPrnLst& p, ui::test::User& pu) {
      for (int j = 0; j < p.List1.listCount(); ++j) d.figure(p.List1.list(j));
      pu.menu(p.mnuEnd);
    });
  }
  // The texts handed over to an office companion as the run found them.
  const std::string handed[] = {"Sod.txt", "Price.txt"};
  std::string handedBefore[2];
  for (int i = 0; i < 2; ++i) handedBefore[i] = fixtures::Db::readBytes(d.day.db.appPath(handed[i]));
  setPhase(Phase::Window);
  try {
    r.drive(d);
  } catch (const ui::test::ScriptFailure&) {
    // Told by the harness with the screen.
  } catch (const std::exception& e) {
    d.shown.escaped = e.what();
  }
  h.forgetScripts();
  // A text the run handed over (written, whether or not a companion was started to read
  // it) is shown to the user through the companion: its lines are figures shown.
  for (int i = 0; i < 2; ++i) {
    const std::string text = fixtures::Db::readBytes(d.day.db.appPath(handed[i]));
    if (text == handedBefore[i]) continue;
    std::size_t at = 0;
    for (std::size_t nl; at < text.size(); at = nl + 1) {
      nl = text.find('\n', at);
      if (nl == std::string::npos) nl = text.size();
      std::string line = base::cp1251ToUtf8(text.substr(at, nl - at));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      d.shown.texts.push_back(line);
      d.shown.figures.push_back(line);
    }
  }
  for (const ui::test::MsgRecord& m : h.journal().messages) {
    d.shown.texts.push_back(m.text);
    d.shown.messages.push_back(m.text);
  }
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
