#include "ui/panels/NavigationBar.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITweens.h"
#include "ui/panels/PanelParent.h"
#include "ui/panels/SmartButton.h"

void NavigationBar::Find() {
  if (found_) return;
  found_ = true;
  fade_ = object().GetComponent<engine::ui::TweenAlpha>();
  if (TitleLabel) titleFade_ = TitleLabel->object().GetComponent<engine::ui::TweenAlpha>();
  button_ = FindInChildren<Tundrel::SmartButton>(object());
}

engine::ui::TweenAlpha* NavigationBar::fadeTween() {
  Find();
  return fade_;
}
engine::ui::TweenAlpha* NavigationBar::titleFadeTween() {
  Find();
  return titleFade_;
}
Tundrel::SmartButton* NavigationBar::smartButton() {
  Find();
  return button_;
}

void NavigationBar::Configure(const Panel& panel) {
  Find();
  if (auto* bar = object().GetComponent<engine::ui::Widget>(); bar && fade_) {
    if (panel.WantsNavigationBar && bar->alpha < 0.99f) fade_->tween().PlayForward();
    if (!panel.WantsNavigationBar && bar->alpha > 0.01f) fade_->tween().PlayReverse();
  }
  if (TitleLabel && titleFade_) {
    engine::ui::Label* title = TitleLabel;
    engine::ui::TweenAlpha* fade = titleFade_;
    const std::string term(PanelExtensions::Title(panel.Name));
    // Fades out, switches the text, fades back in; the check ends the round after the fade-in.
    fade->tween().onFinished = [title, fade, term] {
      if (title->alpha > 0.99f) return;
      title->SetTerm(term);
      fade->tween().PlayForward();
    };
    fade->tween().PlayReverse();
  } else if (TitleLabel) {
    TitleLabel->SetTerm(std::string(PanelExtensions::Title(panel.Name)));
  }
  if (BackButton) BackButton->alpha = panel.WantsBackButton ? 1.0f : 0.0f;
  if (button_) button_->UseAs = panel.WantsBackButton ? Tundrel::SmartButton::Usage::Back : Tundrel::SmartButton::Usage::None;
}
