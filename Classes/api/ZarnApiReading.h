#pragma once
// How the older API operations read a reply: the "result" member counts only when the fetch got a
// reply (code 200) and the member has the type the operation expects. Used by the wrapper's
// operation files only.

#include <memory>
#include <string_view>

#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/model/EntityReadings.h"

namespace zarn::api {

// The reply's "result" when the fetch succeeded and the member is of `type`; otherwise nullptr.
inline const ns::Value* resultOfType(const ZarnApiResult<ns::Value>& fetched, ns::Value::value_t type) {
  if (!fetched.value || !fetched.error || fetched.error->code() != 200) return nullptr;
  const ns::Value* result = ns::member(*fetched.value, "result");
  return result && result->type() == type ? result : nullptr;
}

// The result dictionary itself.
inline ZarnApiResult<ns::Value> dictionaryOf(const ZarnApiResult<ns::Value>& fetched) {
  const ns::Value* result = resultOfType(fetched, ns::Value::value_t::object);
  return {result ? std::optional(*result) : std::nullopt, fetched.error};
}

// One entity made from the result dictionary by `make`.
template <class T, class Make>
ZarnApiResult<std::shared_ptr<T>> entityOf(const ZarnApiResult<ns::Value>& fetched, Make make) {
  const ns::Value* result = resultOfType(fetched, ns::Value::value_t::object);
  std::shared_ptr<T> entity = result ? make(*result) : nullptr;
  return {entity ? std::optional(std::move(entity)) : std::nullopt, fetched.error};
}

template <class T>
ZarnApiResult<std::shared_ptr<T>> entityOf(const ZarnApiResult<ns::Value>& fetched) {
  return entityOf<T>(fetched, [](const ns::Value& record) { return T::initFromDictionary(record); });
}

// The entities of the result array; an empty array gives an empty list.
template <class T>
ZarnApiResult<ZarnApiList<T>> listOf(const ZarnApiResult<ns::Value>& fetched) {
  const ns::Value* result = resultOfType(fetched, ns::Value::value_t::array);
  return {result ? std::optional(zarn::entitiesOf<T>(*result)) : std::nullopt, fetched.error};
}

// The entities of the result array and the reply's top-level "total".
template <class T>
ZarnApiResult<ZarnApiPage<T>> pageOf(const ZarnApiResult<ns::Value>& fetched) {
  const ns::Value* result = resultOfType(fetched, ns::Value::value_t::array);
  if (!result) return {std::nullopt, fetched.error};
  const ns::Value* total = ns::member(*fetched.value, "total");
  return {ZarnApiPage<T>{zarn::entitiesOf<T>(*result), total ? *total : ns::Value()}, fetched.error};
}

// The success block of an asynchronous fetch gets `read` of the reply; a missing block stays
// missing, so that the fetch refuses it.
inline ZarnApiWrapper::SuccessBlock reading(ZarnApiWrapper::SuccessBlock successBlock,
                                            ns::Value (*read)(const ns::Value& reply)) {
  if (!successBlock) return {};
  return [successBlock = std::move(successBlock), read](const ns::Value& reply) { successBlock(read(reply)); };
}

inline ns::Value resultOrEmptyArray(const ns::Value& reply) {
  const ns::Value* result = ns::member(reply, "result");
  return result && !result->is_null() ? *result : ns::Value::array();
}

inline ns::Value replyOrEmptyDictionary(const ns::Value& reply) {
  return reply.is_null() ? ns::Value::object() : reply;
}

}  // namespace zarn::api
