// Timed routines: coroutines owned by a component, resumed once a frame by the
// engine. A routine waits a frame, seconds of game time, a real-time deadline,
// or until a condition holds.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

class Engine;

enum class WaitKind : std::uint8_t { None, Frame, GameTime, RealTime, Condition };

class Routine {
 public:
  struct promise_type {
    Engine* engine = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;                 // game or real time to wait for
    std::uint64_t suspendedFrame = 0; // never resumed in the frame it suspended
    std::function<bool()> condition;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    // The engine runs the first step when the routine is started.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Game time is a sum of frame lengths; comparisons against a due time allow
// for its rounding, so that 30 frames of 1/60 s make half a second.
constexpr double kTimeEpsilon = 1e-7;

namespace detail {
std::uint64_t frameOf(Engine*);
double gameTimeOf(Engine*);
}  // namespace detail

// co_await nextFrame(): resume on the next frame.
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Frame;
    p.suspendedFrame = detail::frameOf(p.engine);
  }
  void await_resume() const noexcept {}
};
inline WaitFrame nextFrame() { return {}; }

// co_await waitSeconds(s): resume on the first frame on which s seconds of
// game time have passed; stands still while game time is paused.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::GameTime;
    p.until = detail::gameTimeOf(p.engine) + seconds;
    p.suspendedFrame = detail::frameOf(p.engine);
  }
  void await_resume() const noexcept {}
};
inline WaitSeconds waitSeconds(double s) { return {s}; }

// co_await waitRealtime(deadline): resume once the real-time clock has reached
// the deadline (runs on while game time is paused).
struct WaitRealtime {
  double deadline;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::RealTime;
    p.until = deadline;
    p.suspendedFrame = detail::frameOf(p.engine);
  }
  void await_resume() const noexcept {}
};
inline WaitRealtime waitRealtime(double deadline) { return {deadline}; }

// co_await waitUntil(f): checked once a frame, from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Condition;
    p.condition = std::move(condition);
    p.suspendedFrame = detail::frameOf(p.engine);
  }
  void await_resume() const noexcept {}
};
inline WaitUntil waitUntil(std::function<bool()> f) { return {std::move(f)}; }

}  // namespace engine
