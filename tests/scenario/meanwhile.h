#pragma once
// A display for scenarios in which something happens on disk while the program waits.
#include <functional>
#include <map>

#include "tests/scenario/harness.h"

namespace vtr::test {

// Passes the screens to the rig's recorder and, when the program waits with `left` keys of its
// script still to come, runs what happens meanwhile (each once).
class Meanwhile : public platform::Display {
  public:
    explicit Meanwhile(Scenario& s) : s_(s) { s.screen.SetDisplay(this); }
    ~Meanwhile() override { s_.screen.SetDisplay(&s_.recorder); }
    void At(size_t left, std::function<void()> action) { actions_[left] = std::move(action); }
    bool AllDone() const { return actions_.empty(); }
    double Present(const platform::TextScreen& screen) override {
        auto it = actions_.find(s_.keys.Remaining());
        if (it != actions_.end()) {
            auto action = std::move(it->second);
            actions_.erase(it);
            action();
        }
        return s_.recorder.Present(screen);
    }
    void Beep() override { s_.recorder.Beep(); }

  private:
    Scenario& s_;
    std::map<size_t, std::function<void()>> actions_;
};

}  // namespace vtr::test
