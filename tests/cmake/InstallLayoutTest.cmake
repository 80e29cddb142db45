# Installs a built tree into a scratch prefix, as `make install` does, and checks that a desktop
# finds the program there: its data folder, the desktop entry, the icon in every size of the
# hicolor theme under the name the entry gives, and the AppStream file naming the entry. Run as
#   cmake -DBUILD_DIR=<built tree> -DWORK_DIR=<scratch folder> -P InstallLayoutTest.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the install failed:\n${err}")
endif()

function(expect_file path)
  if(NOT EXISTS "${prefix}/${path}")
    message(SEND_ERROR "${path} is not installed")
  endif()
endfunction()

expect_file(share/kalmor/Kalmor.dat)
expect_file(share/kalmor/kalmor.png)
expect_file(lib/udev/rules.d/70-kalmor.rules)

# The desktop entry: the program it runs is installed, and its icon is the hicolor theme's.
set(entry "${prefix}/share/applications/com.brevan.Kalmor.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "share/applications/com.brevan.Kalmor.desktop is not installed")
endif()
file(STRINGS "${entry}" lines)
set(exec "")
set(icon "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Exec=([^ ]+)")
    set(exec "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Icon=(.+)$")
    set(icon "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(exec STREQUAL "" OR icon STREQUAL "")
  message(FATAL_ERROR "the desktop entry names no program or no icon")
endif()
expect_file(bin/${exec})

# Each size is a PNG of that size: the width and height are the big-endian words at bytes 16
# and 20 of the file.
foreach(size 16 22 24 32 48 64 128 256)
  set(png "${prefix}/share/icons/hicolor/${size}x${size}/apps/${icon}.png")
  if(NOT EXISTS "${png}")
    message(SEND_ERROR "no ${size}x${size} icon ${icon}.png")
    continue()
  endif()
  file(READ "${png}" signature LIMIT 8 HEX)
  file(READ "${png}" width OFFSET 16 LIMIT 4 HEX)
  file(READ "${png}" height OFFSET 20 LIMIT 4 HEX)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(SEND_ERROR "the ${size}x${size} icon is ${width} x ${height} (signature ${signature})")
  endif()
endforeach()

# The AppStream file launches that desktop entry.
set(metainfo "${prefix}/share/metainfo/com.brevan.Kalmor.metainfo.xml")
if(NOT EXISTS "${metainfo}")
  message(FATAL_ERROR "share/metainfo/com.brevan.Kalmor.metainfo.xml is not installed")
endif()
file(READ "${metainfo}" component)
if(NOT component MATCHES "<launchable type=\"desktop-id\">com.brevan.Kalmor.desktop</launchable>")
  message(SEND_ERROR "the AppStream file does not launch com.brevan.Kalmor.desktop")
endif()
if(NOT component MATCHES "<binary>${exec}</binary>")
  message(SEND_ERROR "the AppStream file does not provide ${exec}")
endif()
