// Shows the panels of one screen area as a stack: showing pushes and covers the one
// below, going back pops and uncovers it. It answers the UIEvents::Panels requests whose
// controller key shares a bit with its ID, while it is enabled.
#pragma once

#include <vector>

#include "engine/ui/UITweens.h"
#include "ui/panels/Panel.h"

class NavigationBar;
class PanelParent;

class PanelController : public engine::Component {
 public:
  PanelControllerKey ID = PanelControllerKey::None;
  PanelController* SubPanelController = nullptr;
  // The wrapper every shown panel goes into; a plain wrapper when not given.
  ::Prefab ParentPrefab;
  class NavigationBar* NavigationBar = nullptr;
  engine::ui::UITweener* Backdrop = nullptr;  // faded in with the first panel, out after the last
  bool blocksDuplicates = false;
  PanelKey StartingPanel = PanelKey::None;
  std::vector<Panel> Panels;

  // The new wrapper, or null when the panel is already on top and duplicates are blocked.
  // A key missing from Panels is logged and throws std::invalid_argument.
  PanelParent* ShowPanel(PanelKey key, const PanelShownCallback& callback = nullptr);
  // Shows the panel when exactly one entry of Panels has the key; null otherwise.
  PanelParent* AttemptShow(PanelKey key);
  void Back();
  // Back only when the top panel has `key`.
  void AttemptBack(PanelKey key);
  // Back while more than one panel is stacked and the top is not `key`.
  void BackUntil(PanelKey key);

  const std::vector<PanelParent*>& panelStack() const { return _panelStack; }
  PanelParent* top() const { return _panelStack.empty() ? nullptr : _panelStack.back(); }
  PanelKey topKey() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnShow(PanelKey key, PanelShownCallback callback, PanelControllerKey controller);
  void OnBack(PanelControllerKey controller);
  void OnAttemptBack(PanelControllerKey controller, PanelKey key);
  void OnBackUntil(PanelControllerKey controller, PanelKey key);
  bool Answers(PanelControllerKey controller) const { return SharesBit(controller, ID); }

  std::vector<PanelParent*> _panelStack;
};
