// What an open AI chat costs the main thread while nothing happens: the browser's window with
// the chat open over an empty page, its field focused (the caret blinks), after 0, 3 and 15
// answers of 60 KB each from a provider on 127.0.0.1. Prints the main thread's CPU seconds over
// 8 idle seconds, per run and the median of the runs. Needs a display:
//   scripts/headless build/test/bench/kovi_ai_chat_idle_bench [RUNS]
#include "core/ai/ai_service.h"
#include "core/settings/auth_manager.h"
#include "core/state/browser_state.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"
#include "support/temp_dir.h"
#include "ui/ai/ai_chat_panel.h"
#include "ui/ai/ai_view_slots.h"
#include "ui/app/kovi_application.h"
#include "ui/app/main_browser_view.h"
#include "ui/app/main_window.h"
#include "ui/base/view_slots.h"
#include "ui/design/theme.h"

#include <adwaita.h>
#include <gdk/x11/gdkx.h>
#include <gtkmm/init.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace kovi;

// The length of the measured idle stretch, in seconds; it sets both the wait in measure and the
// figure printed in the header line.
constexpr double idleSeconds = 8;

double threadSeconds()
{
    timespec now{};
    // CLOCK_THREAD_CPUTIME_ID counts only the calling thread's CPU time, so sleeping or waiting in
    // the main loop adds nothing; this is always called on the main thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds folded into one double: tv_sec 2 and tv_nsec 500000000 give 2.5.
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Words and paragraphs: about 60 KB.
std::string bigAnswer(int n)
{
    std::string text = "Answer " + std::to_string(n) + ". ";
    // The size is checked before each sentence is appended, so the text ends just past 60 KB, by
    // at most one sentence.
    for (int i = 0; text.size() < 60 * 1024; ++i) {
        text += "Some words of an answer, with punctuation, numbers like " + std::to_string(i) + " and more words. ";
        // A paragraph break after every seventh sentence (i = 6, 13, 20, …), so the answer has
        // several paragraphs rather than one block.
        if (i % 7 == 6)
            text += "\n\n";
    }
    return text;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Without a window manager nobody gives the window the keyboard (and its caret the blink).
void focus(Gtk::Window& window)
{
    // The window has no surface until it is realized; that case and non-X11 displays both end the
    // run.
    GdkSurface* surface = window.get_surface() ? window.get_surface()->gobj() : nullptr;
    if (!surface || !GDK_IS_X11_SURFACE(surface))
        fail("needs an X11 display");
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    XSetInputFocus(display, gdk_x11_surface_get_xid(surface), RevertToParent, CurrentTime);
    // XSync sends the focus request before the wait, so the wait watches the request's effect.
    XSync(display, False);
    // The result is ignored: a window that never becomes active is still measured, without the
    // blinking caret.
    test::runUntil([&] { return window.is_active(); }, 5);
}

// The main thread's CPU seconds over the idle time after `answers` answers.
double measure(const std::string& folder, test::LoopbackServer& server, int answers)
{
    KoviApplication::Options options;
    options.storageDirectory = folder + "/data";
    options.defaultsPath = folder + "/config/defaults.json";
    options.updateFeedUrl = "http://127.0.0.1:9/updates/latest.json";
    options.startupUpdateCheck = false;
    options.lockProfile = false;
    options.slots = defaultViewSlots();
    // The chat panel is built against the loopback server, so every answer comes from the handler
    // in main.
    options.slots->aiChatPanel = [&server](AppContext& ctx) {
        return makeAIChatPanel(ctx, {server.baseUrl(), server.baseUrl(), 60});
    };
    auto app = KoviApplication::create(std::move(options));
    app->register_application();
    app->activate();
    AppContext& ctx = app->context();
    // A fresh profile may start signed out; guest mode lets the window reach the browser screen.
    if (!ctx.auth.isAuthenticated())
        ctx.auth.continueAsGuest();
    ctx.ai.setApiKey("sk-bench");
    MainWindow& window = *app->mainWindow();
    window.rootView().setHasCompletedOnboarding(true);
    if (!test::runUntil([&] { return window.rootView().screen() == MainBrowserView::Screen::browser; }, 30))
        fail("the browser did not show");
    focus(window);
    ctx.state.setIsAIChatVisible(true);
    AIChatPanel* panel = nullptr;
    if (!test::runUntil([&] {
            panel = dynamic_cast<AIChatPanel*>(window.rootView().aiChatLayer().content());
            // Waiting for full opacity keeps the panel's opening fade out of the measured idle
            // time.
            return panel && panel->get_mapped() && window.rootView().aiChatLayer().get_opacity() >= 1.0;
        }, 30))
        fail("the chat did not open");
    for (int i = 0; i < answers; ++i) {
        const std::size_t before = panel->bubbles().size();
        panel->input().setText("Question " + std::to_string(i));
        panel->controller().submit();
        // Each answer adds two bubbles, the question and the reply; loading must also have ended
        // before the next question.
        if (!test::runUntil([&] { return panel->bubbles().size() == before + 2 && !panel->controller().isLoading(); },
                            60))
            fail("no answer");
    }
    test::runUntil([&] { return panel->isScrollSettled(); }, 30);
    // Submitting may move the focus, so the field is focused again for the caret to blink.
    panel->input().focus();
    // One unmeasured second lets work left from the last answer finish before timing starts.
    test::runUntil([] { return false; }, 1); // what the last answer left to do
    const double start = threadSeconds();
    test::runUntil([] { return false; }, idleSeconds);
    const double spent = threadSeconds() - start;
    window.hide();
    test::runUntil([] { return false; }, 0.2);
    // Hiding first and draining after the reset tear the app down completely, so the next run's
    // application starts alone.
    app.reset();
    test::drainMainLoop();
    return spent;
}

} // namespace

int main(int argc, char** argv)
{
    if (!gtk_init_check()) {
        std::fprintf(stderr, "needs a display (run under scripts/headless)\n");
        return 1;
    }
    Gtk::init_gtkmm_internals();
    adw_init();
    Theme::installResources();
    // A missing or non-numeric argument gives 3 or 1: atoi("x") is 0, clamped to 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    test::LoopbackServer server;
    // Counts across all runs, so each served answer carries a distinct number; the handler ignores
    // the request.
    int served = 0;
    server.on("/v1/chat/completions", [&](const test::LoopbackServer::Request&) {
        const nlohmann::json body{
            {"choices", {{{"message", {{"role", "assistant"}, {"content", bigAnswer(served++)}}}}}}};
        return test::LoopbackServer::Reply{.body = body.dump(), .contentType = "application/json"};
    });

    std::printf("main thread CPU seconds per %.0f s idle with the chat open (caret blinking)\n", idleSeconds);
    for (int answers : {0, 3, 15}) {
        std::vector<double> seconds;
        for (int run = 0; run < runs; ++run) {
            // Each run gets a new temporary profile, so earlier chats never carry over.
            test::TempDir profile;
            seconds.push_back(measure(profile.path(), server, answers));
            std::printf("  %2d answers of 60 KB, run %d: %.2f s\n", answers, run + 1, seconds.back());
            std::fflush(stdout);
        }
        std::sort(seconds.begin(), seconds.end());
        // The middle element after sorting: index 1 of 3 runs; with 4 runs, index 2, the upper of
        // the two middle values.
        std::printf("%2d answers of 60 KB: median %.2f s\n", answers, seconds[seconds.size() / 2]);
        std::fflush(stdout);
    }
    return 0;
}
