#include "platform/posix/new_window_choice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace quorvane::testing {
namespace {

using platform::posix::ChooseNewWindow;
using platform::posix::MayShowInChildWindow;
using platform::posix::NewWindowChoice;
using platform::posix::NewWindowOpener;

constexpr bool kSameSite = true;
constexpr bool kOtherSite = false;

struct NewWindowCase {
  const char* name;
  const char* address;
  NewWindowOpener opener;
  bool sameSiteAsGame;
  NewWindowChoice expected;
};

void PrintTo(const NewWindowCase& c, std::ostream* out) { *out << '"' << c.address << '"'; }

class NewWindowChoiceTest : public ::testing::TestWithParam<NewWindowCase> {};

TEST_P(NewWindowChoiceTest, OpensOnlyWebAddressesAndLinksToOtherSitesInTheBrowser) {
  const NewWindowCase& c = GetParam();
  EXPECT_EQ(ChooseNewWindow(c.address, c.opener, c.sameSiteAsGame), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewWindowChoiceTest,
    ::testing::Values(
        NewWindowCase{"LinkToThePortal", "http://127.0.0.1:47380/help.htm", NewWindowOpener::Link,
                      kSameSite, NewWindowChoice::ChildWindow},
        NewWindowCase{"SecureLinkToThePortal", "https://www.portal.example/pay",
                      NewWindowOpener::Link, kSameSite, NewWindowChoice::ChildWindow},
        NewWindowCase{"LinkToAnotherSite", "http://forum.invalid/", NewWindowOpener::Link,
                      kOtherSite, NewWindowChoice::DefaultBrowser},
        NewWindowCase{"SecureLinkToAnotherSite", "https://forum.invalid/", NewWindowOpener::Link,
                      kOtherSite, NewWindowChoice::DefaultBrowser},
        NewWindowCase{"SchemeInCapitals", "HTTPS://forum.invalid/", NewWindowOpener::Link,
                      kOtherSite, NewWindowChoice::DefaultBrowser},
        NewWindowCase{"PopUpOfThePortal", "http://127.0.0.1:47380/login", NewWindowOpener::Page,
                      kSameSite, NewWindowChoice::ChildWindow},
        NewWindowCase{"PopUpOfAnotherSite", "https://sign-in.invalid/oauth", NewWindowOpener::Page,
                      kOtherSite, NewWindowChoice::ChildWindow},
        NewWindowCase{"LinkToAFile", "file:///etc/passwd", NewWindowOpener::Link, kOtherSite,
                      NewWindowChoice::Refuse},
        NewWindowCase{"PopUpOfAFile", "file:///etc/passwd", NewWindowOpener::Page, kOtherSite,
                      NewWindowChoice::Refuse},
        NewWindowCase{"Script", "javascript:alert(1)", NewWindowOpener::Page, kOtherSite,
                      NewWindowChoice::Refuse},
        NewWindowCase{"InlineData", "data:text/html,<p>hi", NewWindowOpener::Page, kOtherSite,
                      NewWindowChoice::Refuse},
        NewWindowCase{"EmptyPopUpToFill", "about:blank", NewWindowOpener::Page, kOtherSite,
                      NewWindowChoice::ChildWindow},
        NewWindowCase{"EmptyPopUpWithoutAddress", "", NewWindowOpener::Page, kOtherSite,
                      NewWindowChoice::ChildWindow},
        NewWindowCase{"LinkToAnEmptyPage", "about:blank", NewWindowOpener::Link, kOtherSite,
                      NewWindowChoice::Refuse},
        NewWindowCase{"Mail", "mailto:player@portal.example", NewWindowOpener::Link, kOtherSite,
                      NewWindowChoice::Refuse},
        NewWindowCase{"SchemeStartingLikeTheWeb", "https-evil://portal.example/",
                      NewWindowOpener::Link, kSameSite, NewWindowChoice::Refuse},
        NewWindowCase{"NoScheme", "portal.example/help", NewWindowOpener::Link, kOtherSite,
                      NewWindowChoice::Refuse},
        NewWindowCase{"LinkToNothing", "", NewWindowOpener::Link, kOtherSite,
                      NewWindowChoice::Refuse}),
    [](const ::testing::TestParamInfo<NewWindowCase>& test) { return test.param.name; });

// What a window of the program may go on to show, once open.
TEST(MayShowInChildWindowTest, ShowsWebAddressesAndTheEmptyPageItOpenedWith) {
  const std::pair<const char*, bool> cases[] = {
      {"https://pay.invalid/order", true},
      {"HTTP://127.0.0.1/login", true},
      {"about:blank", true},
      {"", true},
      {"file:///etc/passwd", false},
      {"data:text/html,<p>hi", false},
      {"about:config", false},
      {"ftp://files.invalid/", false},
  };
  for (const auto& [address, shown] : cases) {
    EXPECT_EQ(MayShowInChildWindow(address), shown) << '"' << address << '"';
  }
}

}  // namespace
}  // namespace quorvane::testing
