#pragma once
// The device's accounts: the user's social accounts set up in the device's settings, and the
// application's access to them. The application asks for access to the accounts of a type (for
// Facebook with its application id, the permissions it wants and the audience of its posts); once
// access is granted it reads the accounts and may ask for an account's credentials to be renewed.
//
// Nothing here reaches a social network. What the device answers is scripted by tests (and by the
// device shell): the accounts it holds, how the next access requests end (granted, refused, an
// error, or no account of the type), and how renewals end. Unscripted, an access request is granted
// when the device holds an account of the type and otherwise ends with the "no account" error; a
// renewal succeeds. Answers come on a global queue, never on the main thread and never before the
// call returns: callers move to the main queue before they touch their state. Any thread.
//
//   sys::AccountStore store;
//   store.requestAccessToAccountsWithType(sys::kAccountTypeFacebook, options,
//                                         [](bool granted, const auto& error) { ns::dispatchMain(...); });

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

inline constexpr std::string_view kAccountTypeFacebook = "facebook";
inline constexpr std::string_view kAccountsErrorDomain = "sys.accounts";

enum class AccountsErrorCode : std::int64_t {
  Unknown = 1,
  AccountNotFound = 2,  // the device holds no account of the type
};

struct AccountsError {
  std::string domain;
  std::int64_t code = 0;
  std::string description;
  bool operator==(const AccountsError&) const = default;
};

enum class FacebookAudience { Everyone, Friends, OnlyMe };

// What a Facebook access request asks for.
struct FacebookAccessOptions {
  std::string appId;
  std::vector<std::string> permissions;
  FacebookAudience audience = FacebookAudience::OnlyMe;
  bool operator==(const FacebookAccessOptions&) const = default;
};

struct Account {
  std::string identifier;
  std::string accountType;
  std::string username;
  bool operator==(const Account&) const = default;
};

enum class CredentialRenewResult { Renewed, Rejected, Failed };

class AccountStore {
public:
  using AccessCompletion = std::function<void(bool granted, const std::optional<AccountsError>& error)>;
  using RenewCompletion = std::function<void(CredentialRenewResult result, const std::optional<AccountsError>& error)>;

  // Asks for access to the accounts of `accountType`; `completion` (required) answers on a global
  // queue. A refusal has no error; an error or a missing account is not granted.
  void requestAccessToAccountsWithType(std::string_view accountType, const FacebookAccessOptions& options,
                                       AccessCompletion completion);
  // The device's accounts of the type, once access to the type was granted to the application (by
  // any store, in this launch or an earlier one of the same home: the device remembers the grant,
  // in the home's Library/account-access.json); none before.
  std::vector<Account> accountsWithAccountType(std::string_view accountType) const;
  // Whether the device holds an account of the type, access or not: what the system's own share
  // sheets go by.
  static bool deviceHoldsAccountOfType(std::string_view accountType);
  // Asks for fresh credentials for the account; `completion` (required) answers on a global queue.
  void renewCredentialsForAccount(const Account& account, RenewCompletion completion);

  // What the device answers (tests, the device shell). Reset with the singletons.
  enum class AccessAnswer { Granted, Refused, Error, NoAccount };
  struct AccessRequest {
    std::string accountType;
    FacebookAccessOptions options;
  };
  static void addAccountForTesting(Account account);
  // The device's accounts of the type are removed (the grants the application had stay).
  static void removeAccountsOfTypeForTesting(std::string_view accountType);
  // Every later access request ends so.
  static void setAccessAnswerForTesting(AccessAnswer answer);
  // Every later renewal ends so (Failed comes with an error).
  static void setRenewAnswerForTesting(CredentialRenewResult result);
  static std::vector<AccessRequest> accessRequestsForTesting();
  static std::vector<Account> renewalsForTesting();
};

}  // namespace sys
