# VORTELIN_SANITIZE applies to every target of the tree, so that a sanitizer
# build of the device library and its tests is one configure flag away.
# Optimised builds are built at -O1 under a sanitizer: it finds the same faults
# as -O2 with clearer stacks, and its instrumented code builds in half the time.
if(VORTELIN_SANITIZE)
  add_compile_options(-fsanitize=${VORTELIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all
    $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
  add_link_options(-fsanitize=${VORTELIN_SANITIZE})
endif()
