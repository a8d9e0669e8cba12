// How the program's page for a portal out of reach looks in the game view:
// on the part of the view the player sees, in the current skin's colours.
#pragma once

#include <gtk/gtk.h>

#include "decisions/portal_outage.h"

namespace quorvane::platform::gtk {

decisions::OutageLook CurrentOutageLook(GtkWidget* view);

}  // namespace quorvane::platform::gtk
