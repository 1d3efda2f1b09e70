# Windows: a version resource in a program or DLL, from the version in
# project(), which stays the one place of it.
enable_language(RC)

function(gpiocheck_version_resource target description)
  # The resource's four numbers; parts project() leaves out are 0.
  set(numbers "")
  foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      list(APPEND numbers 0)
    else()
      list(APPEND numbers ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  string(JOIN "," version_numbers ${numbers})
  get_target_property(internal_name ${target} OUTPUT_NAME)
  if(NOT internal_name)
    set(internal_name ${target})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(file_type VFT_APP)
    set(file_name ${internal_name}.exe)
  else()
    set(file_type VFT_DLL)
    set(file_name ${internal_name}.dll)
  endif()
  set(rc ${CMAKE_BINARY_DIR}/version/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# The program's manifest (cmake/gpiocheck.manifest), as resource 1 of type
# RT_MANIFEST (24): the one Windows reads when it starts a program. It runs
# the program with the rights of whoever starts it: no elevation prompt, and
# no file virtualisation, which could hand a 32-bit program an older
# GPIOSet.ini from the user's VirtualStore. trustInfo is in the asm.v2
# namespace, there is no assemblyIdentity and no comment outside the
# elements: the forms Windows XP's loader starts too. Windows before 7
# ignores the compatibility list.
function(gpiocheck_manifest target)
  set(rc ${CMAKE_BINARY_DIR}/version/${target}-manifest.rc)
  file(WRITE ${rc} "1 24 \"${CMAKE_SOURCE_DIR}/cmake/gpiocheck.manifest\"\n")
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/gpiocheck.manifest)
endfunction()
