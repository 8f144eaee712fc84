#include "service/proxy_url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProxyUrl, TheSettingIsAnHttpUrlOfAHostAndAPort) {
  for (const char* good : {"http://proxy.example.org:3128", "http://u:p%40ss@10.0.0.1:8080/",
                           "http://[::1]:3128", "http://crew:s3cret@p:1"}) {
    EXPECT_TRUE(isProxyAddress(good)) << good;
  }
  for (const char* bad :
       {"https://p.example.org:3128", "http://p.example.org", "http://p:0", "http://p_q:1",
        "http://p.org:1/x", "p.example.org:3128", "socks5://p:1", "http://010.0.0.1:3128",
        "http://crew:pa/ss@p:1", "http://crew:pa?ss@p:1", ""}) {
    EXPECT_FALSE(isProxyAddress(bad)) << bad;
  }
}

TEST(ProxyUrl, UserAndPasswordAreAlwaysMasked) {
  EXPECT_EQ(maskedProxy("http://user:secret@proxy:8080"), "http://***@proxy:8080");
  EXPECT_EQ(maskedProxy("http://crew:pa/ss@WORD@127.0.0.1:9709"), "http://***@127.0.0.1:9709");
  EXPECT_EQ(maskedProxy("http://crew:a:b@p:1/"), "http://***@p:1/");
  EXPECT_EQ(maskedProxy("user:p@ss@proxy:8080"), "***@proxy:8080");
  EXPECT_EQ(maskedProxy("http://user@proxy:8080"), "http://***@proxy:8080");
  EXPECT_EQ(maskedProxy("http://proxy:8080/"), "http://proxy:8080/");
  EXPECT_TRUE(proxyHasUser("http://user:secret@proxy:8080"));
  EXPECT_FALSE(proxyHasUser("http://proxy:8080"));
}

TEST(ProxyUrl, SecretsInLibcurlsTextsAreMasked) {
  const std::string url = "http://crew:pa/s@s:W%2FRD@127.0.0.1:9709";
  const std::string masked = maskProxySecrets(
      "Unsupported proxy syntax in '" + url + "': bad; also pa/s@s:W/RD and crew:pa/s@s:W%2FRD",
      url);
  EXPECT_EQ(masked.find("pa/s"), std::string::npos) << masked;
  EXPECT_EQ(masked.find("W%2FRD"), std::string::npos) << masked;
  EXPECT_EQ(masked.find("W/RD"), std::string::npos) << masked;
  EXPECT_NE(masked.find("'http://***@127.0.0.1:9709'"), std::string::npos) << masked;
  // A user written %-encoded in the setting shows decoded in a text, and is masked there too.
  const std::string encoded =
      maskProxySecrets("sign-in of crew:secret refused", "http://cr%65w:s%65cret@127.0.0.1:9709");
  EXPECT_EQ(encoded.find("crew"), std::string::npos) << encoded;
  EXPECT_EQ(encoded.find("secret"), std::string::npos) << encoded;
  // Any URL's user and password, also of a proxy other than the one given.
  EXPECT_EQ(maskProxySecrets("CONNECT via http://a:b@other:1 failed", ""),
            "CONNECT via http://***@other:1 failed");
  EXPECT_EQ(maskProxySecrets("Failed to connect to 127.0.0.1 port 1", "http://p:1"),
            "Failed to connect to 127.0.0.1 port 1");
}

}  // namespace
