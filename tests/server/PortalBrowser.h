/*
 * Plays the client side of the portal by calling services.http directly. Open trades a token for a
 * code, follows the redirect and stores the cookie; Get and Post then send that cookie and replace
 * the current page. Form reads the CSRF value from that page, so one holding a form must be loaded
 * before Post, whose answer in turn serves the next Post.
 */
#pragma once
// A browser on the account portal, driving HttpApi in-process: opened from the game's link,
// it keeps the session cookie and sends every form with the page's CSRF token.
#include "server/Services.h"
#include "server/Url.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace servertest {

using server::HttpRequest;
using server::HttpResponse;
using server::PercentEncode;

// The answer must arrive before Handle returns, as the callback writes to this function's locals.
inline HttpResponse Call(server::Services& services, std::string method, std::string target, std::string body = "",
                  std::string cookie = "", std::string peer = "127.0.0.1") {
  HttpRequest request;
  request.method = std::move(method);
  request.target = std::move(target);
  request.body   = std::move(body);
  request.cookie = std::move(cookie);
  request.peer   = std::move(peer);
  HttpResponse out;
  int          answers = 0;
  services.http.Handle(request, [&](HttpResponse r) {
    out = std::move(r);
    ++answers;
  });
  // Catches a request left unanswered as well as one answered twice.
  EXPECT_EQ(answers, 1);
  return out;
}

inline std::string Header(const HttpResponse& r, const std::string& name) {
  // Names are compared exactly, case included, and the first match wins; a missing header gives an
  // empty string.
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return "";
}

// The value of the page's hidden field `name`.
inline std::string HiddenValue(const std::string& html, const std::string& name) {
  // Relies on the page writing name directly before value, in double quotes. Other markup is not
  // found and gives an empty string.
  std::string mark = "name=\"" + name + "\" value=\"";
  auto        at   = html.find(mark);
  if (at == std::string::npos) return "";
  at += mark.size();
  return html.substr(at, html.find('"', at) - at);
}

struct Browser {
  explicit Browser(server::Services& s) : services(s) {}
  server::Services& services;
  // The client address that Get and Post report; a test may change it between requests.
  std::string       peer = "127.0.0.1";
  std::string       cookie;
  HttpResponse      page;

  // Asks for a code with `token` and follows the link the game would open.
  HttpResponse Open(const std::string& token, const std::string& query = "") {
    auto code = Call(services, "POST", "/api/v1/portal/code", server::Json{{"token", token}}.dump());
    EXPECT_EQ(code.status, 200) << code.body;
    auto entry =
        Call(services, "GET", "/portal?code=" + server::Json::parse(code.body)["code"].get<std::string>() + query);
    // Without a redirect there is no session to pick up: the answer becomes the page and the
    // earlier cookie stays.
    if (entry.status != 303) return page = entry;
    std::string set = Header(entry, "Set-Cookie");
    // Keeps the name and value and drops the attributes: "s=1; Path=/" becomes "s=1".
    cookie          = set.substr(0, set.find(';'));
    return Get(Header(entry, "Location"));
  }
  HttpResponse Get(const std::string& target) { return page = Call(services, "GET", target, "", cookie, peer); }
  // The body of the page's form for `action`.
  std::string Form(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields) const {
    std::string body = "csrf=" + HiddenValue(page.body, "csrf") + "&action=" + action;
    // Values are encoded so that an "&" or "=" inside one cannot split the field.
    for (const auto& [k, v] : fields) body += "&" + k + "=" + PercentEncode(v);
    return body;
  }
  HttpResponse Post(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields) {
    // The form is built before the page is overwritten, so it carries the token of the page being
    // left.
    return page = Call(services, "POST", "/portal", Form(action, fields), cookie, peer);
  }
  HttpResponse Register(const std::string& name, const std::string& email, const std::string& password,
                        const std::string& confirm) {
    return Post("register",
                {{"username", name}, {"email", email}, {"password", password}, {"password_confirm", confirm}});
  }
  HttpResponse SignIn(const std::string& login, const std::string& password) {
    return Post("signin", {{"login", login}, {"password", password}});
  }
};


}  // namespace servertest
