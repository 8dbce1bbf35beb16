/*
 * Pins down how game values turn into text, icon names and colours, and how timers and bindings
 * write them to widgets. The first tests call the static helpers with tables of inputs placed on
 * both sides of each limit, so a shifted boundary shows up at once. The Timers fixture builds a
 * label and a progress bar on the test canvas and lets simulated time pass to watch the countdown
 * reach them. The localized sprite test installs a sheet in UIHelper through a static setter and
 * must take it out again before the sheet is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/Platform.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Sprites.h"
#include "net/state/NetworkState.h"
#include "ui/bindings/ProgressBar.h"
#include "ui/bindings/StaticBinding.h"
#include "ui/bindings/TD_FormatHelpers.h"
#include "ui/bindings/Timer.h"
#include "ui/bindings/UIHelper.h"

namespace {

TEST(Coins, ShortenFromTenThousandWhenTruncating) {
  // From 10000 on, the value is given in thousands with one rounded decimal, and a zero decimal is
  // dropped: 12345 gives 12.3k, 12351 gives 12.4k. 999999 rounds up to 1000k, as there is no
  // larger unit.
  const std::pair<long long, const char*> table[] = {
      {0, "0"}, {9999, "9999"}, {10000, "10k"}, {12345, "12.3k"}, {15000, "15k"}, {12351, "12.4k"}, {999999, "1000k"}};
  for (auto [coins, text] : table) EXPECT_EQ(UIHelper::GetFormattedCoins(coins, true), text) << coins;
  EXPECT_EQ(UIHelper::GetFormattedCoins(12345, false), "12345");
}

TEST(LeaderboardDelta, IconAndColourFollowTheDirection) {
  struct Case {
    int delta;
    const char* icon;
    ThemeColor color;
  };
  // A negative delta is a move up the board, since a smaller place number is better, and so it
  // gets the up icon.
  const Case table[] = {{-2, "up-icon", {0.533333f, 0.72549f, 0.262745f, 1}},
                        {1, "down-icon", {0.882353f, 0.360784f, 0.360784f, 1}},
                        {0, "no-change-icon", {1, 1, 1, 1}}};
  for (const Case& c : table) {
    EXPECT_EQ(UIHelper::GetLeaderboardChangeIcon(c.delta), c.icon);
    EXPECT_EQ(UIHelper::DeltaColor(c.delta), c.color);
  }
  EXPECT_EQ(UIHelper::GetSpriteFromSpriteSheet("up-icon"), "delta_up");
}

TEST(Ranks, CountTheThresholdsReached) {
  const QXNetwork::Configuration& config = QXNetwork::Configuration::DefaultConfiguration();
  // The rank is the number of thresholds reached, and reaching one exactly counts: 1199 gives 1
  // and 1200 gives 2. Sprite names start at one, so rank 2 uses rank_3.
  const std::tuple<int, int, const char*> table[] = {{0, 0, "rank_1"},      {399, 0, "rank_1"},   {400, 1, "rank_2"},
                                                     {1199, 1, "rank_2"},   {1200, 2, "rank_3"},  {2000, 3, "rank_4"},
                                                     {3299, 3, "rank_4"},   {3300, 4, "rank_5"},  {99999, 4, "rank_5"}};
  for (auto [rating, rank, sprite] : table) {
    EXPECT_EQ(UIHelper::GetPlayerRank(rating, config), rank) << rating;
    EXPECT_EQ(UIHelper::GetRank(rating, config), sprite) << rating;
  }
  // The inverse of GetPlayerRank: the lowest rating that earns a rank. Rank 0 needs no threshold,
  // hence 0.
  EXPECT_EQ(UIHelper::GetMinimumRating(0, config), 0);
  EXPECT_EQ(UIHelper::GetMinimumRating(1, config), 400);
  EXPECT_EQ(UIHelper::GetMinimumRating(4, config), 3300);
  QXNetwork::Configuration unsorted;
  // A rating of 200 passes 100 and 50 and halts at 300, which makes 2.
  unsorted.rankings = {100, 50, 300};
  EXPECT_EQ(UIHelper::GetPlayerRank(200, unsorted), 2) << "counting stops at the first threshold above";
}

TEST(Icons, TimeLimitsColoursAndAccounts) {
  // The lower bound of each band is inclusive: 15, 30 and 60 already take the next icon.
  const std::pair<int, const char*> limits[] = {{0, "inf-time-icon"},   {14, "inf-time-icon"},  {15, "quad-time-icon"},
                                                {29, "quad-time-icon"}, {30, "hemi-time-icon"}, {59, "hemi-time-icon"},
                                                {60, "full-time-icon"}};
  for (auto [limit, name] : limits) EXPECT_EQ(UIHelper::TimeLimitIconName(limit), name) << limit;
  EXPECT_EQ(UIHelper::GetTimeLimitIcon(15), "time_quad");
  EXPECT_EQ(UIHelper::GetColorIcon("white"), "color_white");
  // An unknown colour yields no value instead of a default icon.
  EXPECT_EQ(UIHelper::GetColorIcon("purple"), std::nullopt);

  // Accounts are added without clearing the earlier ones, so each change of icon shows precedence:
  // mail wins over twitter, and facebook over both.
  QXNetwork::Authorizations auth;
  EXPECT_EQ(UIHelper::GetAuthIcon(auth), "help-icon");
  auth.twitter = "t";
  EXPECT_EQ(UIHelper::GetAuthIcon(auth), "twitter-icon");
  auth.google = "";
  EXPECT_EQ(UIHelper::GetAuthIcon(auth), "twitter-icon") << "an empty value does not count";
  auth.email = "e";
  EXPECT_EQ(UIHelper::GetAuthIcon(auth), "mail-icon");
  auth.facebook = "f";
  EXPECT_EQ(UIHelper::GetAuthIcon(auth), "facebook-icon");
}

TEST(Icons, NetworkStatusOfTheConnectionState) {
  NetworkState::Parameters p;
  NetworkState::Offline offline(p);
  NetworkState::FailedPermanently failed(p, NetworkState::FailedPermanently::Reason::UpdateRequired);
  NetworkState::RetryCooldown cooldown(p, "down", nullptr);
  // Having no state at all is treated like being offline, as a warning; a permanent failure and a
  // retry cooldown are errors.
  EXPECT_EQ(UIHelper::GetNetworkStatus(nullptr), "warn");
  EXPECT_EQ(UIHelper::GetNetworkStatus(&offline), "warn");
  EXPECT_EQ(UIHelper::GetNetworkStatus(&failed), "error");
  EXPECT_EQ(UIHelper::GetNetworkStatus(&cooldown), "error");
  EXPECT_EQ(UIHelper::GetNetworkStatusIcon(&cooldown), "network_error");
}

TEST(LocalizedSprites, ArabicGetsTheArVariantEverythingElseEn) {
  const auto dir = std::filesystem::temp_directory_path() / ("vesk-sheet-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Minimal stand-alone SVG files, in just two variants, so Spanish and Russian must resolve to
  // the English one.
  for (const char* n : {"logo-en", "logo-ar"}) std::ofstream(dir / (std::string(n) + ".svg")) << "<svg width=\"10\" height=\"5\"/>";
  engine::ui::SpriteSheet sheet(dir);
  UIHelper::SetSpriteSheet(&sheet);
  engine::Localization l;
  l.LoadDirectory(std::filesystem::path(VESK_SOURCE_DIR) / "assets" / "i18n");
  for (const char* lang : {"en", "es", "ru", "ar"}) {
    ASSERT_TRUE(l.SetCurrentLanguage(lang));
    EXPECT_EQ(UIHelper::GetLocalizedSpriteFromSpriteSheet("logo", &l), std::string(lang) == "ar" ? "logo-ar" : "logo-en");
  }
  // UIHelper holds a pointer to the local sheet, which would dangle once this test returns.
  UIHelper::SetSpriteSheet(nullptr);
  std::filesystem::remove_all(dir);
}

TEST(Durations, GeneralTimerAndHours) {
  const long long t = 2 * 86400 + 3 * 3600 + 5 * 60 + 9;
  EXPECT_EQ(TD_FormatHelpers::FormatGeneralUseTimer(t, "{d}d {h}h {m}m {s}s"), "2d 3h 5m 9s");
  // Fields are not padded with zeros, and a field that occurs twice is filled in both places.
  EXPECT_EQ(TD_FormatHelpers::FormatGeneralUseTimer(65, "{m}:{s} ({s})"), "1:5 (5)");
  EXPECT_EQ(TD_FormatHelpers::FormatGeneralUseTimer(65, "no fields"), "no fields");
  EXPECT_EQ(TD_FormatHelpers::FormatHour(3 * 3600 + 5 * 60 + 9), "3:05:09");
  // Hours wrap at a full day: 26 hours show as 2. FormatHour also pads minutes and seconds to two
  // digits, but not hours.
  EXPECT_EQ(TD_FormatHelpers::FormatHour(26 * 3600), "2:00:00");
  EXPECT_EQ(TD_FormatHelpers::FormatHour(0), "0:00:00");
}

// Wires one timer to its own label and bar. The placeholder texts differ from one another, so the
// label alone tells which state the timer is in.
struct Timers : uitest::UiTest {
  Tundrel::Timer* timer = nullptr;
  engine::ui::Label* label = nullptr;
  ProgressBar* bar = nullptr;
  Timers() {
    engine::Object& o = canvas->object().CreateChild("Clock");
    timer = &o.AddComponent<Tundrel::Timer>();
    label = &engine::ui::MakeLabel(o, "Time", "");
    bar = &o.CreateChild("Bar").AddComponent<ProgressBar>();
    timer->TimeLabel = label;
    timer->TimerBar = bar;
    timer->Template = "{m}:{s}";
    timer->TextIfNotRunning = "--";
    timer->Infinity = "∞";
  }
};

TEST_F(Timers, CountsDownAndActsOnceAtTheEnd) {
  int calls = 0;
  // Ten seconds remain out of a full length of 20, so the bar starts half full rather than full.
  timer->StartTimer(10, [&] { ++calls; }, 20);
  Seconds(2.5);
  // 7.5 seconds are left, but whole seconds are shown, and the fraction uses the same whole
  // number: 7 / 20 = 0.35.
  EXPECT_EQ(label->text, "0:7");
  EXPECT_NEAR(timer->PercentageLeft, 7.0f / 20.0f, 1e-6);
  EXPECT_FLOAT_EQ(bar->value, timer->PercentageLeft);
  Seconds(8);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(timer->isRunning);
  EXPECT_EQ(label->text, "--");
  // More time after the end must not run the callback again.
  Seconds(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Timers, NegativeDurationIsEndlessAndEmptyTemplateShowsErr) {
  int calls = 0;
  // A value other than 1 proves that the timer itself fills the bar for an endless duration.
  bar->value = 0.2f;
  timer->StartTimer(-1, [&] { ++calls; });
  Seconds(3);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(timer->isRunning);
  EXPECT_EQ(label->text, "∞");
  EXPECT_FLOAT_EQ(label->fontSize, 120);
  EXPECT_FLOAT_EQ(bar->value, 1.0f);
  timer->Template.clear();
  // A null callback is allowed. With the template cleared, the running timer has nothing to format
  // and shows ERR.
  timer->StartTimer(5, nullptr);
  Frames(2);
  EXPECT_EQ(label->text, "ERR");
}

TEST_F(Timers, StaticBindingWritesTheVersionAndRefusesUnknownSelections) {
  engine::ui::Label& l = engine::ui::MakeLabel(canvas->object(), "Version", "old");
  engine::Object& holder = canvas->object().CreateChild("Holder");
  // The component is added while its object is inactive so that the target is set before
  // activation, which is what writes the version.
  holder.SetActive(false);
  auto& binding = holder.AddComponent<StaticBinding>();
  binding.target = StaticBinding::LabelText(l);
  holder.SetActive(true);
  EXPECT_EQ(l.text, engine::Platform::AppVersion());
  l.SetText("kept");
  // A value outside the enumeration must throw before the label is touched, so its text survives.
  binding.selection = static_cast<StaticBinding::Selection>(7);
  EXPECT_THROW(binding.UpdateBinding(), std::invalid_argument);
  EXPECT_EQ(l.text, "kept");
}

}  // namespace
