#include "server/Portal.h"

namespace server {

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

namespace {
std::string Page(std::string_view title, const std::string& body) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Vesk - ";
  out += HtmlEscape(title);
  out +=
      "</title><style>"
      "body{font-family:sans-serif;background:#1E2430;color:#EEE;max-width:28em;margin:2em auto;padding:0 1em}"
      "label{display:block;margin-top:1em}input{width:100%;padding:.4em;box-sizing:border-box}"
      "button{margin-top:1.5em;padding:.6em 1.2em;background:#1FB5A8;border:0;color:#fff;font-size:1em}"
      ".error{background:#E5645A;padding:.6em;margin-top:1em}"
      "</style></head><body><h1>";
  out += HtmlEscape(title);
  out += "</h1>\n";
  out += body;
  out += "\n</body></html>\n";
  return out;
}
}  // namespace

std::string RenderPortalForm(const PortalForm& form, std::string_view guestName) {
  std::string body = "<p>You are playing as <b>" + HtmlEscape(guestName) +
                     "</b>. Choose a name and a password to keep your coins, rating and statistics.</p>\n";
  if (!form.error.empty()) body += "<p class=\"error\">" + HtmlEscape(form.error) + "</p>\n";
  body +=
      "<form method=\"post\" action=\"/portal\" autocomplete=\"off\">\n"
      "<input type=\"hidden\" name=\"token\" value=\"" +
      HtmlEscape(form.token) +
      "\">\n"
      "<label>User name<input name=\"username\" required minlength=\"3\" maxlength=\"16\" value=\"" +
      HtmlEscape(form.username) +
      "\"></label>\n"
      "<label>E-mail<input name=\"email\" type=\"email\" required maxlength=\"254\" value=\"" +
      HtmlEscape(form.email) +
      "\"></label>\n"
      "<label>Password<input name=\"password\" type=\"password\" required minlength=\"8\" maxlength=\"128\">"
      "</label>\n"
      "<label>Repeat password<input name=\"password_confirm\" type=\"password\" required minlength=\"8\" "
      "maxlength=\"128\"></label>\n"
      "<button type=\"submit\">Register</button>\n</form>";
  return Page("Register", body);
}

std::string RenderPortalPage(std::string_view title, std::string_view message) {
  return Page(title, "<p>" + HtmlEscape(message) + "</p>");
}

}  // namespace server
