# VORTELIN_SANITIZE applies to every target of the tree, so that a sanitizer
# build of the device library and its tests is one configure flag away.
if(VORTELIN_SANITIZE)
  add_compile_options(-fsanitize=${VORTELIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VORTELIN_SANITIZE})
endif()
