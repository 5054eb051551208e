/*
 * Keeps the process-wide test user. Its staging-API switch lives in the standard user defaults
 * under kTestUserUsesStagingApiKey and is read anew on every call.
 */
#include "Classes/core/ZarnTestUser.h"

#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"

ZarnTestUser& ZarnTestUser::defaultTestUser() {
  static ns::SingletonHolder<ZarnTestUser> holder;
  return holder.get();
}

bool ZarnTestUser::useStagingApi() const {
  return ns::UserDefaults::standard().boolForKey(kTestUserUsesStagingApiKey);
}

void ZarnTestUser::setUseStagingApi(bool useStagingApi) {
  // Unlike the provider setters, this write is not followed by synchronize.
  ns::UserDefaults::standard().setBool(useStagingApi, kTestUserUsesStagingApiKey);
}
