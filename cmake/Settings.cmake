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

set(KALMOR_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/platform/Settings.h.in ${KALMOR_GENERATED_DIR}/kalmor/Settings.h @ONLY)
