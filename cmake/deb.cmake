# The Debian package's test, one a release (package/releases): the package
# built in a clean root of that release as `make package` builds it, and
# checked with that release's own tools (package/test-deb.sh). The roots
# are made once into build/roots and kept. It needs root (mounts, chroot),
# as `make test` on a fresh machine has; elsewhere it reports itself
# skipped.
if(WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()
option(GPIOCHECK_PACKAGE_TEST "Build and check the Debian package in make test" ON)
if(GPIOCHECK_TESTS AND GPIOCHECK_PACKAGE_TEST AND NOT GPIOCHECK_FUZZ)
  file(STRINGS ${CMAKE_SOURCE_DIR}/package/releases gpiocheck_releases REGEX "^[a-z]")
  foreach(line IN LISTS gpiocheck_releases)
    string(REGEX MATCH "^[a-z]+" release "${line}")
    add_test(NAME package.${release}
      COMMAND sh ${CMAKE_SOURCE_DIR}/package/test-deb.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/package-test/${release}
              ${release})
    # On a fresh machine the two roots come first (some 60 s), then two
    # builds, lintian and the install test (some 60 s).
    set_tests_properties(package.${release} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
      RESOURCE_LOCK ${CMAKE_SOURCE_DIR}/build/roots/${release})
  endforeach()

  # The installed package under Debian's own tools: autopkgtest runs
  # debian/tests, piuparts installs, removes and purges, each in a clean
  # root of each release, and piuparts follows the upgrade path from each
  # release to the next. All take the builds of one snapshot, made once by
  # the fixture deb.builds. Times on this project's machine, beside other
  # builds: deb.builds 30 s (some 4 min more on a fresh machine, for the
  # build roots), autopkgtest 60-75 s, piuparts 20-30 s, the upgrade path
  # 1.5-3 min (it downloads Debian 13 twice); the install roots add 30 s
  # once.
  set(builds ${CMAKE_BINARY_DIR}/deb-builds)
  set(locks "")
  foreach(line IN LISTS gpiocheck_releases)
    string(REGEX MATCH "^[a-z]+" release "${line}")
    list(APPEND locks ${CMAKE_SOURCE_DIR}/build/roots/${release})
  endforeach()
  add_test(NAME deb.builds COMMAND sh ${CMAKE_SOURCE_DIR}/package/build-releases.sh ${CMAKE_SOURCE_DIR} ${builds})
  set_tests_properties(deb.builds PROPERTIES FIXTURES_SETUP deb.builds TIMEOUT 900 SKIP_RETURN_CODE 77
    RESOURCE_LOCK "${locks}")
  set(previous "")
  foreach(line IN LISTS gpiocheck_releases)
    string(REGEX MATCH "^[a-z]+" release "${line}")
    add_test(NAME autopkgtest.${release}
      COMMAND sh ${CMAKE_SOURCE_DIR}/package/autopkgtest.sh ${builds} ${CMAKE_BINARY_DIR}/autopkgtest/${release} ${release})
    set_tests_properties(autopkgtest.${release} PROPERTIES TIMEOUT 600)
    add_test(NAME piuparts.${release}
      COMMAND sh ${CMAKE_SOURCE_DIR}/package/piuparts.sh ${builds} ${CMAKE_BINARY_DIR}/piuparts/${release} ${release})
    set_tests_properties(piuparts.${release} PROPERTIES TIMEOUT 300)
    set_tests_properties(autopkgtest.${release} piuparts.${release} PROPERTIES FIXTURES_REQUIRED deb.builds
      SKIP_RETURN_CODE 77 RESOURCE_LOCK ${CMAKE_SOURCE_DIR}/build/roots/${release})
    if(previous)
      add_test(NAME piuparts.${previous}-${release}
        COMMAND sh ${CMAKE_SOURCE_DIR}/package/piuparts.sh ${builds} ${CMAKE_BINARY_DIR}/piuparts/${previous}-${release}
                ${previous} ${release})
      set_tests_properties(piuparts.${previous}-${release} PROPERTIES FIXTURES_REQUIRED deb.builds
        TIMEOUT 900 SKIP_RETURN_CODE 77 RESOURCE_LOCK ${CMAKE_SOURCE_DIR}/build/roots/${previous})
    endif()
    set(previous ${release})
  endforeach()
endif()
