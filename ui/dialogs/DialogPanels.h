// The dialog layer's templates: the dialog panel (title, description, three buttons) and
// the spinner panel, and a controller for the Dialogs key that shows them.
#pragma once

#include "engine/Object.h"
#include "ui/panels/Panel.h"

class PanelController;

// A dialog card over a dimmed screen, with SmartDialog on its root.
engine::Object& BuildDialogPanel(engine::Object& parent);
// A spinner over a dimmed screen.
engine::Object& BuildSpinnerPanel(engine::Object& parent);
// A wrapper that fades and scales its panel in and out (with the panel sounds).
engine::Object& BuildFadingParent(engine::Object& parent);
// A full-screen controller answering Dialogs, listing Panel_Dialog and Panel_Spinner.
PanelController& MakeDialogController(engine::Object& canvasRoot);
