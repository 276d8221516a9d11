/*
 * Builds the downloads card and keeps it in step with the browser state: a header with the title,
 * "Clear Completed" and close buttons, then a stack that shows either an empty message or a
 * recycling list of rows. On each downloadsChanged the state's list is reduced in m_order to one
 * index per distinct id, and the list binds each shown row to the download at that index. Row
 * actions go through withFile, which opens or reveals a file only while it is still there and
 * otherwise raises an alert held in m_alert. The list's height follows the panel's mode on every
 * openPanelsChanged.
 */
#include "ui/library/downloads_panel.h"

#include "core/libraryviews/download_row_texts.h"
#include "core/state/browser_state.h"
#include "core/support/text.h"
#include "ui/design/symbols.h"

#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/window.h>

#include <unordered_set>

namespace kovi {

DownloadsPanel::DownloadsPanel(BrowserState& state)
    : Gtk::Box(Gtk::Orientation::VERTICAL), m_state(state),
      m_list({nullptr, [this](int) -> Gtk::Widget* { return Gtk::make_managed<DownloadRow>(m_actions); },
              [this](Gtk::Widget& row, std::size_t index) {
                  // The list's index is a position among distinct downloads, mapped through
                  // m_order to the state's list; both lookups use at(), so an index out of step
                  // with either vector throws.
                  static_cast<DownloadRow&>(row).bind(m_state.downloads().at(m_order.at(index)));
              }},
             0, 8)
{
    add_css_class("library-panel");
    add_css_class("downloads-panel");
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    set_overflow(Gtk::Overflow::HIDDEN);

    // The actions are assigned here, after the rows' reference to m_actions exists, but before
    // refresh binds any row at the end of the constructor.
    m_actions.open = [this](const DownloadItem& item) {
        withFile(item, [this](const Uuid& id) { m_state.openDownload(id); });
    };
    m_actions.showInFolder = [this](const DownloadItem& item) {
        withFile(item, [this](const Uuid& id) { m_state.showDownloadInFinder(id); });
    };
    // Removal needs no check for the file, only the download's id.
    m_actions.remove = [this](const DownloadItem& item) { m_state.removeDownload(item.id); };

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    header->add_css_class("library-panel-header");
    auto* title = Gtk::make_managed<Gtk::Label>("Downloads");
    title->add_css_class("library-panel-title");
    title->set_hexpand(true);
    title->set_xalign(0);
    header->append(*title);
    m_clear.set_label("Clear Completed");
    m_clear.set_has_frame(false);
    m_clear.add_css_class("library-panel-text-button");
    m_clear.signal_clicked().connect([this] { m_state.clearCompletedDownloads(); });
    header->append(m_clear);
    m_close.set_child(*makeSymbolImage("xmark", 11));
    m_close.add_css_class("library-panel-close");
    m_close.set_tooltip_text("Close");
    m_close.signal_clicked().connect([this] { m_state.setIsDownloadsPanelVisible(false); });
    header->append(m_close);
    append(*header);
    auto* divider = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
    divider->add_css_class("library-panel-divider");
    append(*divider);

    auto* empty = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    empty->set_valign(Gtk::Align::CENTER);
    auto* symbol = makeSymbolImage("arrow.down.circle", 40);
    symbol->add_css_class("kovi-tertiary");
    empty->append(*symbol);
    auto* label = Gtk::make_managed<Gtk::Label>("No Downloads");
    label->add_css_class("downloads-empty-label");
    empty->append(*label);
    m_content.add(*empty, "empty");
    m_list.add_css_class("downloads-list");
    m_content.add(m_list, "list");
    m_content.set_vexpand(true);
    m_content.set_vhomogeneous(false); // compact, as tall as what it shows
    append(m_content);

    m_connections.add(m_state.downloadsChanged.connect([this] { refresh(); }));
    m_connections.add(m_state.openPanelsChanged.connect([this] { refreshHeight(); }));
    // The first refresh fills m_order, the row count, the clear button and the stack page before
    // the panel is shown.
    refresh();
}

bool DownloadsPanel::isShowingEmptyState() const
{
    return m_content.get_visible_child_name() == "empty";
}

std::vector<DownloadRow*> DownloadsPanel::rows() const
{
    std::vector<DownloadRow*> out;
    for (Gtk::Widget* row : m_list.shownRows())
        out.push_back(static_cast<DownloadRow*>(row));
    return out;
}

DownloadRow* DownloadsPanel::rowFor(const Uuid& id) const
{
    for (DownloadRow* row : rows()) {
        if (row->item().id == id)
            return row;
    }
    return nullptr;
}

void DownloadsPanel::refresh()
{
    const auto& downloads = m_state.downloads();
    std::unordered_set<Uuid> seen;
    // m_order is rebuilt from scratch, so the first occurrence of each id in the state's order
    // wins: ids A, B, A give m_order [0, 1].
    m_order.clear();
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        if (seen.insert(downloads[i].id).second)
            m_order.push_back(i);
    }
    m_list.setCount(m_order.size());
    m_clear.set_visible(hasCompletedDownload(downloads));
    // Any non-empty list has at least one distinct id, so testing downloads.empty() agrees with
    // testing m_order.
    m_content.set_visible_child(downloads.empty() ? "empty" : "list");
    refreshHeight();
}

void DownloadsPanel::refreshHeight()
{
    // Beside the page the list takes its natural height capped at heightOfFirst(1), so the card
    // holds the header and one row; -1 lifts the cap otherwise.
    const bool compact = m_state.panelMode(BrowserState::Panel::downloads) == BrowserState::PanelMode::beside;
    m_list.set_propagate_natural_height(compact);
    m_list.set_max_content_height(compact ? m_list.heightOfFirst(1) : -1);
    // Width is fixed either way; the fixed height applies only when not compact, so the compact
    // card shrinks to what it shows.
    set_size_request(width, compact ? -1 : height);
}

void DownloadsPanel::withFile(const DownloadItem& item, const std::function<void(const Uuid&)>& action)
{
    if (!isDownloadedFileMissing(item)) {
        action(item.id);
        return;
    }
    // Without a window as root there is nothing to attach an alert to, and the action is dropped.
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    if (!window)
        return;
    const std::string quoted = text::quotedInSentence(item.filename);
    // Assigning m_alert drops any earlier alert; the alert's own callback resets m_alert once it
    // closes. An empty quoted name falls back to "The file".
    m_alert = std::make_unique<MessageAlert>(
        *window, "File Not Found",
        (quoted.empty() ? std::string("The file") : quoted)
            + " is no longer where it was downloaded. It may have been moved or deleted.",
        [this] { m_alert.reset(); });
}

} // namespace kovi
