# Values the program leaves to whoever builds it. Each is a cache variable with a documented
# default; the build writes them into one generated header, kalmor/Settings.h.
#
# The pedal's USB vendor id, the command signature, the reset guard code and the file signature are
# placeholders: a build for real pedals sets the values the pedal's firmware uses, e.g.
#   cmake -DKALMOR_PEDAL_VENDOR_ID=0x1234 -DKALMOR_COMMAND_SIGNATURE=0x... ..
set(KALMOR_PEDAL_VENDOR_ID "0x1209" CACHE STRING "USB vendor id of the pedal (placeholder default)")
set(KALMOR_COMMAND_SIGNATURE "0x4B4C4D52" CACHE STRING "32-bit word that opens every command report (placeholder default)")
set(KALMOR_RESET_GUARD_CODE "0x52535421" CACHE STRING "32-bit guard code of the reset of all settings (placeholder default)")
set(KALMOR_FILE_SIGNATURE "0x4B4C4D46" CACHE STRING "32-bit signature word of the preset and backup file header (placeholder default)")
set(KALMOR_WEB_ADDRESS "https://www.example.com/kalmor" CACHE STRING "The maker's web address opened by the web-link button")
set(KALMOR_PREFERENCES_DOMAIN "com.Brevan.Kalmor" CACHE STRING "Preferences domain of the editor")
include(${PROJECT_SOURCE_DIR}/cmake/ImagePackCipher.cmake)

# The firmware image offered to pedals with older firmware (see cmake/FirmwareImage.cmake): none
# by default, and then no update is ever offered. A build that carries one gives all three, e.g.
#   cmake -DKALMOR_FIRMWARE_IMAGE=/path/Kalmor.sfu -DKALMOR_FIRMWARE_VERSION=1.3.1 -DKALMOR_FIRMWARE_SHA256=<digest> ..
set(KALMOR_FIRMWARE_IMAGE "" CACHE FILEPATH "Firmware image embedded for the update offer (empty: none)")
set(KALMOR_FIRMWARE_VERSION "" CACHE STRING "Version of the embedded firmware image, as major.minor.patch")
set(KALMOR_FIRMWARE_SHA256 "" CACHE STRING "SHA-256 the embedded firmware image must have")
# The separate firmware updater: an absolute path, or one relative to the editor's executable's
# folder. The environment variable KALMOR_FIRMWARE_UPDATER overrides it when the editor runs.
set(KALMOR_FIRMWARE_UPDATER "kalmor-firmware-updater" CACHE STRING "The firmware updater program (relative: beside the editor)")
include(${PROJECT_SOURCE_DIR}/cmake/FirmwareImage.cmake)
kalmor_check_firmware_image()

set(KALMOR_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/platform/Settings.h.in ${KALMOR_GENERATED_DIR}/kalmor/Settings.h @ONLY)
