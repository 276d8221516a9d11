#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _AdwMessageDialog AdwMessageDialog;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace kovi {

// The question whether pages the user is closing may lose what was typed into them, over
// `parent`: staying is the default answer (Escape's too), leaving is marked destructive.
// `answered` runs once, as the last thing the alert does, with the alert already down; one taken
// down with its window counts as staying. Staying gives the keys back to `parent`. Main thread
// only.
class LeaveAlert {
public:
    struct Wording {
        std::string heading;
        std::string body;
        std::string stay;
        std::string leave;
    };

    LeaveAlert(GtkWindow* parent, const Wording& wording, std::function<void(bool leave)> answered);
    // Takes the alert down unanswered.
    ~LeaveAlert();
    LeaveAlert(const LeaveAlert&) = delete;
    LeaveAlert& operator=(const LeaveAlert&) = delete;

    void present();

    // A page named as the question names it: its title in quotes, when it has one.
    static std::optional<std::string> quotedTitle(WebKitWebView* view);
    // The question's text for these pages, each named as it is to be read: "Changes you made on
    // “A”, “B” and “C” may not be saved.", the pages past five counted.
    static std::string changesMayBeLost(std::vector<std::string> pages);

private:
    static void onResponse(AdwMessageDialog* dialog, const char* response, void* self) noexcept;
    static void onDestroy(GtkWidget* dialog, void* self) noexcept;

    // `takeDown`: the dialog is still up (answered by the user rather than gone with its window).
    void answer(bool leave, bool takeDown);

    AdwMessageDialog* m_dialog = nullptr;
    std::function<void(bool leave)> m_answered;
};

} // namespace kovi
