# `cmake --install` into a temporary prefix holds every installed file, and the installed udev
# rule and AppStream modalias list name exactly the USB ids the installed tarvikctl looks for.
# cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -DAPP_ID=<application id> -P InstallTree.cmake
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(expected
  bin/tarvik-mouse
  bin/tarvikctl
  lib/udev/rules.d/70-tarvik-mouse.rules
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/${APP_ID}.svg
  share/man/man1/tarvik-mouse.1.gz
  share/man/man1/tarvikctl.1.gz
  share/bash-completion/completions/tarvikctl
  share/zsh/vendor-completions/_tarvikctl
  share/doc/tarvik-mouse/copyright
  share/doc/tarvik-mouse/changelog.Debian.gz)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "The install tree lacks ${file}")
  endif()
endforeach()

# The ids the installed program looks for, as its doctor reports them.
execute_process(COMMAND "${PREFIX}/bin/tarvikctl" doctor --json OUTPUT_VARIABLE json)
string(JSON count LENGTH "${json}" program_ids)
math(EXPR last "${count} - 1")
set(program_rules "")
set(program_modaliases "")
foreach(i RANGE ${last})
  string(JSON ids GET "${json}" program_ids ${i})
  string(REPLACE ":" ";" pair "${ids}")
  list(GET pair 0 vendor)
  list(GET pair 1 product)
  list(APPEND program_rules "${vendor}:${product}")
  string(TOUPPER "${vendor}" vendor)
  string(TOUPPER "${product}" product)
  set(modalias "usb:v${vendor}p${product}d*")
  list(APPEND program_modaliases "${modalias}")
endforeach()

file(STRINGS "${PREFIX}/lib/udev/rules.d/70-tarvik-mouse.rules" lines REGEX "idVendor")
set(rule_ids "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "ATTRS\\{idVendor\\}==\"([0-9a-f]+)\", ATTRS\\{idProduct\\}==\"([0-9a-f]+)\"" found "${line}")
  list(APPEND rule_ids "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
  if(NOT line MATCHES "TAG\\+=\"uaccess\"")
    message(FATAL_ERROR "Rule line without the uaccess tag: ${line}")
  endif()
endforeach()
if(NOT rule_ids STREQUAL program_rules)
  message(FATAL_ERROR "The rule names ${rule_ids}, the program looks for ${program_rules}")
endif()

file(STRINGS "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml" lines REGEX "<modalias>")
set(modaliases "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "<modalias>([^<]+)</modalias>" found "${line}")
  list(APPEND modaliases "${CMAKE_MATCH_1}")
endforeach()
if(NOT modaliases STREQUAL program_modaliases)
  message(FATAL_ERROR "The metainfo provides ${modaliases}, the program looks for ${program_modaliases}")
endif()

file(STRINGS "${PREFIX}/share/applications/${APP_ID}.desktop" icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=${APP_ID}")
  message(FATAL_ERROR "The desktop entry's icon is ${icon}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
