/*
 * Covers the panel's area with a notice that the network is lost and offers a way out in two
 * presses. The first press of the exit button reveals a question above it, and the second quits
 * the game. Whether the question is visible is the only record of that step.
 */
#include "board/panels/NetworkLostPanel.h"

#include <string>

#include "board/panels/PanelLook.h"
#include "engine/i18n/Localization.h"

using engine::Term;
namespace ui = engine::ui;

void NetworkLostPanel::ExitPressed() {
  // The label's active flag means the question has been asked, so hiding or showing it elsewhere
  // would change what the next press does.
  if (confirmationLabel && confirmationLabel->object().activeSelf()) {
    if (game) game->Quit();
    return;
  }
  if (!confirmationLabel) return;
  const engine::Localization* loc = confirmationLabel->localization();
  if (!loc) loc = engine::Localization::Current();
  confirmationLabel->SetText(loc ? loc->QuestionTitle(Term("generic_term_exit"))
                                 : std::string(Term("generic_term_exit")) + "?");
  confirmationLabel->object().SetActive(true);
}

engine::Object& BuildNetworkLostPanel(engine::Object& parent, IRunningGame* game) {
  ui::Panel& root = ui::MakePanel(parent, "NetworkLostPanel", ui::StyleColor::Surface);
  root.Stretch();
  root.cornerRadius = 0;
  const ui::Style& style = root.style();
  NetworkLostPanel& panel = root.object().AddComponent<NetworkLostPanel>();
  panel.game = game;

  ui::Panel& card = panellook::Card(root.object(), "Card");
  panellook::Row(card, 28, 420, 28);
  ui::Image& icon = ui::MakeImage(card.object(), "Icon", "network_error");
  icon.Place({0.5f, 0}, {0.5f, 0}, {0, 40}, {130, 130});
  ui::Label& message = ui::MakeLabel(card.object(), "Message", std::string(Term("dialog_message_network_lost")),
                                     true, style.headingSize);
  panellook::Row(message, 200, 180, 30);
  message.halign = ui::HAlign::Center;
  message.wrap = true;

  ui::Label& question = ui::MakeLabel(root.object(), "ConfirmationLabel", "", false, style.headingSize);
  // Sits above the exit button, which ends at 28 + 104 = 132 from the bottom; starting at 158
  // leaves a gap of 26.
  panellook::RowFromBottom(question, 28 + 130, 90, 28);
  question.halign = ui::HAlign::Center;
  question.weight = ui::FontWeight::Bold;
  // Must start hidden, or the very first press would quit without asking.
  question.object().SetActive(false);
  panel.confirmationLabel = &question;

  ui::Button& exit = ui::MakeButton(root.object(), "ExitButton", std::string(Term("generic_term_exit")), true,
                                    ui::ButtonRole::Danger, "exit");
  panellook::RowFromBottom(exit, 28, 104, 28);
  exit.cornerRadius = 24;
  exit.onClick.Connect([&panel] { panel.ExitPressed(); });
  return root.object();
}
