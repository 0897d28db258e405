# dll_export_names(DUMP OUT_VAR): the exported names in the output of
# `objdump -p`: the rows "\t[   3] Name" of the name pointer table. The
# brackets go first, as CMake lists do not split inside them.
function(dll_export_names dump out_var)
  set(heading "[Ordinal/Name Pointer] Table\n")
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[ *[0-9]+\\] [^\n]*\n)*" table "${dump}")
  string(REPLACE "${heading}" "" table "${table}")
  string(REGEX REPLACE "\t\\[ *[0-9]+\\] ([^\n]*)\n" "\\1;" exported "${table}")
  string(REGEX REPLACE ";$" "" exported "${exported}")
  set(${out_var} "${exported}" PARENT_SCOPE)
endfunction()

# check_family_dll_exports(DLL EXPORT_LIST OBJECT_GLOB FAULTS_VAR): the DLL's
# export table holds exactly the names of EXPORT_LIST, and the object file
# that defines them (found by OBJECT_GLOB) compiled each as __stdcall. Needs
# cross_objdump and cross_nm; appends what is wrong to FAULTS_VAR.
function(check_family_dll_exports dll export_list object_glob faults_var)
  set(faults "")
  execute_process(COMMAND ${cross_objdump} -p ${dll} RESULT_VARIABLE result OUTPUT_VARIABLE dump)
  if(NOT result EQUAL 0)
    set(${faults_var} "${${faults_var}}objdump -p ${dll} failed\n" PARENT_SCOPE)
    return()
  endif()
  dll_export_names("${dump}" exported)

  file(STRINGS ${export_list} expected)
  list(SORT exported)
  list(SORT expected)
  if(NOT exported STREQUAL expected)
    string(APPEND faults "${dll} exports ${exported}\n  instead of ${expected}\n")
  endif()

  file(GLOB_RECURSE object ${object_glob})
  if(NOT object)
    string(APPEND faults "no object file ${object_glob}\n")
  else()
    execute_process(COMMAND ${cross_nm} -g --defined-only ${object} OUTPUT_VARIABLE symbols)
    foreach(name IN LISTS expected)
      if(NOT symbols MATCHES " _${name}@[0-9]+\n")
        string(APPEND faults "${name} in ${dll} is not __stdcall\n")
      endif()
    endforeach()
  endif()
  set(${faults_var} "${${faults_var}}${faults}" PARENT_SCOPE)
endfunction()
