// The device shell's answers for the device's own setup and for Google's sign-in page: what the
// device holds accounts for, and the person's answer on the page the application left for.
#include <string>
#include <utility>
#include <vector>

#include "app/DeviceShell.h"
#include "platform/system/AccountStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/Composers.h"
#include "platform/vendor/googleplus/SignInPage.h"

namespace zarn::shell {

namespace {

// The device's Facebook account, as its settings hold it.
const sys::Account kDeviceFacebookAccount{"device-facebook-1", std::string(sys::kAccountTypeFacebook),
                                          "fan@example.com"};

// One account kind the device can be set up for: its command name, how to ask whether the device
// holds it, and how to set that.
struct DeviceAccount {
  const char* name;
  bool (*holds)();
  void (*set)(bool);
};

// Built once. The order of this table is the order the bare `account` command lists the accounts
// in.
const std::vector<DeviceAccount>& deviceAccounts() {
  static const std::vector<DeviceAccount> accounts{
      {"facebook", [] { return sys::AccountStore::deviceHoldsAccountOfType(sys::kAccountTypeFacebook); },
       [](bool holds) {
         // All Facebook accounts are removed first, so "yes" leaves exactly the one fixed account
         // and "no" leaves none.
         sys::AccountStore::removeAccountsOfTypeForTesting(sys::kAccountTypeFacebook);
         if (holds) sys::AccountStore::addAccountForTesting(kDeviceFacebookAccount);
       }},
      {"twitter", [] { return ui::TweetComposeViewController::canSendTweet(); },
       ui::TweetComposeViewController::setCanSendTweetForTesting},
      {"mail", [] { return ui::MailComposeViewController::canSendMail(); },
       ui::MailComposeViewController::setCanSendMailForTesting},
      {"messages", [] { return ui::MessageComposeViewController::canSendText(); },
       ui::MessageComposeViewController::setCanSendTextForTesting},
  };
  return accounts;
}

const DeviceAccount* deviceAccountNamed(const std::string& name) {
  for (const auto& account : deviceAccounts()) {
    // An exact, case-sensitive match. Unknown names give nullptr.
    if (name == account.name) return &account;
  }
  return nullptr;
}

std::vector<std::string> wordsIn(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The appended space flushes the last word. Runs of spaces give no empty words, so "  mail
  // yes" gives {"mail", "yes"}. Only the space character splits, not tabs.
  for (const char c : text + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  return words;
}

}  // namespace

bool isDeviceAccountName(const std::string& name) { return deviceAccountNamed(name) != nullptr; }

void setDeviceAccount(const std::string& name, bool holds) {
  // An unknown name is ignored without a message.
  if (const auto* account = deviceAccountNamed(name)) account->set(holds);
}

bool DeviceShell::account(const std::string& argument) {
  const auto words = wordsIn(argument);
  // With no words, the command reports the current answer for each account instead of setting one.
  if (words.empty()) {
    for (const auto& account : deviceAccounts())
      out_ << "account " << account.name << ": " << (account.holds() ? "yes" : "no") << "\n";
    return true;
  }
  // Exactly two words are required: a known name, then "yes" or "no" in lowercase.
  if (words.size() != 2 || !isDeviceAccountName(words[0]) || (words[1] != "yes" && words[1] != "no")) {
    out_ << "error: account takes facebook, twitter, mail or messages, then yes or no\n";
    return false;
  }
  setDeviceAccount(words[0], words[1] == "yes");
  out_ << "account " << words[0] << ": " << words[1] << "\n";
  return true;
}

bool DeviceShell::answerGoogle(const std::string& argument) {
  // The argument must match the answer word exactly, with nothing after it.
  if (argument != "allow" && argument != "deny" && argument != "leave") {
    out_ << "error: google takes allow, deny or leave\n";
    return false;
  }
  const auto page = googleplus::SignInPage::onShow();
  // Without a page on show, the command fails before the application's state is touched.
  if (!page) {
    out_ << "error: no Google sign-in page is on show\n";
    return false;
  }
  // The person is on Google's page: the application is in the background until they come back.
  page->close();
  // The page is closed and the application sent to the background before any answer is given.
  // "leave" then just brings it back to the foreground.
  ui::ApplicationLifecycle::enterBackground();
  if (argument == "leave") {
    out_ << "google: the sign-in page left unanswered\n";
    ui::ApplicationLifecycle::enterForeground();
    return true;
  }
  const bool allow = argument == "allow";
  out_ << "google: sign-in " << (allow ? "approved" : "refused") << "; Google returns to the app\n";
  // The approve or refuse link is opened as the way back into the application, and that is where
  // it returns to the foreground.
  ui::ApplicationLifecycle::openURL(allow ? page->approve() : page->refuse());
  return true;
}

}  // namespace zarn::shell
