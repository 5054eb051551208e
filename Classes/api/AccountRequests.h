#pragma once
// The account endpoints of the service, in one place: the start-up authentication, e-mail
// registration and sign-in, the Facebook exchanges and the linking of accounts. The session
// (Classes/session) sets up its requests on these paths and reads their replies; every outside
// value here is one escaped query value.

#include <string>
#include <string_view>

namespace accountrequests {

// "/v2/authentication.json"; the start-up check adds the version and the device family.
std::string authenticationPath();
// "/v1/user/facebookauth.json": a Facebook token exchanged for the service's session.
std::string facebookAuthPath();
// "/v1/user/facebookAuthentication.json": the older exchange, through the API proxy.
std::string facebookAuthenticationPath();

// "/v1/user/IsUsernameAvailable.json?username=<name>" and "/v1/user/IsEmailAvailable.json?email=".
std::string usernameAvailablePath(std::string_view username);
std::string emailAvailablePath(std::string_view email);
// "/v1/user/register.json" and "/v1/user/login.json", their fields posted.
std::string registerPath();
std::string loginPath();
// "/v1/user/ResetPassword.json?email=" and "/v1/user/ResendVerification.json?email=".
std::string resetPasswordPath(std::string_view email);
std::string resendVerificationPath(std::string_view email);
// "/v1/user/LinkAccount.json?facebookToken=<token>" and "/v1/user/UnlinkAccount.json?provider=1".
std::string linkFacebookPath(std::string_view accessToken);
std::string unlinkFacebookPath();

}  // namespace accountrequests
