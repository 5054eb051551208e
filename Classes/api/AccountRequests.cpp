/*
 * Builds the account endpoint paths as strings. Fixed paths are returned as literals. Paths that
 * take an outside value go through withQuery, which appends that value as one query parameter
 * through ns::UrlBuilder.
 */
#include "Classes/api/AccountRequests.h"

#include "platform/foundation/URL.h"

namespace accountrequests {

namespace {

std::string withQuery(std::string_view path, std::string_view name, std::string_view value) {
  // The name and value are passed to UrlBuilder as given, and its string() is the path followed by
  // the single query pair.
  return ns::UrlBuilder(path).query(name, value).string();
}

}  // namespace

std::string authenticationPath() { return "/v2/authentication.json"; }

std::string facebookAuthPath() { return "/v1/user/facebookauth.json"; }

std::string facebookAuthenticationPath() { return "/v1/user/facebookAuthentication.json"; }

std::string usernameAvailablePath(std::string_view username) {
  return withQuery("/v1/user/IsUsernameAvailable.json", "username", username);
}

std::string emailAvailablePath(std::string_view email) {
  return withQuery("/v1/user/IsEmailAvailable.json", "email", email);
}

std::string registerPath() { return "/v1/user/register.json"; }

std::string loginPath() { return "/v1/user/login.json"; }

std::string resetPasswordPath(std::string_view email) {
  return withQuery("/v1/user/ResetPassword.json", "email", email);
}

std::string resendVerificationPath(std::string_view email) {
  return withQuery("/v1/user/ResendVerification.json", "email", email);
}

std::string linkFacebookPath(std::string_view accessToken) {
  return withQuery("/v1/user/LinkAccount.json", "facebookToken", accessToken);
}

// The provider value is fixed inside the literal, so no outside value reaches this path.
std::string unlinkFacebookPath() { return "/v1/user/UnlinkAccount.json?provider=1"; }

}  // namespace accountrequests
