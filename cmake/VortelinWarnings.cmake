# Warnings are on for our own targets; third-party headers come in as system headers.
function(vortelin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
