#include "platform/gtk/gtk_platform.h"

#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/gtk/hot_keys.h"
#include "platform/gtk/structure_css.h"
#include "platform/native_platform.h"

namespace quorvane::platform::gtk {

namespace {

constexpr char kApplicationName[] = "quorvane-desktop";
// How long the pages may take to unload once the player has closed the game.
constexpr std::chrono::milliseconds kUnloadLimit{2000};
constexpr std::chrono::milliseconds kTeardownGrace{1500};
// The session ends the program with these at logout; a terminal with SIGINT.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Tells a stalled teardown from a clean end in the exit status.
constexpr int kTeardownStalledExitCode = 3;

void AddStructureStyle() {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kStructureCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// Applies to the widget and its own CSS nodes only.
void AddWidgetStyle(GtkWidget* widget, const std::string& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

void ApplyFont(GtkWidget* widget, const Font& font) {
  AddWidgetStyle(widget, "* { font-family: \"" + font.face +
                             "\", sans-serif; font-weight: " + std::to_string(font.weight) +
                             "; font-size: " + std::to_string(std::abs(font.height)) + "px; }");
}

GtkWidget* CreateProgressBar(int height) {
  GtkWidget* bar = gtk_progress_bar_new();
  // The bar is as tall as its control, not a thin line in the middle of it.
  const std::string rows = std::to_string(height) + "px";
  AddWidgetStyle(bar, "trough, progress { min-height: " + rows + "; }");
  return bar;
}

// Holds the web view once the module that makes it is loaded.
GtkWidget* CreateBrowserPlace() {
  GtkWidget* place = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(place), FALSE);
  return place;
}

// Up or down, a notch or the slightest smooth move.
bool TurnsTheWheel(const GdkEventScroll* event) {
  switch (event->direction) {
    case GDK_SCROLL_UP:
    case GDK_SCROLL_DOWN:
      return true;
    case GDK_SCROLL_SMOOTH:
      return event->delta_y != 0.0 && !std::isnan(event->delta_y);
    default:
      return false;
  }
}

GtkWidget* Widget(NativeHandle handle) { return reinterpret_cast<GtkWidget*>(handle); }

NativeHandle HandleOf(GtkWidget* widget) { return reinterpret_cast<NativeHandle>(widget); }

GtkWidget* CreateTransparentLabel(const ControlLayout& layout, GtkWidget** label) {
  // The overlay gives skins a node to tell the status text from other labels.
  GtkWidget* overlay = gtk_overlay_new();
  *label = gtk_label_new(layout.caption.c_str());
  gtk_container_add(GTK_CONTAINER(overlay), *label);
  return overlay;
}

// The player asked to leave: the pages' unloading and a teardown that
// stalls in a library (a web process that does not answer, say) must not
// keep the program alive. Saved data lives in WebKit's own processes, which
// finish their writes when the program's connection goes. The main thread
// may be the one that is stuck, so the warning goes out with a plain write.
void EndWithinGraceTime() {
  std::thread([] {
    std::this_thread::sleep_for(kUnloadLimit + kTeardownGrace);
    constexpr char kWarning[] = "quorvane-desktop: teardown stalled; ending the program\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kWarning, sizeof kWarning - 1);
    std::_Exit(kTeardownStalledExitCode);
  }).detach();
}

}  // namespace

GtkPlatform::GtkPlatform() {
  // Hot keys are X11 grabs; under Wayland this runs on XWayland.
  gdk_set_allowed_backends("x11");
  // Desktop shells match the windows to the installed desktop entry and icon
  // by this name.
  g_set_prgname(kApplicationName);
  gtk_init(nullptr, nullptr);
  gtk_window_set_default_icon_name(kApplicationName);
  AddStructureStyle();
  gdk_event_handler_set(&GtkPlatform::DispatchEvent, this, nullptr);
  hotKeys_ = std::make_unique<HotKeys>([this](NativeHandle target) { NotifyHotKey(target); });
  for (const int signal : kEndSignals) {
    endSignals_.push_back(g_unix_signal_add(signal, &GtkPlatform::OnEndSignal, this));
  }
}

GtkPlatform::~GtkPlatform() {
  for (const guint source : endSignals_) g_source_remove(source);
  if (browserViewsIdle_ != 0) g_source_remove(browserViewsIdle_);
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr,
                        nullptr);
  hotKeys_.reset();
  DestroyAllWindows();
}

InstanceClaim GtkPlatform::ClaimOnlyInstance() {
  return instance_.Claim([this](guint32 time) { PresentCurrentWindow(time); });
}

void GtkPlatform::BringRunningInstanceForward() { instance_.AskHolderForward(); }

void GtkPlatform::PresentCurrentWindow(guint32 time) {
  for (const WindowId id : {WindowId::Loading, WindowId::Main}) {
    const Window* window = WindowIfOpen(id);
    GtkWidget* widget = window ? Widget(window->handle) : nullptr;
    if (widget && gtk_widget_get_visible(widget))
      gtk_window_present_with_time(GTK_WINDOW(widget), time);
  }
  // The reminder stays above the window it belongs to.
  if (openDialog_) gtk_window_present_with_time(GTK_WINDOW(openDialog_), time);
}

void GtkPlatform::RunStartupWindow(const WindowLayout& layout) {
  OpenWindow(layout);
  if (const Window* window = WindowIfOpen(layout.id)) {
    AddBrowserViewsAfterFirstFrame(Widget(window->handle));
  }
  while (!QuitRequested()) g_main_context_iteration(nullptr, TRUE);
  UnloadPages();
}

void GtkPlatform::UnloadPages() {
  for (auto& [id, control] : Controls()) {
    if (control.layout.kind != ControlKind::Browser) continue;
    if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(Widget(control.handle)))) {
      webViews_.UnloadPages(view, kUnloadLimit);
    }
  }
}

gboolean GtkPlatform::OnEndSignal(gpointer self) {
  static_cast<GtkPlatform*>(self)->CloseProgramByUser();
  return G_SOURCE_CONTINUE;
}

bool GtkPlatform::CreateWindowImpl(Window& window) {
  const WindowLayout& layout = window.layout;
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_resizable(GTK_WINDOW(widget), FALSE);
  gtk_window_move(GTK_WINDOW(widget), layout.bounds.x, layout.bounds.y);
  gtk_window_set_title(GTK_WINDOW(widget), layout.caption.c_str());

  // A GtkLayout clips its children on every side and never grows to fit
  // them, so controls may overhang the client area.
  GtkWidget* client = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(widget), client);

  int titleBarHeight = 0;
  if (layout.frame == Frame::FixedWithTitleBar) {
    GtkWidget* titleBar = CreateTitleBar(layout.caption);
    gtk_window_set_titlebar(GTK_WINDOW(widget), titleBar);
    gtk_widget_get_preferred_height(titleBar, nullptr, &titleBarHeight);
  } else {
    gtk_window_set_decorated(GTK_WINDOW(widget), FALSE);
  }
  gtk_widget_set_size_request(client, layout.bounds.width, layout.bounds.height - titleBarHeight);
  gtk_widget_show(client);
  // The title bar's own close button raises this without passing the event
  // handler, as does any other close GTK makes itself.
  g_signal_connect(widget, "delete-event", G_CALLBACK(&GtkPlatform::OnDeleteEvent), this);
  // Realized now: the program asks for the window's handle before it shows.
  gtk_widget_realize(widget);

  window.handle = HandleOf(widget);
  window.data = GtkWindowData{client, titleBarHeight};
  return true;
}

void GtkPlatform::ShowNewWindowImpl(Window& window) { gtk_widget_show(Widget(window.handle)); }

void GtkPlatform::HideWindowImpl(Window& window) { gtk_widget_hide(Widget(window.handle)); }

void GtkPlatform::DestroyWindowImpl(Window& window) { gtk_widget_destroy(Widget(window.handle)); }

GtkWidget* GtkPlatform::CreateTitleBar(const std::string& caption) {
  GtkWidget* titleBar = gtk_header_bar_new();
  gtk_header_bar_set_title(GTK_HEADER_BAR(titleBar), caption.c_str());
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(titleBar), TRUE);
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(titleBar), ":minimize,close");
  gtk_widget_show(titleBar);
  return titleBar;
}

void GtkPlatform::AddControlImpl(Window& window, Control& control) {
  const ControlLayout& layout = control.layout;
  GtkWidget* widget = nullptr;
  GtkWidget* placement = nullptr;
  switch (layout.kind) {
    case ControlKind::Label:
      widget = placement = gtk_label_new(layout.caption.c_str());
      break;
    case ControlKind::TransparentLabel:
      placement = CreateTransparentLabel(layout, &widget);
      break;
    case ControlKind::PushButton:
      widget = placement = gtk_button_new_with_label(layout.caption.c_str());
      break;
    case ControlKind::ProgressBar:
      widget = placement = CreateProgressBar(layout.bounds.height);
      break;
    case ControlKind::Browser:
      widget = placement = CreateBrowserPlace();
      break;
  }
  if (layout.font) ApplyFont(widget, *layout.font);
  gtk_widget_set_size_request(placement, layout.bounds.width, layout.bounds.height);
  gtk_layout_put(GTK_LAYOUT(window.data.client), placement, layout.bounds.x, layout.bounds.y);
  if (layout.visible) gtk_widget_show_all(placement);

  control.handle = HandleOf(widget);
  BindControlEvents(control);
}

void GtkPlatform::BindControlEvents(Control& control) {
  if (control.layout.clicked) {
    g_signal_connect(Widget(control.handle), "clicked", G_CALLBACK(&GtkPlatform::OnClicked), this);
  }
}

void GtkPlatform::AddBrowserViewsAfterFirstFrame(GtkWidget* window) {
  // Loading WebKit and making a view take a noticeable moment, which the
  // user should not spend looking at an empty screen.
  if (!gtk_widget_get_visible(window)) {
    AddBrowserViews();
    return;
  }
  g_signal_connect_after(window, "draw", G_CALLBACK(&GtkPlatform::OnFirstFrameDrawn), this);
}

gboolean GtkPlatform::OnFirstFrameDrawn(GtkWidget* window, cairo_t* /*cairo*/, gpointer self) {
  g_signal_handlers_disconnect_by_func(
      window, reinterpret_cast<gpointer>(&GtkPlatform::OnFirstFrameDrawn), self);
  // Runs once the frame is finished.
  static_cast<GtkPlatform*>(self)->browserViewsIdle_ =
      g_idle_add(&GtkPlatform::AddBrowserViewsWhenIdle, self);
  return FALSE;
}

gboolean GtkPlatform::AddBrowserViewsWhenIdle(gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  platform->browserViewsIdle_ = 0;
  gdk_display_flush(gdk_display_get_default());
  platform->AddBrowserViews();
  return G_SOURCE_REMOVE;
}

void GtkPlatform::AddBrowserViews() {
  for (auto& [id, control] : Controls()) {
    if (control.layout.kind == ControlKind::Browser) BrowserView(control);
  }
}

GtkWidget* GtkPlatform::BrowserView(Control& control) {
  GtkWidget* place = Widget(control.handle);
  if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(place))) return view;
  GtkWidget* view = webViews_.NewView();
  if (!view) return nullptr;
  gtk_container_add(GTK_CONTAINER(place), view);
  if (control.layout.wheelTurned) {
    // Ahead of the view's own handler, which would scroll the page.
    g_signal_connect(view, "scroll-event", G_CALLBACK(&GtkPlatform::OnScroll), this);
  }
  gtk_widget_show(view);
  return view;
}

void GtkPlatform::RegisterHotKey(ControlId target, int modifiers, int virtualKey) {
  // An X11 grab belongs to the client, not to a window.
  hotKeys_->Register(ControlAt(target).handle, modifiers, virtualKey);
}

void GtkPlatform::SetWindowHeight(WindowId id, int height) {
  Window& window = WindowAt(id);
  const int width = window.layout.bounds.width;
  gtk_widget_set_size_request(window.data.client, width, height - window.data.titleBarHeight);
  gtk_window_resize(GTK_WINDOW(Widget(window.handle)), width, height);
}

void GtkPlatform::SetWindowVisible(WindowId window, bool visible) {
  GtkWidget* widget = Widget(WindowAt(window).handle);
  if (visible) {
    // A window never shows without its web view.
    AddBrowserViews();
    gtk_window_present(GTK_WINDOW(widget));
  } else {
    gtk_widget_hide(widget);
  }
}

void GtkPlatform::SetEnabled(ControlId control, bool enabled) {
  gtk_widget_set_sensitive(Widget(ControlAt(control).handle), enabled);
}

void GtkPlatform::SetCaption(ControlId control, const std::string& text) {
  gtk_label_set_text(GTK_LABEL(Widget(ControlAt(control).handle)), text.c_str());
}

int GtkPlatform::ProgressPosition(ControlId id) {
  const Control& control = ControlAt(id);
  if (control.layout.rangeMax <= 0) return 0;
  const double fraction = gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(Widget(control.handle)));
  return static_cast<int>(std::lround(fraction * control.layout.rangeMax));
}

void GtkPlatform::SetProgressPosition(ControlId id, int position) {
  const Control& control = ControlAt(id);
  // A bar without a range stays empty.
  if (control.layout.rangeMax <= 0) return;
  const int clamped = std::clamp(position, 0, control.layout.rangeMax);
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(Widget(control.handle)),
                                static_cast<double>(clamped) / control.layout.rangeMax);
}

void GtkPlatform::SetBrowserAddress(ControlId control, const std::string& address) {
  // F5 while the pages unload on the way out would bring the game back.
  if (QuitRequested()) return;
  if (GtkWidget* view = BrowserView(ControlAt(control))) webViews_.Load(view, address);
}

void GtkPlatform::ShowMessageBox(const std::string& text, const std::string& title) {
  const Window* main = WindowIfOpen(WindowId::Main);
  GtkWindow* parent = main ? GTK_WINDOW(Widget(main->handle)) : nullptr;
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                             GTK_BUTTONS_OK, "%s", text.c_str());
  // A client-side title bar shows the title even without a window manager,
  // and the skin colours it like the main window's.
  GtkWidget* titleBar = gtk_header_bar_new();
  gtk_header_bar_set_title(GTK_HEADER_BAR(titleBar), title.c_str());
  gtk_widget_show(titleBar);
  gtk_window_set_titlebar(GTK_WINDOW(dialog), titleBar);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);

  openDialog_ = dialog;
  gtk_dialog_run(GTK_DIALOG(dialog));
  openDialog_ = nullptr;
  gtk_widget_destroy(dialog);
}

Clock::time_point GtkPlatform::Now() { return Clock::now(); }

bool GtkPlatform::PauseUntil(Clock::time_point deadline) {
  bool due = false;
  const auto remaining =
      std::chrono::duration_cast<std::chrono::microseconds>(deadline - Now()).count();
  GSource* timer = g_timeout_source_new(0);
  g_source_set_ready_time(timer, g_get_monotonic_time() + std::max<gint64>(remaining, 0));
  g_source_set_callback(
      timer,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &due, nullptr);
  g_source_attach(timer, nullptr);
  while (!due && !QuitRequested()) g_main_context_iteration(nullptr, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
  return !QuitRequested();
}

void GtkPlatform::DispatchEvent(GdkEvent* event, gpointer self) {
  // Seen before GTK's own dispatch, which drops a close request for a window
  // outside a modal dialog's grab: the main window must close even while the
  // reminder is up.
  if (event->type == GDK_DELETE) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(event->any.window, &owner);
    // No widget: GDK's client leader or the single-instance place. Both
    // carry the program's name, class and process id and accept close
    // requests, so a tool that looks the program up finds one of them first.
    if (!owner) {
      static_cast<GtkPlatform*>(self)->CloseProgramByUser();
      return;
    }
    if (OnDeleteEvent(static_cast<GtkWidget*>(owner), event, self)) return;
  }
  gtk_main_do_event(event);
}

gboolean GtkPlatform::OnDeleteEvent(GtkWidget* window, GdkEvent* /*event*/, gpointer self) {
  return static_cast<GtkPlatform*>(self)->CloseByUser(HandleOf(window)) ? TRUE : FALSE;
}

void GtkPlatform::QuitRequestedImpl() {
  // The hidden window leaves the screen now, not once teardown is done.
  gdk_display_flush(gdk_display_get_default());
  // A start from now on waits for this copy to end instead of handing over.
  instance_.Leave();
  if (openDialog_) gtk_dialog_response(GTK_DIALOG(openDialog_), GTK_RESPONSE_DELETE_EVENT);
  EndWithinGraceTime();
}

void GtkPlatform::OnClicked(GtkButton* button, gpointer self) {
  static_cast<GtkPlatform*>(self)->Click(HandleOf(GTK_WIDGET(button)));
}

gboolean GtkPlatform::OnScroll(GtkWidget* view, GdkEventScroll* event, gpointer self) {
  // A sideways turn is not the wheel the handler knows; the view takes it.
  if (!TurnsTheWheel(event)) return FALSE;
  const bool viewScrolls =
      static_cast<GtkPlatform*>(self)->TurnWheel(HandleOf(gtk_widget_get_parent(view)));
  return viewScrolls ? FALSE : TRUE;
}

}  // namespace quorvane::platform::gtk

namespace quorvane::platform {

std::unique_ptr<Platform> CreateNativePlatform() { return std::make_unique<gtk::GtkPlatform>(); }

}  // namespace quorvane::platform
