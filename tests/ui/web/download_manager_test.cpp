// Downloads run inside the page's session, land under safe free names with the exact bytes, and
// never leave a file or a "completed" record behind when they fail.
#include "web_test_fixture.h"

#include "app/app_fixture.h"
#include "core/support/files.h"
#include "core/support/gobject_ptr.h"
#include "core/support/notification_names.h"
#include "core/support/scoped_connections.h"
#include "core/web/user_activation.h"
#include "ui/design/overlay_layer.h"
#include "ui/layouts/content_view.h"
#include "ui/library/downloads_panel.h"
#include "ui/library/history_panel.h"
#include "ui/layouts/floating_sidebar.h"
#include "ui/layouts/page_area.h"
#include "ui/layouts/panel_overlays.h"
#include "ui/layouts/traditional_browser_view.h"
#include "ui/sidebar/address_bar.h"
#include "ui/sidebar/bottom_bar.h"
#include "support/web_script.h"
#include "ui/web/download_manager.h"
#include "ui/web/find_in_page_view.h"
#include "ui/web/page_typing.h"
#include "ui/windows/split_view_container.h"
#include "ui/app/typing_hold.h"
#include "ui/library/message_alert.h"

#include <adwaita.h>
#include <gio/gio.h>
#include <gtkmm/popovermenu.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <sstream>

namespace kovi::test {
namespace {

namespace fs = std::filesystem;

std::string payload(std::size_t size)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 131 + 7) % 251);
    return out;
}

// Answers every request on 127.0.0.1 with the same bytes and closes the connection at once, as a
// server that breaks off, or lies about its length, does. Each connection is served on a thread
// of its own, which holds the service (and with it the reply) until it is done.
class RawReplyServer {
public:
    explicit RawReplyServer(std::string reply)
        : m_service(GObjectPtr<GSocketService>::adopt(g_threaded_socket_service_new(4)))
    {
        auto loopback = GObjectPtr<GInetAddress>::adopt(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
        auto address = GObjectPtr<GSocketAddress>::adopt(g_inet_socket_address_new(loopback.get(), 0));
        GSocketAddress* bound = nullptr;
        g_socket_listener_add_address(G_SOCKET_LISTENER(m_service.get()), address.get(), G_SOCKET_TYPE_STREAM,
                                      G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr);
        m_port = bound ? g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound)) : 0;
        g_clear_object(&bound);
        g_signal_connect_data(m_service.get(), "run", G_CALLBACK(&RawReplyServer::serve),
                              new std::string(std::move(reply)),
                              [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); },
                              GConnectFlags(0));
        g_socket_service_start(m_service.get());
    }
    ~RawReplyServer()
    {
        g_socket_service_stop(m_service.get());
        g_socket_listener_close(G_SOCKET_LISTENER(m_service.get()));
    }
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    static gboolean serve(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer reply)
    {
        GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const gssize read = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
            if (read <= 0)
                return TRUE;
            head.append(buffer, static_cast<std::size_t>(read));
        }
        const auto* bytes = static_cast<const std::string*>(reply);
        g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)), bytes->data(),
                                  bytes->size(), nullptr, nullptr, nullptr);
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        return TRUE;
    }

    GObjectPtr<GSocketService> m_service;
    guint16 m_port = 0;
};

// A download whose body arrives over a second and more, long after the download has started.
LoopbackServer::Reply tricklingDownload()
{
    LoopbackServer::Reply reply{200, payload(1000), "application/octet-stream",
                                {{"Content-Disposition", "attachment; filename=trickling.bin"}}};
    reply.trickle.assign(6, std::string(1000, 't'));
    reply.trickleMs = 250;
    return reply;
}

std::ptrdiff_t counted(const BrowserState& state, DownloadStatus status)
{
    return std::count_if(state.downloads().begin(), state.downloads().end(),
                         [&](const DownloadItem& item) { return item.status == status; });
}

std::string rawReply(const std::string& name, const std::string& framing, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename="
           + name + "\r\n" + framing + "Connection: close\r\n\r\n" + body;
}

class DownloadManagerTest : public WebFixture {
protected:
    DownloadManagerTest()
    {
        server.on("/start", html(page("Start")));
        server.on("/attachment", LoopbackServer::Reply{200, payload(300000), "text/plain",
                                                       {{"Content-Disposition", "ATTACHMENT; filename=\"report.pdf\""}}});
        server.on("/underscored", LoopbackServer::Reply{200, "u", "text/plain",
                                                        {{"Content-Disposition", "attachment; filename=my_big_report.txt"}}});
        server.on("/binary", LoopbackServer::Reply{200, payload(1000), "application/x-kovi-unknown", {}});
        server.on("/gone", LoopbackServer::Reply{404, "missing", "text/plain",
                                                 {{"Content-Disposition", "attachment; filename=gone.bin"}}});
        server.on("/hostile", LoopbackServer::Reply{200, "x", "text/plain",
                                                    {{"Content-Disposition",
                                                      "attachment; filename=\"../../.bashrc\""}}});
        server.on("/trickling", tricklingDownload());
        server.on("/endless", [](const LoopbackServer::Request&) {
            LoopbackServer::Reply reply{200, payload(5000), "application/octet-stream",
                                        {{"Content-Disposition", "attachment; filename=endless.bin"}}};
            reply.holdBodyOpen = true;
            return reply;
        });
    }

    void SetUp() override
    {
        source = openTab(server.url("/start"));
        show(source);
        ASSERT_TRUE(waitLoaded(source));
    }

    // Sends the page to the address, as one typed into its address field does.
    void follow(const std::string& path)
    {
        const std::string address = path.starts_with("/") ? server.url(path) : path;
        notifications->post(notifications::webViewNavigate, source, {{"url", *Url::parse(address)}});
    }

    std::optional<DownloadItem> record(std::size_t index = 0)
    {
        if (index >= state->downloads().size())
            return std::nullopt;
        return state->downloads()[index];
    }

    bool waitStatus(std::size_t count, DownloadStatus status)
    {
        return runUntil([&] {
            if (state->downloads().size() < count)
                return false;
            for (std::size_t i = 0; i < count; ++i) {
                if (state->downloads()[i].status != status)
                    return false;
            }
            return true;
        }, 15);
    }

    std::vector<std::string> downloadedFiles() const
    {
        std::vector<std::string> names;
        if (fs::exists(dir.file("Downloads")))
            for (const auto& entry : fs::directory_iterator(dir.file("Downloads")))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    bool partialFolderEmpty() const
    {
        return !fs::exists(dir.file("partial")) || fs::is_empty(dir.file("partial"));
    }

    Uuid source;
};

TEST_F(DownloadManagerTest, AnAttachmentIsSavedWithItsExactBytesAndAFreeName)
{
    follow("/attachment");
    ASSERT_TRUE(waitStatus(1, DownloadStatus::completed));
    auto first = *record();
    EXPECT_EQ(first.filename, "report.pdf");
    EXPECT_EQ(first.url.string(), server.url("/attachment"));
    EXPECT_EQ(first.downloadedBytes, 300000);
    EXPECT_EQ(first.totalBytes, 300000);
    ASSERT_TRUE(first.localPath);
    EXPECT_EQ(*first.localPath->filePath(), dir.file("Downloads/report.pdf"));
    EXPECT_TRUE(first.completedAt.has_value());
    EXPECT_EQ(dir.read("Downloads/report.pdf"), payload(300000));
    EXPECT_TRUE(state->isDownloadsPanelVisible());
    EXPECT_EQ(tab(source)->url.string(), server.url("/start")); // the page stays
    EXPECT_FALSE(shown->isErrorShown());

    follow("/attachment");
    ASSERT_TRUE(waitStatus(2, DownloadStatus::completed));
    EXPECT_EQ(record()->filename, "report (1).pdf");
    follow("/attachment");
    ASSERT_TRUE(waitStatus(3, DownloadStatus::completed));
    EXPECT_EQ(record()->filename, "report (2).pdf");
    EXPECT_EQ(downloadedFiles(), (std::vector<std::string>{"report (1).pdf", "report (2).pdf", "report.pdf"}));
    EXPECT_TRUE(partialFolderEmpty());
}

// Regression: a download started by typing its address left an empty tab titled with the host
// behind, one per download, and its address in the history as a visit titled with the host.
TEST_F(DownloadManagerTest, ATabOpenedOnlyToReachADownloadClosesWhenItStartsAndIsNoVisit)
{
    auto visited = [&](const std::string& path) {
        return std::any_of(state->history().begin(), state->history().end(),
                           [&](const HistoryItem& item) { return item.url.string() == server.url(path); });
    };
    Uuid typed = openTab(server.url("/binary"));
    show(typed);
    EXPECT_TRUE(visited("/binary")) << "recorded when shown, before the answer came";
    ASSERT_TRUE(waitStatus(1, DownloadStatus::completed));
    ASSERT_TRUE(runUntil([&] { return !tab(typed); }));
    EXPECT_EQ(dir.read("Downloads/binary"), payload(1000));
    EXPECT_EQ(web->pool().webView(typed), nullptr);
    EXPECT_TRUE(tab(source)) << "a tab that showed a page stays";
    EXPECT_EQ(state->activeTabId(), source);
    EXPECT_FALSE(visited("/binary"));
    EXPECT_TRUE(visited("/start"));

    // Its body still arriving as the tab closes, the download goes on to the end.
    Uuid trickling = openTab(server.url("/trickling"));
    show(trickling);
    ASSERT_TRUE(runUntil([&] { return !tab(trickling); }));
    EXPECT_EQ(web->downloads().runningCount(), 1u) << "the tab closed before the body had come";
    ASSERT_TRUE(waitStatus(2, DownloadStatus::completed));
    EXPECT_EQ(dir.read("Downloads/trickling.bin"), payload(1000) + std::string(6000, 't'));

    // A kept tab stays whatever its address gives; its address is no visit either.
    Uuid pinned = openTab(server.url("/attachment"));
    state->pinTab(pinned);
    show(pinned);
    ASSERT_TRUE(waitStatus(3, DownloadStatus::completed));
    runUntil([] { return false; }, 0.5);
    EXPECT_TRUE(tab(pinned));
    EXPECT_TRUE(tab(source));
    EXPECT_FALSE(visited("/attachment"));
    EXPECT_EQ(dir.read("data/history.json").find("/attachment"), std::string::npos);
}

TEST_F(DownloadManagerTest, ATypeThePageCannotShowIsDownloadedUnderItsAddressName)
{
    follow("/binary");
    ASSERT_TRUE(waitStatus(1, DownloadStatus::completed));
    EXPECT_EQ(record()->filename, "binary");
    EXPECT_EQ(dir.read("Downloads/binary"), payload(1000));
}

TEST_F(DownloadManagerTest, AHostileNameIsMadeSafe)
{
    follow("/hostile");
    ASSERT_TRUE(waitStatus(1, DownloadStatus::completed));
    EXPECT_EQ(record()->filename, "bashrc");
    EXPECT_EQ(downloadedFiles(), (std::vector<std::string>{"bashrc"}));
    EXPECT_FALSE(fs::exists(dir.file(".bashrc")));
}

TEST_F(DownloadManagerTest, AServerErrorFailsAndLeavesNoFile)
{
    follow("/gone");
    ASSERT_TRUE(waitStatus(1, DownloadStatus::failed));
    EXPECT_FALSE(record()->localPath.has_value());
    EXPECT_TRUE(downloadedFiles().empty());
    EXPECT_TRUE(partialFolderEmpty());
}

// Regression: a server that declared a length, sent less and closed left a download recorded
// and shown as completed, its truncated file kept under the download's name.
TEST_F(DownloadManagerTest, ATransferCutShortFailsLikeAnyOtherBrokenTransfer)
{
    RawReplyServer lying(rawReply("lie.bin", "Content-Length: 1000000\r\n", payload(5000)));
    // Chunked, broken off inside its first chunk of 10,000 bytes.
    RawReplyServer chunked(rawReply("chunked.bin", "Transfer-Encoding: chunked\r\n", "2710\r\n" + payload(5000)));
    for (const std::string& address : {lying.url("/lie.bin"), chunked.url("/chunked.bin")}) {
        SCOPED_TRACE(address);
        const std::size_t count = state->downloads().size() + 1;
        follow(address);
        ASSERT_TRUE(runUntil([&] { return state->downloads().size() == count; }));
        ASSERT_TRUE(runUntil([&] { return web->downloads().runningCount() == 0; }));
        EXPECT_EQ(record()->status, DownloadStatus::failed);
        EXPECT_FALSE(record()->localPath.has_value());
        EXPECT_FALSE(record()->completedAt.has_value());
        EXPECT_TRUE(downloadedFiles().empty());
        EXPECT_TRUE(partialFolderEmpty());
    }
    // What is stored says the same.
    auto stored = files::readBounded(state->storageDirectory() + "/downloads.json", 1 << 20);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("\"completed\""), std::string::npos) << *stored;
    EXPECT_EQ(stored->find("localPath"), std::string::npos) << *stored;
}

TEST_F(DownloadManagerTest, RemovingARunningDownloadCancelsItsTransfer)
{
    follow("/endless");
    ASSERT_TRUE(runUntil([&] { return record() && record()->downloadedBytes >= 5000; }));
    EXPECT_EQ(record()->status, DownloadStatus::downloading);
    EXPECT_EQ(web->downloads().runningCount(), 1u);
    state->removeDownload(record()->id);
    ASSERT_TRUE(runUntil([&] { return web->downloads().runningCount() == 0; }));
    EXPECT_TRUE(state->downloads().empty());
    EXPECT_TRUE(downloadedFiles().empty());
    EXPECT_TRUE(partialFolderEmpty());
}

TEST_F(DownloadManagerTest, ShuttingDownWithARunningDownloadRecordsItAsFailed)
{
    follow("/endless");
    ASSERT_TRUE(runUntil([&] { return record() && record()->downloadedBytes >= 5000; }));
    web.reset();
    EXPECT_EQ(record()->status, DownloadStatus::failed);
    EXPECT_TRUE(partialFolderEmpty());
}

// Regression: a page whose hidden frames asked for downloads saved 25 files in 30 s without a
// click, the downloads panel popping up at each.
TEST_F(DownloadManagerTest, APageSavesOneFileOnItsOwnAndOneForEachChoiceOfTheUser)
{
    std::string body;
    for (int i = 0; i < 3; ++i)
        body += "<a href='/link" + std::to_string(i) + ".bin'>link</a>";
    for (int i = 0; i < 25; ++i)
        body += "<iframe hidden src='/frame" + std::to_string(i) + ".bin'></iframe>";
    server.on("/frames",
              html(page("Frames", body, "<style>body { margin: 0 } a { display: block; height: 50px }</style>")));
    for (const char* kind : {"link", "frame"}) {
        for (int i = 0; i < 25; ++i) {
            const std::string name = kind + std::to_string(i) + ".bin";
            server.on("/" + name, LoopbackServer::Reply{200, payload(100), "application/octet-stream",
                                                         {{"Content-Disposition", "attachment; filename=" + name}}});
        }
    }
    int panelShown = 0;
    web->downloads().setPanelOpener([&] { ++panelShown; });
    auto counted = [&](DownloadStatus status) { return test::counted(*state, status); };
    const Uuid frames = openTab(server.url("/frames"));
    show(frames);
    ASSERT_TRUE(runUntil([&] { return state->downloads().size() == 25 && web->downloads().runningCount() == 0; }))
        << state->downloads().size() << " listed";
    EXPECT_EQ(counted(DownloadStatus::completed), 1);
    EXPECT_EQ(counted(DownloadStatus::failed), 24);
    EXPECT_EQ(downloadedFiles().size(), 1u);
    EXPECT_TRUE(partialFolderEmpty());
    EXPECT_EQ(panelShown, 1) << "the refused downloads showed the panel";

    // Each of the user's clicks is one download, whatever the page did on its own.
    Gtk::Widget* view = Glib::wrap(GTK_WIDGET(viewOf(frames)));
    for (int link = 0; link < 3; ++link) {
        ASSERT_TRUE(xdoClickWidget(*view, 1, 100, link * 50 + 25));
        ASSERT_TRUE(runUntil([&] { return counted(DownloadStatus::completed) == link + 2; })) << link;
    }
    // So is the page menu's download, chosen long after the click that opened the menu.
    ASSERT_TRUE(xdoClickWidget(*view, 3, 100, 25));
    Gtk::PopoverMenu* menu = nullptr;
    ASSERT_TRUE(runUntilGtk([&] { return (menu = findWidget<Gtk::PopoverMenu>(*view)) && menu->get_mapped(); }));
    std::string label = g_dgettext("WebKitGTK-6.0", "_Download Linked File"); // in the user's language
    std::erase(label, '_');
    Gtk::Widget* item = findMenuItem(*menu, label);
    ASSERT_NE(item, nullptr);
    settle(static_cast<int>(UserActivation::inputLifetime * 1000) + 500);
    ASSERT_TRUE(xdoClickWidget(*item));
    ASSERT_TRUE(runUntil([&] { return counted(DownloadStatus::completed) == 5; }));
    EXPECT_EQ(record()->filename, "link0 (1).bin");
    EXPECT_EQ(counted(DownloadStatus::failed), 24);
    EXPECT_EQ(downloadedFiles().size(), 5u);
    EXPECT_EQ(panelShown, 5);
}

// Regression: one click let a page save a file at each of its reloads: the button led to a page
// that downloads a file and reloads itself, and every load within seconds of the click could
// start one (over a hundred files). Only the page the click brought up may start one; what it
// brings up itself gets nothing, and its downloads are listed as failed.
TEST_F(DownloadManagerTest, OneClickSavesOneFileHoweverOftenThePageReloadsItself)
{
    server.on("/button", html(page("Button", "<button onclick=\"location.href = '/reloading'\" "
                                             "style='position:absolute; left:20px; top:20px; width:200px; height:60px'>Go</button>")));
    server.on("/chained.bin", LoopbackServer::Reply{200, payload(100), "application/octet-stream",
                                                     {{"Content-Disposition", "attachment; filename=chained.bin"}}});
    // It reloads once its download has had time to start: a reload before the answer cancels it.
    server.on("/reloading", html(page("Reloading", "<a id='file' href='/chained.bin' download>file</a>"
                                                   "<script>document.getElementById('file').click();"
                                                   "setTimeout(function () { location.reload(); }, 500);</script>")));
    follow("/button");
    ASSERT_TRUE(runUntil([&] { return tab(source)->title == "Button"; }));
    ASSERT_TRUE(xdoClickWidget(*Glib::wrap(GTK_WIDGET(viewOf(source))), 1, 120, 50));
    ASSERT_TRUE(runUntil([&] {
        return counted(*state, DownloadStatus::failed) >= 4 && web->downloads().runningCount() == 0;
    }, 30)) << state->downloads().size() << " listed";
    EXPECT_EQ(counted(*state, DownloadStatus::completed), 1);
    EXPECT_EQ(downloadedFiles(), (std::vector<std::string>{"chained.bin"}));
    EXPECT_GE(requestsFor("/reloading"), 5u);
}

// Regression: a typed address whose page sent itself on at once (a script's redirect) to a "your
// download will begin" page had that download refused; left open, that page saved its file
// again at every start. The page the user asked for keeps its one download along its redirects;
// a tab restored at start was not asked for in this run, and one the user reopens is.
TEST_F(DownloadManagerTest, ThePageTheUserAskedForSavesItsFileAlongItsRedirectsButNotWhenRestored)
{
    server.on("/begins.bin", LoopbackServer::Reply{200, payload(100), "application/octet-stream",
                                                    {{"Content-Disposition", "attachment; filename=begins.bin"}}});
    server.on("/redirecting", html(page("Redirecting", "", "<script>location.replace('/refreshing');</script>")));
    server.on("/refreshing", html(page("Refreshing", "", "<meta http-equiv='refresh' content='0; url=/begins'>")));
    server.on("/begins", html(page("Begins", "<a id='file' href='/begins.bin' download>file</a>"
                                             "<script>document.getElementById('file').click();</script>")));
    auto listed = [&](std::size_t count) {
        return runUntil([&] { return state->downloads().size() == count && web->downloads().runningCount() == 0; }, 30);
    };
    follow("/redirecting");
    ASSERT_TRUE(listed(1)) << "the page's download";
    EXPECT_EQ(record()->status, DownloadStatus::completed);
    EXPECT_EQ(tab(source)->url.string(), server.url("/begins"));
    EXPECT_EQ(requestsFor("/refreshing"), 1u);

    restart();
    show(source);
    ASSERT_TRUE(runUntil([&] { return requestsFor("/begins") == 2; }));
    ASSERT_TRUE(listed(2)) << "the restored page's download";
    EXPECT_EQ(record()->status, DownloadStatus::failed);
    EXPECT_EQ(downloadedFiles(), (std::vector<std::string>{"begins.bin"}));

    state->removeTab(source); // closed, then reopened (Ctrl+Shift+T)
    state->reopenClosedTab();
    show(source);
    ASSERT_TRUE(listed(3)) << "the reopened page's download";
    EXPECT_EQ(record()->status, DownloadStatus::completed);
    EXPECT_EQ(downloadedFiles().size(), 2u);
}

TEST_F(DownloadManagerTest, TidyingTheNameHappensBeforeItIsMadeFree)
{
    preferences->set(prefs::isTidyDownloadsEnabled, true);
    follow("/underscored");
    ASSERT_TRUE(waitStatus(1, DownloadStatus::completed));
    EXPECT_EQ(record()->filename, "my big report.txt");
    follow("/underscored");
    ASSERT_TRUE(waitStatus(2, DownloadStatus::completed));
    EXPECT_EQ(record()->filename, "my big report (1).txt");
}

// The whole application started on a profile with three tabs, driven by real keys.
class DownloadsInTheWindowTest : public ::testing::Test {
protected:
    DownloadsInTheWindowTest()
    {
        server.on("/first", html(page("First")));
        server.on("/second", html(page("Second")));
        // Its answer is held, so the tab restored on it is still loading its page.
        server.on("/held", LoopbackServer::Reply{200, page("Held"), "text/html", {}, false, 10000});
        server.on("/report.bin", LoopbackServer::Reply{200, payload(4096), "application/octet-stream",
                                                        {{"Content-Disposition", "attachment; filename=report.bin"}}});
        // Saved where the names do not count, so the names checked above stay free.
        server.on("/note.bin", LoopbackServer::Reply{200, payload(64), "application/octet-stream",
                                                      {{"Content-Disposition", "attachment; filename=note.bin"}}});
        server.on("/trickling.bin", tricklingDownload());
        std::string links;
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "file" + std::to_string(i) + ".bin";
            server.on("/" + name, LoopbackServer::Reply{200, payload(512), "application/octet-stream",
                                                         {{"Content-Disposition", "attachment; filename=" + name}}});
            links += "<a href='/" + name + "' style='position:absolute; right:40px; width:160px; height:50px; top:" +
                     std::to_string(linkTop(i)) + "px'>" + name + "</a>";
        }
        server.on("/links", html(page("Links", links)));
        // A page's own form beside a link to a file whose server takes a while to answer.
        server.on("/slow.bin", LoopbackServer::Reply{200, payload(512), "application/octet-stream",
                                                      {{"Content-Disposition", "attachment; filename=slow.bin"}},
                                                      false, 1500});
        server.on("/form", html(page("Form",
                                     "<input id='field' style='position:absolute; left:40px; top:40px; width:400px'>"
                                     "<a href='/slow.bin' style='position:absolute; left:40px; top:120px'>slow.bin</a>")));
    }
    static int linkTop(int link) { return 40 + (link - 1) * 70; }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start({"/first", "/second", "/held"})); }
    // Starts the application (again) with tabs on these pages added to its profile, to be
    // restored at start, the last one shown.
    void start(const std::vector<std::string>& paths)
    {
        h.reset();
        {
            BrowserCore core({.dataDirectory = dir.path() + "/data",
                              .defaultsPath = dir.path() + "/config/defaults.json",
                              .updateFeedUrl = "http://127.0.0.1:9/"});
            core.auth().continueAsGuest();
            core.preferences().set(prefs::hasCompletedOnboarding, true);
            // Tabs that showed their pages in that run, not ones still waiting for their first.
            for (const std::string& path : paths) {
                Tab tab = makeTab(core.state(), server.url(path));
                core.state().addTab(tab);
                core.state().endFirstNavigation(tab.id);
            }
            core.state().saveState();
        }
        h = std::make_unique<AppHarness>(dir.path(), std::nullopt, false, defaultViewSlots());
        ASSERT_TRUE(runUntilGtk([&] { return h->root().screen() == MainBrowserView::Screen::browser; }));
        ASSERT_TRUE(xdoFocusWindow(h->window()));
    }

    BrowserState& state() { return h->ctx().state; }
    std::size_t requestsFor(const std::string& path) const
    {
        return static_cast<std::size_t>(std::count_if(server.requests().begin(), server.requests().end(),
                                                      [&](const auto& request) { return request.path == path; }));
    }
    std::vector<Uuid> tabIds()
    {
        std::vector<Uuid> ids;
        for (const Tab& tab : state().tabsForCurrentSpace())
            ids.push_back(tab.id);
        return ids;
    }
    bool focusIn(Gtk::Widget& area)
    {
        Gtk::Widget* focus = h->window().get_focus();
        return focus && (focus == &area || focus->is_ancestor(area));
    }
    // Types the address into the shown tab's address field (Ctrl+L) and goes there.
    void typeAddress(const std::string& url)
    {
        auto* field = findWidget<SidebarAddressBar>(h->window());
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(xdoKey("ctrl+l"));
        ASSERT_TRUE(runUntilGtk([&] { return focusIn(field->entry()); })) << "Ctrl+L";
        ASSERT_TRUE(xdoType(url));
        ASSERT_TRUE(runUntilGtk([&] { return std::string(field->entry().get_text()) == url; }))
            << std::string(field->entry().get_text());
        ASSERT_TRUE(xdoKey("Return"));
    }
    // Closes the downloads panel open beside the page by its key: the first press brings it up
    // whole, the second closes it.
    void closeDownloadsByKey()
    {
        ASSERT_EQ(state().panelMode(BrowserState::Panel::downloads), BrowserState::PanelMode::beside);
        ASSERT_TRUE(xdoKey("ctrl+alt+j"));
        ASSERT_TRUE(runUntilGtk([&] {
            return state().panelMode(BrowserState::Panel::downloads) == BrowserState::PanelMode::covering;
        }, 10)) << "its key shows the list";
        ASSERT_TRUE(xdoKey("ctrl+alt+j"));
        ASSERT_TRUE(runUntilGtk([&] { return !state().isDownloadsPanelVisible(); }, 10));
    }
    // The downloads are listed, finished, and each file holds what the server sent.
    void expectSaved(std::size_t count)
    {
        ASSERT_TRUE(runUntilGtk([&] {
            const auto& downloads = state().downloads();
            return downloads.size() == count && std::all_of(downloads.begin(), downloads.end(), [](const DownloadItem& d) {
                       return d.status == DownloadStatus::completed;
                   });
        }, 30)) << state().downloads().size() << " downloads listed, " << count << " due";
        const std::map<std::string, std::string> sent{{"report.bin", payload(4096)},
                                                      {"trickling.bin", payload(1000) + std::string(6000, 't')}};
        for (const DownloadItem& item : state().downloads()) {
            ASSERT_TRUE(item.localPath && item.localPath->filePath());
            auto saved = files::readBounded(*item.localPath->filePath(), 1 << 20);
            EXPECT_TRUE(saved && sent.contains(item.filename) && *saved == sent.at(item.filename)) << item.filename;
        }
    }

    TempDir dir;
    LoopbackServer server;
    std::unique_ptr<AppHarness> h;
};

// Regression: a download typed into the address field of a tab that had shown no page yet (one
// restored at start-up and still loading) closed that tab, as if it had been opened only for
// the download; the first tab was shown instead. A tab that did close itself for a download
// was reopened by Ctrl+Shift+T.
TEST_F(DownloadsInTheWindowTest, ADownloadTypedIntoARestoredTabStillLoadingKeepsTheTab)
{
    const std::vector<Uuid> before = tabIds();
    ASSERT_EQ(before.size(), 3u);
    const Uuid held = before.back();
    ASSERT_EQ(state().activeTabId(), held);
    ASSERT_TRUE(runUntilGtk([&] { return requestsFor("/held") == 1; }));
    ASSERT_NO_FATAL_FAILURE(typeAddress(server.url("/report.bin")));
    ASSERT_NO_FATAL_FAILURE(expectSaved(1));
    settle(500); // a tab closing is done on the next turns of the loop
    EXPECT_EQ(tabIds(), before);
    EXPECT_EQ(state().activeTabId(), held);
    ASSERT_TRUE(state().tab(held));
    EXPECT_EQ(state().tab(held)->url.string(), server.url("/held"));
    EXPECT_TRUE(runUntilGtk([&] { return requestsFor("/held") == 2; })) << "the tab loads its page again";

    // A tab opened for a download closes as the download starts, its body still to come. It was
    // never the user's: the user is back on the tab they were on (the space's first tab was
    // shown), and Ctrl+Shift+T brings back the tab they closed (it downloaded the file again).
    // The downloads panel, open beside the page since the download started, comes up whole on
    // its key, and closes on it again.
    ASSERT_TRUE(runUntilGtk([&] { return state().isDownloadsPanelVisible(); }));
    ASSERT_NO_FATAL_FAILURE(closeDownloadsByKey());
    ASSERT_TRUE(xdoKey("ctrl+w"));
    ASSERT_TRUE(runUntilGtk([&] { return !state().tab(held); }));
    ASSERT_TRUE(xdoKey("ctrl+2"));
    ASSERT_TRUE(runUntilGtk([&] { return state().activeTabId() == before[1]; }));
    std::size_t mostTabs = 0;
    ScopedConnections counting;
    counting.add(state().tabsChanged.connect([&] { mostTabs = std::max(mostTabs, state().tabs().size()); }));
    ASSERT_TRUE(xdoKey("ctrl+t"));
    OverlayLayer& bar = h->root().contentView()->panels().commandBarLayer();
    ASSERT_TRUE(runUntilGtk([&] { return bar.isPresented() && bar.contains(h->window().get_focus()); }));
    ASSERT_TRUE(xdoType(server.url("/trickling.bin")));
    ASSERT_TRUE(xdoKey("Return"));
    ASSERT_TRUE(runUntilGtk([&] { return mostTabs == 3 && state().tabs().size() == 2; }, 30))
        << "the download's tab opens and closes";
    EXPECT_EQ(h->ctx().state.downloads().front().status, DownloadStatus::downloading) << "the body was all there";
    EXPECT_EQ(state().activeTabId(), before[1]);
    ASSERT_NO_FATAL_FAILURE(expectSaved(2));
    ASSERT_TRUE(runUntilGtk([&] { return state().isDownloadsPanelVisible(); }));
    ASSERT_NO_FATAL_FAILURE(closeDownloadsByKey());
    ASSERT_TRUE(xdoKey("ctrl+shift+t"));
    EXPECT_TRUE(runUntilGtk([&] { return state().tabs().size() == 3; }, 10));
    EXPECT_EQ(tabIds(), before);
    EXPECT_EQ(state().activeTabId(), held);
    EXPECT_EQ(requestsFor("/trickling.bin"), 1u);
}

// Regression: the downloads panel opened by itself beside a page of download links, and the
// click on the next link only closed it: the page never saw that click, and every other link
// clicked was lost. A click beside that panel reaches the page; one on the panel stays in it.
TEST_F(DownloadsInTheWindowTest, ClicksBesideThePanelThatOpenedByItselfReachThePage)
{
    const Uuid tab = h->openLoaded(server.url("/links"), "Links");
    ASSERT_TRUE(waitForFrames(h->window()));
    auto* view = Glib::wrap(GTK_WIDGET(h->ctx().web->pool().webView(tab)));
    OverlayLayer& panel = h->root().contentView()->panels().downloadsLayer();
    for (int link = 1; link <= 5; ++link) {
        const std::string path = "/file" + std::to_string(link) + ".bin";
        ASSERT_TRUE(xdoClickWidget(*view, 1, view->get_width() - 40 - 80, linkTop(link) + 25));
        ASSERT_TRUE(runUntilGtk([&] { return requestsFor(path) == 1; }, 20)) << path << " was not asked for";
        ASSERT_TRUE(runUntilGtk([&] { return panel.isPresented() && panel.content() && waitForFrames(*panel.content(), 1); }, 20))
            << "the panel opens as " << path << " starts";
    }
    ASSERT_TRUE(runUntilGtk([&] {
        return state().downloads().size() == 5u && std::all_of(state().downloads().begin(), state().downloads().end(),
                                                              [](const DownloadItem& d) { return d.status == DownloadStatus::completed; });
    }, 30));

    ASSERT_TRUE(xdoClickWidget(*panel.content()));
    settle(500);
    EXPECT_TRUE(state().isDownloadsPanelVisible()) << "a click on the panel closed it";
    // Opened by the user, the panel catches the click beside it again, as any panel does.
    ASSERT_TRUE(xdoKey("Escape"));
    ASSERT_TRUE(runUntilGtk([&] { return !state().isDownloadsPanelVisible(); }, 10));
    ASSERT_TRUE(xdoKey("ctrl+alt+j"));
    ASSERT_TRUE(runUntilGtk([&] { return panel.isPresented() && panel.content(); }, 10));
    ASSERT_TRUE(waitForFrames(*panel.content()));
    int x = 0, y = 0; // the link, under the scrim now
    ASSERT_TRUE(widgetPoint(*view, view->get_width() - 40 - 80, linkTop(1) + 25, x, y));
    ASSERT_TRUE(xdoClickAt(x, y));
    ASSERT_TRUE(runUntilGtk([&] { return !state().isDownloadsPanelVisible(); }, 10));
    settle(500);
    EXPECT_EQ(requestsFor("/file1.bin"), 1u);
}

// Regression: the downloads panel that opened by itself beside the page held the window's keys:
// Ctrl+R, Ctrl+1…9, Ctrl+Tab, Ctrl+F and the rest did nothing, and Ctrl+W closed the panel
// instead of the tab, until a click into the page. Beside the page it takes no key; once the
// user has pressed on it, it is an ordinary panel, which Ctrl+W closes.
TEST_F(DownloadsInTheWindowTest, ThePanelThatOpenedByItselfLeavesTheWindowsKeysWorking)
{
    using Panel = BrowserState::Panel;
    for (BrowserLayoutMode mode : {BrowserLayoutMode::vertical, BrowserLayoutMode::traditional}) {
        const bool vertical = mode == BrowserLayoutMode::vertical;
        SCOPED_TRACE(vertical ? "sidebar layout" : "horizontal layout");
        state().setLayoutMode(mode);
        const Uuid tab = h->openLoaded(server.url("/links"), "Links");
        PanelOverlays& panels = vertical ? h->root().contentView()->panels() : h->root().traditionalView()->panels();
        OverlayLayer& panel = panels.downloadsLayer();
        ASSERT_TRUE(waitForFrames(h->window()));
        auto* view = Glib::wrap(GTK_WIDGET(h->ctx().web->pool().webView(tab)));
        ASSERT_TRUE(xdoClickWidget(*view, 1, view->get_width() - 40 - 80, linkTop(1) + 25));
        ASSERT_TRUE(runUntilGtk([&] { return panel.isPresented() && panel.content() && waitForFrames(*panel.content(), 1); }, 20))
            << "the panel opens as the download starts";
        ASSERT_EQ(state().panelMode(Panel::downloads), BrowserState::PanelMode::beside);

        const std::size_t loads = requestsFor("/links");
        ASSERT_TRUE(xdoKey("ctrl+r"));
        ASSERT_TRUE(runUntilGtk([&] { return requestsFor("/links") == loads + 1; }, 10)) << "Ctrl+R reloads the page";
        ASSERT_TRUE(xdoKey("ctrl+f"));
        FindInPageView* find = nullptr;
        ASSERT_TRUE(runUntilGtk([&] {
            find = findWidget<FindInPageView>(h->window());
            return state().isFindInPageVisible() && find && focusIn(*find);
        }, 10)) << "Ctrl+F opens the find bar";
        ASSERT_TRUE(xdoKey("Escape"));
        ASSERT_TRUE(runUntilGtk([&] { return !state().isFindInPageVisible(); }, 10)) << "the find bar's Escape";
        const std::vector<Uuid> ids = tabIds();
        ASSERT_GE(ids.size(), 3u);
        ASSERT_TRUE(xdoKey("ctrl+1"));
        ASSERT_TRUE(runUntilGtk([&] { return state().activeTabId() == ids[0]; }, 10)) << "Ctrl+1 shows the first tab";
        ASSERT_TRUE(xdoKey("ctrl+Tab"));
        ASSERT_TRUE(runUntilGtk([&] { return state().activeTabId() == ids[1]; }, 10)) << "Ctrl+Tab shows the next";
        ASSERT_TRUE(xdoKey("ctrl+w"));
        ASSERT_TRUE(runUntilGtk([&] { return !state().tab(ids[1]); }, 10)) << "Ctrl+W closes the tab";
        EXPECT_TRUE(state().isDownloadsPanelVisible()) << "not the panel";
        if (vertical)
            screenshotIfAsked("downloads-panel-beside");

        ASSERT_TRUE(xdoClickWidget(*panel.content(), 1, 100, 20)); // its title
        ASSERT_TRUE(runUntilGtk([&] { return h->root().topLayer() == &panel && panel.contains(h->window().get_focus()); }, 10))
            << "a press on the panel goes to it";
        const std::size_t tabs = state().tabs().size();
        ASSERT_TRUE(xdoKey("ctrl+w"));
        ASSERT_TRUE(runUntilGtk([&] { return !state().isDownloadsPanelVisible(); }, 10)) << "Ctrl+W closes the panel";
        settle(300);
        EXPECT_EQ(state().tabs().size(), tabs) << "and no tab";
    }
}

// The downloads panel that opened by itself, in each layout (the sidebar's docked and floating
// forms, and the horizontal layout).
struct BesideLayout {
    BrowserLayoutMode mode;
    bool floatingSidebar;
};

// Named in the test list as its test is; printed as bytes, its padding made the name change.
void PrintTo(const BesideLayout& layout, std::ostream* out)
{
    *out << (layout.mode == BrowserLayoutMode::traditional ? "horizontal" : layout.floatingSidebar ? "floating sidebar"
                                                                                                    : "sidebar");
}

class DownloadsPanelBesideThePageTest : public DownloadsInTheWindowTest,
                                        public ::testing::WithParamInterface<BesideLayout> {
protected:
    DownloadsPanelBesideThePageTest()
    {
        // From the second time on its answer comes late enough for the user to open a panel
        // before the download starts.
        server.on("/late.bin", [this](const LoopbackServer::Request&) {
            return LoopbackServer::Reply{200, payload(512), "application/octet-stream",
                                         {{"Content-Disposition", "attachment; filename=late.bin"}},
                                         false, ++lateAnswers > 1 ? 8000u : 0u};
        });
        // A text field across the page's middle holds the keys; a press on the link leaves them
        // there, as on a page's toolbar.
        server.on("/late", html(page("Late",
                                     "<input id='field' autofocus style='position:absolute; left:5%; width:90%; "
                                     "top:calc(50% - 20px); height:40px; box-sizing:border-box'>"
                                     "<a href='/late.bin' onmousedown='event.preventDefault()' style='position:absolute; "
                                     "left:40px; top:calc(50% + 40px); width:160px; height:40px'>late.bin</a>")));
    }

    // The colour on screen at (x, y), as 0xRRGGBB (-1 when unknown).
    long screenColour(int x, int y)
    {
        settle(250); // the capture stops the program for a moment: let it draw first
        return screenColourAt(dir.path() + "/screen.png", x, y);
    }
    // Whether what is on top at the window's point (x, y) is `layer`'s.
    bool pickedIn(double x, double y, Gtk::Widget& layer)
    {
        GtkWidget* picked = gtk_widget_pick(GTK_WIDGET(h->window().gobj()), x, y, GTK_PICK_DEFAULT);
        return picked && (picked == layer.gobj() || gtk_widget_is_ancestor(picked, layer.gobj()));
    }
    graphene_rect_t bounds(Gtk::Widget& widget)
    {
        graphene_rect_t r = GRAPHENE_RECT_INIT(0, 0, 0, 0);
        EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(h->window().gobj()), &r));
        return r;
    }
    // The page's field, in the window, as the page lays it out.
    graphene_rect_t fieldBounds(WebKitWebView* page)
    {
        std::istringstream read(evaluateScript(page, "(function () { const r = document.getElementById('field')"
                                                     ".getBoundingClientRect(); return [r.left, r.top, r.width, "
                                                     "r.height].join(' '); })()"));
        graphene_rect_t field = GRAPHENE_RECT_INIT(0, 0, 0, 0);
        EXPECT_TRUE(read >> field.origin.x >> field.origin.y >> field.size.width >> field.size.height);
        const graphene_rect_t view = bounds(*Glib::wrap(GTK_WIDGET(page)));
        graphene_rect_offset(&field, view.origin.x, view.origin.y);
        return field;
    }
    std::string typed(WebKitWebView* page) { return evaluateScript(page, "document.getElementById('field').value"); }

    int lateAnswers = 0;
};

// Regression: the downloads panel that opened by itself lay in the middle of the page over the
// same dimming scrim as a panel that holds the keys, while the keys stayed with the page (Escape,
// Ctrl+W and typing went to the dimmed page). Then, beside the page at its full size, it covered
// the page's middle and most of the field being typed in, in an 800 x 600 window, or the field's
// end with the caret. And a panel the user opened as the download was coming (Ctrl+Y) ended
// beneath it while it kept the keys: letters went into a search field out of sight and Escape
// closed that hidden panel. Beside the page the panel is a small card in a corner clear of the
// page's middle and of what holds the keys, at the top on the downloads button's side where that
// is clear; it dims nothing, any panel that holds the keys lies over it, and a press on it grows
// it into the full panel.
TEST_P(DownloadsPanelBesideThePageTest, LiesInAClearCornerUndimmedAndBeneathThePanelWithTheKeys)
{
    const BesideLayout layout = GetParam();
    const bool vertical = layout.mode == BrowserLayoutMode::vertical;
    const std::string shown = vertical ? layout.floatingSidebar ? "floating" : "sidebar" : "horizontal";
    state().setLayoutMode(layout.mode);
    if (layout.floatingSidebar)
        h->root().contentView()->sidebarHost().setIsPinned(false);
    h->window().set_default_size(800, 600);
    ASSERT_TRUE(runUntilGtk([&] {
        auto surface = h->window().get_surface();
        return surface && surface->get_width() == 800 && surface->get_height() == 600;
    }));
    const Uuid tab = h->openLoaded(server.url("/late"), "Late");
    PanelOverlays& panels = vertical ? h->root().contentView()->panels() : h->root().traditionalView()->panels();
    OverlayLayer& downloads = panels.downloadsLayer();
    OverlayLayer& history = panels.historyLayer();
    WebKitWebView* page = h->ctx().web->pool().webView(tab);
    auto* view = Glib::wrap(GTK_WIDGET(page));
    ASSERT_TRUE(waitForFrames(h->window()));
    int clearX = 0, clearY = 0; // the page's own white, away from the panel and the field
    ASSERT_TRUE(widgetPoint(*view, view->get_width() - 30, view->get_height() - 30, clearX, clearY));
    const long white = 0xffffff;
    ASSERT_TRUE(runUntilGtk([&] { return screenColour(clearX, clearY) == white; }, 20));
    const double linkY = view->get_height() / 2.0 + 60;

    ASSERT_TRUE(xdoClickWidget(*view, 1, 120, linkY));
    ASSERT_TRUE(runUntilGtk([&] { return downloads.isPresented() && downloads.content(); }, 20))
        << "the panel opens as the download starts";
    ASSERT_TRUE(waitForFrames(*downloads.content(), 2)); // it has begun to fade in
    ASSERT_TRUE(runUntilGtk([&] { return downloads.get_opacity() >= 1.0; }, 10));
    ASSERT_EQ(state().panelMode(BrowserState::Panel::downloads), BrowserState::PanelMode::beside);
    EXPECT_EQ(screenColour(clearX, clearY), white) << "the page is dimmed";
    const graphene_rect_t pageArea = bounds(*view);
    float left = pageArea.origin.x; // where the sidebar's corners begin
    if (layout.floatingSidebar) { // shown over its own light scrim
        h->root().contentView()->sidebarHost().setIsSidebarVisible(true);
        FloatingSidebar& floating = h->root().contentView()->dock().floating();
        left = bounds(floating).origin.x + static_cast<float>(floating.shownEdge());
        ASSERT_TRUE(runUntilGtk([&] { return bounds(*downloads.content()).origin.x >= left; }, 10))
            << "it lies under the floating sidebar";
        ASSERT_TRUE(waitForFrames(h->window(), 30)); // it has slid in
    }
    graphene_rect_t card = bounds(*downloads.content());
    graphene_rect_t field = fieldBounds(page);
    const graphene_point_t middle = GRAPHENE_POINT_INIT(pageArea.origin.x + pageArea.size.width / 2,
                                                        pageArea.origin.y + pageArea.size.height / 2);
    EXPECT_FALSE(graphene_rect_contains_point(&card, &middle)) << "it covers the page's middle";
    EXPECT_FALSE(graphene_rect_intersection(&card, &field, nullptr))
        << "it covers the field that has the keys, at " << field.origin.x << "," << field.origin.y << " "
        << field.size.width << "x" << field.size.height;
    // At the top, on the side of the downloads button: the sidebar's left, the tab bar's right.
    const float gapX = vertical ? card.origin.x - left
                                : (pageArea.origin.x + pageArea.size.width) - (card.origin.x + card.size.width);
    const float gapY = card.origin.y - pageArea.origin.y;
    EXPECT_TRUE(gapX >= 0 && gapX <= 24) << gapX << " px from the page's side";
    EXPECT_TRUE(gapY >= 0 && gapY <= 24) << gapY << " px from the page's top";
    screenshotIfAsked("downloads-beside-" + shown);
    ASSERT_TRUE(xdoType("typed"));
    EXPECT_TRUE(runUntilGtk([&] { return typed(page) == "typed"; }, 10)) << "the field holds \"" << typed(page) << "\"";

    // The field comes under the panel as the user types on: the panel moves to a clear corner.
    const graphene_rect_t under = card;
    const std::string style = "left:" + std::to_string(under.origin.x - pageArea.origin.x) + "px; top:"
                              + std::to_string(under.origin.y - pageArea.origin.y) + "px; width:"
                              + std::to_string(under.size.width) + "px; height:" + std::to_string(under.size.height)
                              + "px; position:absolute; box-sizing:border-box";
    evaluateScript(page, "document.getElementById('field').style.cssText = '" + style + "'");
    ASSERT_TRUE(xdoType(" on"));
    EXPECT_TRUE(runUntilGtk([&] {
        card = bounds(*downloads.content());
        return !graphene_rect_intersection(&card, &under, nullptr) && !graphene_rect_contains_point(&card, &middle);
    }, 10)) << "it stays over the field";
    EXPECT_TRUE(runUntilGtk([&] { return typed(page) == "typed on"; }, 10))
        << "the field holds \"" << typed(page) << "\"";
    screenshotIfAsked("downloads-beside-moved-" + shown);
    if (layout.floatingSidebar) {
        h->root().contentView()->sidebarHost().setIsSidebarVisible(false);
        ASSERT_TRUE(waitForFrames(h->window(), 30)); // it has slid out, and with it its scrim
    }

    // The user opens the history panel as the next download comes: it comes over the panel
    // beside the page, and what is typed lands in its search field, in sight.
    ASSERT_NO_FATAL_FAILURE(closeDownloadsByKey());
    ASSERT_TRUE(runUntilGtk([&] { return !downloads.get_visible(); }, 10));
    ASSERT_TRUE(xdoClickWidget(*view, 1, 120, linkY));
    ASSERT_TRUE(runUntilGtk([&] { return requestsFor("/late.bin") == 2; }, 20));
    ASSERT_TRUE(xdoKey("ctrl+y"));
    HistoryPanel* search = nullptr;
    ASSERT_TRUE(runUntilGtk([&] {
        search = findWidget<HistoryPanel>(h->window());
        return history.isPresented() && search && focusIn(search->searchEntry());
    }, 10));
    ASSERT_FALSE(state().isDownloadsPanelVisible()) << "the download came before Ctrl+Y";
    ASSERT_TRUE(runUntilGtk([&] {
        return downloads.isPresented() && downloads.content() && waitForFrames(*downloads.content(), 1);
    }, 20)) << "the panel opens as the download starts";
    EXPECT_EQ(h->root().topLayer(), &history);
    screenshotIfAsked("downloads-beneath-history-" + shown);
    card = bounds(*downloads.content());
    EXPECT_TRUE(pickedIn(card.origin.x + card.size.width / 2, card.origin.y + card.size.height / 2, history))
        << "the panel beside the page is drawn over the history panel";
    const graphene_rect_t entry = bounds(search->searchEntry());
    EXPECT_TRUE(pickedIn(entry.origin.x + entry.size.width / 2, entry.origin.y + entry.size.height / 2, history))
        << "the history panel's search field is hidden";
    ASSERT_TRUE(xdoType("late"));
    EXPECT_TRUE(runUntilGtk([&] { return std::string(search->searchEntry().get_text()) == "late"; }, 10))
        << "the search field holds \"" << std::string(search->searchEntry().get_text()) << "\"";
    ASSERT_TRUE(xdoKey("Escape"));
    ASSERT_TRUE(runUntilGtk([&] { return !state().isHistoryPanelVisible(); }, 10)) << "Escape closes the history panel";
    settle(300);
    EXPECT_TRUE(state().isDownloadsPanelVisible()) << "and leaves the panel beside the page";
    EXPECT_EQ(state().panelMode(BrowserState::Panel::downloads), BrowserState::PanelMode::beside);

    // A press on it makes it the full panel over the dimmed page, grown from where it lay, under
    // the pointer.
    ASSERT_TRUE(runUntilGtk([&] { return downloads.get_opacity() >= 1.0; }, 10));
    card = bounds(*downloads.content());
    ASSERT_TRUE(xdoClickWidget(*downloads.content(), 1, 100, 20)); // its title
    ASSERT_TRUE(runUntilGtk([&] { return h->root().topLayer() == &downloads; }, 10));
    graphene_rect_t raised{};
    EXPECT_TRUE(runUntilGtk([&] {
        raised = bounds(*downloads.content());
        return raised.size.width == DownloadsPanel::width && raised.size.height == DownloadsPanel::height;
    }, 10)) << "it is " << raised.size.width << "x" << raised.size.height;
    EXPECT_TRUE(graphene_rect_contains_rect(&raised, &card)) << "it moved";
    EXPECT_TRUE(runUntilGtk([&] { return screenColour(clearX, clearY) != white; }, 10)) << "the page is not dimmed";
    screenshotIfAsked("downloads-raised-" + shown);
}

// Regression: in split view the panel beside the page lay over a pane's header, its address and
// its back and reload buttons, in the corner it liked best. It keeps clear of both panes' headers
// as it does of the page's middle.
TEST_P(DownloadsPanelBesideThePageTest, InSplitViewLiesClearOfThePanesHeaders)
{
    const BesideLayout layout = GetParam();
    const bool vertical = layout.mode == BrowserLayoutMode::vertical;
    state().setLayoutMode(layout.mode);
    if (layout.floatingSidebar)
        h->root().contentView()->sidebarHost().setIsPinned(false);
    h->window().set_default_size(800, 600);
    const Uuid links = h->openLoaded(server.url("/links"), "Links");
    state().enableSplitView(links, tabIds().front());
    SplitViewContainer* split = nullptr;
    ASSERT_TRUE(runUntilGtk([&] {
        auto surface = h->window().get_surface();
        split = findWidget<SplitViewContainer>(h->window());
        return surface && surface->get_width() == 800 && surface->get_height() == 600 && split
               && split->pane(SplitViewSide::right) && split->pane(SplitViewSide::right)->get_mapped();
    }));
    ASSERT_TRUE(waitForFrames(h->window()));
    auto* view = Glib::wrap(GTK_WIDGET(h->ctx().web->pool().webView(links)));
    OverlayLayer& downloads =
        (vertical ? h->root().contentView()->panels() : h->root().traditionalView()->panels()).downloadsLayer();
    ASSERT_TRUE(xdoClickWidget(*view, 1, view->get_width() - 40 - 80, linkTop(1) + 25));
    ASSERT_TRUE(runUntilGtk([&] { return downloads.isPresented() && downloads.content(); }, 20))
        << "the panel opens as the download starts";
    ASSERT_TRUE(runUntilGtk([&] { return downloads.get_opacity() >= 1.0; }, 10));
    ASSERT_EQ(state().panelMode(BrowserState::Panel::downloads), BrowserState::PanelMode::beside);
    const graphene_rect_t card = bounds(*downloads.content());
    EXPECT_TRUE(pickedIn(card.origin.x + card.size.width / 2, card.origin.y + card.size.height / 2, downloads))
        << "it is out of sight";
    for (SplitViewSide side : {SplitViewSide::left, SplitViewSide::right}) {
        const graphene_rect_t header = bounds(split->pane(side)->chrome());
        EXPECT_FALSE(graphene_rect_intersection(&card, &header, nullptr))
            << "it covers the " << (side == SplitViewSide::left ? "left" : "right") << " pane's header, from "
            << card.origin.x << "," << card.origin.y << " " << card.size.width << "x" << card.size.height;
    }
    screenshotIfAsked(std::string("downloads-beside-split-") + (vertical ? layout.floatingSidebar ? "floating" : "sidebar"
                                                                         : "horizontal"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DownloadsPanelBesideThePageTest,
                         ::testing::Values(BesideLayout{BrowserLayoutMode::vertical, false},
                                           BesideLayout{BrowserLayoutMode::vertical, true},
                                           BesideLayout{BrowserLayoutMode::traditional, false}),
                         [](const ::testing::TestParamInfo<BesideLayout>& info) {
                             return info.param.mode == BrowserLayoutMode::traditional ? std::string("Horizontal")
                                    : info.param.floatingSidebar                       ? std::string("FloatingSidebar")
                                                                                       : std::string("Sidebar");
                         });

// Regression: a download that started while the user typed into a page's field brought up the
// downloads panel, which took the keys: every letter typed after that went nowhere. Whatever opens
// by itself waits while a page's field has the keys, and the panel that opened by itself takes
// none until the user goes to it.
TEST_F(DownloadsInTheWindowTest, TypingIntoAPagesFieldGoesOnWhenADownloadStarts)
{
    const Uuid tab = h->openLoaded(server.url("/form"), "Form");
    ASSERT_TRUE(waitForFrames(h->window()));
    auto* page = h->ctx().web->pool().webView(tab);
    auto* view = Glib::wrap(GTK_WIDGET(page));
    auto typed = [&] { return evaluateScript(page, "document.getElementById('field').value"); };
    OverlayLayer& panel = h->root().contentView()->panels().downloadsLayer();

    ASSERT_TRUE(xdoClickWidget(*view, 1, 60, 128)); // the link
    ASSERT_TRUE(runUntilGtk([&] { return requestsFor("/slow.bin") == 1; }, 20));
    ASSERT_TRUE(xdoClickWidget(*view, 1, 200, 50)); // into the field
    ASSERT_TRUE(xdoType("Typing goes on "));
    ASSERT_TRUE(runUntilGtk([&] { return state().downloads().size() == 1; }, 30)) << "the download starts";
    ASSERT_TRUE(xdoType("while the file comes"));
    EXPECT_TRUE(runUntilGtk([&] { return typed() == "Typing goes on while the file comes"; }))
        << "the field holds \"" << typed() << "\"";
    EXPECT_FALSE(state().isDownloadsPanelVisible()) << "over the field being typed in";

    // Out of the field the panel comes, beside the page, which keeps the keys: Tab goes back into
    // the field and the typing goes on there.
    ASSERT_TRUE(xdoClickWidget(*view, 1, 300, 300));
    ASSERT_TRUE(runUntilGtk([&] { return panel.isPresented() && panel.content() && waitForFrames(*panel.content(), 1); }))
        << "the panel opens once the user has left the field";
    ASSERT_TRUE(xdoKey("Tab"));
    ASSERT_TRUE(xdoKey("End"));
    ASSERT_TRUE(xdoType(", and after."));
    EXPECT_TRUE(runUntilGtk([&] { return typed() == "Typing goes on while the file comes, and after."; }))
        << "the field holds \"" << typed() << "\"";
    EXPECT_TRUE(state().isDownloadsPanelVisible());
    EXPECT_TRUE(focusIn(*view));
}

// Regression: a file a page saved while the user typed into a field filling the page (an editor's
// Ctrl+S) left no sign at all: the panel that opened by itself found no clear corner and was not
// shown, a click into the page then closed it unseen, the sidebar's badge counted running
// downloads only, the horizontal layout's downloads button had no mark, and with the sidebar
// hidden nothing of the program was in sight. A download the user has not seen in the list marks
// the downloads button in sight, in each layout, until the user opens the list; the panel that
// waits for a clear corner stays until one is clear.
TEST_F(DownloadsInTheWindowTest, AFileSavedWhileTheUserTypesIsToldOnTheProgramsOwnControls)
{
    server.on("/editor", html(page("Editor",
                                   "<textarea id='field' style='position:fixed; left:0; top:0; width:100%; "
                                   "height:100%; box-sizing:border-box; border:0'></textarea>",
                                   "<script>addEventListener('keydown', function (event) {"
                                   "  if (!event.ctrlKey || event.key !== 's') return;"
                                   "  event.preventDefault();"
                                   "  const link = document.createElement('a');"
                                   "  link.href = URL.createObjectURL(new Blob([document.getElementById('field').value]));"
                                   "  link.download = 'draft.txt';"
                                   "  document.body.appendChild(link); link.click(); link.remove();"
                                   "});</script>")));
    enum class Shown { sidebar, hiddenSidebar, horizontal };
    const auto pickedIn = [&](Gtk::Widget& widget) {
        graphene_rect_t r;
        if (!widget.is_drawable() || !gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(h->window().gobj()), &r))
            return false;
        GtkWidget* picked = gtk_widget_pick(GTK_WIDGET(h->window().gobj()), r.origin.x + r.size.width / 2,
                                            r.origin.y + r.size.height / 2, GTK_PICK_DEFAULT);
        return picked && (picked == widget.gobj() || gtk_widget_is_ancestor(picked, widget.gobj()));
    };
    for (Shown shown : {Shown::sidebar, Shown::hiddenSidebar, Shown::horizontal}) {
        const bool vertical = shown != Shown::horizontal;
        SCOPED_TRACE(shown == Shown::sidebar ? "sidebar" : vertical ? "sidebar hidden" : "horizontal layout");
        state().setLayoutMode(vertical ? BrowserLayoutMode::vertical : BrowserLayoutMode::traditional);
        if (shown == Shown::hiddenSidebar) {
            h->root().contentView()->sidebarHost().setIsPinned(false);
            h->root().contentView()->sidebarHost().setIsSidebarVisible(false);
        }
        const Uuid tab = h->openLoaded(server.url("/editor"), "Editor");
        PanelOverlays& panels = vertical ? h->root().contentView()->panels() : h->root().traditionalView()->panels();
        OverlayLayer& card = panels.downloadsLayer();
        auto* page = h->ctx().web->pool().webView(tab);
        auto* view = Glib::wrap(GTK_WIDGET(page));
        ASSERT_TRUE(waitForFrames(h->window()));
        // The mark and the control that carries it.
        Gtk::Widget* control = nullptr;
        Gtk::Label* badge = nullptr;
        if (shown == Shown::sidebar) {
            BottomBarButton& button = findWidget<SidebarBottomBar>(h->window())->downloadsButton();
            control = &button.button();
            badge = &button.badge();
        } else if (shown == Shown::hiddenSidebar) {
            BottomBarButton& button = h->root().contentView()->downloadsCorner().button();
            control = &button.button();
            badge = &button.badge();
        } else {
            control = &h->root().traditionalView()->tabBar().downloadsButton();
            badge = &h->root().traditionalView()->tabBar().downloadsBadge();
        }
        const std::size_t listed = state().downloads().size();

        ASSERT_TRUE(xdoClickWidget(*view, 1, 300, 200)); // into the field
        ASSERT_TRUE(runUntilGtk([&] { return PageTyping::fieldFocused(view->gobj()); }));
        ASSERT_TRUE(xdoType("draft"));
        ASSERT_TRUE(xdoKey("ctrl+s"));
        ASSERT_TRUE(xdoType(" kept"));
        ASSERT_TRUE(runUntilGtk([&] {
            return state().downloads().size() == listed + 1 && state().downloads()[0].status == DownloadStatus::completed;
        }, 30)) << "the file is saved";
        EXPECT_TRUE(runUntilGtk([&] { return evaluateScript(page, "document.getElementById('field').value") == "draft kept"; }))
            << "the keys stayed in the field";
        EXPECT_TRUE(runUntilGtk([&] { return pickedIn(*control) && badge->is_drawable() && badge->get_text() == "1"; }, 10))
            << "no mark in sight";

        // The panel comes once the typing has paused, and finds no corner clear of the field: a
        // click beside it, which it never received, leaves it waiting.
        ASSERT_TRUE(runUntilGtk([&] { return card.isPresented() && card.content(); }, 20)) << "the panel opens";
        ASSERT_TRUE(waitForFrames(h->window()));
        const auto cardInSight = [&] { return card.content() && pickedIn(*card.content()); };
        EXPECT_FALSE(cardInSight()) << "it covers the field being typed in";
        ASSERT_TRUE(xdoClickWidget(*view, 1, 400, 300));
        settle(500);
        EXPECT_TRUE(state().isDownloadsPanelVisible()) << "a click it never received closed it";
        EXPECT_TRUE(pickedIn(*control) && badge->is_drawable()) << "the mark went";
        // Once the keys leave the field, it is shown.
        if (shown != Shown::hiddenSidebar) {
            ASSERT_TRUE(xdoKey("ctrl+l"));
            EXPECT_TRUE(runUntilGtk(cardInSight, 10)) << "it never shows";
        }

        // The marked button brings up the list, which is looking at it: the mark goes.
        ASSERT_TRUE(xdoClickWidget(*control));
        ASSERT_TRUE(runUntilGtk([&] {
            return state().panelMode(BrowserState::Panel::downloads) == BrowserState::PanelMode::covering;
        }, 10)) << "the button shows no list";
        EXPECT_EQ(state().downloadsBadgeCount(), 0);
        ASSERT_TRUE(xdoKey("Escape"));
        ASSERT_TRUE(runUntilGtk([&] { return !card.isPresented(); }, 10));
        EXPECT_TRUE(runUntilGtk([&] { return !badge->is_drawable(); }, 10)) << "the mark stays";
        if (shown == Shown::hiddenSidebar)
            h->root().contentView()->sidebarHost().setIsPinned(true);
    }
}

// Regression: an editor page that saves on Ctrl+S (a script clicking a link to a blob) had only
// its first save after the user opened it kept; the later ones, and every one in a tab restored
// at start, were refused as downloads the page started by itself, and listed as failed under the
// blob's address. A key chord the page receives is the user's command, as a click is; the letters
// typed ask for nothing, and what is refused is listed under the name the page gave it.
TEST_F(DownloadsInTheWindowTest, EverySaveAskedForWithAKeyChordIsKeptAndTypingSavesNothing)
{
    server.on("/autosave", html(page("Autosave",
                                     "<textarea id='field' style='position:fixed; left:0; top:0; width:100%; "
                                     "height:100%; box-sizing:border-box; border:0'></textarea>",
                                     "<script>const save = function (name) {"
                                     "  const link = document.createElement('a');"
                                     "  link.href = URL.createObjectURL(new Blob([document.getElementById('field').value]));"
                                     "  link.download = name;"
                                     "  document.body.appendChild(link); link.click(); link.remove();"
                                     "};"
                                     // Its saves, and one tried at each letter typed.
                                     "addEventListener('keydown', function (event) {"
                                     "  if ((event.ctrlKey || event.altKey) && event.key.toLowerCase() === 's') {"
                                     "    event.preventDefault();"
                                     "    save('draft.txt');"
                                     "  } else if (event.key.length === 1 && !event.ctrlKey && !event.altKey) {"
                                     "    save('keystroke.txt');"
                                     "  }"
                                     "});</script>")));
    ASSERT_NO_FATAL_FAILURE(start({"/autosave"}));
    ASSERT_TRUE(state().activeTabId());
    const Uuid tab = *state().activeTabId();
    ASSERT_TRUE(h->waitLoaded(tab, "Autosave")) << "the restored tab";
    ASSERT_TRUE(waitForFrames(h->window()));
    auto* page = h->ctx().web->pool().webView(tab);
    auto* view = Glib::wrap(GTK_WIDGET(page));
    const auto settled = [&](std::size_t count) {
        return runUntilGtk([&] {
            return state().downloads().size() == count && h->ctx().web->downloads().runningCount() == 0;
        }, 30);
    };
    const auto listedAs = [&](const std::string& name, DownloadStatus status) {
        return std::count_if(state().downloads().begin(), state().downloads().end(), [&](const DownloadItem& item) {
            return item.filename == name && item.status == status;
        });
    };

    ASSERT_TRUE(xdoClickWidget(*view, 1, 300, 200)); // into the field
    ASSERT_TRUE(runUntilGtk([&] { return PageTyping::fieldFocused(view->gobj()); }));
    ASSERT_TRUE(xdoType("draft"));
    ASSERT_TRUE(settled(5)) << state().downloads().size() << " of the letters' saves listed";
    EXPECT_EQ(listedAs("keystroke.txt", DownloadStatus::failed), 5) << "the letters' saves, under their name";

    // Ctrl held for the first two; the chords with Shift and Alt are the page's too.
    ASSERT_TRUE(xdo({"keydown", "ctrl"}));
    const bool pressed = xdo({"key", "s"}) && xdo({"key", "s"});
    ASSERT_TRUE(xdo({"keyup", "ctrl"}));
    ASSERT_TRUE(pressed);
    ASSERT_TRUE(xdoKey("ctrl+shift+s"));
    ASSERT_TRUE(xdoKey("alt+s"));
    ASSERT_TRUE(settled(9)) << state().downloads().size() << " listed";
    EXPECT_EQ(counted(state(), DownloadStatus::completed), 4) << "saves refused";
    EXPECT_EQ(counted(state(), DownloadStatus::failed), 5);
    for (const DownloadItem& item : state().downloads()) {
        if (item.status != DownloadStatus::completed)
            continue;
        EXPECT_TRUE(item.filename.starts_with("draft")) << item.filename;
        ASSERT_TRUE(item.localPath && item.localPath->filePath());
        auto saved = files::readBounded(*item.localPath->filePath(), 1024);
        EXPECT_TRUE(saved && *saved == "draft") << item.filename;
    }
    EXPECT_EQ(evaluateScript(page, "document.getElementById('field').value"), "draft") << "the keys left the field";
}

// Regression: a page held back the downloads panel and the program's alerts for as long as the
// user stayed on it, by claiming one of its fields had the keys: with a focus event of its own
// on a hidden field, or with a hidden field that takes the focus back whenever it loses it. Only
// the user's own keys hold anything, and only while they come.
TEST_F(DownloadsInTheWindowTest, APageThatClaimsTheKeysHoldsBackNeitherThePanelNorAnAlert)
{
    const std::string link =
        "<a href='/note.bin' style='position:absolute; left:40px; top:40px; width:200px; height:50px'>report</a>";
    server.on("/claims", html(page("Claims", "<input id='hidden' style='display:none'>" + link,
                                   "<script>setInterval(function () { document.getElementById('hidden')"
                                   ".dispatchEvent(new FocusEvent('focusin', {bubbles: true})); }, 50);</script>")));
    server.on("/grabs", html(page("Grabs", "<input id='hidden' style='position:absolute; left:-1000px' autofocus>" + link
                                           + "<script>const hidden = document.getElementById('hidden');"
                                             "hidden.addEventListener('blur', function () {"
                                             "  setTimeout(function () { hidden.focus(); });"
                                             "});"
                                             "hidden.focus();</script>")));
    OverlayLayer& panel = h->root().contentView()->panels().downloadsLayer();
    auto alertOpen = [&] { return h->app->stateSaveAlert() && h->app->stateSaveAlert()->isOpen(); };
    const std::string historyFile = dir.path() + "/data/history.json";

    for (const auto& [path, title] : {std::pair{"/claims", "Claims"}, std::pair{"/grabs", "Grabs"}}) {
        SCOPED_TRACE(title);
        const Uuid tab = h->openLoaded(server.url(path), std::string(title));
        ASSERT_TRUE(waitForFrames(h->window()));
        auto* view = Glib::wrap(GTK_WIDGET(h->ctx().web->pool().webView(tab)));
        const std::size_t listed = state().downloads().size();
        ASSERT_TRUE(xdoClickWidget(*view, 1, 100, 65));
        ASSERT_TRUE(runUntilGtk([&] { return state().downloads().size() == listed + 1; }, 20)) << "the download starts";
        EXPECT_TRUE(runUntilGtk([&] { return panel.isPresented(); }, 10)) << "the panel comes";
        state().setIsDownloadsPanelVisible(false);
        ASSERT_TRUE(runUntilGtk([&] { return !panel.isPresented(); }));

        // The user types on the page, and a save fails meanwhile: told once the typing pauses.
        std::filesystem::remove(historyFile);
        std::filesystem::create_directories(historyFile);
        ASSERT_TRUE(xdoType("abc"));
        state().saveHistory();
        ASSERT_FALSE(state().saveFailures().empty());
        EXPECT_TRUE(runUntilGtk(alertOpen, TypingHold::typingPause + 10)) << "the alert comes";
        std::filesystem::remove(historyFile);
        if (alertOpen())
            adw_message_dialog_response(h->app->stateSaveAlert()->dialog(), "ok");
        ASSERT_TRUE(runUntilGtk([&] { return !alertOpen(); }));
        state().saveHistory();
        ASSERT_TRUE(xdoFocusWindow(h->window()));
    }
}

// Regression: Space and Return typed into a page's field counted as the user pressing a button:
// a text area whose script clicked a link at each space saved a file for each, and with a link to
// a new window the first space opened a tab, which took the rest of the typing. The click that
// put the keys into the field counted too. Typing is no gesture; the user's click on a link is.
TEST_F(DownloadsInTheWindowTest, TypingIntoAPagesFieldSavesNoFileAndOpensNoTab)
{
    server.on("/typing", html(page("Typing",
        "<textarea id='field' style='position:absolute; left:40px; top:40px; width:400px; height:100px'></textarea>"
        "<a id='file' href='/note.bin' download"
        " style='position:absolute; left:40px; top:200px; width:150px; height:40px'>file</a>"
        "<a id='window' href='/second' target='_blank'"
        " style='position:absolute; left:240px; top:200px; width:150px; height:40px'>window</a>"
        // The one download a page the user brought up may start by itself, taken as it loads.
        "<script>document.getElementById('file').click();"
        "document.getElementById('field').addEventListener('keydown', function (event) {"
        "  if (event.key === ' ' || event.key === 'Enter') {"
        "    document.getElementById('file').click();"
        "    document.getElementById('window').click();"
        "  }"
        "});</script>")));
    auto saved = [&](std::ptrdiff_t count) {
        return runUntilGtk([&] {
            return counted(state(), DownloadStatus::completed) >= count && h->ctx().web->downloads().runningCount() == 0;
        }, 30);
    };
    const Uuid tab = h->openLoaded(server.url("/typing"), "Typing");
    ASSERT_TRUE(saved(1)) << "the page's own download";
    state().setIsDownloadsPanelVisible(false);
    ASSERT_TRUE(waitForFrames(h->window()));
    auto* page = h->ctx().web->pool().webView(tab);
    auto* view = Glib::wrap(GTK_WIDGET(page));
    const std::size_t tabs = state().tabs().size();
    auto typed = [&] { return evaluateScript(page, "document.getElementById('field').value"); };

    ASSERT_TRUE(xdoClickWidget(*view, 1, 200, 90)); // into the field
    ASSERT_TRUE(runUntilGtk([&] { return PageTyping::fieldFocused(view->gobj()); }));
    ASSERT_TRUE(xdoType("a b c"));
    ASSERT_TRUE(xdoKey("Return"));
    ASSERT_TRUE(xdoType("d"));
    EXPECT_TRUE(runUntilGtk([&] { return typed() == "a b c\nd"; }, 10)) << "the field holds \"" << typed() << "\"";

    // The user's own clicks on the links, after the typing: what the typing started came before.
    ASSERT_TRUE(xdoClickWidget(*view, 1, 100, 220));
    ASSERT_TRUE(saved(2));
    state().setIsDownloadsPanelVisible(false);
    ASSERT_TRUE(waitForFrames(h->window()));
    ASSERT_TRUE(xdoClickWidget(*view, 1, 300, 220));
    ASSERT_TRUE(runUntilGtk([&] { return state().tabs().size() == tabs + 1; }, 10));
    settle(500);
    EXPECT_EQ(counted(state(), DownloadStatus::completed), 2);
    EXPECT_EQ(state().tabs().size(), tabs + 1);
}

// Regression: each repeat of a held Space was a press of the page's focused button (35 files in
// 2 s), and whether Space pressed a control went by the focus the page had last reported: a
// button the page turned into a text field, or removed, had each space typed there count as a
// press, and a field in a closed shadow tree was no field. A key is one press however long it is
// held, and only where the page had a control focused as it went down.
TEST_F(DownloadsInTheWindowTest, AKeyIsOnePressAndOnlyOnWhatThePageHadFocusedAsItWentDown)
{
    const std::string asking = "<a id='file' href='/note.bin' download>file</a>"
                               "<script>window.asked = 0;"
                               // The one download a page the user brought up may start by itself.
                               "document.getElementById('file').click();"
                               "addEventListener('keydown', function (event) {"
                               "  if (event.key === ' ' || event.key === 'Enter') {"
                               "    ++asked;"
                               "    window.last = event.key;"
                               "    document.getElementById('file').click();"
                               "  }"
                               "});</script>";
    const std::string place = " style='position:absolute; left:40px; width:300px; height:40px; top:";
    server.on("/button", html(page("Button", "<input type='button' id='button' value='Save'" + place + "40px'>" + asking)));
    server.on("/turned", html(page("Turned", "<input type='button' id='button' value='Save'" + place + "40px'>"
                                             "<input type='button' id='other' value='Other'" + place + "120px'>" + asking)));
    server.on("/closed", html(page("Closed", "<div id='host'" + place + "40px'></div>" + asking
                                             + "<script>const root = document.getElementById('host')"
                                               ".attachShadow({mode: 'closed'});"
                                               "root.innerHTML = \"<input style='width:280px; height:30px'>\";"
                                               "window.typed = function () { return root.firstChild.value; };</script>")));
    const auto completed = [&] { return counted(state(), DownloadStatus::completed); };
    WebKitWebView* page = nullptr;
    std::size_t listedBefore = 0;
    const auto asked = [&] { return std::atoi(evaluateScript(page, "String(asked)").c_str()); };
    // Every download the page asked for is listed, saved or refused.
    const auto decided = [&] {
        return runUntilGtk([&] {
            return static_cast<int>(state().downloads().size()) == asked() + 1 + static_cast<int>(listedBefore)
                   && h->ctx().web->downloads().runningCount() == 0;
        }, 30);
    };
    const auto open = [&](const std::string& path, const std::string& title) {
        listedBefore = state().downloads().size();
        const std::ptrdiff_t before = completed();
        const Uuid tab = h->openLoaded(server.url(path), title);
        page = h->ctx().web->pool().webView(tab);
        ASSERT_TRUE(runUntilGtk([&] { return completed() == before + 1; }, 30)) << "the page's own download";
        state().setIsDownloadsPanelVisible(false);
        ASSERT_TRUE(waitForFrames(h->window()));
    };

    // Space held down on a focused button, then Return: two presses.
    ASSERT_NO_FATAL_FAILURE(open("/button", "Button"));
    auto* view = Glib::wrap(GTK_WIDGET(page));
    view->grab_focus();
    ASSERT_EQ(evaluateScript(page, "document.getElementById('button').focus(); document.activeElement.id"), "button");
    std::ptrdiff_t saved = completed();
    ASSERT_TRUE(xdo({"keydown", "space"}));
    const bool repeated = runUntilGtk([&] { return asked() >= 12; }, 20);
    ASSERT_TRUE(xdo({"keyup", "space"}));
    ASSERT_TRUE(repeated) << "the held key repeats";
    ASSERT_TRUE(xdoKey("Return"));
    ASSERT_TRUE(runUntilGtk([&] { return evaluateScript(page, "last") == "Enter"; }));
    ASSERT_TRUE(decided());
    EXPECT_EQ(completed(), saved + 2) << asked() << " keys";

    // The page focuses a button and makes it a text field; then another, which it removes.
    ASSERT_NO_FATAL_FAILURE(open("/turned", "Turned"));
    view = Glib::wrap(GTK_WIDGET(page));
    view->grab_focus();
    saved = completed();
    evaluateScript(page, "const b = document.getElementById('button'); b.focus(); b.type = 'text'; b.value = ''");
    ASSERT_TRUE(xdoType("a b c"));
    EXPECT_TRUE(runUntilGtk([&] { return evaluateScript(page, "document.getElementById('button').value") == "a b c"; }, 10));
    EXPECT_TRUE(PageTyping::fieldFocused(view->gobj())) << "what holds back what opens by itself sees a field";
    evaluateScript(page, "const o = document.getElementById('other'); o.focus(); o.remove()");
    ASSERT_TRUE(xdoType("d e"));
    ASSERT_TRUE(xdoKey("Return"));
    ASSERT_TRUE(runUntilGtk([&] { return asked() == 4; }, 10)) << asked();
    ASSERT_TRUE(decided());
    EXPECT_EQ(completed(), saved);

    // A field in a shadow tree closed to the program: the click into it and the keys typed there
    // ask for nothing, and the typing holds back what opens by itself.
    ASSERT_NO_FATAL_FAILURE(open("/closed", "Closed"));
    view = Glib::wrap(GTK_WIDGET(page));
    saved = completed();
    ASSERT_TRUE(xdoClickWidget(*view, 1, 150, 60));
    EXPECT_TRUE(runUntilGtk([&] { return PageTyping::fieldFocused(view->gobj()); }, 10));
    ASSERT_TRUE(xdoType("f g "));
    EXPECT_TRUE(runUntilGtk([&] { return evaluateScript(page, "typed()") == "f g "; }, 10));
    ASSERT_TRUE(runUntilGtk([&] { return asked() == 2; }, 10)) << asked();
    ASSERT_TRUE(decided());
    EXPECT_EQ(completed(), saved);
}

} // namespace
} // namespace kovi::test
