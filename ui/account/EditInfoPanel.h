// The edit-info screen: the user-name field with its error line on the left, the save
// button on the right; the two halves talk through UIEvents::EditInfo.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/channel/ChannelError.h"
#include "ui/bindings/NetworkBinding.h"
#include "ui/panels/PanelBehavior.h"

namespace engine::ui {
class Label;
class TextInput;
}  // namespace engine::ui

class EditInfoPanel_Left : public PanelBehavior {
 public:
  engine::ui::Label* errorLabel = nullptr;
  engine::ui::TextInput* usernameInput = nullptr;
  NetworkStateSource networkState;  // empty: the application's

  // The error line's term for a failed update.
  static std::string ErrorTerm(ChannelError::Code code);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnSaveChanges();
  void OnReply(const std::optional<ChannelError>& error);
  // Cleared when the screen goes, so a late reply knows.
  std::shared_ptr<EditInfoPanel_Left*> self_ = std::make_shared<EditInfoPanel_Left*>(this);
};

class EditInfoPanel_Right : public PanelBehavior {
 public:
  engine::Object* saveButton = nullptr;

  void SaveChangesPressed();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnChangesPending(bool pending);
};
