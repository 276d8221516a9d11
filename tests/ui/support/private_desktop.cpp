/*
 * Runs a private Xvfb server, and openbox on it when asked, as child processes, and looks at the
 * windows there through one Xlib connection kept as an opaque pointer. The constructor starts the
 * server, learns its display number from a pipe, connects, and waits for the window manager to
 * announce itself; ready() stays false if any step fails. Each query sets up IgnoreXErrors first,
 * so a window that vanishes between requests gives an empty answer rather than reaching the
 * toolkit's error handler. The destructor closes the connection before stopping the manager, then
 * the server.
 */
#include "private_desktop.h"

#include <glib.h>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: the X headers' macros clash with other names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kovi::test {

namespace {

Display* xOf(void* x)
{
    return static_cast<Display*>(x);
}

// Windows come and go between two questions about them: while one lives, errors about a window
// that is gone are answers ("no such window"), not failures. The previous handler (the toolkit's)
// comes back after it.
class IgnoreXErrors {
public:
    // Installs a handler that drops every error, keeping the previous one to restore.
    explicit IgnoreXErrors(Display* x) : m_x(x), m_previous(XSetErrorHandler(+[](Display*, XErrorEvent*) { return 0; }))
    {
    }
    ~IgnoreXErrors()
    {
        // Waits for replies while the ignoring handler is still installed, so errors from requests
        // made in this scope arrive before the previous handler comes back.
        if (m_x)
            XSync(m_x, False);
        XSetErrorHandler(m_previous);
    }
    IgnoreXErrors(const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

private:
    Display* m_x;
    XErrorHandler m_previous;
};

// Starts `argv` with DISPLAY set to `display` (unless empty); it ends with the test process.
pid_t start(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child gets SIGTERM when the test process dies, so no server outlives the run.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    // Quiet: their own notices are not test output.
    if (!freopen("/dev/null", "w", stderr) || !freopen("/dev/null", "w", stdout))
        _exit(127);
    // Closes inherited descriptors 3 to 255 except keepFd, the pipe end through which Xvfb reports
    // its display number.
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd)
            close(fd);
    }
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Exit status 127 marks a failed exec; in the parent a failed fork returns -1, which the
    // constructor treats as not started.
    _exit(127);
}

void stop(int& pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    // Set to -1 so a second call does nothing.
    pid = -1;
}

// Waits up to `seconds` for `done`.
template <class F>
bool waitFor(F done, double seconds)
{
    // Polls every 20 ms without turning any main loop, so done must learn the state through its
    // own X requests.
    const gint64 end = g_get_monotonic_time() + gint64(seconds * G_USEC_PER_SEC);
    while (!done()) {
        if (g_get_monotonic_time() > end)
            return false;
        g_usleep(20000);
    }
    return true;
}

std::vector<Window> windowList(Display* x, const char* property)
{
    std::vector<Window> windows;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    // Format-32 property data comes back from Xlib as an array of longs, hence the unsigned long
    // cast; at most 4096 entries are read.
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, property, False), 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success
        && data && format == 32) {
        auto* list = reinterpret_cast<unsigned long*>(data);
        windows.assign(list, list + count);
    }
    if (data)
        XFree(data);
    return windows;
}

} // namespace

PrivateDesktop::PrivateDesktop(bool windowManager) : m_windowManager(windowManager)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_server = start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                     "", fds[1]);
    // The parent closes its write end so the read sees end of file if Xvfb exits without writing.
    close(fds[1]);
    std::string number;
    char c;
    // Reads the display number a byte at a time up to the newline; an empty number leaves the
    // desktop not ready.
    while (m_server > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    m_display = ":" + number;
    Display* x = XOpenDisplay(m_display.c_str());
    if (!x)
        return;
    m_x = x;
    if (m_windowManager) {
        m_manager = start({"openbox"}, m_display);
        // Ready once it has announced itself on the root window.
        const bool announced = waitFor(
            [&] {
                // Flushes so the property is read fresh on each 20 ms poll, for up to 20 s.
                XSync(x, False);
                return !windowList(x, "_NET_SUPPORTING_WM_CHECK").empty();
            },
            20);
        if (!announced)
            return;
    }
    m_ready = true;
}

PrivateDesktop::~PrivateDesktop()
{
    if (m_x)
        XCloseDisplay(xOf(m_x));
    stop(m_manager);
    stop(m_server);
}

std::vector<unsigned long> PrivateDesktop::windowsBottomToTop()
{
    Display* x = xOf(m_x);
    IgnoreXErrors ignore(xOf(m_x));
    if (!x)
        return {};
    // Pending requests are sent first so the answer reflects them.
    XSync(x, False);
    if (m_windowManager) {
        std::vector<unsigned long> shown;
        for (Window window : windowList(x, "_NET_CLIENT_LIST_STACKING"))
            shown.push_back(window);
        return shown;
    }
    return shownOnRoot(false);
}

std::vector<unsigned long> PrivateDesktop::popups()
{
    IgnoreXErrors ignore(xOf(m_x));
    return shownOnRoot(true);
}

std::vector<unsigned long> PrivateDesktop::shownOnRoot(bool unmanaged)
{
    Display* x = xOf(m_x);
    std::vector<unsigned long> shown;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the root's children bottom to top, which gives the stacking order when no
    // window manager keeps one.
    if (!x || !XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Only viewable windows whose override-redirect flag matches, and larger than 1×1 in both
        // directions.
        if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable
            && bool(attributes.override_redirect) == unmanaged && attributes.width > 1 && attributes.height > 1)
            shown.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return shown;
}

std::string PrivateDesktop::title(unsigned long window)
{
    IgnoreXErrors ignore(xOf(m_x));
    Display* x = xOf(m_x);
    if (!x)
        return {};
    // The title as UTF-8, where the toolkit sets it; the older property holds it in another
    // encoding once it has more than Latin-1.
    std::string title;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    // Reads up to 4096 32-bit units of _NET_WM_NAME as UTF8_STRING; only when that gives nothing
    // does it fall back to WM_NAME through XFetchName.
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(x, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success
        && data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    char* name = nullptr;
    if (title.empty() && XFetchName(x, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

unsigned long PrivateDesktop::transientFor(unsigned long window)
{
    IgnoreXErrors ignore(xOf(m_x));
    Window parent = 0;
    // Also 0 when there is no connection or the window has no hint.
    if (!m_x || !XGetTransientForHint(xOf(m_x), window, &parent))
        return 0;
    return parent;
}

bool PrivateDesktop::geometry(unsigned long window, int& x, int& y, int& width, int& height)
{
    Display* display = xOf(m_x);
    IgnoreXErrors ignore(xOf(m_x));
    XWindowAttributes attributes;
    Window child;
    // Translating the window's origin to the root gives its screen position even when a window
    // manager has reparented it into a frame.
    if (!display || !XGetWindowAttributes(display, window, &attributes)
        || !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

unsigned long PrivateDesktop::activeWindow()
{
    IgnoreXErrors ignore(xOf(m_x));
    if (!m_x)
        return 0;
    XSync(xOf(m_x), False);
    // Empty, and so 0, when no window manager sets the property.
    const auto active = windowList(xOf(m_x), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

std::vector<long> PrivateDesktop::frameExtents(unsigned long window)
{
    IgnoreXErrors ignore(xOf(m_x));
    std::vector<long> extents;
    Display* x = xOf(m_x);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    // Only a property of exactly four values counts.
    if (x
        && XGetWindowProperty(x, window, XInternAtom(x, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type,
                              &format, &count, &after, &data) == Success
        && data && format == 32 && count == 4) {
        auto* values = reinterpret_cast<long*>(data);
        extents.assign(values, values + 4);
    }
    if (data)
        XFree(data);
    return extents;
}

bool PrivateDesktop::xdo(const std::string& arguments)
{
    // The arguments reach the shell as written, so the caller quotes them; true only for exit
    // status 0.
    return std::system(("DISPLAY=" + m_display + " xdotool " + arguments).c_str()) == 0;
}

bool PrivateDesktop::screenshot(const std::string& path)
{
    return std::system(("import -display " + m_display + " -window root " + path).c_str()) == 0;
}

} // namespace kovi::test
