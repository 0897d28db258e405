// The libraries' headers and the program's binding table can never drift:
// every function must have exactly the type the program calls it with.
#include <type_traits>

#include "HalvaneIT_Corvix.h"
#include "HalvaneIT_Corvix_Driver.h"
#include "shell/device_entry_points.h"

#define CORVIX_SAME_TYPE(name, type)                                                   \
    static_assert(std::is_same_v<decltype(&::name), std::add_pointer_t<type>>, #name \
                  " differs from the program's binding table");
VORTELIN_CORVIX_ENTRY_POINTS(CORVIX_SAME_TYPE)
VORTELIN_CORVIX_DRIVER_ENTRY_POINTS(CORVIX_SAME_TYPE)
#undef CORVIX_SAME_TYPE
