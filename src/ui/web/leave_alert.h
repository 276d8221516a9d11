#pragma once

#include <functional>
#include <string>

typedef struct _AdwMessageDialog AdwMessageDialog;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace kovi {

// The question whether pages the user is closing may lose what was typed into them, over
// `parent`: staying is the default answer (Escape's too), leaving is marked destructive.
// `answered` runs once, as the last thing the alert does, with the alert already down; one taken
// down with its window counts as staying. Main thread only.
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

private:
    static void onResponse(AdwMessageDialog* dialog, const char* response, void* self) noexcept;
    static void onDestroy(GtkWidget* dialog, void* self) noexcept;

    // `takeDown`: the dialog is still up (answered by the user rather than gone with its window).
    void answer(bool leave, bool takeDown);

    AdwMessageDialog* m_dialog = nullptr;
    std::function<void(bool leave)> m_answered;
};

} // namespace kovi
