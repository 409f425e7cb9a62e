/*
 * Writes a term's translation into the Text on the same object, following language changes only
 * while enabled.
 */
#include "engine/ui/Localize.h"

#include "engine/core/Object.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"

namespace engine {

void Localize::setTerm(std::string term) {
  term_ = std::move(term);
  refresh();
}

std::string Localize::translation() const { return term_.empty() ? std::string() : Localization::translate(term_); }

void Localize::onEnable() {
  listener_ = Localization::changed().add([this] { refresh(); });
  // Catches up with language or table changes made while disabled, when no listener was attached.
  refresh();
}

void Localize::onDisable() {
  Localization::changed().remove(listener_);
  listener_ = 0;
}

void Localize::refresh() {
  // With no term yet the text keeps what the scene gave it.
  if (term_.empty()) return;
  if (auto* text = object().getComponent<Text>()) text->setText(Localization::translate(term_));
}

}  // namespace engine
