// The coroutine library under one name: GCC's and newer libc++ have
// <coroutine>; the libc++ that ships with the web toolchain only has the
// experimental form, which the compiler accepts just the same.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif
