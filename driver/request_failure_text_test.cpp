#include "driver/request_failure_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/start_menu.h"

namespace {

const char* const kUrl = "https://localhost:9640/?method=getTrainsOnline";

RequestFailure failureOf(FailureStage stage, FailureKind kind) {
  RequestFailure failure;
  failure.stage = stage;
  failure.kind = kind;
  failure.url = kUrl;
  failure.service = "localhost:9640";
  failure.host = "localhost";
  failure.trust = "cacert.pem in the working folder";
  failure.detail = "libcurl's own words (curl 56)";
  return failure;
}

RequestFailure proxyFailureOf(FailureKind kind) {
  RequestFailure failure = failureOf(FailureStage::kProxy, kind);
  failure.proxy = "http://***:***@127.0.0.1:3128";
  failure.proxySource = "https_proxy";
  return failure;
}

std::string text(const RequestFailure& failure) {
  return requestFailureText(failure, StartedFrom::kCommandLine);
}

const std::string kProxyName = "http://***:***@127.0.0.1:3128 (from https_proxy)";
const std::string kUnreachable =
    "cannot reach the timetable service at localhost:9640; check the network connection, or ask "
    "the IT department to check the service address (timetable-print --settings): ";

TEST(RequestFailureText, TheServiceNotReached) {
  EXPECT_EQ(text(failureOf(FailureStage::kName, FailureKind::kNotFound)),
            kUnreachable + "the server's name is not known on the network (" + kUrl + ")");
  EXPECT_EQ(text(failureOf(FailureStage::kConnection, FailureKind::kRefused)),
            kUnreachable + "the server refused the connection or cannot be reached (" + kUrl + ")");
  RequestFailure early = failureOf(FailureStage::kConnection, FailureKind::kConnectTimedOut);
  early.seconds = 10;
  EXPECT_EQ(text(early), kUnreachable + "no connection could be made within 10 s (" + kUrl + ")");
  EXPECT_EQ(text(failureOf(FailureStage::kTls, FailureKind::kTlsFailed)),
            kUnreachable + "the secure connection (TLS) could not be set up (" + kUrl + ")");
  EXPECT_EQ(
      text(failureOf(FailureStage::kRequest, FailureKind::kOther)),
      kUnreachable + "an unexpected fault, whose details are in the support log (" + kUrl + ")");
}

TEST(RequestFailureText, TheServiceReachedButItsAnswerFailed) {
  RequestFailure late = failureOf(FailureStage::kAnswer, FailureKind::kNoAnswerInTime);
  late.seconds = 30;
  EXPECT_EQ(text(late),
            std::string("the timetable service at localhost:9640 did not answer within 30 s; try "
                        "again later, or ask the IT department to check the service: ") +
                kUrl);
  RequestFailure handshake = failureOf(FailureStage::kTls, FailureKind::kNoAnswerInTime);
  handshake.seconds = 10;
  EXPECT_EQ(text(handshake),
            std::string("the timetable service at localhost:9640 did not set up the secure "
                        "connection (TLS) within 10 s; try again later, or ask the IT department "
                        "to check the service: ") +
                kUrl);
  EXPECT_EQ(text(failureOf(FailureStage::kAnswer, FailureKind::kCutOff)),
            std::string("the timetable service at localhost:9640 broke off its answer midway; try "
                        "again later, or ask the IT department to check the service: ") +
                kUrl);
  EXPECT_EQ(text(failureOf(FailureStage::kRequest, FailureKind::kCutOff)),
            std::string("the connection to the timetable service at localhost:9640 broke off "
                        "while the request was sent; try again later, or ask the IT department "
                        "to check the service: ") +
                kUrl);
  EXPECT_EQ(text(failureOf(FailureStage::kAnswer, FailureKind::kNothingAnswered)),
            std::string("the timetable service at localhost:9640 closed the connection without "
                        "an answer; try again later, or ask the IT department to check the "
                        "service: ") +
                kUrl);
  EXPECT_EQ(text(failureOf(FailureStage::kAnswer, FailureKind::kOutOfMemory)),
            std::string("there is not enough memory for the answer of the timetable service; "
                        "close other programs and try again: ") +
                kUrl);
  RequestFailure large = failureOf(FailureStage::kAnswer, FailureKind::kTooLarge);
  large.limit = 4 * 1024 * 1024;
  EXPECT_EQ(text(large), std::string("the timetable service sent an answer larger than 4 MB; ask "
                                     "the IT department to check the service: ") +
                             kUrl);
  RequestFailure deep = failureOf(FailureStage::kAnswer, FailureKind::kTooDeep);
  deep.limit = 32;
  EXPECT_EQ(text(deep), std::string("the timetable service sent an answer nested deeper than 32 "
                                    "levels; ask the IT department to check the service: ") +
                            kUrl);
  const std::string unreadable =
      "the timetable service sent an answer that cannot be read; try again later, or ask the IT "
      "department to check the service: ";
  RequestFailure notJson = failureOf(FailureStage::kAnswer, FailureKind::kNotJson);
  EXPECT_EQ(text(notJson), unreadable + "empty, " + kUrl);
  notJson.answerBytes = 12;
  notJson.status = 503;
  EXPECT_EQ(text(notJson), unreadable + "not JSON, HTTP status 503, " + kUrl);
  EXPECT_EQ(text(failureOf(FailureStage::kAnswer, FailureKind::kNotAnObject)),
            unreadable + "JSON that is not an object, " + kUrl);
}

TEST(RequestFailureText, CertificatesNameTheTrust) {
  EXPECT_EQ(text(failureOf(FailureStage::kTls, FailureKind::kNotTrusted)),
            std::string("the certificate of localhost is not trusted by cacert.pem in the working "
                        "folder; ask the IT department which certificate authority to trust "
                        "(timetable-print --settings shows the trust): ") +
                kUrl);
  EXPECT_EQ(text(failureOf(FailureStage::kTls, FailureKind::kExpired)),
            std::string("the certificate of localhost has expired or is not valid yet; check the "
                        "date and time of this computer, or ask the IT department to renew the "
                        "service's certificate: ") +
                kUrl);
  EXPECT_EQ(text(failureOf(FailureStage::kTls, FailureKind::kWrongName)),
            std::string("the certificate of localhost was issued for another name; ask the IT "
                        "department to check the service address (timetable-print --settings "
                        "shows it) and the service's certificate: ") +
                kUrl);
  EXPECT_EQ(text(failureOf(FailureStage::kTls, FailureKind::kTrustUnusable)),
            std::string("the certificate of localhost cannot be checked, as cacert.pem in the "
                        "working folder cannot be used; ask the IT department for a valid bundle "
                        "(timetable-print --settings shows the trust): ") +
                kUrl);
}

TEST(RequestFailureText, EveryFaultAtTheProxyNamesTheProxy) {
  const std::string it = "(timetable-print --settings shows it): ";
  EXPECT_EQ(text(proxyFailureOf(FailureKind::kNotFound)),
            "cannot find the proxy " + kProxyName +
                ": its name is not known on the network; check the proxy setting, or ask the IT "
                "department which proxy to use " +
                it + kUrl);
  EXPECT_EQ(text(proxyFailureOf(FailureKind::kRefused)),
            "cannot reach the proxy " + kProxyName +
                ": it refused the connection or cannot be reached; check the network connection, "
                "or ask the IT department which proxy to use " +
                it + kUrl);
  RequestFailure silent = proxyFailureOf(FailureKind::kNoAnswerInTime);
  silent.seconds = 30;
  EXPECT_EQ(text(silent), "the proxy " + kProxyName +
                              " did not open a connection to localhost:9640 within 30 s; ask the "
                              "IT department to check the proxy " +
                              it + kUrl);
  EXPECT_EQ(text(proxyFailureOf(FailureKind::kProxyGarbled)),
            "the proxy " + kProxyName +
                " gave no usable answer when asked for a connection to localhost:9640; ask the IT "
                "department to check the proxy " +
                it + kUrl);
  RequestFailure signIn = proxyFailureOf(FailureKind::kSignInRefused);
  signIn.signInMethods = "Negotiate, NTLM";
  EXPECT_EQ(text(signIn), "the proxy " + kProxyName +
                              " requires sign-in (methods: Negotiate, NTLM) and did not accept "
                              "it; ask the IT department to give this user access through the "
                              "proxy: " +
                              kUrl);
  signIn.signInMethods.clear();
  EXPECT_NE(text(signIn).find("(methods: none offered)"), std::string::npos);
  RequestFailure forbidden = proxyFailureOf(FailureKind::kTunnelRefused);
  forbidden.status = 403;
  EXPECT_EQ(text(forbidden), "the proxy " + kProxyName +
                                 " refused to open a connection to localhost:9640 (status 403); "
                                 "ask the IT department to let the proxy reach that address: " +
                                 kUrl);
}

TEST(RequestFailureText, LibcurlsWordsStayOutOfTheMessage) {
  for (int kind = 0; kind <= static_cast<int>(FailureKind::kOther); ++kind) {
    for (FailureStage stage : {FailureStage::kProxy, FailureStage::kAnswer}) {
      RequestFailure failure = proxyFailureOf(static_cast<FailureKind>(kind));
      failure.stage = stage;
      EXPECT_EQ(text(failure).find("libcurl's own words"), std::string::npos) << kind;
    }
  }
}

TEST(RequestFailureText, AStartMenuRunIsAdvisedWithItsEntryNotAnOption) {
  const std::string menu =
      "(\"Sprawdź połączenie\" in the Start menu shows the settings and tests the connection)";
  for (const RequestFailure& failure : {failureOf(FailureStage::kConnection, FailureKind::kRefused),
                                        failureOf(FailureStage::kTls, FailureKind::kNotTrusted),
                                        failureOf(FailureStage::kTls, FailureKind::kWrongName),
                                        proxyFailureOf(FailureKind::kRefused)}) {
    const std::string message = requestFailureText(failure, StartedFrom::kStartMenu);
    EXPECT_NE(message.find(menu), std::string::npos) << message;
    EXPECT_EQ(message.find("--"), std::string::npos) << message;
  }
}

// Within the check's own entry, its advice cannot send the user to that same entry.
TEST(RequestFailureText, TheChecksOwnEntryIsNeverPointedAtFromWithinIt) {
  for (const RequestFailure& failure : {failureOf(FailureStage::kConnection, FailureKind::kRefused),
                                        failureOf(FailureStage::kTls, FailureKind::kNotTrusted),
                                        proxyFailureOf(FailureKind::kRefused)}) {
    const std::string message = requestFailureText(failure, StartedFrom::kCheckMenuEntry);
    EXPECT_EQ(message.find(kCheckMenuEntry), std::string::npos) << message;
    EXPECT_EQ(message.find("--"), std::string::npos) << message;
    EXPECT_NE(message, requestFailureText(failure, StartedFrom::kStartMenu));
  }
}

TEST(RequestFailureText, EachRetryTellsItsCauseTheWaitAndTheTry) {
  RetryNotice notice{failureOf(FailureStage::kAnswer, FailureKind::kCutOff), 3, 2, 3};
  EXPECT_EQ(retryNoticeText(notice),
            "the timetable service broke off its answer; trying again in 3 s (try 2 of 3)");
  notice.cause.kind = FailureKind::kNothingAnswered;
  EXPECT_EQ(retryNoticeText(notice),
            "the timetable service closed the connection without an answer; trying again in 3 s "
            "(try 2 of 3)");
  notice.cause = failureOf(FailureStage::kRequest, FailureKind::kCutOff);
  EXPECT_EQ(retryNoticeText(notice),
            "the connection to the timetable service broke off; trying again in 3 s (try 2 of 3)");
  notice.cause = failureOf(FailureStage::kAnswer, FailureKind::kHttpStatus);
  notice.cause.status = 503;
  notice.waitSeconds = 1;
  EXPECT_EQ(retryNoticeText(notice),
            "the timetable service is not available just now (HTTP status 503); trying again in "
            "1 s (try 2 of 3)");
  notice.cause.status = 429;
  EXPECT_EQ(retryNoticeText(notice),
            "the timetable service asks to wait (HTTP status 429); trying again in 1 s (try 2 of "
            "3)");
}

}  // namespace
