# cmake -DWINDRES=... -DVERSION=1.2.3 -DPRODUCT=gpiocheck -DFILES="a.exe;b.dll" -P check-version.cmake
# Reads each file's version resource back out of the image (what Explorer
# shows under Properties, Details) and fails unless it carries the project's
# version, numbers and text, and names the file and the product. A program
# must also carry its manifest: run as the invoker, in the form older
# loaders start, with the Windows versions it supports.
cmake_policy(VERSION 3.25)
string(REPLACE "." ";" numbers "${VERSION}")
list(LENGTH numbers count)
while(count LESS 4)
  list(APPEND numbers 0)
  math(EXPR count "${count} + 1")
endwhile()
string(JOIN ", " numbers ${numbers})

foreach(file IN LISTS FILES)
  execute_process(COMMAND ${WINDRES} -J coff -i ${file} -O rc OUTPUT_VARIABLE rc RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "${WINDRES} cannot read the resources of ${file}: ${error}")
  endif()
  if(NOT rc MATCHES "VERSIONINFO")
    message(FATAL_ERROR "${file} has no version resource")
  endif()
  foreach(field FILEVERSION PRODUCTVERSION)
    if(NOT rc MATCHES "\n *${field} ([0-9, ]+)\n" OR NOT CMAKE_MATCH_1 STREQUAL numbers)
      message(FATAL_ERROR "${file}: ${field} is [${CMAKE_MATCH_1}], expected [${numbers}]")
    endif()
  endforeach()
  get_filename_component(name ${file} NAME)
  foreach(key FileVersion ProductVersion FileDescription ProductName InternalName OriginalFilename)
    if(NOT rc MATCHES "VALUE \"${key}\", \"([^\"]*)\"")
      message(FATAL_ERROR "${file}: the version resource has no ${key}")
    endif()
    set(value "${CMAKE_MATCH_1}")
    set(expected "")
    if(key MATCHES "Version$")
      set(expected "${VERSION}")
    elseif(key STREQUAL "ProductName")
      set(expected "${PRODUCT}")
    elseif(key STREQUAL "OriginalFilename")
      set(expected "${name}")
    endif()
    if(value STREQUAL "" OR (NOT expected STREQUAL "" AND NOT value STREQUAL expected))
      message(FATAL_ERROR "${file}: ${key} is \"${value}\", expected \"${expected}\"")
    endif()
    message(STATUS "${file}: ${key} ${value}")
  endforeach()
  if(name MATCHES "\\.exe$")
    # windres writes the manifest as quoted lines, with quotes doubled.
    set(manifest_pattern "\n1 24 /\\* RT_MANIFEST \\*/\nBEGIN\n(  \"[^\n]*\n)*END")
    if(NOT rc MATCHES "${manifest_pattern}")
      message(FATAL_ERROR "${file} has no manifest (resource 1 of type RT_MANIFEST)")
    endif()
    string(REGEX MATCH "${manifest_pattern}" manifest "${rc}")
    string(REPLACE "\"\"" "'" manifest "${manifest}")
    set(wanted
      "<trustInfo xmlns='urn:schemas-microsoft-com:asm.v2'>"
      "<requestedExecutionLevel level='asInvoker' uiAccess='false'/>"
      "<compatibility xmlns='urn:schemas-microsoft-com:compatibility.v1'>"
      "<supportedOS Id='{e2011457-1546-43c5-a5fe-008deee3d3f0}'/>"
      "<supportedOS Id='{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'/>"
      "<supportedOS Id='{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}'/>"
      "<supportedOS Id='{1f676c76-80e1-4239-95bb-83d0f6d0da78}'/>"
      "<supportedOS Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'/>")
    foreach(element IN LISTS wanted)
      string(FIND "${manifest}" "${element}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${file}: the manifest lacks ${element}")
      endif()
    endforeach()
    # An assemblyIdentity whose architecture is not the program's stops
    # every Windows from starting it; the program needs none.
    if(manifest MATCHES "assemblyIdentity|asm\\.v3")
      message(FATAL_ERROR "${file}: the manifest has an assemblyIdentity or the asm.v3 namespace")
    endif()
    # Nothing but the declaration before the root element.
    if(NOT manifest MATCHES "BEGIN\n  \"<\\?xml [^\n]*\n  \"<assembly ")
      message(FATAL_ERROR "${file}: the manifest has more than the XML declaration before <assembly>")
    endif()
    message(STATUS "${file}: manifest asInvoker, Vista to 11")
  endif()
endforeach()
