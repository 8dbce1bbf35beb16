/*
 * On enable, the button turns its toggle on when the current language name starts with Language;
 * on a click, it switches the localization service to Language and sets didSelectLanguage.
 */
#include "ui/menu/ChangeLanguage_Button.h"

#include "app/AppManager.h"
#include "app/G.h"
#include "app/log/Logger.h"
#include "app/persistence/DataManager.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Toggle.h"

void ChangeLanguage_Button::OnEnable() {
  const engine::Localization* l = engine::Localization::Current();
  if (!l) return;
  if (!l->CurrentLanguageName().starts_with(Language)) return;
  if (auto* toggle = object().GetComponent<engine::ui::Toggle>()) toggle->SetIsOn(true, false);
}

void ChangeLanguage_Button::OnClick() {
  G::Log().Info("Language Changed: " + Language);
  if (engine::Localization* l = engine::Localization::Current()) l->SetCurrentLanguage(Language);
  if (AppManager* app = AppManager::Instance(); app && app->data) {
    // Settings are read, changed and written back as a whole, so the other fields keep their
    // values.
    Settings settings = app->data->settings();
    settings.didSelectLanguage = true;
    app->data->settings(settings);
  }
}
