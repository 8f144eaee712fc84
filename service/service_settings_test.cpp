#include "service/service_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/settings_store.h"
#include "platform/translation.h"
#include "service/proxy_url.h"
#include "service/settings_display.h"

namespace {

// An override of the service as a caller makes it, with its own origin.
Setting overrideWith(const std::string& value) {
  return Setting{value, "the command line", false, std::string()};
}

std::string reasonOf(const std::string& text) {
  std::string host;
  int port = 0;
  return readServiceAddress(text, host, port);
}

TEST(ServiceSettings, AddressesAreHostNamesOrIpAddressesWithAnOptionalPort) {
  std::string host;
  int port = 0;
  EXPECT_EQ(readServiceAddress("timetable.example.org", host, port), "");
  EXPECT_EQ(host + " " + std::to_string(port), "timetable.example.org 9640");
  EXPECT_EQ(readServiceAddress("[::1]:65535", host, port), "");
  EXPECT_EQ(host + " " + std::to_string(port), "[::1] 65535");
  for (const char* good : {"localhost:1", "10.0.0.7", "a-b.c9", "[2001:db8::7:1]",
                           "[1:2:3:4:5:6:7:8]", "[::ffff:192.0.2.1]:443"}) {
    EXPECT_EQ(reasonOf(good), "") << good;
  }
  const std::string notHost = "is not a host name or IP address";
  // Other forms of an IPv4 address, which resolvers take as well, hide which address is meant:
  // 010.0.0.1 is 8.0.0.1 to libcurl, 10.0.0.1 to a reader.
  for (const char* bad : {"",
                          "a b",
                          "-a.org",
                          "a..org",
                          "a_b",
                          "::1",
                          "[::1",
                          "[1::2::3]",
                          "[1:2:3:4:5:6:7:8:9]",
                          "[::1]x",
                          "https://a",
                          "a:1:2",
                          "300.1.1.1",
                          "1.2.3",
                          "a.org/path",
                          "a:",
                          "a:x1",
                          "a:-1",
                          "[::1]:",
                          "0x7f000001",
                          "0x7f.0.0.1",
                          "010.0.0.1",
                          "127.000.000.001",
                          "127.1",
                          "2130706433",
                          "u@a.org",
                          "a.org?x",
                          "[fe80::1%25eth0]"}) {
    EXPECT_EQ(reasonOf(bad), notHost) << bad;
  }
  const std::string badPort = "has a port outside 1 to 65535";
  for (const char* bad : {"a:0", "a:65536", "a:123456", "[::1]:99999"}) {
    EXPECT_EQ(reasonOf(bad), badPort) << bad;
  }
}

TEST(ServiceSettings, ALaterSourceWinsAndAnEmptyValueIsTheBuiltInOne) {
  const std::vector<StoredSetting> stored = {
      {"service", "machine.example.org", "/etc/timetable-print.conf, line 3"},
      {"ca-file", "/etc/site.pem", "/etc/timetable-print.conf, line 4"},
      {"service", "user.example.org:9641", "config, line 1"},
      {"ca-file", "", "config, line 2"}};
  ServiceSettings settings = serviceSettingsOf(stored);
  EXPECT_EQ(serviceBaseUrl(settings), "https://user.example.org:9641/?");
  EXPECT_EQ(settings.service.origin, "config, line 1");
  EXPECT_EQ(settings.caFile.value, "");
  settings = serviceSettingsOf(stored, overrideWith("[::1]"));
  EXPECT_EQ(serviceBaseUrl(settings), "https://[::1]:9640/?");
  EXPECT_EQ(settings.service.origin, "the command line");
  settings = serviceSettingsOf({});
  EXPECT_EQ(serviceBaseUrl(settings), std::string("https://") + kBuiltInServiceHost + ":9640/?");
  EXPECT_EQ(settings.service.origin, "");
}

TEST(ServiceSettings, ABadValueNamesTheSettingTheValueAndWhereItCameFrom) {
  ServiceSettings settings =
      serviceSettingsOf({{"service", "a:70000", "/etc/timetable-print.conf, line 3"}});
  ASSERT_EQ(settings.errors.size(), 1u);
  EXPECT_EQ(settings.errors[0],
            "the setting service = \"a:70000\" (from /etc/timetable-print.conf, line 3) has a "
            "port outside 1 to 65535; write HOST or HOST:PORT, an IPv6 address in brackets");
  EXPECT_EQ(settings.serviceOverride, ServiceOverride::kNoneOrTaken);
  // The same check for the override, whose fault is its caller's to word.
  settings = serviceSettingsOf({}, overrideWith("a b"));
  EXPECT_EQ(settings.serviceOverride, ServiceOverride::kUnusable);
  EXPECT_EQ(settings.service.problem, "is not a host name or IP address");
  EXPECT_TRUE(settings.errors.empty());
}

TEST(ServiceSettings, APolicyValueBeatsEveryOtherSourceAndTheOption) {
  const std::vector<StoredSetting> stored = {
      {"service", "policy.example.org", "/etc/timetable-print-policy.conf, line 1", true},
      {"ca-file", "/etc/policy.pem", "/etc/timetable-print-policy.conf, line 2", true},
      {"service", "user.example.org", "config, line 1"},
      {"ca-file", "/home/u/mine.pem", "config, line 2"}};
  ServiceSettings settings = serviceSettingsOf(stored);
  EXPECT_EQ(serviceBaseUrl(settings), "https://policy.example.org:9640/?");
  EXPECT_EQ(settings.caFile.value, "/etc/policy.pem");
  EXPECT_EQ(settings.serviceOverride, ServiceOverride::kNoneOrTaken);
  EXPECT_EQ(serviceSettingsOf(stored, overrideWith("POLICY.example.org:9640")).serviceOverride,
            ServiceOverride::kNoneOrTaken);
  EXPECT_EQ(serviceSettingsOf(stored, overrideWith("other.example.org")).serviceOverride,
            ServiceOverride::kAgainstPolicy);
  EXPECT_NE(
      describeServiceSettings(settings).find("service = policy.example.org:9640 (policy, from "
                                             "/etc/timetable-print-policy.conf, line 1)\n"),
      std::string::npos);
}

TEST(ServiceSettings, ABrokenPolicyServiceIsNamedAsBrokenBesideTheOption) {
  const std::vector<StoredSetting> stored = {
      {"service", "bad_host", "/etc/timetable-print-policy.conf, line 1", true}};
  const ServiceSettings settings = serviceSettingsOf(stored, overrideWith("localhost:9701"));
  EXPECT_EQ(settings.serviceOverride, ServiceOverride::kAgainstBrokenPolicy);
  EXPECT_EQ(settings.service.value, "bad_host");
  EXPECT_EQ(settings.errors.size(), 1u);
}

TEST(ServiceSettings, AnotherPartsSettingIsLeftToItWithoutAWarning) {
  const ServiceSettings settings = serviceSettingsOf({{"destination", "view", "config, line 1"}});
  EXPECT_TRUE(settings.unknownSettings.empty());
  EXPECT_EQ(describeServiceSettings(settings).find("destination"), std::string::npos);
}

TEST(ServiceSettings, AnUnknownNameIsKeptAsAWarningNamingTheKnownOnes) {
  const ServiceSettings settings =
      serviceSettingsOf({{"servise", "x", "config, line 4"}, {"service", "a.org", "c, line 5"}});
  ASSERT_EQ(settings.unknownSettings.size(), 1u);
  EXPECT_EQ(settings.unknownSettings[0],
            "the setting \"servise\" (config, line 4) is unknown and left out; the program knows "
            "only the settings service, ca-file, proxy, destination, events, offline and prefetch");
  EXPECT_TRUE(settings.errors.empty());
  EXPECT_EQ(settings.host, "a.org");
}

TEST(ServiceSettings, TheTrustIsAPolicyCaFileThenCacertPemThenTheCaFileThenTheStore) {
  EXPECT_EQ(trustOf("", false, false).kind, TrustKind::kSystemStore);
  EXPECT_EQ(trustOf("", false, true).kind, TrustKind::kWorkingFolder);
  EXPECT_EQ(trustOf("/etc/site.pem", false, false).file, "/etc/site.pem");
  EXPECT_EQ(trustOf("/etc/site.pem", false, true).file, "cacert.pem");
  EXPECT_TRUE(trustOf("/etc/site.pem", false, true).beforeCaFile);
  const Trust trust = trustOf("/etc/site.pem", true, true);
  EXPECT_EQ(trust.kind, TrustKind::kCaFile);
  EXPECT_EQ(trust.file + " | " + trust.name, "/etc/site.pem | the ca-file /etc/site.pem");
}

TEST(ServiceSettings, ProxyIsSystemDirectOrAnHttpAddressWithItsPasswordHidden) {
  for (const char* good : {"", "system", "direct", "http://proxy.example.org:3128",
                           "http://u:p%40ss@10.0.0.1:8080/", "http://[::1]:3128"}) {
    EXPECT_EQ(serviceSettingsOf({{"proxy", good, "f, line 1"}}).errors.size(), 0u) << good;
  }
  for (const char* bad : {"System", "https://p.example.org:3128", "http://p.example.org",
                          "http://p.example.org:0", "http://p_q:1", "http://p.org:1/x",
                          "p.example.org:3128", "socks5://p:1", "http://010.0.0.1:3128"}) {
    EXPECT_EQ(serviceSettingsOf({{"proxy", bad, "f, line 1"}}).errors.size(), 1u) << bad;
  }
  const ServiceSettings settings =
      serviceSettingsOf({{"proxy", "http://crew:s3cret@p.example.org:1", "f, line 2"}});
  const std::string shown = describeServiceSettings(settings);
  EXPECT_NE(shown.find("proxy = http://***@p.example.org:1 (from f, line 2)\n"), std::string::npos);
  EXPECT_EQ(shown.find("s3cret"), std::string::npos);
  EXPECT_EQ(serviceSettingsOf({{"proxy", "ftp://crew:s3cret@p:1", "f"}}).errors[0].find("s3cret"),
            std::string::npos);
  EXPECT_NE(describeServiceSettings(serviceSettingsOf({})).find("proxy = system (built in)\n"),
            std::string::npos);
}

TEST(ServiceSettings, SettingsShowsEveryValueCleanedAndWhatIsWrongWithIt) {
  ServiceSettings settings = serviceSettingsOf({{"service", "a..b", "f, line 1"},
                                                {"ca-file", "/x\x1b[31m.pem", "f, line 2"},
                                                {"proxy", "nonsense", "f, line 3"}});
  settings.trust = trustOf(settings.caFile.value, false, false);
  settings.trust.problem = "cannot be read: No such file or directory";
  EXPECT_EQ(describeServiceSettings(settings),
            "service = \"a..b\" (from f, line 1); wrong: it is not a host name or IP address\n"
            "ca-file = /x [31m.pem (from f, line 2); wrong: it cannot be read: No such file or "
            "directory\n"
            "proxy = nonsense (from f, line 3); wrong: it is not system, direct or "
            "http://HOST:PORT\n"
            "the service's certificate is checked against the ca-file /x [31m.pem\n");
}

}  // namespace
