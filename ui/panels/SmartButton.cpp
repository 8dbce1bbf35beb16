/*
 * Connects to the Button on the same object and turns each click into the one action chosen by
 * UseAs. Panel actions go out as events addressed by PanelId, while named operations go through
 * Invoke to a NamedActions component.
 */
#include "ui/panels/SmartButton.h"

#include "app/G.h"
#include "app/log/Logger.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/ui/Button.h"

namespace Tundrel {

void SmartButton::Awake() {
  // Without a Button the token stays 0, and OnDestroy then has nothing to disconnect.
  if (auto* button = object().GetComponent<engine::ui::Button>()) token_ = button->onClick.Connect([this] { OnClick(); });
}

void SmartButton::OnDestroy() {
  if (auto* button = object().GetComponent<engine::ui::Button>(); button && token_) button->onClick.Disconnect(token_);
}

void SmartButton::Invoke(bool asRoutine) {
  // The cast gives null both for an unset component and for one that doesn't implement
  // NamedActions.
  auto* target = dynamic_cast<NamedActions*>(ComponentToUse);
  if (!target) {
    G::Log().Warn("[SmartButton] " + object().name() + ": no component to call " + Value + " on");
    return;
  }
  const bool known = asRoutine ? target->StartRoutine(Value) : target->InvokeMethod(Value);
  if (!known) G::Log().Warn("[SmartButton] " + object().name() + ": unknown operation " + Value);
}

void SmartButton::OnClick() {
  switch (UseAs) {
    case Usage::URL:
      engine::Platform::OpenURL(Value);
      break;
    case Usage::PanelSwitcher:
      // With firstClick true, the first press hides these objects and shows those in GoToPanel.
      // With InvertOnClickAgain the second press swaps them back; otherwise later presses repeat
      // the first.
      for (engine::Object* o : OurParentPanel)
        if (o && !o->IsDestroyed()) o->SetActive(!firstClick);
      for (engine::Object* o : GoToPanel)
        if (o && !o->IsDestroyed()) o->SetActive(firstClick);
      if (InvertOnClickAgain) firstClick = !firstClick;
      break;
    case Usage::Exit:
      engine().Quit();
      break;
    case Usage::TaskTrigger:
      Invoke(true);
      break;
    case Usage::MethodInvoker:
      // At the end of this frame, after the click has been handled everywhere; the task
      // goes with this component.
      engine().AtEndOfFrame([this] { Invoke(false); }, this);
      break;
    case Usage::Back:
      UIEvents::Panels::Back().Trigger(PanelId);
      break;
    case Usage::ShowPanel:
      UIEvents::Panels::Show().Trigger(PanelToShow, nullptr, PanelId);
      break;
    case Usage::None:
    default:
      break;
  }
}

}  // namespace Tundrel
