/*
 * Gathers what the page for an unreachable portal needs to look right. It works out the part of
 * the game view the player can see within its client area, which is the nearest GtkLayout ancestor
 * or else the view itself. It also reads the toplevel window's background colour from the current
 * style. Finally it gets the colour a label would get inside the client area. Both colours are
 * turned from GDK's 0-to-1 channels into 8-bit values.
 */
#include "platform/gtk/outage_look.h"

#include <cmath>
#include <cstdint>

namespace quorvane::platform::gtk {

namespace {

decisions::Colour ToColour(const GdkRGBA& rgba) {
  const auto channel = [](double value) {
    // Rounds to the nearest step, so 0.5 becomes 127.5 and then 128; alpha is dropped.
    return static_cast<std::uint8_t>(std::lround(value * 255.0));
  };
  return {channel(rgba.red), channel(rgba.green), channel(rgba.blue)};
}

decisions::Colour BackgroundOf(GtkWidget* widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  GdkRGBA* colour = nullptr;
  // The colour comes back freshly allocated, which is why it is freed after conversion.
  gtk_style_context_get(context, gtk_style_context_get_state(context),
                        GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &colour, nullptr);
  const decisions::Colour result = ToColour(*colour);
  gdk_rgba_free(colour);
  return result;
}

// What the skin gives a label placed in the client area, as the program's
// own labels are.
decisions::Colour LabelColourIn(GtkWidget* client) {
  // The path is a copy, so appending the label node leaves the client's own path untouched.
  GtkWidgetPath* path = gtk_widget_path_copy(gtk_widget_get_path(client));
  gtk_widget_path_append_type(path, GTK_TYPE_LABEL);
  gtk_widget_path_iter_set_object_name(path, -1, "label");
  GtkStyleContext* context = gtk_style_context_new();
  gtk_style_context_set_path(context, path);
  // With the client's context as parent, inherited properties such as color resolve as they would
  // for a real child label.
  gtk_style_context_set_parent(context, gtk_widget_get_style_context(client));
  gtk_style_context_set_screen(context, gtk_widget_get_screen(client));
  GdkRGBA colour;
  gtk_style_context_get_color(context, GTK_STATE_FLAG_NORMAL, &colour);
  g_object_unref(context);
  gtk_widget_path_unref(path);
  return ToColour(colour);
}

}  // namespace

decisions::OutageLook CurrentOutageLook(GtkWidget* view) {
  // The window's client area clips the view; without one the whole view shows.
  GtkWidget* client = gtk_widget_get_ancestor(view, GTK_TYPE_LAYOUT);
  if (!client) client = view;
  int x = 0;
  int y = 0;
  // Gives the view's origin in client coordinates, for example 0,40 when a 40-pixel bar sits above
  // it.
  gtk_widget_translate_coordinates(view, client, 0, 0, &x, &y);
  const Rect placed{x, y, gtk_widget_get_allocated_width(view),
                    gtk_widget_get_allocated_height(view)};
  return {decisions::VisiblePart(placed, gtk_widget_get_allocated_width(client),
                                 gtk_widget_get_allocated_height(client)),
          BackgroundOf(gtk_widget_get_toplevel(view)), LabelColourIn(client)};
}

}  // namespace quorvane::platform::gtk
