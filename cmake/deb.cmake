# The Debian package (package/build-deb.sh builds this tree with Debian's
# flags and then the `deb` target). The GPIO board library is the default
# where it is built; the simulated board is always there. Each board is
# NAME=LIBRARY:PRIORITY:PROFILE, the profile the file it reads beside the
# program.
if(WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()
set(GPIOCHECK_DEB_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where the deb target writes the package")
set(boards simulator=$<TARGET_FILE:TovCore>:10:TovCoreSim.ini)
set(programs gpiocheck TovCore)
if(TARGET TovCoreGpio)
  list(PREPEND boards gpio=$<TARGET_FILE:TovCoreGpio>:50:TovCoreGpio.ini)
  list(APPEND programs TovCoreGpio)
endif()
add_custom_target(deb
  COMMAND ${CMAKE_COMMAND} -E env STRIP=${CMAKE_STRIP}
          sh ${CMAKE_SOURCE_DIR}/package/assemble-deb.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/deb-stage
             ${GPIOCHECK_DEB_DIR} ${PROJECT_VERSION} $<TARGET_FILE:gpiocheck> ${boards}
  DEPENDS ${programs}
  COMMENT "Debian package gpiocheck ${PROJECT_VERSION}"
  VERBATIM)

# The package test: lintian, the same bytes from another folder, and an
# install, upgrade, remove and purge in a clean Debian 12 root (made once
# into build/debroot). It builds its own tree, build/deb, as `make package`
# does, so only the native tree runs it. It needs root for chroot and
# mounts, as `make test` on a fresh machine has.
option(GPIOCHECK_PACKAGE_TEST "Build and check the Debian package in make test" ON)
if(GPIOCHECK_TESTS AND GPIOCHECK_PACKAGE_TEST AND NOT GPIOCHECK_FUZZ)
  set(with_gpio simulator-only)
  if(TARGET TovCoreGpio)
    set(with_gpio with-gpio)
  endif()
  add_test(NAME package.deb
    COMMAND sh ${CMAKE_SOURCE_DIR}/package/test-deb.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/package-test ${with_gpio})
  # About 50 s on a fresh machine (the root, some 25 s of debootstrap, and
  # two builds), about 12 s after that; room for running beside the kernel
  # build, which takes both cores.
  set_tests_properties(package.deb PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 RESOURCE_LOCK ${CMAKE_SOURCE_DIR}/build/deb)
endif()
