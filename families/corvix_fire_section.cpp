#include "families/corvix_fire_section.h"

namespace families {

std::unique_ptr<CorvixFireSection> CreateCorvixFireSection(std::string_view, CorvixFireHooks) {
    return nullptr;  // the fire editor comes next
}

}  // namespace families
