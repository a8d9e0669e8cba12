"""A portal that cannot be reached, under Wine: the browser control's failed
navigation brings retries that come further apart, the game page returns by
itself once the portal answers, F5 asks at once, and a portal's error page is
an answer, not a failure.

Wine's browser control draws no HTML here (the suite runs it without its
HTML engine), so the program's page itself is checked on Linux only."""
import time
import unittest

from portal_down_scenarios import PortalDownScenarios
from wine_session import WineSession


class PortalDownTest(PortalDownScenarios, WineSession):
    RETRY_TIMEOUT = 30

    def refused_main_window(self):
        """The portal refuses from the launch on."""
        refusing = self.refusing_portal()
        return self.reach_main_window(), refusing

    def check_while_down(self, main):
        # Nothing on screen to wait for: time for the first request to fail.
        time.sleep(3)

    def keys_to(self, main):
        self.focus(main)


if __name__ == "__main__":
    unittest.main()
