/*
 * Keeps a stack of panel wrappers and moves it in response to panel events or direct calls.
 * Showing covers the old top, builds a wrapper with the content inside, pushes it and starts its
 * entry; going back pops the top, lets it leave and uncovers the next. The navigation bar follows
 * the top, the backdrop follows whether the stack is empty, and an optional sub-controller is
 * asked to mirror each step with the same key.
 */
#include "ui/panels/PanelController.h"

#include <algorithm>
#include <stdexcept>

#include "app/G.h"
#include "app/log/Logger.h"
#include "engine/ui/Widget.h"
#include "ui/panels/NavigationBar.h"
#include "ui/panels/PanelBehavior.h"
#include "ui/panels/PanelParent.h"

PanelKey PanelController::topKey() const { return _panelStack.empty() ? PanelKey::None : top()->panel.Name; }

// Each subscription here needs its counterpart in OnDisable, or a disabled controller would go on
// answering requests.
void PanelController::OnEnable() {
  UIEvents::Panels::Show().Subscribe(this, &PanelController::OnShow);
  UIEvents::Panels::Back().Subscribe(this, &PanelController::OnBack);
  UIEvents::Panels::AttemptBack().Subscribe(this, &PanelController::OnAttemptBack);
  UIEvents::Panels::BackUntil().Subscribe(this, &PanelController::OnBackUntil);
}

void PanelController::OnDisable() {
  UIEvents::Panels::Show().Unsubscribe(this, &PanelController::OnShow);
  UIEvents::Panels::Back().Unsubscribe(this, &PanelController::OnBack);
  UIEvents::Panels::AttemptBack().Unsubscribe(this, &PanelController::OnAttemptBack);
  UIEvents::Panels::BackUntil().Unsubscribe(this, &PanelController::OnBackUntil);
}

void PanelController::Start() {
  if (StartingPanel != PanelKey::None) ShowPanel(StartingPanel);
}

// The key is a bit mask, so one request can reach several controllers: with IDs 1 and 2, a request
// for 3 is answered by both.
void PanelController::OnShow(PanelKey key, PanelShownCallback callback, PanelControllerKey controller) {
  if (Answers(controller)) ShowPanel(key, callback);
}
void PanelController::OnBack(PanelControllerKey controller) {
  if (Answers(controller)) Back();
}
void PanelController::OnAttemptBack(PanelControllerKey controller, PanelKey key) {
  if (Answers(controller)) AttemptBack(key);
}
void PanelController::OnBackUntil(PanelControllerKey controller, PanelKey key) {
  if (Answers(controller)) BackUntil(key);
}

PanelParent* PanelController::ShowPanel(PanelKey key, const PanelShownCallback& callback) {
  if (!_panelStack.empty()) {
    // Only the top is compared, so a panel lying deeper in the stack can still be shown a second
    // time.
    if (top()->panel.Name == key && blocksDuplicates) return nullptr;
    top()->TweenHide();
  }
  // The first entry with the key wins if Panels holds several.
  auto entry = std::find_if(Panels.begin(), Panels.end(), [key](const Panel& p) { return p.Name == key; });
  if (entry == Panels.end()) {
    const std::string message = "Panel not found: " + PanelExtensions::Name(key);
    G::Log().Error(message);
    throw std::invalid_argument(message);
  }
  // Resolved before the wrapper is created, so a missing template leaves no empty wrapper object
  // behind.
  const Prefab& content = entry->Load();

  engine::Object* wrapperObject = nullptr;
  if (ParentPrefab) {
    wrapperObject = &ParentPrefab(object());
  } else {
    wrapperObject = &object().CreateChild("PanelParent");
    wrapperObject->AddComponent<engine::ui::Widget>().Stretch();
  }
  // A ParentPrefab may bring its own PanelParent with tweens and sounds set up; a second one is
  // not added.
  PanelParent* wrapper = wrapperObject->GetComponent<PanelParent>();
  if (!wrapper) wrapper = &wrapperObject->AddComponent<PanelParent>();
  engine::Object& shown = content(*wrapperObject);
  shown.localPosition = glm::vec3(0.0f);

  // Setup reads the panel's key and searches the children, so it has to follow both this copy and
  // the building of the content.
  wrapper->panel = *entry;
  wrapper->Setup();
  // Pushed before the bar, the sub-controller and the callback run, so code called from there
  // already sees the new panel as the top.
  _panelStack.push_back(wrapper);
  if (NavigationBar) NavigationBar->Configure(wrapper->panel);
  if (Backdrop) Backdrop->tween().PlayForward();
  wrapper->TweenShow();
  // AttemptShow returns null if the sub-controller has no single match. The callback then gets
  // null as its second argument, and either behaviour may be null.
  PanelParent* sub = SubPanelController ? SubPanelController->AttemptShow(key) : nullptr;
  if (callback) callback(wrapper->behavior, sub ? sub->behavior : nullptr);
  return wrapper;
}

PanelParent* PanelController::AttemptShow(PanelKey key) {
  auto matches = std::count_if(Panels.begin(), Panels.end(), [key](const Panel& p) { return p.Name == key; });
  if (matches != 1) return nullptr;
  return ShowPanel(key, nullptr);
}

void PanelController::Back() {
  if (_panelStack.empty()) return;
  PanelParent* removed = _panelStack.back();
  _panelStack.pop_back();
  // Copied before TweenRemove, which destroys the wrapper's object itself when there is no
  // TaskRunner.
  const PanelKey removedKey = removed->panel.Name;
  removed->TweenRemove();
  // Pops the sub-controller only if its top has the same key, so a panel it never mirrored leaves
  // its stack alone.
  if (SubPanelController) SubPanelController->AttemptBack(removedKey);
  if (!_panelStack.empty()) {
    top()->TweenRestore();
    if (NavigationBar) NavigationBar->Configure(top()->panel);
  } else if (Backdrop) {
    Backdrop->tween().PlayReverse();
  }
}

void PanelController::AttemptBack(PanelKey key) {
  if (!_panelStack.empty() && top()->panel.Name == key) Back();
}

// The bottom panel always stays. From Main, Online, Rooms, the key of Online takes one step back,
// while a key not in the stack goes back to Main.
void PanelController::BackUntil(PanelKey key) {
  while (_panelStack.size() > 1 && top()->panel.Name != key) Back();
}
