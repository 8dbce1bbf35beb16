// A rewarded-video advertising service as the game uses it: placements that become
// ready, a show that ends finished, skipped or failed, and one listener told about it all.
// The simulated service below implements it; a real advertising SDK can later.
#pragma once

#include <string>

class AdvertisingService {
 public:
  enum class ShowResult { Failed, Skipped, Finished };

  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnAdReady(const std::string& placement) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    virtual void OnAdStart(const std::string& placement) = 0;
    virtual void OnAdFinish(const std::string& placement, ShowResult result) = 0;
  };

  struct ShowOptions {
    std::string gamerSid;  // the player the view is credited to
  };

  virtual ~AdvertisingService() = default;

  virtual void SetDebugMode(bool debug) = 0;
  // The one listener (null: none). The listener must outlive the registration.
  virtual void SetListener(Listener* listener) = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  virtual void Show(const std::string& placement, const ShowOptions& options) = 0;
};

const char* ToString(AdvertisingService::ShowResult result);
