#include "platform/http/HttpAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HttpAddressTest, HttpsAnywhereAndPlainHttpOnlyToTheLoopbackHost)
{
    for (const char* allowed : {"https://example.com/upload.php", "https://example.com:8443/a?b=c", "HTTPS://Example.com/",
                                "http://127.0.0.1:8080/x", "http://localhost/", "http://LOCALHOST:1/", "http://[::1]:99/x"}) {
        EXPECT_EQ(HttpAddress::Check(allowed), "") << allowed;
    }
    for (const char* refused : {"http://example.com/", "http://192.168.1.10/", "http://127.0.0.2/", "http://localhost.example.com/",
                                "http://127.0.0.1.example.com/", "ftp://127.0.0.1/", "file:///etc/passwd", "gopher://localhost/",
                                "not a url", "", "https://", "127.0.0.1:80/x", "http://user:secret@127.0.0.1/",
                                "https://user@example.com/", "https://example.com/a\nb"}) {
        EXPECT_NE(HttpAddress::Check(refused), "") << refused;
    }
    EXPECT_NE(HttpAddress::Check(std::string("https://example.com/\0.evil", 26)), "");
}

TEST(HttpAddressTest, TheLoggedAddressShowsNoQueryNoCredentialsAndNoLineBreaks)
{
    EXPECT_EQ(HttpAddress::ForLog("https://example.com/upload.php?id=123&token=x"), "https://example.com/upload.php");
    EXPECT_EQ(HttpAddress::ForLog("https://example.com/page#part"), "https://example.com/page");
    EXPECT_EQ(HttpAddress::ForLog("http://user:secret@127.0.0.1:80/a"), "http://127.0.0.1:80/a");
    EXPECT_EQ(HttpAddress::ForLog("https://a.example/b@c"), "https://a.example/b@c");
    EXPECT_EQ(HttpAddress::ForLog("https://example.com/a\r\nFAKE"), "https://example.com/a??FAKE");
}

} // namespace
