#pragma once

#include "core/support/gobject_ptr.h"

#include <functional>
#include <string>

typedef struct _GtkFileChooserNative GtkFileChooserNative;
typedef struct _GtkNativeDialog GtkNativeDialog;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitFileChooserRequest WebKitFileChooserRequest;

namespace kovi {

// A page's request for files, held until it is shown to the user and answered: the files chosen,
// or none when the user cancels, the chooser is taken down unanswered, or the request goes first.
// `answered` runs once the user has answered; it may destroy the chooser. Main thread only.
class PageFileChooser {
public:
    PageFileChooser(WebKitFileChooserRequest* request, std::function<void()> answered);
    ~PageFileChooser();
    PageFileChooser(const PageFileChooser&) = delete;
    PageFileChooser& operator=(const PageFileChooser&) = delete;

    bool isShown() const { return static_cast<bool>(m_dialog); }
    // The page takes more than one file.
    bool choosesMany() const;
    // Shows the chooser over `parent`, modal to it, titled `title`; once.
    void show(GtkWindow* parent, const std::string& title);

private:
    static void onResponse(GtkNativeDialog* dialog, int response, void* self) noexcept;

    GObjectPtr<WebKitFileChooserRequest> m_request; // none once answered
    GObjectPtr<GtkFileChooserNative> m_dialog;
    std::function<void()> m_answered;
};

} // namespace kovi
