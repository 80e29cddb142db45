#include <gtest/gtest.h>

#include "platform/gtk/GtkUrlOpener.h"

namespace {

// Only addresses that parse as absolute URIs are handed to a handler; nothing here may launch one.
TEST(GtkUrlOpenerTest, TextThatIsNoAbsoluteAddressIsNotOpened)
{
    platform::GtkUrlOpener opener;
    for (const char* text : {"", "no scheme here", "www.example.com/kalmor", "://x",
                             "https://host/%zz"}) {
        EXPECT_FALSE(opener.Open(text)) << text;
    }
}

}  // namespace
