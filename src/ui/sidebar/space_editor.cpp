/*
 * Builds a modal, undecorated sheet for creating a space or editing an existing one. The
 * constructor lays out every control once and seeds a draft from the edited space, or from
 * defaults that take the current number of spaces. Each control writes into that draft and calls
 * refresh, which restyles the preview, swatches, icon cells and Save button from the draft alone.
 * Save and Delete go through saveSpaceDraft and deleteEditedSpace against the browser state. The
 * window closes only when these succeed, or through the × or a close request, and always by way of
 * dismiss.
 */
#include "ui/sidebar/space_editor.h"

#include "core/state/browser_state.h"
#include "ui/design/dialogs.h"
#include "ui/design/space_palette.h"
#include "ui/design/styles.h"
#include "ui/design/symbols.h"
#include "ui/sidebar/sidebar_support.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

namespace kovi {

namespace {

// The sheet opens on this spring.
constexpr KoviDesign::Motion openingAnimation = KoviDesign::Motion::springOf(0.25, 0.85);

// The label is managed, so whichever container it is appended to owns it.
Gtk::Label* fieldLabel(const char* text)
{
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->add_css_class("space-editor-label");
    return label;
}

// Puts a caption 6 pixels above a control. The body is only appended, so members such as m_name
// can be passed by reference without handing over ownership.
Gtk::Box* field(const char* title, Gtk::Widget& body)
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    box->append(*fieldLabel(title));
    box->append(body);
    return box;
}

} // namespace

// The draft is built from m_editing, not from editing, which has already been moved from. For that
// to work, m_editing has to be declared before m_draft.
SpaceEditorWindow::SpaceEditorWindow(BrowserState& state, std::optional<Space> editing)
    : m_state(state), m_editing(std::move(editing)), m_draft(spaceDraftDefaults(m_editing, state.spaces().size()))
{
    set_title(m_editing ? "Edit Space" : "New Space");
    set_modal(true);
    set_resizable(false);
    set_decorated(false);
    // A height of -1 leaves the height to the content.
    set_default_size(280, -1);
    add_css_class("space-editor-window");

    m_content.set_orientation(Gtk::Orientation::VERTICAL);
    m_content.set_spacing(16);
    m_content.add_css_class("space-editor");
    m_content.set_size_request(280, -1);
    set_child(m_content);
    // The window itself appears at once (a window's own opacity needs a compositor); its
    // content comes in on the sheet's spring.
    m_appear = std::make_unique<MotionValue>(m_content, 1.0, [this](double v) { m_content.set_opacity(v); });
    // The value is created at 1.0 and jumped to 0 at once, so the content stays invisible until
    // the window is mapped.
    m_appear->jumpTo(0.0);
    // Starting on map, not here, makes the spring play when the sheet is shown rather than while
    // it is still being built.
    signal_map().connect([this] { m_appear->animateTo(1.0, openingAnimation); });

    // Title row.
    auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    auto* title = Gtk::make_managed<Gtk::Label>(m_editing ? "Edit Space" : "New Space");
    title->add_css_class("space-editor-title");
    title->set_hexpand(true);
    title->set_xalign(0);
    titleRow->append(*title);
    // The lookup goes through sidebarIconName, so if the symbol is unknown the button still gets
    // the folder icon.
    m_close.set_icon_name(sidebarIconName("xmark"));
    m_close.set_has_frame(false);
    m_close.add_css_class("space-editor-close");
    m_close.signal_clicked().connect([this] { dismiss(); });
    titleRow->append(m_close);
    m_content.append(*titleRow);

    // Preview.
    m_preview.add_css_class("space-editor-preview");
    m_preview.set_size_request(56, 56);
    m_preview.set_halign(Gtk::Align::CENTER);
    m_previewIcon.set_halign(Gtk::Align::CENTER);
    // A homogeneous box centres the single icon in the 56 by 56 preview square.
    m_preview.set_homogeneous(true);
    m_preview.append(m_previewIcon);
    m_content.append(m_preview);

    // Name.
    m_name.set_placeholder_text("Space name");
    m_name.set_text(m_draft.name);
    m_name.add_css_class("space-editor-name");
    // Each edit copies the text into the draft, and refresh re-checks whether the name may be
    // saved.
    m_name.signal_changed().connect([this] {
        m_draft.name = m_name.get_text();
        refresh();
    });
    m_content.append(*field("Name", m_name));

    // Colours.
    m_colors.set_column_homogeneous(true);
    m_colors.set_column_spacing(8);
    m_colors.set_row_spacing(8);
    int column = 0;
    // The swatches lie in one row, one column per colour. The map filled here is what refresh
    // walks to mark the selected swatch.
    for (SpaceColor color : allSpaceColors) {
        auto* swatch = Gtk::make_managed<Gtk::Button>();
        swatch->set_has_frame(false);
        swatch->add_css_class("space-editor-swatch");
        swatch->set_halign(Gtk::Align::CENTER);
        swatch->set_tooltip_text(std::string(rawValue(color)));
        setSpaceColorClass(*swatch, SpaceColorRole::fill, color);
        // color is captured by value, so each swatch keeps its own colour after the loop moves on.
        swatch->signal_clicked().connect([this, color] { selectColor(color); });
        m_colors.attach(*swatch, column++, 0);
        m_swatches[color] = swatch;
    }
    m_content.append(*field("Color", m_colors));

    // Icons.
    m_icons.set_column_homogeneous(true);
    m_icons.set_column_spacing(6);
    m_icons.set_row_spacing(6);
    int index = 0;
    for (const std::string& symbol : SpaceIcons::all()) {
        auto* cell = Gtk::make_managed<Gtk::Button>();
        cell->set_has_frame(false);
        cell->add_css_class("space-editor-icon");
        cell->set_tooltip_text(symbol);
        auto* image = Gtk::make_managed<Gtk::Image>();
        setSymbol(*image, symbol, 14, "folder-symbolic");
        cell->set_child(*image);
        cell->signal_clicked().connect([this, symbol] { selectIcon(symbol); });
        // The icons fill rows of eight: index 10 goes to column 2 of row 1.
        m_icons.attach(*cell, index % 8, index / 8);
        m_iconCells[symbol] = cell;
        ++index;
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // Fixed at 140 pixels high with vertical scrolling only, so a long icon list does not stretch
    // the sheet.
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_size_request(-1, 140);
    scroller->set_child(m_icons);
    m_content.append(*field("Icon", *scroller));

    // Buttons.
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    buttons->set_homogeneous(true);
    m_delete.set_label("Delete");
    m_delete.set_has_frame(false);
    m_delete.add_css_class("space-editor-delete");
    m_delete.set_hexpand(true);
    m_delete.signal_clicked().connect([this] { deleteSpace(); });
    // The Delete button is built and wired in both modes but appended only when editing, so it
    // never shows for a new space.
    if (m_editing)
        buttons->append(m_delete);
    m_save.set_label(m_editing ? "Save" : "Create");
    m_save.set_has_frame(false);
    m_save.add_css_class("space-editor-save");
    m_save.set_hexpand(true);
    m_save.signal_clicked().connect([this] { save(); });
    buttons->append(m_save);
    m_content.append(*buttons);

    // Its × and the sheet's keys close it alike, nothing saved.
    signal_close_request().connect(
        [this] {
            dismiss();
            // Returning true stops the default close, so the window is only hidden through
            // dismiss, never destroyed by the toolkit.
            return true;
        },
        false);
    closeOnSheetKeys(*this);
    // One refresh before the sheet shows applies the draft's initial colour, icon and Save state.
    refresh();
    // The name is what is typed first: the field has the keys as the sheet opens, its text
    // selected so the typing replaces it; the toolkit gave them to no field.
    set_focus(m_name);
}

SpaceEditorWindow::~SpaceEditorWindow() = default;

// Returns nullptr for a colour that has no swatch; iconCell does the same for a symbol.
Gtk::Button* SpaceEditorWindow::colorSwatch(SpaceColor color) const
{
    auto it = m_swatches.find(color);
    return it == m_swatches.end() ? nullptr : it->second;
}

Gtk::Button* SpaceEditorWindow::iconCell(const std::string& symbol) const
{
    auto it = m_iconCells.find(symbol);
    return it == m_iconCells.end() ? nullptr : it->second;
}

void SpaceEditorWindow::selectColor(SpaceColor color)
{
    m_draft.color = color;
    refresh();
}

void SpaceEditorWindow::selectIcon(const std::string& symbol)
{
    m_draft.icon = symbol;
    refresh();
}

void SpaceEditorWindow::refresh()
{
    setSpaceColorClass(m_preview, SpaceColorRole::fill, m_draft.color);
    setSymbol(m_previewIcon, m_draft.icon, 24, "folder-symbolic");
    // Only the swatch matching the draft's colour carries "selected".
    for (auto& [color, swatch] : m_swatches)
        setClass(*swatch, "selected", color == m_draft.color);
    for (auto& [symbol, cell] : m_iconCells) {
        const bool selected = symbol == m_draft.icon;
        setClass(*cell, "selected", selected);
        // The selected cell takes the draft colour's fill. Every other cell has all the colour
        // fill classes removed, so a cell left behind after a change of icon or colour keeps no
        // stale fill.
        if (selected)
            setSpaceColorClass(*cell, SpaceColorRole::fill, m_draft.color);
        else
            for (SpaceColor c : allSpaceColors)
                cell->remove_css_class(spaceColorClass(SpaceColorRole::fill, c));
    }
    setSpaceColorClass(m_save, SpaceColorRole::fill, m_draft.color);
    // When the name is not accepted, Save is both disabled and dimmed to half opacity.
    const bool canSave = canSaveSpaceName(m_draft.name);
    m_save.set_sensitive(canSave);
    m_save.set_opacity(canSave ? 1.0 : 0.5);
}

void SpaceEditorWindow::save()
{
    // If the save fails, the sheet stays open with the draft as it was; deleteSpace works the same
    // way.
    if (saveSpaceDraft(m_state, m_editing, m_draft))
        dismiss();
}

void SpaceEditorWindow::deleteSpace()
{
    if (deleteEditedSpace(m_state, m_editing))
        dismiss();
}

void SpaceEditorWindow::dismiss()
{
    // The guard makes a second call a no-op, so closed is emitted at most once even if the × and a
    // close request both arrive.
    if (m_closing)
        return;
    m_closing = true;
    // The window is only hidden here; what happens to it next is up to whoever handles closed.
    set_visible(false);
    closed.emit();
}

} // namespace kovi
