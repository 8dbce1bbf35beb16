#include "ui/gallery/PanelGallery.h"

#include <string>

#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "engine/ui/UITweens.h"
#include "theme/ThemeCanvasStyle.h"
#include "theme/ThemeManager.h"
#include "theme/ThemeSpriteColorBinding.h"
#include "theme/ThemeSpriteSourceBinding.h"
#include "ui/bindings/ProgressBar.h"
#include "ui/bindings/StaticBinding.h"
#include "ui/bindings/TD_FormatHelpers.h"
#include "ui/bindings/UIHelper.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/DialogPanels.h"
#include "ui/dialogs/SmartDialog.h"
#include "ui/panels/NavigationBar.h"
#include "ui/panels/Panel_InfoBar.h"
#include "ui/panels/PanelController.h"
#include "ui/panels/SmartButton.h"

namespace eui = engine::ui;
using Sel = ThemeSpriteColorBinding::Selection;
using engine::Term;

namespace {

template <class W>
W& Colour(W& widget, Sel selection) {
  widget.object().template AddComponent<ThemeSpriteColorBinding>(selection);
  return widget;
}

eui::Label& Text(engine::Object& parent, const std::string& name, const std::string& caption, bool term, float size,
                 eui::FontWeight weight = eui::FontWeight::Regular) {
  eui::Label& l = eui::MakeLabel(parent, name, caption, term, size);
  l.weight = weight;
  return l;
}

eui::Button& ShowButton(engine::Object& parent, const std::string& name, const std::string& term, PanelKey panel,
                        const std::string& icon, glm::vec2 at, eui::ButtonRole role = eui::ButtonRole::Secondary) {
  eui::Button& b = eui::MakeButton(parent, name, term, true, role, icon);
  b.Place({0, 0}, {0, 0}, at, {560, 92});
  auto& smart = b.object().AddComponent<Tundrel::SmartButton>();
  smart.UseAs = Tundrel::SmartButton::Usage::ShowPanel;
  smart.PanelToShow = panel;
  smart.PanelId = PanelControllerKey::MenuRight;
  if (role == eui::ButtonRole::Primary) Colour(b, Sel::ActionButtonColor);
  if (role == eui::ButtonRole::Secondary) Colour(b, Sel::NormalButtonColor);
  return b;
}

eui::Panel& Card(engine::Object& parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
  eui::Panel& card = eui::MakePanel(parent, name, eui::StyleColor::Surface);
  card.Place({0, 0}, {0, 0}, at, size);
  card.shadowBlur = 16;
  card.cornerRadius = 24;
  return Colour(card, Sel::UserContextBackgroundColor);
}

engine::Object& MainPanel(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "MainMenu");
  root.Stretch();
  Text(root.object(), "Heading", "generic_term_play", true, 44, eui::FontWeight::Bold)
      .Place({0, 0}, {0, 0}, {60, 30}, {600, 70});
  ShowButton(root.object(), "PlayButton", "generic_term_play", PanelKey::Panel_ChooseGameMode, "play", {60, 120},
             eui::ButtonRole::Primary);
  ShowButton(root.object(), "SingleplayerButton", "generic_term_singleplayer", PanelKey::Panel_Account, "trophy",
             {60, 230});
  ShowButton(root.object(), "AccountButton", "generic_term_account", PanelKey::Panel_Account, "auth_guest", {60, 340});
  ShowButton(root.object(), "SettingsButton", "generic_term_settings", PanelKey::Panel_Settings, "settings", {60, 450});
  eui::Label& version = Text(root.object(), "Version", "", false, 22);
  version.Place({0, 1}, {0, 1}, {60, -20}, {560, 40});
  version.color = version.style().textMuted;
  auto& binding = version.object().AddComponent<StaticBinding>();
  binding.target = [&version](const std::string& v) { version.SetText("Vesk " + v); };
  binding.UpdateBinding();
  return root.object();
}

void StatRow(engine::Object& parent, const std::string& name, const std::string& term, const std::string& value,
             const std::string& icon, float y) {
  eui::Panel& row = eui::MakePanel(parent, name, eui::StyleColor::SurfaceRaised);
  row.Place({0, 0}, {0, 0}, {40, y}, {660, 76});
  row.cornerRadius = 16;
  eui::MakeImage(row.object(), "Icon", icon).Place({0, 0.5f}, {0, 0.5f}, {18, 0}, {46, 46});
  Text(row.object(), "Caption", term, true, 28).Stretch(84, 0, 200, 0);
  eui::Label& v = Text(row.object(), "Value", value, false, 30, eui::FontWeight::Bold);
  v.Place({1, 0.5f}, {1, 0.5f}, {-22, 0}, {220, 60});
  v.halign = eui::HAlign::Right;
  v.mirrorInRtl = false;
  Colour(v, Sel::ActionButtonColor);
}

engine::Object& AccountPanel(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "Account");
  root.Stretch();
  eui::Panel& card = Card(root.object(), "ProfileCard", {20, 10}, {740, 230});
  eui::Panel& badge = Colour(eui::MakePanel(card.object(), "RankBadge", eui::StyleColor::SurfaceRaised), Sel::RankBackgroundColor);
  badge.Place({0, 0.5f}, {0, 0.5f}, {30, 0}, {150, 150});
  badge.cornerRadius = 75;
  eui::MakeImage(badge.object(), "Rank", UIHelper::GetRank(1450, QXNetwork::Configuration::DefaultConfiguration()).value_or(""))
      .Place({0.5f, 0.5f}, {0, 0}, {96, 96});
  eui::Label& name = Text(card.object(), "Name", "Marta Okafor", false, 40, eui::FontWeight::Bold);
  name.Place({0, 0}, {0, 0}, {210, 44}, {500, 60});
  eui::Label& rating = Text(card.object(), "Rating", "generic_term_rating", true, 28);
  rating.Place({0, 0}, {0, 0}, {210, 114}, {240, 44});
  rating.color = rating.style().textMuted;
  eui::Label& ratingValue = Text(card.object(), "RatingValue", "1450", false, 30, eui::FontWeight::Bold);
  ratingValue.Place({0, 0}, {0, 0}, {460, 114}, {240, 44});
  ratingValue.mirrorInRtl = false;
  Colour(ratingValue, Sel::ActionButtonColor);
  ProgressBar& progress = card.object().CreateChild("RankProgress").AddComponent<ProgressBar>();
  progress.Place({0, 0}, {0, 0}, {210, 172}, {490, 18});
  progress.value = 250.0f / 800.0f;  // 1450 between the 1200 and 2000 thresholds
  StatRow(root.object(), "Coins", "generic_term_coins", UIHelper::GetFormattedCoins(12345, true), "coin", 270);
  StatRow(root.object(), "Ranked", "generic_term_ranked", "42 / 17", "trophy", 362);
  StatRow(root.object(), "Practice", "generic_term_practice", "18 / 9", "play", 454);
  StatRow(root.object(), "Reward", "rewards_claim_title", TD_FormatHelpers::FormatHour(3 * 3600 + 5 * 60 + 9), "time_hemi", 546);
  return root.object();
}

engine::Object& SettingsPanel(engine::Object& parent) {
  eui::Widget& root = eui::MakeContainer(parent, "Settings");
  root.Stretch();
  eui::Panel& card = Card(root.object(), "ThemeCard", {20, 10}, {740, 300});
  Text(card.object(), "Caption", "generic_term_theme", true, 30, eui::FontWeight::Bold).Place({0, 0}, {0, 0}, {30, 20}, {600, 50});
  int i = 0;
  for (const char* id : {"modern", "classic"}) {
    const std::string themeId = id;
    eui::Button& b = eui::MakeButton(card.object(), std::string("Theme_") + id,
                                     std::string(themeId == "modern" ? Term("theme_name_modern") : Term("theme_name_classic")),
                                     true, eui::ButtonRole::Primary);
    b.Place({0, 0}, {0, 0}, {30.0f + 350.0f * static_cast<float>(i), 90}, {330, 180});
    b.cornerRadius = 20;
    b.object().AddComponent<ThemeSpriteColorBinding>(Sel::MainBackgroundColor, themeId);
    eui::Panel& swatch = eui::MakePanel(b.object(), "Accent");
    swatch.Place({0.5f, 1}, {0.5f, 1}, {0, -22}, {200, 22});
    swatch.raycastTarget = false;
    swatch.cornerRadius = 11;
    swatch.object().AddComponent<ThemeSpriteColorBinding>(Sel::ActionButtonColor, themeId);
    b.onClick.Connect([themeId] {
      if (ThemeManager* t = ThemeManager::Current()) t->currentThemeId(themeId);
    });
    ++i;
  }
  eui::Panel& sound = Card(root.object(), "SoundCard", {20, 340}, {740, 260});
  Text(sound.object(), "Music", "generic_term_music", true, 30).Place({0, 0}, {0, 0}, {30, 30}, {300, 50});
  eui::Slider& music = eui::MakeSlider(sound.object(), "MusicSlider");
  music.Place({0, 0}, {0, 0}, {330, 34}, {380, 44});
  music.SetValue(0.5f, false);
  Text(sound.object(), "Sound", "generic_term_sound", true, 30).Place({0, 0}, {0, 0}, {30, 110}, {300, 50});
  eui::Slider& sfx = eui::MakeSlider(sound.object(), "SoundSlider");
  sfx.Place({0, 0}, {0, 0}, {330, 114}, {380, 44});
  sfx.SetValue(0.75f, false);
  eui::Toggle& lang = eui::MakeToggle(sound.object(), "Language", "generic_term_language", true, eui::Toggle::Look::Switch);
  lang.Place({0, 0}, {0, 0}, {30, 186}, {680, 52});
  return root.object();
}

Panel Entry(PanelKey key, Prefab prefab, bool bar) {
  Panel p;
  p.Name = key;
  p.Prefab = std::move(prefab);
  p.WantsNavigationBar = bar;
  p.WantsBackButton = bar;
  return p;
}

}  // namespace

void BuildPanelGallery(engine::Engine& engine) {
  eui::Canvas& canvas = eui::MakeCanvas(engine, "PanelGalleryCanvas", engine::Localization::Current());
  canvas.object().AddComponent<ThemeCanvasStyle>();
  engine::Object& root = canvas.object();
  eui::Panel& background = Colour(eui::MakePanel(root, "Background", eui::StyleColor::Background), Sel::MainBackgroundColor);
  background.Stretch();
  background.cornerRadius = 0;

  // Info bar: logo, account, coins, network.
  eui::Panel& info = Colour(eui::MakePanel(root, "InfoBar", eui::StyleColor::Surface), Sel::NavbarBackgroundColor);
  info.Place({0, 0}, {0, 0}, {0, 0}, {0, 112});
  info.anchorMax = {1, 0};
  info.cornerRadius = 0;
  info.shadowBlur = 16;
  Panel_InfoBar& infoBar = info.object().AddComponent<Panel_InfoBar>();
  infoBar.networkState = [] { return nullptr; };
  for (auto [name, selection, x] : {std::tuple{"LogoTop", ThemeSpriteSourceBinding::Selection::HomeLogoTopSprite, 34.0f},
                                   std::tuple{"LogoBot", ThemeSpriteSourceBinding::Selection::HomeLogoBotSprite, 62.0f}}) {
    eui::Image& logo = eui::MakeImage(info.object(), name, "");
    logo.Place({0, 0.5f}, {0, 0.5f}, {x, x < 50 ? -8.0f : 8.0f}, {64, 64});
    logo.object().AddComponent<ThemeSpriteSourceBinding>(selection);
  }
  eui::Label& brand = Text(info.object(), "Brand", "Vesk", false, 48, eui::FontWeight::Bold);
  brand.Place({0, 0.5f}, {0, 0.5f}, {150, 0}, {300, 80});
  brand.mirrorInRtl = false;

  eui::Button& account = eui::MakeButton(info.object(), "InfoAccount", "Marta Okafor", false, eui::ButtonRole::Ghost,
                                         UIHelper::GetRank(1450, QXNetwork::Configuration::DefaultConfiguration()).value_or(""));
  account.Place({1, 0.5f}, {1, 0.5f}, {-420, 0}, {400, 80});
  account.onClick.Connect([&infoBar] { infoBar.AccountPressed(); });
  eui::Panel& coins = Colour(eui::MakePanel(info.object(), "Coins", eui::StyleColor::SurfaceRaised), Sel::RankBackgroundColor);
  coins.Place({1, 0.5f}, {1, 0.5f}, {-130, 0}, {260, 66});
  coins.cornerRadius = 33;
  eui::MakeImage(coins.object(), "Icon", "coin").Place({0, 0.5f}, {0, 0.5f}, {10, 0}, {48, 48});
  eui::Label& amount = Text(coins.object(), "Amount", UIHelper::GetFormattedCoins(12345, true), false, 30, eui::FontWeight::Bold);
  amount.Stretch(70, 0, 22, 0);
  amount.halign = eui::HAlign::Right;
  amount.mirrorInRtl = false;
  eui::Button& network = eui::MakeButton(info.object(), "InfoNetwork", "", false, eui::ButtonRole::Ghost,
                                         UIHelper::GetNetworkStatusIcon(nullptr).value_or(""));
  network.Place({1, 0.5f}, {1, 0.5f}, {-20, 0}, {88, 80});
  network.object().Find("Icon")->GetComponent<eui::Image>()->Place({0.5f, 0.5f}, {0, 0}, {50, 50});
  network.onClick.Connect([] {
    DialogMeta m = DialogMeta::NetworkStatus(nullptr);
    m.description = DialogMeta::Translate(Term("dialog_message_network_status_online"));
    SmartDialog::Show(m);
  });

  // Left column: what this gallery can show.
  eui::Panel& tools = Card(root, "DialogKinds", {40, 150}, {520, 890});
  Text(tools.object(), "Caption", "generic_term_support", true, 30, eui::FontWeight::Bold).Place({0, 0}, {0, 0}, {30, 20}, {460, 50});
  struct Kind {
    const char* name;
    const char* term;
    const char* icon;
    eui::ButtonRole role;
    std::function<void()> show;
  };
  const Kind kinds[] = {
      {"ShowInfo", "generic_term_ok", "confirm", eui::ButtonRole::Secondary,
       [] { SmartDialog::Show(DialogMeta::Info(DialogMeta::Translate(Term("rewards_claim_title")),
                                               DialogMeta::Translate(Term("matchmaking_message_found")))); }},
      {"ShowError", "generic_term_error", "close", eui::ButtonRole::Danger,
       [] { SmartDialog::Show(DialogMeta::Error(DialogMeta::Translate(Term("channel_error_timeout")))); }},
      {"ShowNoInternet", "generic_term_offline", "network_error", eui::ButtonRole::Secondary,
       [] { SmartDialog::Show(DialogMeta::NoInternet()); }},
      {"ShowCoins", "generic_term_coins", "coin", eui::ButtonRole::Secondary,
       [] { SmartDialog::Show(DialogMeta::InsufficientCoins(false)); }},
      {"ShowQuestion", "generic_term_logout", "exit", eui::ButtonRole::Danger,
       [] {
         DialogMeta m;
         const engine::Localization* l = engine::Localization::Current();
         m.title = l ? l->QuestionTitle(Term("generic_term_logout")) : "generic_term_logout";
         m.description = DialogMeta::Translate(Term("account_message_logout"));
         m.buttons = {DialogMeta::Button::Cancel(), DialogMeta::Button::Yes(), DialogMeta::Button::OK()};
         SmartDialog::Show(m);
       }},
      {"ShowSpinner", "generic_term_connecting", "time_inf", eui::ButtonRole::Secondary,
       [] { SmartDialog::ShowLoading(); }},
      {"ToggleTheme", "generic_term_theme", "settings", eui::ButtonRole::Primary,
       [] {
         if (ThemeManager* t = ThemeManager::Current())
           t->currentThemeId(t->currentThemeId() == "modern" ? "classic" : "modern");
       }},
  };
  float y = 96;
  for (const Kind& k : kinds) {
    eui::Button& b = eui::MakeButton(tools.object(), k.name, k.term, true, k.role, k.icon);
    b.Place({0, 0}, {0, 0}, {30, y}, {460, 88});
    if (k.role == eui::ButtonRole::Primary) Colour(b, Sel::ActionButtonColor);
    if (k.role == eui::ButtonRole::Danger) Colour(b, Sel::DestructiveButtonColor);
    if (k.role == eui::ButtonRole::Secondary) Colour(b, Sel::NormalButtonColor);
    b.onClick.Connect(k.show);
    y += 108;
  }

  // Right-hand area: navigation bar over the panel stack.
  eui::Panel& navBar = Colour(eui::MakePanel(root, "NavigationBar", eui::StyleColor::Surface), Sel::NavbarBackgroundColor);
  navBar.Place({0, 0}, {0, 0}, {600, 150}, {1280, 96});
  navBar.cornerRadius = 24;
  navBar.alpha = 0;
  auto& barFade = navBar.object().AddComponent<eui::TweenAlpha>(0.0f, 1.0f);
  barFade.value.duration = 0.2f;
  NavigationBar& bar = navBar.object().AddComponent<NavigationBar>();
  eui::Button& back = eui::MakeButton(navBar.object(), "BackButton", "", false, eui::ButtonRole::Ghost, "back");
  back.Place({0, 0.5f}, {0, 0.5f}, {12, 0}, {80, 80});
  eui::Image& backIcon = *back.object().Find("Icon")->GetComponent<eui::Image>();
  backIcon.Place({0.5f, 0.5f}, {0, 0}, {46, 46});
  auto& backSmart = back.object().AddComponent<Tundrel::SmartButton>();
  backSmart.PanelId = PanelControllerKey::MenuRight;
  eui::Label& title = Text(navBar.object(), "Title", "", true, 40, eui::FontWeight::Bold);
  title.Stretch(110, 0, 110, 0);
  title.halign = eui::HAlign::Center;
  auto& titleFade = title.object().AddComponent<eui::TweenAlpha>(0.0f, 1.0f);
  titleFade.value.duration = 0.15f;
  titleFade.value.SetFactor(1.0f);
  bar.TitleLabel = &title;
  bar.BackButton = &backIcon;

  eui::Widget& area = eui::MakeContainer(root, "MenuRight");
  area.Place({0, 0}, {0, 0}, {850, 270}, {780, 780});
  PanelController& menu = area.object().AddComponent<PanelController>();
  menu.ID = PanelControllerKey::MenuRight;
  menu.blocksDuplicates = true;
  menu.NavigationBar = &bar;
  menu.ParentPrefab = BuildFadingParent;
  menu.StartingPanel = PanelKey::Panel_Main;
  menu.Panels = {Entry(PanelKey::Panel_Main, MainPanel, false), Entry(PanelKey::Panel_Account, AccountPanel, true),
                 Entry(PanelKey::Panel_Settings, SettingsPanel, true),
                 Entry(PanelKey::Panel_ChooseGameMode, MainPanel, true)};

  // Dialog layer with its backdrop, over everything.
  PanelController& dialogs = MakeDialogController(root);
  eui::Panel& shade = eui::MakePanel(dialogs.object(), "Backdrop");
  shade.Stretch();
  shade.cornerRadius = 0;
  shade.raycastTarget = false;
  shade.color = engine::Color::Hex(0x000000, 60);
  shade.alpha = 0;
  auto& shadeFade = shade.object().AddComponent<eui::TweenAlpha>(0.0f, 1.0f);
  shadeFade.value.duration = 0.2f;
  dialogs.Backdrop = &shadeFade;
}

void RegisterPanelGallery(engine::Engine& engine) { engine.RegisterScene("PanelGallery", BuildPanelGallery); }
