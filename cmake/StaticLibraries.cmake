# Launch time of the release programs: every shared library costs the dynamic loader a mapping and
# its relocations at each start, before main. Where the distribution ships a static archive whose
# own needs the programs load anyway, the release build links the archive instead: ICU (with its
# data), libjpeg and libpng. libcurl stays shared: its archive needs the Kerberos, LDAP, SSH and
# RTMP libraries, which the distribution ships only as shared libraries, so it would save nothing.
# The sanitizer and test builds keep the shared libraries: forty test programs would each carry
# ICU's 30 MB of data.

# Swaps each shared library of an imported <target> for the static archive beside it, if there is
# one; EXTRA names what the archive needs in addition (the shared library recorded it itself).
function(zarn_link_static target)
  cmake_parse_arguments(ARG "" "" "EXTRA" ${ARGN})
  foreach(property IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE INTERFACE_LINK_LIBRARIES)
    get_target_property(items ${target} ${property})
    if(NOT items)
      continue()
    endif()
    set(swapped "")
    foreach(item ${items})
      string(REGEX REPLACE "\\.so(\\.[0-9.]+)?$" ".a" archive "${item}")
      if(NOT archive STREQUAL item AND EXISTS "${archive}")
        set(item "${archive}")
      endif()
      list(APPEND swapped "${item}")
    endforeach()
    set_target_properties(${target} PROPERTIES ${property} "${swapped}")
  endforeach()
  if(ARG_EXTRA)
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${ARG_EXTRA})
  endif()
endfunction()

zarn_link_static(ICU::data)
zarn_link_static(ICU::uc EXTRA ICU::data Threads::Threads ${CMAKE_DL_LIBS})
zarn_link_static(ICU::i18n EXTRA ICU::uc)
if(TARGET PkgConfig::JPEG)
  zarn_link_static(PkgConfig::JPEG)
endif()
if(TARGET PkgConfig::PNG)
  zarn_link_static(PkgConfig::PNG EXTRA z m)
endif()
