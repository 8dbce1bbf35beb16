/*
 * Builds the portal's HTML pages and the response headers they are sent with, and picks the
 * language they are shown in. ChoosePortalLanguage yields a code, PortalText looks terms up under
 * it, and RenderPortalForm or RenderPortalPage assembles small HTML pieces that Page wraps into a
 * document. Plain text is escaped where it enters the markup, so term texts and typed values are
 * passed around unescaped until then. HtmlResponse adds a content policy whose style hash is
 * computed from the very text Page embeds.
 */
#include "server/Portal.h"

#include "engine/Assets.h"
#include "server/HttpMessage.h"
#include "server/Log.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>

namespace server {

using engine::Term;

// Both kinds of quote are replaced, so the result fits in element text and in quoted attributes.
// It is a single pass, so an ampersand written here is not escaped again; calling it twice on a
// text would do that.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

void LoadPortalTexts(engine::Localization& tables, const std::string& assetsDir) {
  std::filesystem::path dir;
  try {
    dir = (assetsDir.empty() ? engine::Assets::Directory() : std::filesystem::path(assetsDir)) / "i18n";
  } catch (const engine::AssetsMissing& e) {
    // The portal still answers, in the texts' keys; the operator is told where to point it.
    Log(LogLevel::Error, std::string("portal texts: ") + e.what() + " (set \"assets\" in the settings file)");
    return;
  }
  // The returned errors are logged one by one and do not stop the start; having no language at all
  // is reported separately below.
  for (const std::string& error : tables.LoadDirectory(dir)) Log(LogLevel::Error, "portal texts: " + error);
  if (tables.Languages().empty()) Log(LogLevel::Error, "portal texts: no language tables in " + dir.string());
}

namespace {

// Page must embed exactly these bytes: the policy carries their hash, and a browser ignores a
// style block that differs by even one character.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;background:#1E2430;color:#EEE;max-width:28em;margin:2em auto;padding:0 1em}"
    "label{display:block;margin-top:1em}input{width:100%;padding:.4em;box-sizing:border-box}"
    "button{margin-top:1.5em;padding:.6em 1.2em;background:#1FB5A8;border:0;color:#fff;font-size:1em}"
    "a{color:#7FE0D6}.error{background:#E5645A;padding:.6em;margin-top:1em}.note{color:#BBB}";

// The page's only style block, allowed by its hash instead of any inline style.
const std::string& StyleSource() {
  // Computed once, on the first response, and reused, since the style never changes while the
  // server runs.
  static const std::string source = [] {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(kStyle.data()), kStyle.size());
    // The length macro counts the terminating zero, so the array can be turned into a string
    // directly.
    char encoded[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(encoded, sizeof encoded, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(encoded) + "'";
  }();
  return source;
}

// `title` is plain text and is escaped here, in both places it appears; `body` must already be
// finished HTML.
std::string Page(const PortalText& text, std::string_view title, const std::string& body) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"" + HtmlEscape(text.language()) + "\" dir=\"" +
                    (text.rightToLeft() ? "rtl" : "ltr") +
                    "\"><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                    "<title>Vesk - " +
                    HtmlEscape(title) + "</title><style>" + std::string(kStyle) + "</style></head><body><h1>" +
                    HtmlEscape(title) + "</h1>\n";
  out += body;
  out += "\n</body></html>\n";
  return out;
}

// Label and value are escaped, but `name` and `attributes` are written as they stand, so they must
// be literals from this code. An empty value leaves the attribute out.
std::string Field(const std::string& label, const std::string& name, const std::string& attributes,
                  const std::string& value = "") {
  std::string out = "<label>" + HtmlEscape(label) + "<input name=\"" + name + "\" " + attributes;
  if (!value.empty()) out += " value=\"" + HtmlEscape(value) + "\"";
  return out + "></label>\n";
}

// For choosing a new password. The fields that ask for an existing one call Field directly and set
// no minimum length. These limits act in the browser only; the server checks a new password again
// with CheckPassword.
std::string Password(const PortalText& text, std::string_view key, const std::string& name) {
  return Field(text.Get(key), name, "type=\"password\" required minlength=\"8\" maxlength=\"128\"");
}

// The two hidden inputs are what PortalApi reads back: the session's token, and the action that
// selects the handler. `fields` is ready HTML, while `button` is plain text.
std::string Form(const PortalView& view, const std::string& action, const std::string& fields,
                 const std::string& button) {
  return "<form method=\"post\" action=\"/portal\" autocomplete=\"off\">\n"
         "<input type=\"hidden\" name=\"csrf\" value=\"" +
         HtmlEscape(view.csrf) + "\">\n<input type=\"hidden\" name=\"action\" value=\"" + action + "\">\n" + fields +
         "<button type=\"submit\">" + HtmlEscape(button) + "</button>\n</form>\n";
}

// Only the label is escaped; `href` has to be a fixed path that needs no escaping.
std::string Link(const std::string& href, const std::string& label) {
  return "<p><a href=\"" + href + "\">" + HtmlEscape(label) + "</a></p>";
}

// q-values of one Accept-Language entry; malformed ones count as 0.
double Quality(std::string_view params) {
  // An entry without a weight counts as 1, as HTTP defines it.
  auto at = params.find("q=");
  if (at == std::string_view::npos) return 1;
  // strtod needs a terminated string, which a view into the header does not give.
  std::string q(params.substr(at + 2));
  char*       end = nullptr;
  double      v   = std::strtod(q.c_str(), &end);
  // "q=0.8" gives 0.8, while "q=5" and "q=x" give 0, which the strict comparison in
  // ChoosePortalLanguage never picks.
  return end == q.c_str() || v < 0 || v > 1 ? 0 : v;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string ChoosePortalLanguage(const engine::Localization& tables, std::string_view asked,
                                 std::string_view acceptLanguage) {
  auto known = [&tables](std::string_view tag) -> const engine::Language* {
    // Regions are ignored: "pt-BR" is looked up as "pt". Without a hyphen the whole tag stays.
    tag = tag.substr(0, tag.find('-'));
    if (tag.size() < 2 || tag.size() > 3) return nullptr;  // codes only, never a language's name
    return tables.FindLanguage(tag);
  };
  // A known requested language wins outright, and the browser's header is not read.
  if (const engine::Language* l = known(asked)) return l->code;
  const engine::Language* best = nullptr;
  double                  bestQ = 0;
  // A header of many entries is cut: a browser sends a handful.
  for (int n = 0; !acceptLanguage.empty() && n < 32; ++n) {
    std::string_view entry = acceptLanguage.substr(0, acceptLanguage.find(','));
    // Skips the entry and its comma. The last entry has no comma, so the minimum keeps the step
    // within the text: "de,en" loses three characters, then the remaining two.
    acceptLanguage.remove_prefix(std::min(acceptLanguage.size(), entry.size() + 1));
    std::string_view tag = Trim(entry.substr(0, entry.find(';')));
    double           q   = entry.find(';') == std::string_view::npos ? 1 : Quality(entry.substr(entry.find(';')));
    // Strictly greater, so the earlier of two equal weights stays: from "fr;q=0.5, de;q=0.9,
    // en;q=0.9" the result is "de" when all three are loaded.
    if (const engine::Language* l = known(tag); l && q > bestQ) best = l, bestQ = q;
  }
  return best ? best->code : engine::Localization::kFallbackCode;
}

// Only a reference to the tables is kept, so they must outlive this object and its copies,
// including those held by waiting callbacks.
PortalText::PortalText(const engine::Localization& tables, std::string language)
    : tables_(tables), language_(std::move(language)) {}

std::string PortalText::Get(std::string_view key) const { return tables_.GetIn(language_, key); }

// The result is plain text with the arguments filled in; whoever puts it into a page must escape
// it.
std::string PortalText::Format(std::string_view key, const std::vector<std::string>& args) const {
  return engine::Localization::FormatText(Get(key), args);
}

bool PortalText::rightToLeft() const {
  const engine::Language* l = tables_.FindLanguage(language_);
  return l && l->rightToLeft;
}

// The line naming the current player and any error come first, whichever form follows. Each case
// sets the title, which Page needs at the end.
std::string RenderPortalForm(const PortalText& text, const PortalView& view) {
  std::string body = "<p>" + HtmlEscape(text.Format(Term("portal_message_playing_as"), {view.playerName})) + "</p>\n";
  if (!view.error.empty()) body += "<p class=\"error\">" + HtmlEscape(view.error) + "</p>\n";
  std::string title;
  switch (view.form) {
    case PortalForm::Register:
      title = text.Get(Term("generic_term_register"));
      body += "<p>" + HtmlEscape(text.Get(Term("portal_message_register"))) + "</p>\n";
      // After a refusal the username and e-mail are filled in again, but the passwords must be
      // typed anew.
      body += Form(view, "register",
                   Field(text.Get(Term("account_label_username")), "username",
                         "required minlength=\"3\" maxlength=\"16\" dir=\"ltr\"", view.username) +
                       Field(text.Get(Term("portal_label_email")), "email",
                             "type=\"email\" required maxlength=\"254\" dir=\"ltr\"", view.email) +
                       Password(text, Term("portal_label_password"), "password") +
                       Password(text, Term("portal_label_password_confirm"), "password_confirm"),
                   text.Get(Term("generic_term_register")));
      body += Link("/portal?view=signin", text.Get(Term("portal_link_sign_in")));
      break;
    case PortalForm::SignIn:
      title = text.Get(Term("generic_term_sign_in"));
      // What becomes of the account the device leaves is said before anything is typed.
      body += "<p class=\"note\">" +
              HtmlEscape(view.guest ? text.Format(Term("portal_message_sign_in_guest"), {view.playerName})
                                    : text.Format(Term("portal_message_sign_in_registered"), {view.playerName})) +
              "</p>\n";
      body += Form(view, "signin",
                   Field(text.Get(Term("portal_label_login")), "login", "required maxlength=\"254\" dir=\"ltr\"", view.login) +
                       Field(text.Get(Term("portal_label_password")), "password",
                             "type=\"password\" required maxlength=\"128\""),
                   text.Get(Term("generic_term_sign_in")));
      // The plain address shows registration to a guest and the password form to a registered
      // player, so the label follows the same distinction.
      body += Link("/portal", text.Get(view.guest ? Term("portal_link_register") : Term("portal_link_account")));
      break;
    case PortalForm::ChangePassword:
      title = text.Get(Term("portal_title_account"));
      body += Form(view, "password",
                   Field(text.Get(Term("portal_label_current_password")), "current",
                         "type=\"password\" required maxlength=\"128\"") +
                       Password(text, Term("portal_label_new_password"), "password") +
                       Password(text, Term("portal_label_password_confirm"), "password_confirm"),
                   text.Get(Term("portal_button_change_password")));
      body += Link("/portal?view=signin", text.Get(Term("portal_link_other_account")));
      break;
  }
  return Page(text, title, body);
}

std::string RenderPortalPage(const PortalText& text, std::string_view title, std::string_view message) {
  return Page(text, title, "<p>" + HtmlEscape(message) + "</p>");
}

HttpResponse HtmlResponse(int status, std::string body) {
  HttpResponse r;
  r.status      = status;
  r.contentType = "text/html; charset=utf-8";
  r.body        = std::move(body);
  // The forms contain the session's token and the player's name, so no cache may keep them.
  r.headers.emplace_back("Cache-Control", "no-store");
  r.headers.emplace_back("Referrer-Policy", "no-referrer");
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  r.headers.emplace_back("X-Frame-Options", "DENY");
  // form-action, frame-ancestors and base-uri do not fall back to default-src, so they are spelled
  // out; without 'self' for forms the page could not post to the portal.
  r.headers.emplace_back("Content-Security-Policy", "default-src 'none'; style-src " + StyleSource() +
                                                        "; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
  return r;
}

}  // namespace server
