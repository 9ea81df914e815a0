// Detaching: the mirror of a control that goes away, and its widget with it.
#include "platform/ui/qt/qt_backend.h"

#include "platform/ui/menu.h"

namespace ui::qt::detail {

// ---- detaching ----

void QtBackend::detach(Control& c) {
  waiting_.erase(&c);
  auto it = nodes_.find(&c);
  if (it == nodes_.end()) return;
  std::shared_ptr<Node> n = it->second;
  nodes_.erase(it);
  PushScope push(*this);
  for (QObject* o : n->watched) {
    watched_.erase(o);
    o->removeEventFilter(this);
  }
  if (pressed_ == &c) pressed_ = nullptr;
  if (selectingPress_ == &c) selectingPress_ = nullptr;
  if (n->timer) n->timer->stop();
  // The connections and the timer go with their context, once the event in hand is done.
  n->ctx->deleteLater();
  n->ctx = nullptr;
  if (n->action) actions_.erase(n->action);
  if (n->grid) n->grid->forget();
  if (detail::ListModel* lines = detail::linesOf(n->w.data())) lines->forget();
  if (auto* pw = dynamic_cast<detail::PaintedWidget*>(n->w.data())) pw->paint = nullptr;
  if (auto* pw = dynamic_cast<detail::PaintedWidget*>(n->inner.data())) pw->paint = nullptr;
  switch (c.kind()) {
    case Kind::Form: {
      for (Loop* l : loops_)
        if (l->form == &c) l->quit();
      if (n->sub) {
        n->sub->hide();
        n->sub->deleteLater();
      } else if (n->w) {
        n->w->hide();
        n->w->deleteLater();
      }
      break;
    }
    case Kind::Menu:
      if (n->action) n->action->setVisible(false);
      if (n->menu)
        n->menu->deleteLater();
      else if (n->action)
        n->action->deleteLater();
      break;
    case Kind::Timer: break;
    default:
      if (n->w) {
        n->w->hide();
        n->w->deleteLater();
      }
      break;
  }
}

}  // namespace ui::qt::detail
