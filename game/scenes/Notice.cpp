#include "game/scenes/Notice.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"

namespace mechshift {

engine::Handle<Notice>& Notice::live() {
  static engine::Handle<Notice> notice;
  return notice;
}

void Notice::show(const std::string& term) {
  if (Notice* notice = live().get()) {
    notice->display(term);
    return;
  }
  engine::Log::debug("Notice (not shown): " + term);
}

void Notice::awake() {
  if (!live()) live() = this;
  if (auto* t = text.get()) t->object().setActive(false);
}

void Notice::onEnable() {
  linkFailed_ = engine::UrlOpener::failed().add([] { Notice::show("NoBrowser"); });
}

void Notice::onDisable() { engine::UrlOpener::failed().remove(linkFailed_); }

void Notice::display(const std::string& term) {
  auto* t = text.get();
  if (!t) return;
  t->setText(engine::Localization::translate(term));
  t->object().setActive(true);
  // Real time: a message shown on the pause panel must not wait for the near-stopped game clock.
  hideAt_ = engine::Time::unscaledTime() + kSeconds;
}

void Notice::update() {
  // A link handed to the desktop reports its failure only once the opener has finished.
  engine::UrlOpener::poll();
  auto* t = text.get();
  if (t && t->object().activeSelf() && engine::Time::unscaledTime() >= hideAt_) t->object().setActive(false);
}

}  // namespace mechshift
