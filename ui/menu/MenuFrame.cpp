/*
 * Builds the menu's object tree on a canvas: a column with a top row and a body holding two screen
 * stacks, then a dialog layer with its backdrop. The navigation bar is made before the stacks
 * because the right stack stores its address. The parts refer to each other by plain pointers and
 * the result holds references, so a MenuFrame must not be used after the canvas's objects are
 * gone.
 */
#include "ui/menu/MenuFrame.h"

#include "engine/ui/Build.h"
#include "engine/ui/UITweens.h"
#include "ui/dialogs/DialogPanels.h"
#include "ui/panels/NavigationBar.h"
#include "ui/panels/PanelController.h"

namespace eui = engine::ui;

namespace {

PanelController& Stack(engine::Object& body, const char* name, glm::vec2 size) {
  eui::Widget& area = eui::MakeContainer(body, name);
  area.preferredSize = size;
  // The minimum width equals the preferred width, so only the height has room to shrink, from 860
  // to 700.
  area.minSize = {size.x, 700};
  PanelController& stack = area.object().AddComponent<PanelController>();
  stack.ParentPrefab = BuildFadingParent;
  return stack;
}

}  // namespace

MenuFrame BuildMenuFrame(engine::Object& canvas, const std::function<void(engine::Object& top)>& infoBar) {
  eui::Column& layout = canvas.CreateChild("MenuLayout").AddComponent<eui::Column>();
  layout.Stretch();
  layout.padding = {20, 60, 20, 20};
  layout.spacing = 34;
  // The sides keep their places in Arabic; what is inside each reads from the right.
  layout.direction = eui::Direction::LeftToRight;

  eui::Row& top = layout.object().CreateChild("TopBar").AddComponent<eui::Row>();
  top.spacing = 10;
  top.align = eui::Align::Start;
  top.direction = eui::Direction::LeftToRight;
  top.portraitAxis = eui::Box::Axis::Vertical;
  if (infoBar) infoBar(top.object());
  NavigationBar& bar = BuildNavigationBar(top.object(), PanelControllerKey::MenuRight);
  eui::Widget& navBar = *eui::WidgetOf(bar.object());
  navBar.preferredSize = {1280, 96};
  navBar.minSize = {600, 96};

  eui::Row& body = layout.object().CreateChild("MenuBody").AddComponent<eui::Row>();
  body.flex = 1;
  body.padding.start = 40;
  body.spacing = 30;
  body.align = eui::Align::Center;  // a portrait window's column in the middle
  body.direction = eui::Direction::LeftToRight;
  body.portraitAxis = eui::Box::Axis::Vertical;
  body.skipEmpty = true;
  // The left stack shows the companion screen of the right one's key, when it has one.
  PanelController& left = Stack(body.object(), "MenuLeft", {760, 860});
  // Only this stack gets an ID and a starting panel here; the left one is reached through
  // SubPanelController.
  PanelController& right = Stack(body.object(), "MenuRight", {780, 860});
  right.ID = PanelControllerKey::MenuRight;
  right.blocksDuplicates = true;
  right.NavigationBar = &bar;
  right.StartingPanel = PanelKey::Panel_Main;
  right.SubPanelController = &left;

  PanelController& dialogs = MakeDialogController(canvas);
  eui::Panel& shade = eui::MakePanel(dialogs.object(), "Backdrop");
  shade.Stretch();
  shade.cornerRadius = 0;
  shade.raycastTarget = false;
  shade.color = engine::Color::Hex(0x000000, 60);
  // The shade starts transparent, and the tween handed to the dialog controller takes its alpha
  // between 0 and 1 in 0.2 seconds.
  shade.alpha = 0;
  auto& shadeFade = shade.object().AddComponent<eui::TweenAlpha>(0.0f, 1.0f);
  shadeFade.value.duration = 0.2f;
  dialogs.Backdrop = &shadeFade;
  return {top.object(), right, left, dialogs, bar};
}
