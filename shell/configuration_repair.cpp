#include "shell/configuration_repair.h"

namespace shell {

const char* ConfigurationRepair::OnDamaged(const std::function<Outcome()>& repair) {
    std::lock_guard lock(mutex_);
    while (attempts_ < kMaxAttempts) {
        ++attempts_;
        switch (repair()) {
            case Outcome::Written:
                // The device restarts; its next read tells whether that helped.
                return kRepaired;
            case Outcome::FileDamaged:
                // The same file would fail the same way: no second attempt.
                attempts_ = kMaxAttempts;
                told_ = true;
                return kFileDamaged;
            case Outcome::Failed:
                break;
        }
    }
    if (told_) return nullptr;
    told_ = true;
    return kGaveUp;
}

void ConfigurationRepair::OnSound() {
    std::lock_guard lock(mutex_);
    attempts_ = 0;
    told_ = false;
}

int ConfigurationRepair::Attempts() const {
    std::lock_guard lock(mutex_);
    return attempts_;
}

}  // namespace shell
