#pragma once

#include <cstddef>

// The TrueType faces compiled into the program (resources/fonts/ names them and holds their
// licences). The two interface faces are the page's; the four default faces serve font requests
// that bring no face of their own.
extern const unsigned char kInterfaceFontRegular[];
extern const std::size_t kInterfaceFontRegularSize;
extern const unsigned char kInterfaceFontBold[];
extern const std::size_t kInterfaceFontBoldSize;
extern const unsigned char kDefaultFontRegular[];
extern const std::size_t kDefaultFontRegularSize;
extern const unsigned char kDefaultFontBold[];
extern const std::size_t kDefaultFontBoldSize;
extern const unsigned char kDefaultFontItalic[];
extern const std::size_t kDefaultFontItalicSize;
extern const unsigned char kDefaultFontBoldItalic[];
extern const std::size_t kDefaultFontBoldItalicSize;
