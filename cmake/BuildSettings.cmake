# Addresses and texts that the banner and the information windows show, and
# the version stored with the executable.

set(NORVALIS_MAKER_SITE_URL "http://www.norvalis.example/" CACHE STRING
    "The maker's web site: opened from the banner's second picture and the About window")
set(NORVALIS_SECOND_SITE_URL "http://www.pravo-nedvizhimost.example/" CACHE STRING
    "The second web site: opened from the banner's first picture")
set(NORVALIS_COPYRIGHT_LINE "© 2017 Norvalis Software" CACHE STRING
    "The maker's copyright line shown in the About window")
set(NORVALIS_CONTACT_EMAIL "order@norvalis.example" CACHE STRING
    "The maker's contact e-mail address shown in the order window")

# The fixed file version (four numbers from 0 to 65535) and the version
# strings. The About window shows the former.
set(NORVALIS_FILE_VERSION "1.3.6352.51604" CACHE STRING "Fixed file version of the executable")
set(NORVALIS_VERSION_STRINGS "1.3.0.0" CACHE STRING
    "File and product version strings of the executable (also its product version)")

function(norvalis_split_version text prefix)
  if(NOT text MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "A version must be four numbers joined by dots: '${text}'")
  endif()
  foreach(i 1 2 3 4)
    if(CMAKE_MATCH_${i} GREATER 65535)
      message(FATAL_ERROR "A version number must not exceed 65535: '${text}'")
    endif()
    set(${prefix}_${i} ${CMAKE_MATCH_${i}} PARENT_SCOPE)
  endforeach()
endfunction()
norvalis_split_version("${NORVALIS_FILE_VERSION}" NORVALIS_FILEVER)
norvalis_split_version("${NORVALIS_VERSION_STRINGS}" NORVALIS_PRODVER)

set(NORVALIS_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${NORVALIS_ROOT}/resources/version/NorvalisBuildSettings.h.in
               ${NORVALIS_GENERATED_DIR}/NorvalisBuildSettings.h @ONLY)

if(WIN32)
  set(NORVALIS_VERSION_SOURCE ${NORVALIS_GENERATED_DIR}/norvalis_version.rc)
  configure_file(${NORVALIS_ROOT}/resources/version/norvalis_version.rc.in
                 ${NORVALIS_VERSION_SOURCE} @ONLY)
else()
  set(NORVALIS_VERSION_SOURCE ${NORVALIS_GENERATED_DIR}/NorvalisVersionBlock.cpp)
  configure_file(${NORVALIS_ROOT}/resources/version/NorvalisVersionBlock.cpp.in
                 ${NORVALIS_VERSION_SOURCE} @ONLY)
endif()
