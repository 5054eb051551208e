/*
 * Stands in for the device's account store. One locked Device singleton holds the accounts, the
 * scripted answers, a log of access requests and renewals, and the grants. The grants load lazily
 * from a JSON file in the library directory and are saved whenever a new type is granted. Access
 * requests and renewals decide their answer under the lock, then deliver it through dispatchGlobal
 * outside it. Reading accounts needs a grant made by an earlier request in this or a former
 * launch.
 */
#include "platform/system/AccountStore.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace sys {

namespace {

// The grants are the device's settings: they outlive a launch, so they live in the home beside the
// device's other stored state.
std::filesystem::path grantsPath() { return ns::libraryDirectory() / "account-access.json"; }

bool isListOfTypes(const ns::Value& value) {
  // Only an array whose every element is a string counts; [] passes and means no grants.
  return value.is_array() && std::all_of(value.begin(), value.end(), [](const ns::Value& v) { return v.is_string(); });
}

// The account types the application was granted, as stored; none when nothing is stored. A file
// that cannot be read as such a list is moved aside (never overwritten) and reads as none.
std::vector<std::string> loadGrants() {
  const auto path = grantsPath();
  ns::removeInterruptedWrites(path);
  const auto text = ns::readFile(path);
  // When readFile gives nothing there are no grants, and nothing is moved aside.
  if (!text) return {};
  const auto parsed = ns::readJSON(*text);
  if (parsed && isListOfTypes(parsed.value)) return parsed.value.get<std::vector<std::string>>();
  // A parse failure and a wrong shape alike go aside; the log names the aside file only when the
  // move worked.
  const auto aside = ns::moveDamagedFileAside(path);
  ns::log(ns::LogLevel::Error, "AccountStore: the granted account types could not be read" +
                                   (aside ? "; moved aside to " + aside->filename().string() : std::string()));
  return {};
}

void saveGrants(const std::vector<std::string>& types) {
  // A failed save is only logged: the grant stays in memory for this launch, but the next launch
  // reading the file will not find it.
  if (!ns::writeFileAtomically(grantsPath(), ns::writeJSON(ns::Value(types)))) {
    ns::log(ns::LogLevel::Error, "AccountStore: the granted account types could not be stored");
  }
}

// The device's side: its accounts, the scripted answers and what it was asked.
struct Device {
  std::mutex mutex;
  std::vector<Account> accounts;
  std::optional<AccountStore::AccessAnswer> accessAnswer;
  CredentialRenewResult renewAnswer = CredentialRenewResult::Renewed;
  std::vector<AccountStore::AccessRequest> accessRequests;
  std::vector<Account> renewals;
  // Read from the home on first use (the device's home can change between tests).
  std::optional<std::vector<std::string>> grantedTypes;

  bool holdsAccountOfType(std::string_view type) const {
    return std::any_of(accounts.begin(), accounts.end(), [type](const Account& a) { return a.accountType == type; });
  }
  // Under the lock.
  bool isGranted(std::string_view type) {
    // nullopt means not loaded yet; once loaded it holds the file's list, possibly empty, so the
    // file is read once per singleton.
    if (!grantedTypes) grantedTypes = loadGrants();
    return std::find(grantedTypes->begin(), grantedTypes->end(), type) != grantedTypes->end();
  }
  void grant(std::string_view type) {
    // isGranted runs first both to skip a duplicate and to load grantedTypes, which the next line
    // dereferences.
    if (isGranted(type)) return;
    grantedTypes->emplace_back(type);
    saveGrants(*grantedTypes);
  }
};

Device& device() {
  static ns::SingletonHolder<Device> holder;
  return holder.get();
}

AccountsError accountsError(AccountsErrorCode code, std::string description) {
  return AccountsError{std::string(kAccountsErrorDomain), static_cast<std::int64_t>(code), std::move(description)};
}

}  // namespace

void AccountStore::requestAccessToAccountsWithType(std::string_view accountType, const FacebookAccessOptions& options,
                                                   AccessCompletion completion) {
  bool granted = false;
  std::optional<AccountsError> error;
  {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    // Every request is logged, whatever its answer, for accessRequestsForTesting.
    d.accessRequests.push_back({std::string(accountType), options});
    const bool holdsAccount = d.holdsAccountOfType(accountType);
    // With no script and no facebook account, for example, a facebook request ends not granted
    // with AccountNotFound.
    switch (d.accessAnswer.value_or(holdsAccount ? AccessAnswer::Granted : AccessAnswer::NoAccount)) {
      case AccessAnswer::Granted:
        granted = true;
        // Only a granted answer is remembered, and it is written to the grants file at once.
        d.grant(accountType);
        break;
      case AccessAnswer::Refused:
        break;
      case AccessAnswer::Error:
        error = accountsError(AccountsErrorCode::Unknown, "The accounts request failed.");
        break;
      case AccessAnswer::NoAccount:
        error = accountsError(AccountsErrorCode::AccountNotFound, "No account of this type is set up on the device.");
        break;
    }
  }
  // Without a completion the request is still logged and any grant still stored; only the answer
  // is dropped.
  if (!completion) return;
  // The lock is already released here, and the lambda owns its own copies of the answer and the
  // error.
  ns::dispatchGlobal(
      [completion = std::move(completion), granted, error = std::move(error)] { completion(granted, error); });
}

std::vector<Account> AccountStore::accountsWithAccountType(std::string_view accountType) const {
  Device& d = device();
  std::lock_guard lock(d.mutex);
  // Access is checked per type, so a type never granted yields nothing even when accounts of it
  // exist.
  if (!d.isGranted(accountType)) return {};
  std::vector<Account> found;
  std::copy_if(d.accounts.begin(), d.accounts.end(), std::back_inserter(found),
               [accountType](const Account& a) { return a.accountType == accountType; });
  return found;
}

bool AccountStore::deviceHoldsAccountOfType(std::string_view accountType) {
  Device& d = device();
  std::lock_guard lock(d.mutex);
  return d.holdsAccountOfType(accountType);
}

void AccountStore::renewCredentialsForAccount(const Account& account, RenewCompletion completion) {
  CredentialRenewResult result;
  {
    Device& d = device();
    std::lock_guard lock(d.mutex);
    // Logged before the answer is read, for renewalsForTesting.
    d.renewals.push_back(account);
    result = d.renewAnswer;
  }
  std::optional<AccountsError> error;
  // Only Failed carries an error; Rejected comes with none.
  if (result == CredentialRenewResult::Failed) {
    error = accountsError(AccountsErrorCode::Unknown, "The account's credentials could not be renewed.");
  }
  if (!completion) return;
  ns::dispatchGlobal(
      [completion = std::move(completion), result, error = std::move(error)] { completion(result, error); });
}

void AccountStore::addAccountForTesting(Account account) {
  Device& d = device();
  std::lock_guard lock(d.mutex);
  d.accounts.push_back(std::move(account));
}

void AccountStore::removeAccountsOfTypeForTesting(std::string_view accountType) {
  Device& d = device();
  std::lock_guard lock(d.mutex);
  // Removes every account of the type; accounts of other types stay.
  std::erase_if(d.accounts, [accountType](const Account& a) { return a.accountType == accountType; });
}

void AccountStore::setAccessAnswerForTesting(AccessAnswer answer) {
  Device& d = device();
  std::lock_guard lock(d.mutex);
  d.accessAnswer = answer;
}

void AccountStore::setRenewAnswerForTesting(CredentialRenewResult result) {
  Device& d = device();
  std::lock_guard lock(d.mutex);
  d.renewAnswer = result;
}

std::vector<AccountStore::AccessRequest> AccountStore::accessRequestsForTesting() {
  Device& d = device();
  std::lock_guard lock(d.mutex);
  return d.accessRequests;
}

std::vector<Account> AccountStore::renewalsForTesting() {
  Device& d = device();
  std::lock_guard lock(d.mutex);
  return d.renewals;
}

}  // namespace sys
