#include "driver/request_failure_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/start_menu.h"

namespace {

// Each message is checked for the values it carries and for being its kind's own; the sentences
// themselves are the catalogue's.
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

::testing::AssertionResult Carries(const std::string& message,
                                   const std::vector<std::string>& values) {
  for (const std::string& value : values) {
    if (message.find(value) == std::string::npos) {
      return ::testing::AssertionFailure() << "no " << value << " in: " << message;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(RequestFailureText, EachKindAtEachStageHasItsOwnSentenceNamingTheAddress) {
  std::vector<RequestFailure> failures;
  const std::set<FailureKind> proxyOnly = {FailureKind::kSignInRefused, FailureKind::kTunnelRefused,
                                           FailureKind::kProxyGarbled};
  for (int kind = 0; kind <= static_cast<int>(FailureKind::kOther); ++kind) {
    if (proxyOnly.count(static_cast<FailureKind>(kind)) != 0) continue;
    failures.push_back(failureOf(FailureStage::kAnswer, static_cast<FailureKind>(kind)));
  }
  for (FailureKind kind :
       {FailureKind::kNotFound, FailureKind::kRefused, FailureKind::kNoAnswerInTime,
        FailureKind::kProxyGarbled, FailureKind::kSignInRefused, FailureKind::kTunnelRefused,
        FailureKind::kTlsFailed}) {
    failures.push_back(proxyFailureOf(kind));
  }
  failures.push_back(failureOf(FailureStage::kTls, FailureKind::kNoAnswerInTime));
  failures.push_back(failureOf(FailureStage::kRequest, FailureKind::kCutOff));
  std::set<std::string> texts;
  for (const RequestFailure& failure : failures) {
    const std::string message = text(failure);
    EXPECT_TRUE(Carries(message, {kUrl})) << failureKindName(failure.kind);
    EXPECT_EQ(message.find("libcurl's own words"), std::string::npos) << message;
    if (failure.stage == FailureStage::kProxy) {
      EXPECT_TRUE(Carries(message, {"http://***:***@127.0.0.1:3128", "https_proxy"}));
      EXPECT_EQ(message.find("timetable service"), std::string::npos) << message;
    }
    texts.insert(message);
  }
  EXPECT_EQ(texts.size(), failures.size());
}

TEST(RequestFailureText, TheValuesOfEachKind) {
  RequestFailure late = failureOf(FailureStage::kAnswer, FailureKind::kNoAnswerInTime);
  late.seconds = 30;
  EXPECT_TRUE(Carries(text(late), {"localhost:9640", "30"}));
  RequestFailure handshake = failureOf(FailureStage::kTls, FailureKind::kNoAnswerInTime);
  handshake.seconds = 10;
  EXPECT_TRUE(Carries(text(handshake), {"localhost:9640", "10", "TLS"}));
  RequestFailure early = failureOf(FailureStage::kConnection, FailureKind::kConnectTimedOut);
  early.seconds = 10;
  EXPECT_TRUE(Carries(text(early), {"localhost:9640", "10", "--settings"}));
  RequestFailure large = failureOf(FailureStage::kAnswer, FailureKind::kTooLarge);
  large.limit = 4 * 1024 * 1024;
  EXPECT_TRUE(Carries(text(large), {"4 MB"}));
  RequestFailure deep = failureOf(FailureStage::kAnswer, FailureKind::kTooDeep);
  deep.limit = 32;
  EXPECT_TRUE(Carries(text(deep), {"32"}));
  for (FailureKind kind : {FailureKind::kNotTrusted, FailureKind::kTrustUnusable}) {
    EXPECT_TRUE(Carries(text(failureOf(FailureStage::kTls, kind)),
                        {"localhost", "cacert.pem in the working folder", "--settings"}));
  }
  RequestFailure signIn = proxyFailureOf(FailureKind::kSignInRefused);
  signIn.signInMethods = "Negotiate, NTLM";
  EXPECT_TRUE(Carries(text(signIn), {"Negotiate, NTLM"}));
  RequestFailure forbidden = proxyFailureOf(FailureKind::kTunnelRefused);
  forbidden.status = 403;
  EXPECT_TRUE(Carries(text(forbidden), {"localhost:9640", "403"}));
}

// The last line after the last try names what the tries found: the status, and how many.
TEST(RequestFailureText, AServiceThatStaysUnavailableSaysAfterHowManyTries) {
  RequestFailure later = failureOf(FailureStage::kAnswer, FailureKind::kNotAvailable);
  later.status = 503;
  later.tries = 3;
  EXPECT_TRUE(Carries(text(later), {"503", "3"}));
  later.status = 429;
  later.tries = 1;
  EXPECT_TRUE(Carries(text(later), {"429", "1"}));
  RequestFailure absent = failureOf(FailureStage::kAnswer, FailureKind::kNoService);
  absent.status = 404;
  EXPECT_TRUE(Carries(text(absent), {"404", "--settings"}));
  RequestFailure broken = failureOf(FailureStage::kAnswer, FailureKind::kServiceError);
  broken.status = 500;
  EXPECT_TRUE(Carries(text(broken), {"500"}));
}

TEST(RequestFailureText, AStartMenuRunIsAdvisedWithItsEntryNotAnOption) {
  for (const RequestFailure& failure : {failureOf(FailureStage::kConnection, FailureKind::kRefused),
                                        failureOf(FailureStage::kTls, FailureKind::kNotTrusted),
                                        failureOf(FailureStage::kTls, FailureKind::kWrongName),
                                        failureOf(FailureStage::kAnswer, FailureKind::kNoService),
                                        proxyFailureOf(FailureKind::kRefused)}) {
    const std::string message = requestFailureText(failure, StartedFrom::kStartMenu);
    EXPECT_NE(message.find("Sprawdź połączenie"), std::string::npos) << message;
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
  std::set<std::string> causes;
  const std::string cut = retryNoticeText(notice);
  EXPECT_TRUE(Carries(cut, {"3 s", "2", "3"}));
  causes.insert(cut);
  notice.cause.kind = FailureKind::kNothingAnswered;
  causes.insert(retryNoticeText(notice));
  notice.cause = failureOf(FailureStage::kRequest, FailureKind::kCutOff);
  causes.insert(retryNoticeText(notice));
  notice.cause = failureOf(FailureStage::kAnswer, FailureKind::kNotAvailable);
  notice.cause.status = 503;
  EXPECT_TRUE(Carries(retryNoticeText(notice), {"503"}));
  causes.insert(retryNoticeText(notice));
  notice.cause.status = 429;
  EXPECT_TRUE(Carries(retryNoticeText(notice), {"429"}));
  causes.insert(retryNoticeText(notice));
  EXPECT_EQ(causes.size(), 5u);
}

}  // namespace
