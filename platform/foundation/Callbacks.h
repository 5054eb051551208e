#pragma once
// Lifetimes in the types of callbacks.
//
// ns::OnceCallback<void(Args...)>: a completion that runs at most once. It is move-only, so it has
// one owner; run() releases what it holds before calling it, so nothing it captured outlives the
// call. It remembers where it was made (the file and line of the code that turned a callable into
// it). Running it a second time (or running one that holds nothing) is a fault, reported in every
// build: an error line in the log names that place ("a once-callback made at FILE:LINE ran a second
// time"); debug and sanitizer builds (ZARN_THREAD_CHECKS) then fail loudly like a main-thread
// violation (standard error, the stack under the sanitizers, abort), release builds drop the call.
//
//   ns::OnceCallback<void(bool)> done = [](bool ok) { ... };
//   done.run(true);   // runs
//   done.run(false);  // logged with the line above; aborts in a debug build
//
// ns::bindWeak(receiver, &T::operation, bound...): a callable that runs receiver->operation(bound...,
// args...) while the receiver lives and drops the call once it is gone. The receiver is a
// std::shared_ptr or std::weak_ptr (only a weak one is kept). It may be of a base of T, as
// weak_from_this() gives, when the object is a T.
//
// An operation that wants fewer arguments than the caller gives takes the leading ones and the rest
// are dropped: a reply handler that ignores the reply, or its second half, is bound as it is. Then
// each parameter it keeps must be the caller's argument in that position (the same type once
// references and const are set aside): a conversion there would hide a handler bound to the wrong
// callback (a reply converted to a number, say), so it is a compile error ("bindWeak: ..."); wrap
// such a handler in a lambda that says what it takes. One exception, checked at run time: a
// parameter that is a reference to a class derived from the caller's argument takes it, so that a
// control's action binds a handler that wants the switch or button it is (a sender of another class
// throws std::bad_cast, never arrives as the wrong type). An operation that takes every argument is
// called as any function is.
//
//   request->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &ArtistScreen::videosArrived),
//                                     ns::bindWeak(weak_from_this(), &ArtistScreen::videosFailed));
//   request->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &ArtistScreen::reload),  // ()
//                                     ...);
//   toggle->addTarget(this, ns::bindWeak(weak_from_this(), &Settings::toggled),  // (ui::Switch&)
//                     ui::ControlEventValueChanged);
//
// ns::weakFrom(this): the weak handle of an object as its own class, where weak_from_this() gives
// the class that derives from std::enable_shared_from_this: for a delegate it hands over, or a
// block that must see it as itself.
//
//   cell->setDelegate(ns::weakFrom(this));

#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/foundation/ThreadCheck.h"

namespace ns {

// Where a once-callback was made. (clang 14 has no std::source_location; both compilers give
// __builtin_FILE and __builtin_LINE as the caller's place in a default argument.)
struct CallbackOrigin {
  const char* file = "an unknown place";
  unsigned line = 0;
};

// Reports a once-callback run when it holds nothing to run (it ran already, or never held
// anything): an error line in the log naming where it was made, then, when `abortAfter` (checked
// builds), a loud failure.
void reportOnceCallbackMisuse(bool ranBefore, CallbackOrigin origin, bool abortAfter);

template <class Signature>
class OnceCallback;

template <class R, class... Args>
class OnceCallback<R(Args...)> {
public:
  OnceCallback() = default;
  // `file` and `line` are the place of the code that makes it: leave them to their defaults.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, OnceCallback> && std::is_invocable_r_v<R, F&, Args...>)
      OnceCallback(F&& f, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
      : callable_(std::make_unique<Holder<std::decay_t<F>>>(std::forward<F>(f))), origin_{file, line} {}

  OnceCallback(OnceCallback&& other) noexcept
      : callable_(std::move(other.callable_)), ran_(std::exchange(other.ran_, false)), origin_(other.origin_) {}
  OnceCallback& operator=(OnceCallback&& other) noexcept {
    callable_ = std::move(other.callable_);
    ran_ = std::exchange(other.ran_, false);
    origin_ = other.origin_;
    return *this;
  }
  OnceCallback(const OnceCallback&) = delete;
  OnceCallback& operator=(const OnceCallback&) = delete;

  // Holds something not yet run.
  explicit operator bool() const { return callable_ != nullptr; }
  bool hasRun() const { return ran_; }
  // Where it was made.
  CallbackOrigin origin() const { return origin_; }

  // Runs what it holds and lets go of it. A callback that holds nothing (it ran already, was moved
  // from or never set) is a fault, reported by reportOnceCallbackMisuse; in release builds the call
  // is then dropped and a value-returning callback answers R{}.
  R run(Args... args) {
    std::unique_ptr<Callable> callable = std::move(callable_);
    if (!callable) {
      reportOnceCallbackMisuse(ran_, origin_, kThreadChecksEnabled);
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    ran_ = true;
    return callable->call(std::forward<Args>(args)...);
  }

  // Lets go of what it holds without running it.
  void reset() {
    callable_.reset();
    ran_ = false;
  }

private:
  struct Callable {
    virtual ~Callable() = default;
    virtual R call(Args&&... args) = 0;
  };
  template <class F>
  struct Holder final : Callable {
    template <class G>
    explicit Holder(G&& g) : f(std::forward<G>(g)) {}
    R call(Args&&... args) override { return std::invoke(f, std::forward<Args>(args)...); }
    F f;
  };

  std::unique_ptr<Callable> callable_;
  bool ran_ = false;
  CallbackOrigin origin_;
};

namespace detail {

// The class and the parameters of a member operation.
template <class Member>
struct MemberTraits;
template <class R, class T, class... P>
struct MemberTraits<R (T::*)(P...)> {
  using type = T;
  using Parameters = std::tuple<P...>;
};
template <class R, class T, class... P>
struct MemberTraits<R (T::*)(P...) const> {
  using type = T;
  using Parameters = std::tuple<P...>;
};

template <class T, class U>
std::shared_ptr<T> receiverAs(const std::shared_ptr<U>& receiver) {
  if constexpr (std::is_base_of_v<T, U>) {
    return receiver;
  } else {
    static_assert(std::is_base_of_v<U, T>, "the operation belongs to a class unrelated to the receiver");
    return std::static_pointer_cast<T>(receiver);
  }
}

template <class U>
std::weak_ptr<U> weakOf(const std::shared_ptr<U>& receiver) {
  return receiver;
}
template <class U>
std::weak_ptr<U> weakOf(const std::weak_ptr<U>& receiver) {
  return receiver;
}

// A caller's argument as the operation's parameter wants it. A reference to a base (the sender a
// control hands its actions, the recognizer a gesture hands its handler) reaches a parameter of
// the class the object is; the cast is checked, so a sender of another class is a loud fault
// (std::bad_cast), never a reference of the wrong type.
template <class Parameter, class Given>
decltype(auto) asParameter(Given&& given) {
  using Wanted = std::remove_reference_t<Parameter>;
  using Had = std::remove_reference_t<Given>;
  // In this order, so that a parameter of the caller's own (possibly incomplete) type asks nothing more.
  if constexpr (std::conjunction_v<std::is_lvalue_reference<Parameter>,
                                   std::negation<std::is_same<std::remove_cv_t<Had>, std::remove_cv_t<Wanted>>>,
                                   std::is_polymorphic<Had>, std::is_base_of<Had, Wanted>>) {
    return dynamic_cast<Wanted&>(given);
  } else {
    return std::forward<Given>(given);
  }
}

// Whether parameter `Parameter` of an operation that leaves out the caller's trailing arguments
// may take the caller's argument `Given`: the same type once references and const are set aside,
// or a reference to a class derived from it (checked by asParameter). In this order, so that a
// parameter of the caller's own (possibly incomplete) type asks nothing more.
template <class Parameter, class Given>
inline constexpr bool kKeepsTheCallersArgument = std::disjunction_v<
    std::is_same<std::remove_cvref_t<Parameter>, std::remove_cvref_t<Given>>,
    std::conjunction<std::is_lvalue_reference<Parameter>, std::is_polymorphic<std::remove_cvref_t<Given>>,
                     std::is_base_of<std::remove_cvref_t<Given>, std::remove_cvref_t<Parameter>>>>;

template <class Parameters, std::size_t First, class GivenTuple, std::size_t... I>
constexpr bool keepsTheCallersArguments(std::index_sequence<I...>) {
  return (kKeepsTheCallersArgument<std::tuple_element_t<First + I, Parameters>, std::tuple_element_t<I, GivenTuple>> &&
          ...);
}

// Calls `operation` on `target` with the bound values and the leading `I...` of the caller's
// arguments, each as its parameter wants it.
template <class Member, class T, class Bound, class Given, std::size_t... I>
void invokeWithLeading(Member operation, T& target, const Bound& bound, Given&& given, std::index_sequence<I...>) {
  using Parameters = typename MemberTraits<Member>::Parameters;
  constexpr std::size_t boundCount = std::tuple_size_v<Bound>;
  std::apply(
      [&](const auto&... values) {
        std::invoke(operation, target, values...,
                    asParameter<std::tuple_element_t<boundCount + I, Parameters>>(std::get<I>(std::move(given)))...);
      },
      bound);
}

}  // namespace detail

// A callable that calls `operation` on the receiver with `bound` followed by its own arguments (as
// many leading ones as the operation has parameters left, each of the caller's type when some are
// left over), while the receiver lives; once it is gone the call does nothing. The operation's
// result, if it has one, is dropped.
template <class Receiver, class Member, class... Bound>
requires std::is_member_function_pointer_v<Member>
auto bindWeak(const Receiver& receiver, Member operation, Bound&&... bound) {
  using T = typename detail::MemberTraits<Member>::type;
  constexpr std::size_t parameters = std::tuple_size_v<typename detail::MemberTraits<Member>::Parameters>;
  static_assert(sizeof...(Bound) <= parameters, "more values bound than the operation has parameters");
  return [weak = detail::weakOf(receiver), operation,
          bound = std::make_tuple(std::forward<Bound>(bound)...)](auto&&... args) -> void {
    constexpr std::size_t taken = parameters - sizeof...(Bound);
    static_assert(taken <= sizeof...(args), "the operation wants more arguments than the caller gives");
    if constexpr (taken < sizeof...(args)) {
      static_assert(
          detail::keepsTheCallersArguments<typename detail::MemberTraits<Member>::Parameters, sizeof...(Bound),
                                           std::tuple<decltype(args)...>>(std::make_index_sequence<taken>{}),
          "bindWeak: an operation that drops the caller's trailing arguments must take each argument it "
          "keeps as the caller's own type (a conversion here binds a handler to the wrong callback); wrap "
          "it in a lambda");
    }
    const auto strong = weak.lock();
    if (!strong) return;
    const std::shared_ptr<T> target = detail::receiverAs<T>(strong);
    detail::invokeWithLeading(operation, *target, bound, std::forward_as_tuple(std::forward<decltype(args)>(args)...),
                              std::make_index_sequence<taken>{});
  };
}

// The weak handle of `self` as its own class. `self` derives from std::enable_shared_from_this
// (through a base) and is owned by a std::shared_ptr.
template <class T>
std::weak_ptr<T> weakFrom(T* self) {
  return std::static_pointer_cast<T>(self->shared_from_this());
}

}  // namespace ns
