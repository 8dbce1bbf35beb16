#pragma once
// The registration page: plain server-rendered HTML. Every value written into the page
// goes through HtmlEscape; the page loads nothing from elsewhere.
#include <string>
#include <string_view>

namespace server {

std::string HtmlEscape(std::string_view text);

struct PortalForm {
  std::string token;     // the bearer: the only thing that ties the form to an account
  std::string username;  // values typed before a refusal, shown again
  std::string email;
  std::string error;     // shown above the form when not empty
};

std::string RenderPortalForm(const PortalForm& form, std::string_view guestName);
std::string RenderPortalPage(std::string_view title, std::string_view message);

}  // namespace server
