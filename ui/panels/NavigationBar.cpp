/*
 * Builds the bar with its back button and title, and adapts it to the panel passed to Configure.
 * The bar fades in or out as the panel wants, the title changes while faded out, and the back
 * button switches between Back and None. Configure and the accessors share component pointers that
 * Find looks up once.
 */
#include "ui/panels/NavigationBar.h"

#include "engine/ui/Build.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITweens.h"
#include "ui/panels/PanelParent.h"
#include "theme/ThemeSpriteColorBinding.h"
#include "ui/panels/SmartButton.h"

void NavigationBar::Find() {
  // The lookup is never repeated, even if it found nothing. TitleLabel and the child components
  // must therefore be in place before the first call to Configure or an accessor, or their
  // pointers stay null.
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
    // The margins skip a fade when the bar is already at its goal, while a bar caught halfway, say
    // at 0.5, passes either test and turns towards the new goal.
    if (panel.WantsNavigationBar && bar->alpha < 0.99f) fade_->tween().PlayForward();
    if (!panel.WantsNavigationBar && bar->alpha > 0.01f) fade_->tween().PlayReverse();
  }
  if (TitleLabel && titleFade_) {
    engine::ui::Label* title = TitleLabel;
    engine::ui::TweenAlpha* fade = titleFade_;
    // Copied into a string because the callback runs after Configure has returned. A further
    // Configure during the fade replaces the callback, so the latest title wins.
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
  // BackButton is the icon inside the button, so alpha hides just the drawing; what a press does
  // is set apart, through UseAs.
  if (BackButton) BackButton->alpha = panel.WantsBackButton ? 1.0f : 0.0f;
  if (button_) button_->UseAs = panel.WantsBackButton ? Tundrel::SmartButton::Usage::Back : Tundrel::SmartButton::Usage::None;
}

NavigationBar& BuildNavigationBar(engine::Object& root, PanelControllerKey controller) {
  namespace eui = engine::ui;
  eui::Panel& navBar = eui::MakePanel(root, "NavigationBar", eui::StyleColor::Surface);
  navBar.object().AddComponent<ThemeSpriteColorBinding>(ThemeSpriteColorBinding::Selection::NavbarBackgroundColor);
  navBar.Place({0, 0}, {0, 0}, {600, 60}, {1280, 96});
  navBar.cornerRadius = 24;
  // Starts hidden, so the first panel that wants the bar fades it in.
  navBar.alpha = 0;
  navBar.mirrorChildrenInRtl = true;
  navBar.object().AddComponent<eui::TweenAlpha>(0.0f, 1.0f).value.duration = 0.2f;
  NavigationBar& bar = navBar.object().AddComponent<NavigationBar>();
  eui::Button& back = eui::MakeButton(navBar.object(), "BackButton", "", false, eui::ButtonRole::Ghost, "back");
  back.Place({0, 0.5f}, {0, 0.5f}, {12, 0}, {80, 80});
  eui::Image& backIcon = *back.object().Find("Icon")->GetComponent<eui::Image>();
  backIcon.Place({0.5f, 0.5f}, {0, 0}, {46, 46});
  backIcon.rtlSprite = "back_rtl";  // pointing the way the reader came
  back.object().AddComponent<Tundrel::SmartButton>().PanelId = controller;
  eui::Label& title = eui::MakeLabel(navBar.object(), "Title", "", true, 40);
  title.weight = eui::FontWeight::Bold;
  // The button ends at 12 + 80 = 92, leaving 18 units before the title. The equal inset on the far
  // side keeps the text centred on the bar.
  title.Stretch(110, 0, 110, 0);
  title.halign = eui::HAlign::Center;
  auto& titleFade = title.object().AddComponent<eui::TweenAlpha>(0.0f, 1.0f);
  titleFade.value.duration = 0.15f;
  // Puts the tween at its shown end, so the first Configure has a fade-out to play before the
  // title is switched.
  titleFade.value.SetFactor(1.0f);
  bar.TitleLabel = &title;
  bar.BackButton = &backIcon;
  return bar;
}
