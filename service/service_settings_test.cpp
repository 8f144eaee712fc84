#include "service/service_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/settings_store.h"

namespace {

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
  ServiceSettings settings = serviceSettingsOf(stored, "");
  EXPECT_EQ(serviceBaseUrl(settings), "https://user.example.org:9641/?");
  EXPECT_EQ(settings.service.origin, "config, line 1");
  EXPECT_EQ(settings.caFile.value, "");
  settings = serviceSettingsOf(stored, "[::1]");
  EXPECT_EQ(serviceBaseUrl(settings), "https://[::1]:9640/?");
  EXPECT_EQ(settings.service.origin, "the option --service");
  settings = serviceSettingsOf({}, "");
  EXPECT_EQ(serviceBaseUrl(settings), std::string("https://") + kBuiltInServiceHost + ":9640/?");
  EXPECT_EQ(settings.service.origin, "");
}

TEST(ServiceSettings, ABadValueNamesTheSettingTheValueAndWhereItCameFrom) {
  ServiceSettings settings =
      serviceSettingsOf({{"service", "a:70000", "/etc/timetable-print.conf, line 3"}}, "");
  ASSERT_EQ(settings.errors.size(), 1u);
  EXPECT_EQ(settings.errors[0],
            "the setting service = \"a:70000\" (from /etc/timetable-print.conf, line 3) has a "
            "port outside 1 to 65535; write HOST or HOST:PORT, an IPv6 address in brackets");
  EXPECT_EQ(settings.usageError, "");
  // The same check for the option, whose fault is the command line's.
  settings = serviceSettingsOf({}, "a b");
  EXPECT_EQ(settings.usageError,
            "the option --service \"a b\" is not a host name or IP address; give HOST or "
            "HOST:PORT, an IPv6 address in brackets");
  EXPECT_TRUE(settings.errors.empty());
}

TEST(ServiceSettings, APolicyValueBeatsEveryOtherSourceAndTheOption) {
  const std::vector<StoredSetting> stored = {
      {"service", "policy.example.org", "/etc/timetable-print-policy.conf, line 1", true},
      {"ca-file", "/etc/policy.pem", "/etc/timetable-print-policy.conf, line 2", true},
      {"service", "user.example.org", "config, line 1"},
      {"ca-file", "/home/u/mine.pem", "config, line 2"}};
  ServiceSettings settings = serviceSettingsOf(stored, "");
  EXPECT_EQ(serviceBaseUrl(settings), "https://policy.example.org:9640/?");
  EXPECT_EQ(settings.caFile.value, "/etc/policy.pem");
  EXPECT_EQ(settings.usageError, "");
  EXPECT_EQ(serviceSettingsOf(stored, "POLICY.example.org:9640").usageError, "");
  EXPECT_EQ(serviceSettingsOf(stored, "other.example.org").usageError,
            "the option --service \"other.example.org\" cannot be used, as the site's policy "
            "sets the service policy.example.org:9640; leave the option out: the policy is "
            "/etc/timetable-print-policy.conf, line 1");
  EXPECT_NE(
      describeServiceSettings(settings).find("service = policy.example.org:9640 (policy, from "
                                             "/etc/timetable-print-policy.conf, line 1)\n"),
      std::string::npos);
}

TEST(ServiceSettings, TheTrustIsAPolicyCaFileThenCacertPemThenTheCaFileThenTheStore) {
  ServiceSettings settings;
  EXPECT_EQ(trustOf(settings, false).kind, TrustKind::kSystemStore);
  EXPECT_EQ(trustOf(settings, true).kind, TrustKind::kWorkingFolder);
  settings.caFile = Setting{"/etc/site.pem", "f, line 1", false, ""};
  EXPECT_EQ(trustOf(settings, false).file, "/etc/site.pem");
  EXPECT_EQ(trustOf(settings, true).file, "cacert.pem");
  EXPECT_TRUE(trustOf(settings, true).beforeCaFile);
  settings.caFile.policy = true;
  const Trust trust = trustOf(settings, true);
  EXPECT_EQ(trust.kind, TrustKind::kCaFile);
  EXPECT_EQ(trust.file + " | " + trust.name, "/etc/site.pem | the ca-file /etc/site.pem");
}

TEST(ServiceSettings, ProxyIsSystemDirectOrAnHttpAddressWithItsPasswordHidden) {
  for (const char* good : {"", "system", "direct", "http://proxy.example.org:3128",
                           "http://u:p%40ss@10.0.0.1:8080/", "http://[::1]:3128"}) {
    EXPECT_EQ(serviceSettingsOf({{"proxy", good, "f, line 1"}}, "").errors.size(), 0u) << good;
  }
  for (const char* bad : {"System", "https://p.example.org:3128", "http://p.example.org",
                          "http://p.example.org:0", "http://p_q:1", "http://p.org:1/x",
                          "p.example.org:3128", "socks5://p:1", "http://010.0.0.1:3128"}) {
    EXPECT_EQ(serviceSettingsOf({{"proxy", bad, "f, line 1"}}, "").errors.size(), 1u) << bad;
  }
  const ServiceSettings settings =
      serviceSettingsOf({{"proxy", "http://crew:s3cret@p.example.org:1", "f, line 2"}}, "");
  EXPECT_EQ(shownProxy(settings.proxy.value), "http://crew:***@p.example.org:1");
  const std::string shown = describeServiceSettings(settings);
  EXPECT_NE(shown.find("proxy = http://crew:***@p.example.org:1 (from f, line 2)\n"),
            std::string::npos);
  EXPECT_EQ(shown.find("s3cret"), std::string::npos);
  EXPECT_EQ(
      serviceSettingsOf({{"proxy", "ftp://crew:s3cret@p:1", "f"}}, "").errors[0].find("s3cret"),
      std::string::npos);
  EXPECT_NE(describeServiceSettings(serviceSettingsOf({}, "")).find("proxy = system (built in)\n"),
            std::string::npos);
}

TEST(ServiceSettings, SettingsShowsEveryValueCleanedAndWhatIsWrongWithIt) {
  ServiceSettings settings = serviceSettingsOf({{"service", "a..b", "f, line 1"},
                                                {"ca-file", "/x\x1b[31m.pem", "f, line 2"},
                                                {"proxy", "nonsense", "f, line 3"}},
                                               "");
  settings.trust = trustOf(settings, false);
  settings.trust.problem = "cannot be read: No such file or directory";
  EXPECT_EQ(describeServiceSettings(settings),
            "service = \"a..b\" (from f, line 1); wrong: it is not a host name or IP address\n"
            "ca-file = /x [31m.pem (from f, line 2); wrong: it cannot be read: No such file or "
            "directory\n"
            "proxy = nonsense (from f, line 3); wrong: it is not system, direct or "
            "http://HOST:PORT\n"
            "the service's certificate is checked against the ca-file /x [31m.pem\n");
}

TEST(ServiceSettings, FileTextIsNameEqualsValueLines) {
  const std::vector<StoredSetting> settings = settingsOfText(
      "\xEF\xBB\xBF# the site's service\r\n\n  service =  a.example.org:9641 \r\n"
      "ca-file=C:\\x=y#1.pem # the site's\n   # indented comment\ncolour =\n",
      "f");
  ASSERT_EQ(settings.size(), 3u);
  EXPECT_EQ(settings[0].name + "|" + settings[0].value + "|" + settings[0].origin,
            "service|a.example.org:9641|f, line 3");
  EXPECT_EQ(settings[1].name + "|" + settings[1].value, "ca-file|C:\\x=y#1.pem");
  EXPECT_EQ(settings[2].name + "|" + settings[2].value + "|" + settings[2].origin,
            "colour||f, line 6");
  EXPECT_THROW(settingsOfText("service\n", "f"), std::runtime_error);
  // Files joined together keep their byte order marks, which must not hide the name.
  const std::vector<StoredSetting> joined = settingsOfText("a = 1\n\xEF\xBB\xBFservice = b\n", "f");
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[1].name + "|" + joined[1].origin, "service|f, line 2");
  try {
    const char text[] = "\nca-file = /etc/x.pem\0.evil\n";
    settingsOfText(std::string(text, sizeof text - 1), "f");
    FAIL() << "no error";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "f, line 2 holds a NUL character, which no setting may hold; remove it: "
              "\"/etc/x.pem...\"");
  }
  EXPECT_THROW(settingsOfText(" = x\n", "f"), std::runtime_error);
}

}  // namespace
