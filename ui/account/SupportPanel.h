// The support part of the settings: a prepared mail to the support address and the web site.
#pragma once

#include <string>

#include "engine/Object.h"

class SupportPanel : public engine::Component {
 public:
  // The mail body: room to write, then the version, user id, device and system lines.
  static std::string MailBody(const std::string& version, const std::string& uid, const std::string& model,
                              const std::string& os);
  // "mailto:" link with the address, subject and body each percent-encoded.
  static std::string MailLink(const std::string& address, const std::string& body);

  void EmailButtonPressed();
  void WebsiteButtonPressed();
};
