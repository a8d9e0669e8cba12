// Forwards every call to the real platform and measures the work the launch
// sequence does between its pauses.
#pragma once

#include <memory>
#include <vector>

#include "interface/platform.h"

namespace quorvane::bench {

using platform::Clock;
using platform::ControlId;
using platform::InstanceClaim;
using platform::NativeHandle;
using platform::Platform;
using platform::WindowId;
using platform::WindowLayout;

// Every override forwards to real_ unchanged except PauseUntil, which also timestamps the gaps
// between successive pauses.
class TimingPlatform final : public Platform {
 public:
  // Takes ownership of the real platform; it lives as long as this wrapper.
  explicit TimingPlatform(std::unique_ptr<Platform> real) : real_(std::move(real)) {}

  // Microseconds spent outside the pauses in each step after the first.
  const std::vector<double>& StepWork() const { return stepWork_; }

  InstanceClaim ClaimOnlyInstance() override { return real_->ClaimOnlyInstance(); }
  void BringRunningInstanceForward() override { real_->BringRunningInstanceForward(); }
  void RunStartupWindow(const WindowLayout& layout) override { real_->RunStartupWindow(layout); }
  void OpenWindow(const WindowLayout& layout) override { real_->OpenWindow(layout); }
  void RegisterHotKey(ControlId target, int modifiers, int virtualKey) override {
    real_->RegisterHotKey(target, modifiers, virtualKey);
  }
  void SetWindowHeight(WindowId window, int height) override {
    real_->SetWindowHeight(window, height);
  }
  void SetWindowVisible(WindowId window, bool visible) override {
    real_->SetWindowVisible(window, visible);
  }
  void DestroyWindow(WindowId window) override { real_->DestroyWindow(window); }
  void SetEnabled(ControlId control, bool enabled) override { real_->SetEnabled(control, enabled); }
  void SetCaption(ControlId control, const std::string& text) override {
    real_->SetCaption(control, text);
  }
  int ProgressPosition(ControlId control) override { return real_->ProgressPosition(control); }
  void SetProgressPosition(ControlId control, int position) override {
    real_->SetProgressPosition(control, position);
  }
  void SetBrowserAddress(ControlId control, const std::string& address) override {
    real_->SetBrowserAddress(control, address);
  }
  void ShowMessageBox(const std::string& text, const std::string& title) override {
    real_->ShowMessageBox(text, title);
  }
  Clock::time_point Now() override { return real_->Now(); }
  // Example: if one pause returns at 100 ms and the next is entered at 112 ms, 12000 us are
  // recorded, so the samples hold the work between pauses and never the waiting itself.
  bool PauseUntil(Clock::time_point deadline) override {
    const auto entered = Clock::now();
    // The default time point means no pause has ended yet, so the first pause records nothing and
    // n pauses give n - 1 samples.
    if (lastPauseEnded_ != Clock::time_point{}) {
      stepWork_.push_back(
          std::chrono::duration<double, std::micro>(entered - lastPauseEnded_).count());
    }
    // The result is passed back unchanged, so a false from the real platform still stops the
    // launch sequence.
    const bool goOn = real_->PauseUntil(deadline);
    // Taken after the real pause returns, also when it returns false.
    lastPauseEnded_ = Clock::now();
    return goOn;
  }

 private:
  std::unique_ptr<Platform> real_;
  std::vector<double> stepWork_;
  // Holds when the last pause returned; stays at its default until then.
  Clock::time_point lastPauseEnded_{};
};

}  // namespace quorvane::bench
