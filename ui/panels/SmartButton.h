// A general button: what a press does is chosen in the scene by UseAs.
#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "ui/panels/Panel.h"

namespace Tundrel {

// A component that SmartButton can call by name (there is no reflection).
class NamedActions {
 public:
  virtual ~NamedActions() = default;
  // False when the component has no operation of that name.
  virtual bool InvokeMethod(const std::string& name) = 0;
  virtual bool StartRoutine(const std::string& name) { return InvokeMethod(name); }
};

class SmartButton : public engine::Component {
 public:
  enum class Usage {
    None = 0,
    URL = 1,
    PanelSwitcher = 3,
    Exit = 5,
    TaskTrigger = 6,
    MethodInvoker = 8,
    Back = 9,
    ShowPanel = 10,
  };

  Usage UseAs = Usage::None;
  std::string Value;
  engine::Component* ComponentToUse = nullptr;  // must implement NamedActions
  std::vector<engine::Object*> GoToPanel;
  std::vector<engine::Object*> OurParentPanel;
  bool InvertOnClickAgain = false;
  PanelKey PanelToShow = PanelKey::None;
  PanelControllerKey PanelId = PanelControllerKey::None;
  bool firstClick = true;

  // What a click does.
  void OnClick();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Invoke(bool asRoutine);
  std::uint64_t token_ = 0;
};

}  // namespace Tundrel
