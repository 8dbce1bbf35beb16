#pragma once
// The account portal's pages: plain server-rendered HTML in the player's language, from
// the game's own term tables. Every value written into a page goes through HtmlEscape;
// the pages load nothing from elsewhere and carry no script.
#include "engine/i18n/Localization.h"

#include <string>
#include <string_view>
#include <vector>

namespace server {

std::string HtmlEscape(std::string_view text);

// Loads the game's tables from `assetsDir`/i18n (empty: where the game finds its assets);
// a table that cannot be read is logged and left out.
void LoadPortalTexts(engine::Localization& tables, const std::string& assetsDir);

// The language a page is shown in: `asked` (from the game) when it is a loaded language,
// else the best loaded one of `acceptLanguage` (the browser's header), else English.
std::string ChoosePortalLanguage(const engine::Localization& tables, std::string_view asked,
                                 std::string_view acceptLanguage);

// One language's texts for the pages.
class PortalText {
 public:
  PortalText(const engine::Localization& tables, std::string language);
  std::string        Get(std::string_view key) const;
  std::string        Format(std::string_view key, const std::vector<std::string>& args) const;
  const std::string& language() const { return language_; }
  bool               rightToLeft() const;

 private:
  const engine::Localization& tables_;
  std::string                 language_;
};

enum class PortalForm { Register, SignIn, ChangePassword };

struct PortalView {
  PortalForm  form = PortalForm::Register;
  std::string csrf;        // echoed by every form
  std::string playerName;  // the account the device plays as now
  bool        guest = true;
  std::string username;    // values typed before a refusal, shown again
  std::string email;
  std::string login;
  std::string error;       // translated; shown above the form when not empty
};

std::string RenderPortalForm(const PortalText& text, const PortalView& view);
std::string RenderPortalPage(const PortalText& text, std::string_view title, std::string_view message);

}  // namespace server
