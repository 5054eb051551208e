#pragma once
// The Last.fm login form, pushed from the Last.fm settings page (whose title, back button and
// switch it keeps; its table is taken off the view). Two sign-in fields (`FieldWithSpacing`) on
// grey 235/255: the user name ("last_fm_username", no auto-capitalisation) and the password
// ("last_fm_password", secure, Go).
// A space typed alone into either field is refused.
//
// Return on the user name only closes its keyboard. Return on the password logs in: with either
// field empty it alerts "registration_field_check_not_filled" and sends nothing; otherwise the
// loading overlay shows "registration_loading_message_login" while the session signs in with the
// two texts as typed. The overlay leaves on every outcome; success pops the form (the settings page
// then shows the connected rows), failure alerts "registration_error_login_default" and keeps the
// texts.

#include <memory>
#include <string>

#include "Classes/account/ZarnLastFmViewController.h"
#include "Classes/shell/ZMSpinnerV3.h"
#include "platform/ui/TextField.h"

class LastFmLoginViewController : public ZarnLastFmViewController, public ui::TextFieldDelegate {
public:
  static std::shared_ptr<LastFmLoginViewController> create() { return std::make_shared<LastFmLoginViewController>(); }

  void viewDidLoad() override;

  // Alerts and answers false when a field is empty.
  bool checkAllFields();
  void showLoadingIndicatorWithMessage(const std::string& message);
  void dismissLoadingIndicator();

  bool textFieldShouldReturn(ui::TextField& field) override;
  bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                     const std::string& replacement) override;

  // Declared as text fields; made as sign-in fields.
  std::shared_ptr<ui::TextField> lastFMUsernameField() const { return lastFMUsernameField_; }
  std::shared_ptr<ui::TextField> lastFMPasswordField() const { return lastFMPasswordField_; }
  std::shared_ptr<zarn::ZMSpinnerV3> spinner() const { return spinner_; }

private:
  void logIn();
  void loginFinished(bool success);

  std::shared_ptr<ui::TextField> lastFMUsernameField_;
  std::shared_ptr<ui::TextField> lastFMPasswordField_;
  std::shared_ptr<zarn::ZMSpinnerV3> spinner_;
};
