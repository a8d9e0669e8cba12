#include "app/page_requests.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quorvane::testing {
namespace {

using app::DecidePageRequest;
using app::kMostChildWindows;
using app::PageRequest;
using app::PageRequestDecision;
using app::PageRequestKind;
using app::Trigger;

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
            Decision::OpenInDefaultBrowser},
        PageRequestCase{
            "SchemeInCapitals",
            {Kind::LinkWindow, "HTTPS://forum.invalid/", Trigger::PlayersClick, kOtherSite, 0},
            Decision::OpenInDefaultBrowser},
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
            Decision::OpenInDefaultBrowser},
        PageRequestCase{
            "LinkToAFile",
            {Kind::LinkWindow, "file:///etc/passwd", Trigger::PlayersClick, kOtherSite, 0},
            Decision::RefuseScheme},
        PageRequestCase{"LinkToMail",
                        {Kind::LinkWindow, "mailto:player@portal.example", Trigger::PlayersClick,
                         kOtherSite, 0},
                        Decision::RefuseScheme},
        PageRequestCase{
            "SchemeStartingLikeTheWeb",
            {Kind::LinkWindow, "https-evil://portal.example/", Trigger::PlayersClick, kSameSite, 0},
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
        // In a window of the program: the web and what a page builds inside
        // WebKit, never the player's files or another program.
        PageRequestCase{"ChildGoesToAWebPage",
                        {Kind::ChildNavigation, "https://pay.invalid/order", Trigger::Script,
                         kOtherSite, kFull},
                        Decision::Allow},
        PageRequestCase{"ChildFrameOfSourceInPlace",
                        {Kind::ChildNavigation, "about:srcdoc", Trigger::Script, kOtherSite, 0},
                        Decision::Allow},
        PageRequestCase{"ChildFrameOfABlob",
                        {Kind::ChildNavigation, "blob:https://sign-in.invalid/1f0c",
                         Trigger::Script, kOtherSite, 0},
                        Decision::Allow},
        PageRequestCase{
            "ChildFrameOfInlineData",
            {Kind::ChildNavigation, "DATA:text/html,<p>hi", Trigger::Script, kOtherSite, 0},
            Decision::Allow},
        PageRequestCase{"ChildStaysEmpty",
                        {Kind::ChildNavigation, "about:blank", Trigger::Script, kOtherSite, 0},
                        Decision::Allow},
        PageRequestCase{
            "ChildGoesToAFile",
            {Kind::ChildNavigation, "file:///etc/passwd", Trigger::PlayersClick, kOtherSite, 0},
            Decision::RefuseScheme},
        PageRequestCase{"ChildGoesToAnotherAboutPage",
                        {Kind::ChildNavigation, "about:config", Trigger::Script, kOtherSite, 0},
                        Decision::RefuseScheme},
        PageRequestCase{
            "ChildGoesToAnUnknownScheme",
            {Kind::ChildNavigation, "ftp://files.invalid/", Trigger::PlayersClick, kOtherSite, 0},
            Decision::RefuseScheme},
        // Downloads: never saved here; the player's browser gets a clicked one.
        PageRequestCase{"ClickedDownload",
                        {Kind::Download, "http://127.0.0.1:47380/client.exe", Trigger::PlayersClick,
                         kSameSite, 0},
                        Decision::OpenInDefaultBrowser},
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

}  // namespace
}  // namespace quorvane::testing
