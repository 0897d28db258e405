#pragma once
// What a page does when its device's stored configuration reads as damaged:
// it writes its default configuration file 1 to the device, which restarts
// and is read again. A repair that fails, or after which the device still
// reads as damaged, is tried once more at most; then the user is told and
// nothing more is written until a read finds the configuration sound again
// (or the program starts anew), so that a device the default file cannot
// repair is never rewritten and restarted over and over.

#include <functional>
#include <mutex>

namespace shell {

class ConfigurationRepair {
  public:
    enum class Outcome {
        Written,      // the default file went to the device
        FileDamaged,  // the default file is missing, of the wrong size or damaged: nothing sent
        Failed,       // the device did not take it
    };
    static constexpr int kMaxAttempts = 2;

    // Language keys of what the user is told.
    static constexpr const char* kRepaired = "*488";
    static constexpr const char* kGaveUp = "*494";
    static constexpr const char* kFileDamaged = "*495";

    // A read found the configuration damaged: runs `repair` while attempts
    // remain (at once again when it failed). Returns the language key of
    // what the user must hear now, or nullptr. Any thread; one at a time.
    const char* OnDamaged(const std::function<Outcome()>& repair);
    // A read found the configuration sound: a later damage is repaired again.
    void OnSound();
    int Attempts() const;

  private:
    mutable std::mutex mutex_;
    int attempts_ = 0;
    bool told_ = false;  // that the repair was given up
};

}  // namespace shell
