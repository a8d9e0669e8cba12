/*
 * Tests the retry logic that runs while the game portal cannot be reached, through a simulated
 * view that runs on virtual time and answers every page request kAnswerTime after it is made.
 * PortalOutage calls the view to load the page, show the outage page and start or stop a retry
 * timer. RunUntil feeds answers and timer expiries back into PortalOutage in time order. The tests
 * check the spacing of requests, which addresses count, network-change handling, the clipping done
 * by VisiblePart and the styling of the shipped outage page.
 */
#include "decisions/portal_outage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvane::testing {
namespace {

using decisions::OutageLook;
using decisions::PortalOutage;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr char kGamePage[] = "http://portal.example/flash/91800.htm";
constexpr char kElsewhere[] = "http://dead.invalid/news.htm";

// A game view on a virtual clock whose portal is down whenever portalDown
// says so at the moment of a request. A request fails or is answered a
// moment after it is made, as a refused connection is.
class SimulatedView : public decisions::OutageView {
 public:
  // Each retry starts after the failed answer, so request times drift by this much per cycle:
  // requests fall at 0, 2.05, 6.1 and 14.15 s, which round to the 0, 2, 6 and 14 s named in the
  // tests.
  static constexpr milliseconds kAnswerTime{50};

  // Defaults to a reachable portal; tests replace it to script an outage over virtual time.
  std::function<bool(milliseconds)> portalDown = [](milliseconds) { return false; };
  std::vector<milliseconds> requests;
  int outagePagesShown = 0;
  int timersStarted = 0;

  void Attach(PortalOutage& outage) { outage_ = &outage; }

  milliseconds Now() const { return now_; }

  // Lets virtual time pass, delivering answers and retry timers when due.
  void RunUntil(milliseconds until) {
    // Handles one event at a time and re-reads the next one each pass, because handling an answer
    // or a timer can start a new request or a new timer.
    while (auto next = NextEvent()) {
      if (*next > until) break;
      now_ = *next;
      // answerDue_ and next are both optionals, so this compares the due times; equal times count
      // as the answer because NextEvent prefers it.
      if (answerDue_ == next) {
        answerDue_.reset();
        // Whether the portal is down is asked at the answer's time, kAnswerTime after the request.
        portalDown(now_) ? outage_->PortalUnreachable(kGamePage) : outage_->PageLoaded(kGamePage);
      } else {
        timerDue_.reset();
        outage_->RetryTimerFired();
      }
    }
    // Time always ends at until even when no event was due, so Now() afterwards equals the
    // argument.
    now_ = until;
  }

  bool RetryPending() const { return timerDue_.has_value(); }

  void LoadGamePage(const std::string& address) override {
    EXPECT_EQ(address, kGamePage) << "only the game page's own address is asked for";
    requests.push_back(now_);
    // Only one answer can be outstanding; a second request before the first is answered replaces
    // its due time.
    answerDue_ = now_ + kAnswerTime;
  }
  void ShowOutagePage() override { ++outagePagesShown; }
  void StartRetryTimer(milliseconds delay) override {
    ++timersStarted;
    // A new timer replaces any one already pending, as a single timer would.
    timerDue_ = now_ + delay;
  }
  void StopRetryTimer() override { timerDue_.reset(); }

 private:
  std::optional<milliseconds> NextEvent() const {
    // On a tie the answer comes first, so a failure that is due at the same moment as the timer is
    // handled before the retry fires.
    if (answerDue_ && (!timerDue_ || *answerDue_ <= *timerDue_)) return answerDue_;
    return timerDue_;
  }

  PortalOutage* outage_ = nullptr;
  milliseconds now_{0};
  std::optional<milliseconds> answerDue_;
  std::optional<milliseconds> timerDue_;
};

class PortalOutageTest : public ::testing::Test {
 protected:
  PortalOutageTest() { view.Attach(outage); }

  void PortalDownUntil(milliseconds back) {
    // down strictly before back: a request answered at exactly back loads.
    view.portalDown = [back](milliseconds at) { return at < back; };
  }

  // Seconds from each request to the next.
  std::vector<long long> GapsInSeconds() const {
    std::vector<long long> gaps;
    for (std::size_t i = 1; i < view.requests.size(); ++i) {
      // Rounded to whole seconds so the 50 ms answer time does not show in the gaps.
      gaps.push_back(std::chrono::round<seconds>(view.requests[i] - view.requests[i - 1]).count());
    }
    return gaps;
  }

  SimulatedView view;
  PortalOutage outage{view};
};

TEST_F(PortalOutageTest, WhileThePortalIsDownRetriesWaitTwiceAsLongEachTimeUpToAMinute) {
  view.portalDown = [](milliseconds) { return true; };
  outage.GamePageRequested(kGamePage);
  view.RunUntil(minutes(10));
  // The capped gaps of 60 s begin after 2 + 4 + 8 + 16 + 32 = 62 s; thirteen gaps reach about 542
  // s, and the next would fall after ten minutes.
  const std::vector<long long> expected{2, 4, 8, 16, 32, 60, 60, 60, 60, 60, 60, 60, 60};
  EXPECT_EQ(GapsInSeconds(), expected);
  // Every answer in this run fails, so one outage page is expected per request.
  EXPECT_EQ(view.outagePagesShown, static_cast<int>(view.requests.size()));
}

TEST_F(PortalOutageTest, AFiveMinuteOutageCostsFewRequestsAndTheGameReturnsWithinAMinute) {
  PortalDownUntil(minutes(5));
  outage.GamePageRequested(kGamePage);
  view.RunUntil(minutes(5));
  // 0, 2, 6, 14, 30, 62, 122, 182 and 242 s.
  EXPECT_LE(view.requests.size(), 10u);
  const std::size_t duringOutage = view.requests.size();

  // The request near 302 s, 60 s after the one at 242 s, finds the portal back and is the last.
  view.RunUntil(minutes(6));
  ASSERT_EQ(view.requests.size(), duringOutage + 1);
  EXPECT_LE(view.requests.back(), minutes(6));
  EXPECT_FALSE(view.RetryPending());

  view.RunUntil(minutes(60));
  EXPECT_EQ(view.requests.size(), duringOutage + 1) << "nothing is asked for once the game is back";
}

TEST_F(PortalOutageTest, NothingIsRetriedWhileNothingFailed) {
  outage.GamePageRequested(kGamePage);
  outage.NetworkChanged(false);
  outage.NetworkChanged(true);
  view.RunUntil(minutes(60));
  EXPECT_EQ(view.requests.size(), 1u);
  EXPECT_EQ(view.timersStarted, 0);
  EXPECT_EQ(view.outagePagesShown, 0);
}

TEST_F(PortalOutageTest, AnAnswerEndsTheRetriesAndTheNextOutageStartsAgainAtTwoSeconds) {
  PortalDownUntil(seconds(40));
  outage.GamePageRequested(kGamePage);
  // Requests at 0, 2, 6, 14 and 30 s fail; the one at about 62 s is after the portal's return at
  // 40 s and loads.
  view.RunUntil(minutes(3));  // back with the retry at 62 s
  ASSERT_FALSE(view.RetryPending());
  const std::size_t before = view.requests.size();

  // Much later a load the game page made itself finds the portal gone again.
  const milliseconds secondOutage = view.Now();
  view.portalDown = [secondOutage](milliseconds at) { return at >= secondOutage; };
  // Reported directly, with no request of the test's own; the backoff must restart, so the next
  // retry comes 2 s after this failure and the one after it 4 s later.
  outage.PortalUnreachable(kGamePage);
  view.RunUntil(secondOutage + seconds(10));
  ASSERT_GE(view.requests.size(), before + 2);
  EXPECT_EQ(std::chrono::round<seconds>(view.requests[before] - secondOutage), seconds(2));
  EXPECT_EQ(std::chrono::round<seconds>(view.requests[before + 1] - view.requests[before]),
            seconds(4));
}

TEST_F(PortalOutageTest, F5DropsThePendingRetryAndTheNextFailureWaitsTwoSecondsAgain) {
  view.portalDown = [](milliseconds) { return true; };
  outage.GamePageRequested(kGamePage);
  view.RunUntil(seconds(20));  // requests at 0, 2, 6 and 14 s; the next is due at 30 s
  ASSERT_EQ(view.requests.size(), 4u);

  // Traced: the request at 20 s fails at 20.05 s and waits 2 s, the one at 22.05 s fails at 22.1 s
  // and waits 4 s, giving 26.1 s; the old retry due at 30 s must not fire as well.
  outage.GamePageRequested(kGamePage);
  view.RunUntil(seconds(31));
  const std::vector<milliseconds> after(view.requests.begin() + 4, view.requests.end());
  const std::vector<milliseconds> expected{seconds(20), seconds(22) + SimulatedView::kAnswerTime,
                                           seconds(26) + 2 * SimulatedView::kAnswerTime};
  EXPECT_EQ(after, expected) << "the retry due at 30 s is gone";
}

// Pages elsewhere: a link of the game's to a dead site, a script sending the
// top frame away, another site's page that loads.
struct ElsewhereCase {
  const char* name;
  std::function<void(PortalOutage&)> during;
  std::vector<long long> expectedGaps;
};

// gtest prints a parameter through this overload, so failures show the case name instead of raw
// bytes.
void PrintTo(const ElsewhereCase& c, std::ostream* out) { *out << c.name; }

class ElsewhereTest : public PortalOutageTest,
                      public ::testing::WithParamInterface<ElsewhereCase> {};

// The portal is down for the first 20 s; at 5 s something happens elsewhere.
TEST_P(ElsewhereTest, OnlyTheGamePagesOwnAddressStartsOrEndsAnOutage) {
  PortalDownUntil(seconds(20));
  outage.GamePageRequested(kGamePage);
  view.RunUntil(seconds(5));
  // Runs at 5 s, while the outage started by the first failure is waiting on its retry.
  GetParam().during(outage);
  view.RunUntil(minutes(10));
  EXPECT_EQ(GapsInSeconds(), GetParam().expectedGaps);
  EXPECT_FALSE(view.RetryPending());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ElsewhereTest,
    ::testing::Values(
        // Requests at 0, 2, 6, 14 and 30 s, as if nothing had happened.
        ElsewhereCase{"AnotherSiteLoads",
                      [](PortalOutage& outage) { outage.PageLoaded(kElsewhere); },
                      {2, 4, 8, 16}},
        ElsewhereCase{"AnotherSiteFails",
                      [](PortalOutage& outage) { outage.PortalUnreachable(kElsewhere); },
                      {2, 4, 8, 16}},
        ElsewhereCase{
            "TheGamePageLoads", [](PortalOutage& outage) { outage.PageLoaded(kGamePage); }, {2}}),
    [](const ::testing::TestParamInfo<ElsewhereCase>& c) { return c.param.name; });

TEST_F(PortalOutageTest, AFailureElsewhereWhileTheGamePlaysIsNoOutage) {
  outage.GamePageRequested(kGamePage);
  view.RunUntil(seconds(1));
  outage.PortalUnreachable(kElsewhere);
  view.RunUntil(minutes(10));
  EXPECT_EQ(view.requests.size(), 1u);
  EXPECT_EQ(view.outagePagesShown, 0);
}

struct NetworkCase {
  const char* name;
  std::vector<bool> changes;  // what the system reports, in order, at 5 s
  milliseconds nextRequest;
};

void PrintTo(const NetworkCase& c, std::ostream* out) { *out << c.name; }

class NetworkChangeTest : public PortalOutageTest,
                          public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(NetworkChangeTest, OnlyTheNetworkComingBackDuringAnOutageBringsARetryForward) {
  view.portalDown = [](milliseconds) { return true; };
  outage.GamePageRequested(kGamePage);
  // The request at 2.05 s fails at 2.1 s and waits 4 s, putting the next retry at 6.1 s, which is
  // kScheduledRetry.
  view.RunUntil(seconds(5));  // requests at 0 and 2 s; the next is due a little after 6 s
  ASSERT_EQ(view.requests.size(), 2u);
  // The changes are applied back to back at 5 s, in the order listed.
  for (const bool available : GetParam().changes) outage.NetworkChanged(available);

  view.RunUntil(seconds(7));
  const std::vector<milliseconds> since(view.requests.begin() + 2, view.requests.end());
  // Exactly one request must fall between 5 and 7 s: either at 5 s, when the network came back, or
  // at the scheduled 6.1 s.
  EXPECT_EQ(since, std::vector<milliseconds>{GetParam().nextRequest});
}

constexpr milliseconds kScheduledRetry = seconds(6) + 2 * SimulatedView::kAnswerTime;

INSTANTIATE_TEST_SUITE_P(Cases, NetworkChangeTest,
                         ::testing::Values(NetworkCase{"Back", {false, true}, seconds(5)},
                                           NetworkCase{"StillThere", {true}, kScheduledRetry},
                                           NetworkCase{"Lost", {false}, kScheduledRetry},
                                           NetworkCase{"BackTwiceWhileTheRetryIsUnderWay",
                                                       {false, true, false, true},
                                                       seconds(5)}),
                         [](const ::testing::TestParamInfo<NetworkCase>& c) {
                           return c.param.name;
                         });

struct VisiblePartCase {
  const char* name;
  platform::Rect view;
  int clientWidth;
  int clientHeight;
  platform::Rect expected;
};

void PrintTo(const VisiblePartCase& c, std::ostream* out) { *out << c.name; }

class VisiblePartTest : public ::testing::TestWithParam<VisiblePartCase> {};

TEST_P(VisiblePartTest, IsThePartOfTheViewInsideTheClientArea) {
  const VisiblePartCase& c = GetParam();
  // The expected rectangles are in the view's own coordinates: a view at x = -48 shows from column
  // 48, and one at x = 900 in a client 987 wide keeps 987 - 900 = 87 columns.
  const platform::Rect part = decisions::VisiblePart(c.view, c.clientWidth, c.clientHeight);
  EXPECT_EQ(part.x, c.expected.x);
  EXPECT_EQ(part.y, c.expected.y);
  EXPECT_EQ(part.width, c.expected.width);
  EXPECT_EQ(part.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisiblePartTest,
    ::testing::Values(
        VisiblePartCase{
            "GameViewOverhangingOnEverySide", {-48, -56, 1096, 688}, 987, 541, {48, 56, 987, 541}},
        VisiblePartCase{"ViewInsideTheClientArea", {10, 20, 300, 200}, 987, 541, {0, 0, 300, 200}},
        VisiblePartCase{
            "ViewCutOnTheRightAndBelow", {900, 500, 300, 200}, 987, 541, {0, 0, 87, 41}},
        VisiblePartCase{"ViewOutsideTheClientArea", {1000, 600, 300, 200}, 987, 541, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<VisiblePartCase>& c) { return c.param.name; });

std::string ShippedPage() {
  // Opened in binary mode so the page's bytes come back unchanged; a missing file gives an empty
  // string, which the test rejects first.
  std::ifstream file(QUORVANE_OUTAGE_PAGE, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(OutagePageTest, ThePanelTakesTheVisiblePartAndTheSkinsColours) {
  const std::string page = ShippedPage();
  ASSERT_FALSE(page.empty());
  // The visible part matches the overhanging case of VisiblePartTest; the two colour triples
  // appear in the page as the hex colours checked below.
  const OutageLook look{{48, 56, 987, 541}, {0xfb, 0xf8, 0xf1}, {0x16, 0x74, 0x66}};
  const std::string styled = decisions::StyledOutagePage(page, look);
  EXPECT_NE(styled.find("<div id=\"visible\" style=\"left:48px;top:56px;width:987px;"
                        "height:541px;background-color:#fbf8f1;color:#167466;\">"),
            std::string::npos)
      << styled;
  EXPECT_EQ(styled.find("/*look*/"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::testing
