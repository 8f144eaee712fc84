#include "service/proxy_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(ProxyChoice, SystemListGivesTheProxyForHttps) {
  EXPECT_EQ(proxyOfSystemList("127.0.0.1:8080"), "http://127.0.0.1:8080");
  EXPECT_EQ(proxyOfSystemList("http=web:80;https=secure:3128;ftp=f:21"), "http://secure:3128");
  EXPECT_EQ(proxyOfSystemList("HTTPS=secure:3128"), "http://secure:3128");
  EXPECT_EQ(proxyOfSystemList("first:1; second:2"), "http://first:1");
  EXPECT_EQ(proxyOfSystemList("http=web:80"), "");
  EXPECT_EQ(proxyOfSystemList(""), "");
}

TEST(ProxyChoice, BypassListWithLocalAndWildcards) {
  EXPECT_TRUE(inBypassList("localhost", "<local>"));
  EXPECT_TRUE(inBypassList("LocalHost", "intranet;localhost"));
  EXPECT_FALSE(inBypassList("timetable.example.org", "<local>"));
  EXPECT_TRUE(inBypassList("timetable.example.org", "*.other.org; *.EXAMPLE.org"));
  EXPECT_TRUE(inBypassList("10.1.2.3", "10.*"));
  EXPECT_FALSE(inBypassList("110.1.2.3", "10.*"));
  EXPECT_FALSE(inBypassList("example.org.evil", "*.example.org"));
  EXPECT_FALSE(inBypassList("[::1]", "<local>"));
  EXPECT_TRUE(inBypassList("[::1]", "::1"));
  EXPECT_FALSE(inBypassList("localhost", ""));
}

TEST(ProxyChoice, NoProxyMatchesTheHostOrItsDomains) {
  EXPECT_TRUE(inNoProxyList("localhost", "example.org, localhost"));
  EXPECT_TRUE(inNoProxyList("timetable.example.org", ".example.org"));
  EXPECT_TRUE(inNoProxyList("timetable.example.org", "example.org"));
  EXPECT_FALSE(inNoProxyList("badexample.org", "example.org"));
  EXPECT_TRUE(inNoProxyList("anything", "*"));
  EXPECT_FALSE(inNoProxyList("localhost", ""));
}

TEST(ProxyChoice, VariablesInLibcurlsOrder) {
  std::map<std::string, std::string> variables;
  auto read = [&variables](const char* name) { return variables[name]; };
  EXPECT_EQ(proxyOfVariables("localhost", read).source, "");
  variables["ALL_PROXY"] = "http://all:1";
  variables["HTTPS_PROXY"] = "http://upper:2";
  ProxyChoice choice = proxyOfVariables("localhost", read);
  EXPECT_EQ(choice.url, "http://upper:2");
  EXPECT_EQ(choice.source, "HTTPS_PROXY");
  EXPECT_TRUE(choice.fromVariables);
  variables["https_proxy"] = "http://lower:3";
  EXPECT_EQ(proxyOfVariables("localhost", read).source, "https_proxy");
  variables["NO_PROXY"] = "localhost";
  choice = proxyOfVariables("localhost", read);
  EXPECT_EQ(choice.url, "");
  EXPECT_EQ(choice.why, "localhost is in NO_PROXY");
  // no_proxy comes before NO_PROXY, and does not name the host.
  variables["no_proxy"] = "example.org";
  EXPECT_EQ(proxyOfVariables("localhost", read).url, "http://lower:3");
}

TEST(ProxyChoice, CredentialsAreNeverShown) {
  EXPECT_EQ(proxyForDisplay("http://user:secret@proxy:8080"), "http://***@proxy:8080");
  EXPECT_EQ(proxyForDisplay("http://proxy:8080/"), "http://proxy:8080/");
  EXPECT_EQ(proxyForDisplay("user:p@ss@proxy:8080"), "***@proxy:8080");
  EXPECT_TRUE(proxyHasUser("http://user:secret@proxy:8080"));
  EXPECT_FALSE(proxyHasUser("http://proxy:8080"));
}

}  // namespace
