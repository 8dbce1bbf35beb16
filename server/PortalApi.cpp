/*
 * Serves the account portal, from the link a game opens to the forms for registering, signing in
 * and changing a password. IssueCode trades a device token for a code, Enter trades the code for a
 * session cookie, and Resume turns that cookie back into a Visit on later requests. Answer then
 * shows a form or, for a post carrying the session's token, calls the matching handler. Password
 * hashing goes through OnPool, so a handler may return before the browser is answered; what its
 * callbacks need is copied or shared, and the answer goes through `done`.
 */
#include "server/PortalApi.h"

#include "server/Log.h"
#include "server/Text.h"
#include "server/Token.h"

#include <sodium.h>

#include <algorithm>
#include <cassert>

namespace server {

using engine::Term;

namespace {

// Failed password checks: a few at once, then one a minute per account and two a minute
// per address (a household or a school shares one).
constexpr RateRule kPerAccount{5, 1.0 / 60};
constexpr RateRule kPerAddress{20, 1.0 / 30};

// Wipes its text when destroyed. Declaring the destructor also suppresses the implicit move, so
// passing a temporary to make_shared copies the text and the temporary then wipes its own copy.
struct SecretText {
  std::string text;
  ~SecretText() { sodium_memzero(text.data(), text.size()); }
};

std::optional<std::string> CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    std::string_view part = header.substr(0, header.find(';'));
    // Steps over the part and its semicolon; the minimum covers the last part, which has none.
    header.remove_prefix(std::min(header.size(), part.size() + 1));
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    // The equals sign must follow the name directly: searching "sid" in "sidx=1; sid=2" passes
    // over the first part and returns "2".
    if (part.size() > name.size() && part.substr(0, name.size()) == name && part[name.size()] == '=')
      return std::string(part.substr(name.size() + 1));
  }
  return std::nullopt;
}

// sodium_memcmp takes the same time wherever the contents differ, but it needs equal lengths,
// hence the size check before it.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Checked when the login is unknown, so an unknown name costs the same time as a wrong password.
const std::string& DecoyHash() {
  // Made once, on first use, with the same cost limits as Hash, so verifying against it takes as
  // long as against a real hash. C++ guards the initialization of a local static, so two pool jobs
  // may arrive here together. If hashing fails it stays empty.
  static const std::string hash = [] {
    char        out[crypto_pwhash_STRBYTES];
    std::string decoy = RandomHex(16);
    if (crypto_pwhash_str(out, decoy.data(), decoy.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
      return std::string();
    return std::string(out);
  }();
  return hash;
}

// An empty hash matches no password. The verify call reads salt and cost from the hash string
// itself, so nothing else has to be stored.
bool PasswordMatches(const std::string& hash, const std::string& password) {
  return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// Form values are shown again in the page, so they must be text a browser can display.
std::string Typed(const Params& form, std::string_view key) {
  // A missing field and invalid UTF-8 both become empty text, which the handlers then refuse like
  // any other bad entry.
  std::string value = Param(form, key).value_or("");
  return IsValidUtf8(value) ? value : std::string();
}

// 503: the store failed, or too many passwords wait for the hashing pool.
HttpResponse Busy(const PortalText& text, std::string_view message) {
  // `message` is a term key and not a text; it is looked up here in the visitor's language.
  HttpResponse r = HtmlResponse(503, RenderPortalPage(text, text.Get(Term("portal_title_try_later")), text.Get(message)));
  r.headers.emplace_back("Retry-After", "60");
  return r;
}

}  // namespace

// What one request knows about its visitor, held by value: the hashing callbacks run later and
// must not rely on a pointer into sessions_. The account data is therefore as old as the request.
struct PortalApi::Visit {
  PortalSession      session;
  AccountId          account = 0;
  QXNetwork::Account data;
  PortalText         text;
  std::string        peer;
};

// The code's lifetime is set in seconds and passed on in milliseconds, so 300 becomes 300000;
// widening it first keeps the multiplication in 64 bits.
PortalApi::PortalApi(Accounts& accounts, const Scheduler& clock, const engine::Localization& texts, Offload offload)
    : accounts_(accounts), texts_(texts), offload_(std::move(offload)), sessions_(clock, std::int64_t{accounts.settings().portalCodeS} * 1000),
      perAccount_(clock, kPerAccount), perAddress_(clock, kPerAddress),
      registrations_(clock, PerHour(accounts.settings().registrationsPerAddressPerHour)) {}

HttpResponse PortalApi::IssueCode(const HttpRequest& request) {
  // Parsing without exceptions yields a discarded value for broken JSON, so bad input gets a 400
  // instead of unwinding out of this function.
  Json body = Json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded() || !body.is_object()) return JsonResponse(400, {{"error", "body must be a JSON object"}});
  auto token = body.find("token");
  if (token == body.end() || !token->is_string()) return JsonResponse(400, {{"error", "token must be a string"}});
  if (!accounts_.Authenticate(token->get_ref<const std::string&>())) return JsonResponse(403, {{"error", "unknown token"}});
  // Only the token's hash goes into the portal's records; the later steps find the account through
  // that hash.
  auto code = sessions_.IssueCode(HashToken(token->get_ref<const std::string&>()));
  if (!code) return JsonResponse(503, {{"error", "too many open links, try again later"}});
  return JsonResponse(200, {{"code", *code}, {"expires_in", sessions_.codeMs() / 1000}});
}

// Used alike for a code that is not accepted, a session that is not found and an account that no
// longer exists, so the page does not tell which it was.
HttpResponse PortalApi::Refused(const PortalText& text, int status) {
  return HtmlResponse(status, RenderPortalPage(text, text.Get(Term("portal_title_link_invalid")),
                                               text.Get(Term("portal_message_link_invalid"))));
}

HttpResponse PortalApi::Enter(const HttpRequest& request, const std::string& code) {
  Params     query = ParseParams(SplitTarget(request.target).query);
  PortalText text(texts_, ChoosePortalLanguage(texts_, Param(query, "lang").value_or(""), request.acceptLanguage));
  auto       tokenHash = sessions_.TakeCode(code);
  // Having a valid code is not enough: its token must still belong to an account.
  if (!tokenHash || !accounts_.AccountOfTokenHash(*tokenHash)) return Refused(text);
  // The language is stored with the session because the address redirected to does not carry it.
  auto id = sessions_.Open(*tokenHash, text.language());
  if (!id)
    return HtmlResponse(503, RenderPortalPage(text, text.Get(Term("portal_title_try_later")),
                                              text.Get(Term("portal_message_try_later"))));
  // The code leaves the address bar and the history at once; the session rides in a cookie.
  std::string  next = Param(query, "view") == "signin" ? "/portal?view=signin" : "/portal";
  // 303 makes the browser fetch the next address with GET.
  HttpResponse r    = HtmlResponse(303, RenderPortalPage(text, text.Get(Term("portal_title_account")), ""));
  r.headers.emplace_back("Location", next);
  // The cookie goes only to the portal's paths, is hidden from scripts and is not sent with
  // requests started by other sites. Max-Age is in seconds, hence the division.
  std::string cookie = std::string(kCookie) + "=" + *id + "; Path=/portal; Max-Age=" +
                       std::to_string(PortalSessions::kSessionMs / 1000) + "; HttpOnly; SameSite=Strict";
  // Added only when this server has a certificate configured, since browsers generally discard a
  // Secure cookie that arrives over plain HTTP.
  if (!accounts_.settings().tlsCert.empty()) cookie += "; Secure";
  r.headers.emplace_back("Set-Cookie", cookie);
  return r;
}

std::optional<PortalApi::Visit> PortalApi::Resume(const HttpRequest& request) {
  auto           id      = CookieValue(request.cookie, kCookie);
  PortalSession* session = id ? sessions_.Find(*id) : nullptr;
  if (!session) return std::nullopt;
  Params query = ParseParams(SplitTarget(request.target).query);
  // Written through the pointer, so the choice lasts for the session. With no header to fall back
  // on, an unknown language becomes the default one.
  if (auto lang = Param(query, "lang")) session->language = ChoosePortalLanguage(texts_, *lang, "");
  // Looked up anew for each request, because signing in can move the token to another account
  // while the session goes on.
  auto account = accounts_.AccountOfTokenHash(session->tokenHash);
  auto data    = account ? accounts_.Account(*account) : std::nullopt;
  if (!data) return std::nullopt;
  return Visit{*session, *account, *data, PortalText(texts_, session->language), request.peer};
}

// Fills in what depends on the visitor, so callers set only the form, the typed values and the
// error.
HttpResponse PortalApi::Show(const Visit& visit, PortalView view, int status) {
  view.csrf       = visit.session.csrf;
  view.playerName = visit.data.username.value_or("");
  view.guest      = visit.data.guest;
  return HtmlResponse(status, RenderPortalForm(visit.text, view));
}

void PortalApi::Handle(const HttpRequest& request, const Done& done) {
  Params query = ParseParams(SplitTarget(request.target).query);
  // This catches only what is thrown before Answer returns. Callbacks that run later are covered
  // by Guarded.
  try {
    Answer(request, query, done);
  } catch (const std::exception& e) {
    // Nearly always the store (a full disk, a damaged file): worth trying again later.
    Log(LogLevel::Error, std::string("portal: ") + e.what());
    done(Busy(PortalText(texts_, ChoosePortalLanguage(texts_, Param(query, "lang").value_or(""), request.acceptLanguage)),
              Term("portal_message_try_later")));
  }
}

void PortalApi::Answer(const HttpRequest& request, const Params& query, const Done& done) {
  // A code is handled before any cookie is read, so a fresh link works whatever session the
  // browser still holds.
  if (request.method == "GET")
    if (auto code = Param(query, "code")) return done(Enter(request, *code));
  auto visit = Resume(request);
  if (!visit)
    return done(Refused(PortalText(texts_, ChoosePortalLanguage(texts_, Param(query, "lang").value_or(""),
                                                                request.acceptLanguage))));
  PortalView view;
  // An explicit request for sign-in wins; otherwise a guest is offered registration and a
  // registered player the password form.
  view.form = Param(query, "view") == "signin" ? PortalForm::SignIn
              : visit->data.guest             ? PortalForm::Register
                                              : PortalForm::ChangePassword;
  // Any other method is treated as a form post from here on and must prove that it came from a
  // page of this session.
  if (request.method == "GET") return done(Show(*visit, view));

  Params form = ParseParams(request.body);
  auto   csrf = Param(form, "csrf");
  if (!csrf || !SameSecret(*csrf, visit->session.csrf))
    return done(HtmlResponse(403, RenderPortalPage(visit->text, visit->text.Get(Term("portal_title_link_invalid")),
                                                   visit->text.Get(Term("portal_message_form_expired")))));
  auto action = Param(form, "action");
  if (action == "signin") return SignIn(*visit, form, done);
  // The action must fit the account's state. A guest asking to change a password, for instance,
  // falls through to the 400 below with the form that does apply.
  if (action == "register" && visit->data.guest) return Register(*visit, form, done);
  if (action == "password" && !visit->data.guest) return ChangePassword(*visit, form, done);
  done(Show(*visit, view, 400));
}

std::optional<std::int64_t> PortalApi::Throttled(const std::string& peer, std::optional<AccountId> account) {
  // Every attempt counts: attempts run in parallel, so waiting for their failures would let
  // a burst of them through.
  std::string address = "address " + peer;
  // Empty when the login is unknown; then only the address is limited.
  std::string owner   = account ? "account " + std::to_string(*account) : "";
  // The address is charged first. If it refuses, the account's allowance is left alone; if the
  // account refuses, the address has still spent one attempt.
  if (perAddress_.TryTake(address) && (owner.empty() || perAccount_.TryTake(owner))) return std::nullopt;
  std::int64_t ms = std::max(perAddress_.WaitMs(address), owner.empty() ? 0 : perAccount_.WaitMs(owner));
  Log(LogLevel::Warn, "portal: password checks throttled" + (owner.empty() ? std::string() : " for " + owner));
  // Rounded up to whole minutes and at least one: 60,001 ms gives 2, and 0 gives 1.
  return std::max<std::int64_t>(1, (ms + 59'999) / 60'000);
}

// `work` gets only data of its own, while `then` may use this object, which must therefore outlive
// the jobs it hands out. The count rises before the handover, so it is right even if offload_
// finishes the job at once.
void PortalApi::OnPool(std::function<void()> work, std::function<void()> then) {
  ++pending_;
  offload_(std::move(work), [this, then = std::move(then)] {
    assert(pending_ > 0);
    --pending_;
    then();
  });
}

// The result travels in a shared string that stays empty if hashing fails, for example for lack of
// memory. The password is wiped either way, so a caller must be done with it before calling this.
void PortalApi::Hash(std::shared_ptr<std::string> password, std::function<void(const std::string&)> then) {
  auto hash = std::make_shared<std::string>();
  OnPool(
      [password, hash] {
        char out[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(out, password->data(), password->size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0)
          *hash = out;
        sodium_memzero(password->data(), password->size());
      },
      [hash, then = std::move(then)] { then(*hash); });
}

namespace {
// Runs the part after the slow one; a failure there still answers the browser.
void Guarded(const PortalText& text, const PortalApi::Done& done, const std::function<void()>& work) {
  // By the time this runs Handle has returned, and its own try block no longer applies.
  try {
    work();
  } catch (const std::exception& e) {
    Log(LogLevel::Error, std::string("portal: ") + e.what());
    done(Busy(text, Term("portal_message_try_later")));
  }
}

// The same for work on a fresh password hash (empty when hashing failed).
std::function<void(const std::string&)> Answering(const PortalText& text, const PortalApi::Done& done,
                                                  std::function<void(const std::string&)> work) {
  // Captures copies, because the handler's own parameters are gone when the hash arrives.
  return [text, done, work = std::move(work)](const std::string& hash) {
    Guarded(text, done, [&] {
      // Thrown inside Guarded on purpose: its catch logs the failure and sends the 503 page.
      if (hash.empty()) throw std::runtime_error("password hashing failed");
      work(hash);
    });
  };
}
}  // namespace

void PortalApi::Register(const Visit& visit, const Params& form, const Done& done) {
  PortalView again;
  again.username = Typed(form, "username");
  again.email    = Typed(form, "email");
  // Shared because the pool job needs it after this function has returned; the confirmation is
  // compared here and wiped on leaving.
  auto password  = std::make_shared<std::string>(Param(form, "password").value_or(""));
  SecretText confirm{Param(form, "password_confirm").value_or("")};
  std::string_view error;
  // A Check function's true result means the value is refused. The first failing test decides the
  // message, so only one error is shown at a time.
  if (CheckUsername(again.username))
    error = Term("portal_error_username");
  else if (CheckEmail(again.email))
    error = Term("portal_error_email");
  else if (CheckPassword(*password))
    error = Term("portal_error_password");
  else if (*password != confirm.text)
    error = Term("portal_error_passwords_differ");
  // Hashing is the one slow step: only a form that can succeed gets it.
  else if (accounts_.UsernameTaken(visit.account, again.username))
    error = Term("portal_error_username_taken");
  // A refusal before hashing wipes the password here; Hash wipes it after.
  auto refuse = [&](HttpResponse r) {
    sodium_memzero(password->data(), password->size());
    done(std::move(r));
  };
  if (!error.empty()) {
    again.error = visit.text.Get(error);
    return refuse(Show(visit, again, 400));
  }
  // Tested before the registration allowance is taken, so a busy server does not use up the
  // visitor's attempts.
  if (PoolFull()) {
    Log(LogLevel::Warn, "portal: registration refused, too many passwords wait to be hashed");
    return refuse(Busy(visit.text, Term("portal_message_busy")));
  }
  // A request without a known peer address is not limited here, as there is nothing to count it
  // under.
  if (!visit.peer.empty() && !registrations_.TryTake(visit.peer)) {
    Log(LogLevel::Info, "portal: too many registrations from " + visit.peer);
    // The wait is capped at one day, which also keeps the rounding sums from overflowing. At
    // 90,000 ms the text says 2 minutes and Retry-After says 90 seconds.
    std::int64_t ms = std::min<std::int64_t>(registrations_.WaitMs(visit.peer), 86'400'000);
    again.error     = visit.text.Format(Term("portal_error_too_many_registrations"),
                                        {std::to_string(std::max<std::int64_t>(1, (ms + 59'999) / 60'000))});
    HttpResponse r  = Show(visit, again, 429);
    r.headers.emplace_back("Retry-After", std::to_string(std::max<std::int64_t>(1, (ms + 999) / 1000)));
    return refuse(std::move(r));
  }
  Hash(password, Answering(visit.text, done, [this, visit, again, done](const std::string& hash) mutable {
         // The store has the last word: another visitor may have taken the name while the password
         // was being hashed. The cases that break show the form again with status 400; the others
         // answer at once.
         switch (accounts_.Register(visit.account, Registration{again.username, again.email, hash})) {
           case StoreOutcome::Ok:
             Log(LogLevel::Info, "account " + std::to_string(visit.account) + " registered");
             return done(HtmlResponse(200, RenderPortalPage(visit.text,
                                                            visit.text.Format(Term("portal_title_welcome"), {again.username}),
                                                            visit.text.Get(Term("portal_message_registered")))));
           case StoreOutcome::UsernameTaken: again.error = visit.text.Get(Term("portal_error_username_taken")); break;
           case StoreOutcome::EmailTaken: again.error = visit.text.Get(Term("portal_error_email_taken")); break;
           // The account was registered in the meantime, for instance from a second tab, so the
           // form for registered accounts is shown instead.
           case StoreOutcome::AlreadyRegistered: again.form = PortalForm::ChangePassword; break;
           case StoreOutcome::NotFound: return done(Refused(visit.text));
         }
         done(Show(visit, again, 400));
       }));
}

void PortalApi::SignIn(const Visit& visit, const Params& form, const Done& done) {
  PortalView again;
  again.form  = PortalForm::SignIn;
  again.login = Typed(form, "login");
  auto password = std::make_shared<SecretText>(SecretText{Param(form, "password").value_or("")});
  // Comes before Throttled so that being turned away by a full pool does not cost an attempt.
  if (PoolFull()) return done(Busy(visit.text, Term("portal_message_busy")));
  std::optional<Login> found = again.login.empty() ? std::nullopt : accounts_.FindLogin(again.login);
  if (auto minutes = Throttled(visit.peer, found ? std::optional<AccountId>(found->id) : std::nullopt)) {
    again.error = visit.text.Format(Term("portal_error_too_many"), {std::to_string(*minutes)});
    return done(Show(visit, again, 429));
  }
  // Written by the pool job and read by the callback; both can run after this function has
  // returned, so neither may refer to its locals.
  auto ok = std::make_shared<bool>(false);
  // The password check runs first and `found` is tested last, so an unknown login takes the full
  // time and still cannot succeed, even if the decoy were to match.
  OnPool([found, password, ok] { *ok = PasswordMatches(found ? found->passwordHash : DecoyHash(), password->text) && found; },
           [this, visit, again, found, ok, done]() mutable {
             Guarded(visit.text, done, [&] {
               if (!*ok) {
                 // One message covers an unknown login and a wrong password, so the page does not
                 // reveal which names exist.
                 again.error = visit.text.Get(Term("portal_error_sign_in"));
                 return done(Show(visit, again, 400));
               }
               // Signing in to the account already in use changes nothing in the store. Otherwise
               // the device's token is moved to the account found, and a failure there shows the
               // invalid link page.
               if (visit.account != found->id && !accounts_.SignIn(visit.session.tokenHash, found->id))
                 return done(Refused(visit.text));
               Log(LogLevel::Info, "a device of account " + std::to_string(visit.account) + " signed in to account " +
                                       std::to_string(found->id));
               // Read afresh, because the visit still describes the account the device had before.
               std::string name = accounts_.Account(found->id).value_or(QXNetwork::Account{}).username.value_or("");
               done(HtmlResponse(200, RenderPortalPage(visit.text, visit.text.Format(Term("portal_title_welcome"), {name}),
                                                       visit.text.Format(Term("portal_message_signed_in"), {name}))));
             });
           });
}

void PortalApi::ChangePassword(const Visit& visit, const Params& form, const Done& done) {
  PortalView again;
  again.form    = PortalForm::ChangePassword;
  auto current  = std::make_shared<SecretText>(SecretText{Param(form, "current").value_or("")});
  auto password = std::make_shared<std::string>(Param(form, "password").value_or(""));
  SecretText confirm{Param(form, "password_confirm").value_or("")};
  std::string_view error;
  if (CheckPassword(*password))
    error = Term("portal_error_password");
  else if (*password != confirm.text)
    error = Term("portal_error_passwords_differ");
  // Wipes the new password on the ways out that never reach Hash.
  auto refuse = [&](HttpResponse r) {
    sodium_memzero(password->data(), password->size());
    done(std::move(r));
  };
  std::optional<Login> login = accounts_.FindLogin(visit.data.username.value_or(""));
  // The tests down to the throttle are skipped when the new password is already refused, so a
  // typing mistake costs no attempt. Past this line, no error means that `login` holds a value,
  // which the code below relies on.
  if (error.empty() && !login) return refuse(Refused(visit.text));
  if (error.empty() && PoolFull()) return refuse(Busy(visit.text, Term("portal_message_busy")));
  if (error.empty())
    if (auto minutes = Throttled(visit.peer, login->id)) {
      again.error = visit.text.Format(Term("portal_error_too_many"), {std::to_string(*minutes)});
      return refuse(Show(visit, again, 429));
    }
  if (!error.empty()) {
    again.error = visit.text.Get(error);
    return refuse(Show(visit, again, 400));
  }
  auto ok = std::make_shared<bool>(false);
  // Two jobs run in turn: this one checks the current password, and only if it matches does the
  // callback start Hash for the new one.
  OnPool([login, current, ok] { *ok = PasswordMatches(login->passwordHash, current->text); },
           [this, visit, again, login, password, ok, done]() mutable {
             Guarded(visit.text, done, [&] {
               if (!*ok) {
                 // Hash will not run on this path, so the new password is wiped here.
                 sodium_memzero(password->data(), password->size());
                 again.error = visit.text.Get(Term("portal_error_current_password"));
                 return done(Show(visit, again, 400));
               }
               // This callback ends before the hash is ready, so Answering puts a new guard around
               // the last step.
               Hash(password, Answering(visit.text, done, [this, visit, login, done](const std::string& hash) {
                      // A false result means the hash was not stored, so the visitor gets the
                      // invalid link page and no success is logged.
                      if (!accounts_.SetPasswordHash(login->id, hash)) return done(Refused(visit.text));
                      Log(LogLevel::Info, "account " + std::to_string(login->id) + " changed its password");
                      done(HtmlResponse(200, RenderPortalPage(visit.text, visit.text.Get(Term("portal_title_account")),
                                                              visit.text.Get(Term("portal_message_password_changed")))));
                    }));
             });
           });
}

}  // namespace server
