#include "decisions/page_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

namespace quorvane::testing {
namespace {

using decisions::DecidePageRequest;
using decisions::kMostChildWindows;
using decisions::PageRequest;
using decisions::PageRequestDecision;
using decisions::PageRequestKind;
using decisions::PlayerActivation;
using decisions::Trigger;

constexpr bool kSameSite = true;
constexpr bool kOtherSite = false;
constexpr int kRoom = kMostChildWindows - 1;
constexpr int kFull = kMostChildWindows;

using Kind = PageRequestKind;
using Decision = PageRequestDecision;

struct PageRequestCase {
  const char* name;
  PageRequest request;
  Decision expected;
};

void PrintTo(const PageRequestCase& c, std::ostream* out) {
  *out << '"' << c.request.address << '"';
}

class PageRequestTest : public ::testing::TestWithParam<PageRequestCase> {};

TEST_P(PageRequestTest, DecidesWhereTheRequestGoes) {
  EXPECT_EQ(DecidePageRequest(GetParam().request), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageRequestTest,
    ::testing::Values(
        // Links: the portal's own site in a window of the program, any other
        // in the player's browser, and that only once per click of the player's.
        PageRequestCase{"LinkToThePortal",
                        {Kind::LinkWindow, "http://127.0.0.1:47380/help.htm", Trigger::PlayersClick,
                         kSameSite, 0},
                        Decision::OpenChildWindow},
        PageRequestCase{
            "ScriptedLinkToThePortal",
            {Kind::LinkWindow, "https://www.portal.example/pay", Trigger::Script, kSameSite, 0},
            Decision::OpenChildWindow},
        PageRequestCase{"LinkToThePortalAtTheCap",
                        {Kind::LinkWindow, "https://www.portal.example/pay", Trigger::PlayersClick,
                         kSameSite, kFull},
                        Decision::RefuseAtWindowCap},
        PageRequestCase{
            "ClickedLinkToAnotherSite",
            {Kind::LinkWindow, "https://forum.invalid/", Trigger::PlayersClick, kOtherSite, 0},
            Decision::HandToDesktop},
        PageRequestCase{
            "SchemeInCapitals",
            {Kind::LinkWindow, "HTTPS://forum.invalid/", Trigger::PlayersClick, kOtherSite, 0},
            Decision::HandToDesktop},
        PageRequestCase{"ScriptedLinkToAnotherSite",
                        {Kind::LinkWindow, "http://forum.invalid/", Trigger::Script, kOtherSite, 0},
                        Decision::RefuseWithoutClick},
        PageRequestCase{
            "SecondLinkOfOneClick",
            {Kind::LinkWindow, "http://forum.invalid/", Trigger::SpentClick, kOtherSite, 0},
            Decision::RefuseWithoutClick},
        PageRequestCase{
            "ClickedLinkToAnotherSiteAtTheCap",
            {Kind::LinkWindow, "http://forum.invalid/", Trigger::PlayersClick, kOtherSite, kFull},
            Decision::HandToDesktop},
        PageRequestCase{
            "LinkToAFile",
            {Kind::LinkWindow, "file:///etc/passwd", Trigger::PlayersClick, kOtherSite, 0},
            Decision::RefuseScheme},
        // Another program's scheme goes to that program, at a click.
        PageRequestCase{"LinkToMail",
                        {Kind::LinkWindow, "mailto:player@portal.example", Trigger::PlayersClick,
                         kOtherSite, kFull},
                        Decision::HandToDesktop},
        PageRequestCase{
            "ScriptedLinkToMail",
            {Kind::LinkWindow, "mailto:player@portal.example", Trigger::Script, kOtherSite, 0},
            Decision::RefuseWithoutClick},
        PageRequestCase{
            "SchemeStartingLikeTheWeb",
            {Kind::LinkWindow, "https-evil://portal.example/", Trigger::PlayersClick, kSameSite, 0},
            Decision::HandToDesktop},
        PageRequestCase{
            "LinkToAScript",
            {Kind::LinkWindow, "javascript:alert(1)", Trigger::PlayersClick, kSameSite, 0},
            Decision::RefuseScheme},
        PageRequestCase{"LinkToThePlayersOwnFiles",
                        {Kind::LinkWindow, "quorvane-ruffle://player/ruffle.js",
                         Trigger::PlayersClick, kSameSite, 0},
                        Decision::RefuseScheme},
        PageRequestCase{
            "LinkWithAMalformedScheme",
            {Kind::LinkWindow, "1tencent://message/", Trigger::PlayersClick, kSameSite, 0},
            Decision::RefuseScheme},
        PageRequestCase{
            "LinkWithoutScheme",
            {Kind::LinkWindow, "portal.example/help", Trigger::PlayersClick, kSameSite, 0},
            Decision::RefuseScheme},
        PageRequestCase{"LinkToAnEmptyPage",
                        {Kind::LinkWindow, "about:blank", Trigger::PlayersClick, kSameSite, 0},
                        Decision::RefuseScheme},
        // Pop-ups: any web site, with or without a click, up to the cap.
        PageRequestCase{"PopUpOfAnotherSite",
                        {Kind::ScriptWindow, "https://sign-in.invalid/oauth", Trigger::Script,
                         kOtherSite, kRoom},
                        Decision::OpenChildWindow},
        PageRequestCase{"PopUpAtTheCap",
                        {Kind::ScriptWindow, "http://127.0.0.1:47380/login", Trigger::PlayersClick,
                         kSameSite, kFull},
                        Decision::RefuseAtWindowCap},
        PageRequestCase{"EmptyPopUpToFill",
                        {Kind::ScriptWindow, "", Trigger::Script, kOtherSite, 0},
                        Decision::OpenChildWindow},
        PageRequestCase{"BlankPopUpToFill",
                        {Kind::ScriptWindow, "about:blank", Trigger::Script, kOtherSite, 0},
                        Decision::OpenChildWindow},
        PageRequestCase{"EmptyPopUpAtTheCap",
                        {Kind::ScriptWindow, "", Trigger::Script, kOtherSite, kFull},
                        Decision::RefuseAtWindowCap},
        PageRequestCase{
            "PopUpOfAFile",
            {Kind::ScriptWindow, "file:///etc/passwd", Trigger::PlayersClick, kOtherSite, 0},
            Decision::RefuseScheme},
        PageRequestCase{
            "PopUpOfInlineData",
            {Kind::ScriptWindow, "data:text/html,<p>hi", Trigger::Script, kOtherSite, 0},
            Decision::RefuseScheme},
        PageRequestCase{"PopUpOfAScript",
                        {Kind::ScriptWindow, "javascript:alert(1)", Trigger::Script, kOtherSite, 0},
                        Decision::RefuseScheme},
        PageRequestCase{"ClickedPopUpOfQQChat",
                        {Kind::ScriptWindow, "tencent://message/?uin=1234567890",
                         Trigger::PlayersClick, kOtherSite, kFull},
                        Decision::HandToDesktop},
        PageRequestCase{"PopUpOfQQChatAtLoad",
                        {Kind::ScriptWindow, "tencent://message/?uin=1234567890", Trigger::Script,
                         kOtherSite, 0},
                        Decision::RefuseWithoutClick},
        // In the game view or a window of the program: the web and what a
        // page builds inside WebKit; another program's address goes to it at
        // a click and the page stays; never the player's files.
        PageRequestCase{
            "ChildGoesToAWebPage",
            {Kind::Navigation, "https://pay.invalid/order", Trigger::Script, kOtherSite, kFull},
            Decision::Allow},
        PageRequestCase{"ChildFrameOfSourceInPlace",
                        {Kind::Navigation, "about:srcdoc", Trigger::Script, kOtherSite, 0},
                        Decision::Allow},
        PageRequestCase{
            "ChildFrameOfABlob",
            {Kind::Navigation, "blob:https://sign-in.invalid/1f0c", Trigger::Script, kOtherSite, 0},
            Decision::Allow},
        PageRequestCase{"ChildFrameOfInlineData",
                        {Kind::Navigation, "DATA:text/html,<p>hi", Trigger::Script, kOtherSite, 0},
                        Decision::Allow},
        PageRequestCase{"ChildStaysEmpty",
                        {Kind::Navigation, "about:blank", Trigger::Script, kOtherSite, 0},
                        Decision::Allow},
        PageRequestCase{
            "ChildGoesToAFile",
            {Kind::Navigation, "file:///etc/passwd", Trigger::PlayersClick, kOtherSite, 0},
            Decision::RefuseScheme},
        PageRequestCase{"ChildGoesToAnotherAboutPage",
                        {Kind::Navigation, "about:config", Trigger::Script, kOtherSite, 0},
                        Decision::RefuseScheme},
        PageRequestCase{"ClickedQQChatLink",
                        {Kind::Navigation, "tencent://message/?uin=1234567890&Site=qq&Menu=yes",
                         Trigger::PlayersClick, kSameSite, 0},
                        Decision::HandToDesktop},
        PageRequestCase{"SecondQQChatLinkOfOneClick",
                        {Kind::Navigation, "tencent://message/?uin=1234567890", Trigger::SpentClick,
                         kSameSite, 0},
                        Decision::RefuseWithoutClick},
        PageRequestCase{
            "ScriptedMailLink",
            {Kind::Navigation, "mailto:help@portal.example", Trigger::Script, kSameSite, 0},
            Decision::RefuseWithoutClick},
        PageRequestCase{
            "ClickedUnknownScheme",
            {Kind::Navigation, "ftp://files.invalid/", Trigger::PlayersClick, kOtherSite, 0},
            Decision::HandToDesktop},
        PageRequestCase{
            "ClickedScriptAddress",
            {Kind::Navigation, "javascript:void(0)", Trigger::PlayersClick, kSameSite, 0},
            Decision::RefuseScheme},
        PageRequestCase{"FrameOfThePlayersOwnFiles",
                        {Kind::Navigation, "quorvane-ruffle://player/core.wasm",
                         Trigger::PlayersClick, kSameSite, 0},
                        Decision::RefuseScheme},
        // Downloads: never saved here; the player's browser gets a clicked one.
        PageRequestCase{"ClickedDownload",
                        {Kind::Download, "http://127.0.0.1:47380/client.exe", Trigger::PlayersClick,
                         kSameSite, 0},
                        Decision::HandToDesktop},
        PageRequestCase{
            "ScriptedDownload",
            {Kind::Download, "http://127.0.0.1:47380/client.exe", Trigger::Script, kSameSite, 0},
            Decision::RefuseWithoutClick},
        PageRequestCase{
            "SecondDownloadOfOneClick",
            {Kind::Download, "https://files.invalid/a.zip", Trigger::SpentClick, kOtherSite, 0},
            Decision::RefuseWithoutClick},
        PageRequestCase{"ClickedDownloadOfABlob",
                        {Kind::Download, "blob:https://files.invalid/1f0c", Trigger::PlayersClick,
                         kOtherSite, 0},
                        Decision::RefuseScheme}),
    [](const ::testing::TestParamInfo<PageRequestCase>& test) { return test.param.name; });

// A player's input, step by step in one or two views, on a virtual clock.
struct ActivationStep {
  // The view the step happens in: 0 or 1.
  int view;
  enum { Press, Request } what;
  std::chrono::milliseconds after;  // since the step before
  bool engineSaysUser;
  Trigger expected;  // for a request
};

struct ActivationCase {
  const char* name;
  std::vector<ActivationStep> steps;
};

class ActivationTest : public ::testing::TestWithParam<ActivationCase> {};

// Each request that finds a fresh click is granted and spends it, as a
// hand-off to the desktop does.
TEST_P(ActivationTest, AClickBelongsToItsViewForAMomentAndIsSpentOnce) {
  PlayerActivation views[2];
  auto now = PlayerActivation::Clock::time_point{} + std::chrono::hours(1);
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const ActivationStep& step = GetParam().steps[i];
    now += step.after;
    PlayerActivation& view = views[step.view];
    if (step.what == ActivationStep::Press) {
      view.Pressed(now);
      continue;
    }
    const Trigger trigger = view.TriggerOf(step.engineSaysUser, now);
    EXPECT_EQ(trigger, step.expected) << "step " << i;
    const PageRequest handOff{Kind::Navigation, "tencent://message/?uin=1", trigger, kOtherSite, 0};
    if (DecidePageRequest(handOff) == Decision::HandToDesktop) view.Spend();
  }
}

using std::chrono::milliseconds;
constexpr auto kPress = ActivationStep::Press;
constexpr auto kRequest = ActivationStep::Request;
constexpr bool kUser = true;
constexpr bool kScripted = false;

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationTest,
    ::testing::Values(
        ActivationCase{"ClickThenRequest",
                       {{0, kPress, milliseconds(0), kUser, {}},
                        {0, kRequest, milliseconds(100), kUser, Trigger::PlayersClick}}},
        ActivationCase{"ClickInOneViewRequestFromAnother",
                       {{0, kPress, milliseconds(0), kUser, {}},
                        {1, kRequest, milliseconds(100), kUser, Trigger::SpentClick},
                        {0, kRequest, milliseconds(100), kUser, Trigger::PlayersClick}}},
        ActivationCase{"RequestTenSecondsAfterTheClick",
                       {{0, kPress, milliseconds(0), kUser, {}},
                        {0, kRequest, milliseconds(10000), kUser, Trigger::SpentClick}}},
        ActivationCase{"RequestAtTheEndOfTheClicksLifetime",
                       {{0, kPress, milliseconds(0), kUser, {}},
                        {0, kRequest, milliseconds(5000), kUser, Trigger::PlayersClick}}},
        ActivationCase{"TwoRequestsFromOneClick",
                       {{0, kPress, milliseconds(0), kUser, {}},
                        {0, kRequest, milliseconds(50), kUser, Trigger::PlayersClick},
                        {0, kRequest, milliseconds(1), kUser, Trigger::SpentClick}}},
        ActivationCase{"EachClickGrantsOneRequest",
                       {{0, kPress, milliseconds(0), kUser, {}},
                        {0, kRequest, milliseconds(50), kUser, Trigger::PlayersClick},
                        {0, kPress, milliseconds(500), kUser, {}},
                        {0, kRequest, milliseconds(50), kUser, Trigger::PlayersClick}}},
        // A frame sent to a file by a timer after the player's click: the
        // engine does not count its navigation as the player's.
        ActivationCase{"ScriptedRequestAfterAClick",
                       {{0, kPress, milliseconds(0), kUser, {}},
                        {0, kRequest, milliseconds(300), kScripted, Trigger::Script},
                        {0, kRequest, milliseconds(1), kUser, Trigger::PlayersClick}}},
        ActivationCase{"RequestWithoutAnyClick",
                       {{0, kRequest, milliseconds(0), kUser, Trigger::SpentClick}}}),
    [](const ::testing::TestParamInfo<ActivationCase>& test) { return test.param.name; });

struct LoggedAddressCase {
  const char* name;
  const char* address;
  const char* logged;
};

class LoggedAddressTest : public ::testing::TestWithParam<LoggedAddressCase> {};

TEST_P(LoggedAddressTest, ShowsOnlySchemeAndHost) {
  EXPECT_EQ(decisions::AddressForLog(GetParam().address), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggedAddressTest,
    ::testing::Values(
        LoggedAddressCase{"Query", "https://sign-in.invalid/login?token=SECRET#SECRET",
                          "https://sign-in.invalid"},
        LoggedAddressCase{"PathParameter", "http://pay.invalid/pay;jsessionid=SECRET",
                          "http://pay.invalid"},
        LoggedAddressCase{"TokenInThePath", "https://portal.invalid/reset/SECRET",
                          "https://portal.invalid"},
        LoggedAddressCase{"UserAndPassword", "http://player:SECRET@Portal.Invalid:8080/",
                          "http://portal.invalid"},
        LoggedAddressCase{"AtSignInThePath", "http://portal.invalid/@SECRET",
                          "http://portal.invalid"},
        LoggedAddressCase{"Backslash", "http://portal.invalid\\SECRET", "http://portal.invalid"},
        LoggedAddressCase{"Loopback", "http://[::1]:47380/flash/91800.htm?SECRET", "http://[::1]"},
        LoggedAddressCase{"InlineData", "data:text/html,<p>SECRET", "data:"},
        LoggedAddressCase{"Mail", "mailto:SECRET@portal.invalid", "mailto:"},
        LoggedAddressCase{"QQChat", "tencent://message/?uin=1234567890", "tencent://message"},
        LoggedAddressCase{"EmptyAuthority", "file:///home/SECRET/notes", "file:"},
        LoggedAddressCase{"NoScheme", "SECRET/reset", "an address without a scheme"},
        LoggedAddressCase{"Empty", "", "an address without a scheme"}),
    [](const ::testing::TestParamInfo<LoggedAddressCase>& test) { return test.param.name; });

}  // namespace
}  // namespace quorvane::testing
