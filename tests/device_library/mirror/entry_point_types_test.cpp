// The libraries' public headers declare every entry point with the type the
// program binds it with, so the two cannot drift apart.
#include <type_traits>

#include "HalvaneIT_Tarsel.h"
#include "HalvaneIT_Vimbra.h"
#include "shell/device_entry_points.h"

#define EXPECT_DECLARED_AS(name, type) \
    static_assert(std::is_same_v<decltype(::name), type>, #name " differs from the binding");
VORTELIN_TARSEL_ENTRY_POINTS(EXPECT_DECLARED_AS)
VORTELIN_VIMBRA_ENTRY_POINTS(EXPECT_DECLARED_AS)
#undef EXPECT_DECLARED_AS
