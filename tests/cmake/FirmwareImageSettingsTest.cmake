# Configures the program with firmware image settings, as a build that carries an image would, and
# checks which of them the configure step refuses. Run as
#   cmake -DKALMOR_SOURCE_DIR=<sources> -DWORK_DIR=<scratch folder> -P FirmwareImageSettingsTest.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(image "${WORK_DIR}/test.sfu")
# Control characters too, so that the embedding has to carry them as they are.
string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 text)
file(WRITE "${image}" "firmware image for the tests ${text}")
file(SHA256 "${image}" digest)
file(SIZE "${image}" size)
file(WRITE "${WORK_DIR}/empty.sfu" "")
file(SHA256 "${WORK_DIR}/empty.sfu" emptyDigest)
string(TOUPPER "${digest}" upperDigest)
string(REPLACE "a" "b" otherDigest "${digest}")
if(otherDigest STREQUAL digest)
  string(REPLACE "1" "2" otherDigest "${digest}")
endif()

# name; expected: "ok" or a text the refusal must show; then the -D settings.
function(check name expected)
  set(build "${WORK_DIR}/${name}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${KALMOR_SOURCE_DIR} -B ${build} -DKALMOR_TESTS=OFF ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "ok")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: the configure step failed:\n${err}")
    endif()
  elseif(result EQUAL 0)
    message(SEND_ERROR "${name}: the configure step took the settings")
  else()
    # CMake breaks long messages over lines.
    string(REGEX REPLACE "[ \n]+" " " err "${err}")
    if(NOT err MATCHES "${expected}")
      message(SEND_ERROR "${name}: refused without \"${expected}\":\n${err}")
    endif()
  endif()
endfunction()

check(Matching ok -DKALMOR_FIRMWARE_IMAGE=${image} -DKALMOR_FIRMWARE_VERSION=1.3.1 -DKALMOR_FIRMWARE_SHA256=${digest})
check(UpperCaseDigest ok -DKALMOR_FIRMWARE_IMAGE=${image} -DKALMOR_FIRMWARE_VERSION=2.0.15 -DKALMOR_FIRMWARE_SHA256=${upperDigest})
check(MismatchingDigest "has the SHA-256 ${digest}, not ${otherDigest}"
  -DKALMOR_FIRMWARE_IMAGE=${image} -DKALMOR_FIRMWARE_VERSION=1.3.1 -DKALMOR_FIRMWARE_SHA256=${otherDigest})
check(MissingDigest "KALMOR_FIRMWARE_SHA256: give" -DKALMOR_FIRMWARE_IMAGE=${image} -DKALMOR_FIRMWARE_VERSION=1.3.1)
check(ShortDigest "KALMOR_FIRMWARE_SHA256: give"
  -DKALMOR_FIRMWARE_IMAGE=${image} -DKALMOR_FIRMWARE_VERSION=1.3.1 -DKALMOR_FIRMWARE_SHA256=1234abcd)
check(MissingImage "there is no file at"
  -DKALMOR_FIRMWARE_IMAGE=${WORK_DIR}/none.sfu -DKALMOR_FIRMWARE_VERSION=1.3.1 -DKALMOR_FIRMWARE_SHA256=${digest})
check(EmptyImage "is empty"
  -DKALMOR_FIRMWARE_IMAGE=${WORK_DIR}/empty.sfu -DKALMOR_FIRMWARE_VERSION=1.3.1 -DKALMOR_FIRMWARE_SHA256=${emptyDigest})
check(MissingVersion "KALMOR_FIRMWARE_VERSION: give"
  -DKALMOR_FIRMWARE_IMAGE=${image} -DKALMOR_FIRMWARE_SHA256=${digest})
check(VersionBeyondAByte "at most 255"
  -DKALMOR_FIRMWARE_IMAGE=${image} -DKALMOR_FIRMWARE_VERSION=1.256.0 -DKALMOR_FIRMWARE_SHA256=${digest})

# The image that passed is the one the build embeds, with its version in the settings.
set(build "${WORK_DIR}/Matching")
if(EXISTS "${build}/CMakeCache.txt")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target kalmor_firmware_image
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(SEND_ERROR "Matching: the image was not embedded:\n${out}${err}")
  else()
    file(READ "${build}/pedal/FirmwareImageData.cpp" source)
    file(READ "${image}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "[\n]" "" flat "${source}")
    string(FIND "${flat}" "${bytes}" at)
    if(at EQUAL -1 OR NOT source MATCHES "kFirmwareImageDataSize = ${size};")
      message(SEND_ERROR "Matching: the embedded bytes are not the image's")
    endif()
    file(READ "${build}/generated/kalmor/Settings.h" header)
    if(NOT header MATCHES "kFirmwareImageMajor = 1;" OR NOT header MATCHES "kFirmwareImageMinor = 3;" OR
       NOT header MATCHES "kFirmwareImagePatch = 1;")
      message(SEND_ERROR "Matching: the settings do not carry the image's version")
    endif()
  endif()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
