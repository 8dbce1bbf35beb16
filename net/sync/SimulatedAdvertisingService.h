// An advertising service that plays no real adverts: each placement "loads" for a moment,
// a shown advert is a countdown that ends finished unless it is skipped or closed first.
// The overlay that shows it reads the countdown and calls Skip().
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "app/TaskRunner.h"
#include "net/sync/AdvertisingService.h"

class SimulatedAdvertisingService : public AdvertisingService {
 public:
  struct Placement {
    std::chrono::seconds length{15};  // how long the advert plays
    bool skippable = false;           // whether Skip() may end it before its length
  };

  struct Options {
    std::string gameId;                          // the game's identifier with the service
    std::chrono::milliseconds loadTime{2000};    // until a placement is ready again
    std::map<std::string, Placement> placements;  // empty: "rewardedVideo" and "skippableVideo"
  };

  explicit SimulatedAdvertisingService(Options options);
  ~SimulatedAdvertisingService() override;

  // Starts loading every placement.
  void Initialize();

  void SetDebugMode(bool debug) override { debugMode_ = debug; }
  bool debugMode() const { return debugMode_; }
  void SetListener(Listener* listener) override { listener_ = listener; }
  bool IsReady(const std::string& placement) const override;
  // A placement that is unknown or not ready fails at once.
  void Show(const std::string& placement, const ShowOptions& options) override;

  // The advert on screen: its placement, the seconds left and whether it may be skipped now.
  const std::optional<std::string>& showing() const { return showing_; }
  int secondsLeft() const { return secondsLeft_; }
  bool canSkip() const;
  const std::string& gamerSid() const { return gamerSid_; }
  const std::string& gameId() const { return options_.gameId; }
  // Ends a skippable advert early (skipped); anything else is ignored.
  void Skip();
  // The player closed the advert before its end (skipped, whatever the placement).
  void Close();
  // The advert could not go on (failed).
  void Abort(const std::string& message);

 private:
  void Load(const std::string& placement);
  void Tick();
  void End(ShowResult result);

  Options options_;
  bool debugMode_ = false;
  Listener* listener_ = nullptr;
  std::map<std::string, bool> ready_;
  std::map<std::string, TaskRunner::Handle> loading_;
  std::optional<std::string> showing_;
  std::string gamerSid_;
  int secondsLeft_ = 0;
  TaskRunner::Handle countdown_;
};
