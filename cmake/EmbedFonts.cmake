# The six TrueType faces the program draws its text with, compiled in as byte arrays. They come
# from Debian's font packages (tools/install-deps.sh installs them); their licences are in
# resources/fonts/.
set(KALMOR_FONT_DIRS /usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype/roboto/unhinted
  CACHE STRING "Folders searched for the embedded font files")

# symbol, file name
set(kalmor_embedded_faces
  kInterfaceFontRegular RobotoCondensed-Regular.ttf
  kInterfaceFontBold RobotoCondensed-Bold.ttf
  kDefaultFontRegular DejaVuSans.ttf
  kDefaultFontBold DejaVuSans-Bold.ttf
  kDefaultFontItalic DejaVuSans-Oblique.ttf
  kDefaultFontBoldItalic DejaVuSans-BoldOblique.ttf)

function(kalmor_embedded_fonts_library name)
  set(sources)
  set(faces ${kalmor_embedded_faces})
  while(faces)
    list(POP_FRONT faces symbol file)
    find_file(KALMOR_FONT_${symbol} ${file} PATHS ${KALMOR_FONT_DIRS} NO_DEFAULT_PATH)
    if(NOT KALMOR_FONT_${symbol})
      message(FATAL_ERROR "Font file ${file} not found in ${KALMOR_FONT_DIRS}: run tools/install-deps.sh")
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/fonts/${symbol}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${KALMOR_FONT_${symbol}} -DOUTPUT=${out} -DSYMBOL=${symbol}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      DEPENDS ${KALMOR_FONT_${symbol}} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      COMMENT "Embedding ${file}"
      VERBATIM)
    list(APPEND sources ${out})
  endwhile()
  add_library(${name} STATIC ${sources})
endfunction()
