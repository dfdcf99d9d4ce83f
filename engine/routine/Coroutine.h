#pragma once

// The coroutine types the routines are made of. A standard library without
// <coroutine> (libc++ before 14, the browser build's) still has them under
// <experimental/coroutine>, which its compiler accepts; this is the one place
// that chooses.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
} // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
} // namespace engine::coro
#endif
