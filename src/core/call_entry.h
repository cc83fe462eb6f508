// The one way to call an entry point that its owner may not have installed
// yet: an empty entry does nothing and answers the zero of its result type.
#pragma once

#include <type_traits>

template <typename Hook, typename... Args>
auto CallEntry(Hook hook, Args... args) -> decltype(hook(args...)) {
  using Result = decltype(hook(args...));
  if (!hook) {
    if constexpr (std::is_void_v<Result>) {
      return;
    } else {
      return Result{};
    }
  }
  return hook(args...);
}
