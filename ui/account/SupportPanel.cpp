/*
 * Builds a support mail as a mailto link and hands it, or the web site's address, to the platform
 * to open. The button handler gathers the version, user id, device and system, MailBody lays them
 * out and MailLink encodes the result.
 */
#include "ui/account/SupportPanel.h"

#include "app/AppManager.h"
#include "app/R.h"
#include "engine/Platform.h"
#include "net/transport/Url.h"
#include "net/user/User.h"
#include "net/user/UserManager.h"

namespace {

// Appends in a loop because the en dash is not a single char in UTF-8, which rules out the
// count-and-char string constructor used for the newlines.
std::string Dashes(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "\u2013";
  return s;
}

}  // namespace

std::string SupportPanel::MailBody(const std::string& version, const std::string& uid, const std::string& model,
                                   const std::string& os) {
  std::string body = "Please Enter your message here:";
  // The first of the 11 newlines ends the prompt line, leaving ten blank lines to write in above
  // the dashes.
  body += std::string(11, '\n');
  body += Dashes(44) + "\n";
  body += "Please Do Not Modify This\n\n";
  body += "Version: " + version;
  body += "\nUser: " + uid;
  body += "\nModel: " + model;
  body += "\nOS: " + os;
  body += "\n" + Dashes(45);
  return body;
}

std::string SupportPanel::MailLink(const std::string& address, const std::string& body) {
  // Encoding each part on its own keeps the line breaks in the body, or a "&" in a device name,
  // from cutting the link short.
  return "mailto:" + PercentEncode(address) + "?subject=" + PercentEncode("Vesk Support") +
         "&body=" + PercentEncode(body);
}

void SupportPanel::EmailButtonPressed() {
  AppManager* app = AppManager::Published();
  // A user without an id still gets a mail; its "User: " line just ends blank.
  const User& user = app && app->users && app->users->currentUser() ? *app->users->currentUser() : User::Ghost();
  const std::string body = MailBody(engine::Platform::AppVersion(), user.account.uid.value_or(""),
                                    engine::Platform::DeviceModel(), engine::Platform::OperatingSystem());
  engine::Platform::OpenURL(MailLink(R::SupportEmail(), body));
}

void SupportPanel::WebsiteButtonPressed() { engine::Platform::OpenURL(R::WebsiteURL()); }
