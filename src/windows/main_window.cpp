/*
 * Builds the main window from two constant tables: one of texts, frames and the logo area, one of
 * interactive controls. Small row functions fill a ControlSpec for each kind of control, and
 * Builder turns a row into a Qt widget with its font, tooltip, place, visibility and action. A
 * click, Enter in a limit field, or a shortcut ends in the ActionSink, which receives nothing but
 * an action name. The colour map and style sheet are set on the window before the first row is
 * built, because the logo picture reads the colour map. After the last row the window is widened
 * to the rightmost button and the controls are settled.
 */
#include "windows/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "core/synthesis/setup_controls.h"
#include "platform/axes.h"
#include "platform/controls.h"
#include "platform/layout_file.h"
#include "platform/shortcuts.h"
#include "windows/main_window_tags.h"

namespace kav {

using platform::Rect;
using platform::Rgb;
using platform::Units;

namespace {

// Channels are fractions of 255: 0.352941 * 255 = 90 and 0.670588 * 255 = 171, the rgb(0,90,171)
// that the style sheet spells out for button texts. A change of shade has to be made in both
// places.
constexpr Rgb labelBlue{0, 0.352941176470588, 0.670588235294118};
constexpr Rgb lightGrey{0.941176470588235, 0.941176470588235, 0.941176470588235};
// Equals rgb(248,190,44), the colour the style sheet gives to the button whose look is "exit".
constexpr Rgb accentOrange{0.972549019607843, 0.745098039215686, 0.172549019607843};
constexpr Rgb frameGrey{0.752941176470588, 0.752941176470588, 0.752941176470588};
// Also works as a marker: pushButton compares a row's background with the address of this
// constant, so a second black defined elsewhere would not be recognised.
constexpr Rgb black{0, 0, 0};
constexpr Rgb white{1, 1, 1};

// The font of controls for which no font is given.
constexpr const char* defaultFamily = "Arial";
// In points. Builder::font falls back to it for a size of 0, so Font{"Arial", 0, QFont::DemiBold}
// comes out as 8 pt demibold.
constexpr double defaultPointSize = 8;

// Selects the branch of Builder::create. A new kind needs its own case there, because build uses
// the returned widget at once without testing it for null.
enum class Kind { PushButton, Popup, Edit, CheckBox, Radio, Text, Frame, LogoArea };

// An aggregate filled from the front: a row that changes just the weight still has to write the
// family and a size, with 0 standing for the default size.
struct Font {
    const char* family = nullptr;  // nullptr: the default family
    double size = 0;               // 0: the default size
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
};

// A text or an action name written here, or one taken from a layout file variable.
struct Source {
    // At most one of the two pointers is set by the functions below; Builder::resolve looks at the
    // literal first. With both null the control has no tooltip or no action.
    const char* literal = nullptr;
    const char* variable = nullptr;
};
// Wraps a text that is used as written, read as UTF-8.
constexpr Source is(const char* text) {
    return {text, nullptr};
}
// Names a variable whose text is looked up in the layout file while the control is being built, so
// the tables themselves need no layout file.
constexpr Source fromLayout(const char* variable) {
    return {nullptr, variable};
}

// One table row, describing a control completely before any widget exists. The row functions fill
// it by position, so adding, removing or moving a field means checking label, bandLabel, button,
// edit, popup and toggle as well. The pointers are borrowed and have to stay valid until the row
// has been built.
struct ControlSpec {
    Kind kind;
    // Becomes the widget's object name. It need not be unique: many labels share "StaticText2", so
    // a lookup by such a name cannot single one out.
    const char* tag;
    // The caption of a button or label, or the initial content of an edit field; popups, toggles
    // and frames leave it empty.
    const char* text = "";
    Rect rect = {};
    Units units = Units::Pixels;
    Font font = {};
    // For a frame this is the border colour, and null means no border.
    const Rgb* foreground = nullptr;  // nullptr: the kind's usual colour
    const Rgb* background = nullptr;
    // For push buttons just the left flag matters, and edit fields are centred whatever is given
    // here; static texts use it as it stands.
    Qt::Alignment align = Qt::AlignHCenter;
    Source tooltip = {};
    // Resolves to an action name for the sink. Buttons and toggles run it on a click, edit fields
    // on Enter; popups and static controls do not look at it.
    Source action = {};
    const char* items = nullptr;  // layout variable holding a popup's items
    // Popups count from 1, so 3 means the third item, while toggles treat any value other than 0
    // as on.
    int selected = 0;             // popups: initial item; check boxes, radio buttons: 1 = on
    bool hidden = false;
    const char* shortcut = nullptr;  // keys that run the action from anywhere in the window
};

constexpr Font arial{"Arial"};
constexpr Font arial7{"Arial", 7};
constexpr Font times7{"Times", 7};
constexpr Font labelItalic{"Arial", 0, QFont::Normal, true};
constexpr Font headingFont{"Arial", 10, QFont::DemiBold, true};
constexpr Font bandDemi{"Arial", 0, QFont::DemiBold};

// Rows of the tables. Static texts: panel-colour background unless given.
ControlSpec label(const char* tag, const char* text, Rect rect, Font font, const Rgb* colour,
                  Qt::Alignment align = Qt::AlignHCenter, Units units = Units::Pixels) {
    // The null before the alignment is the background, which staticText replaces with the panel
    // colour.
    return {Kind::Text, tag, text, rect, units, font, colour, nullptr, align};
}

// White-on-black texts of the title and bottom bands.
ControlSpec bandLabel(const char* tag, const char* text, Rect rect, Font font,
                      Units units = Units::Pixels, Source tooltip = {}) {
    return {Kind::Text,       tag,    text, rect, units, font, &lightGrey, &black,
            Qt::AlignHCenter, tooltip};
}

// Frames: a fill (panel colour when null) and, when given, a one-pixel border.
ControlSpec frame(const char* tag, Rect rect, Units units, const Rgb* fill,
                  const Rgb* border = nullptr, bool hidden = false) {
    // The border travels in the foreground field and the fill in the background field, which is
    // how Builder::frame reads them back.
    ControlSpec row{Kind::Frame, tag};
    row.rect = rect;
    row.units = units;
    row.foreground = border;
    row.background = fill;
    row.hidden = hidden;
    return row;
}

// The static texts, frames and the logo area, in creation order. They lie under the
// interactive controls, which are created after them.
const std::array statics = {
    label("StaticText2", "Compression", {96, 548, 90, 19}, headingFont, &labelBlue, Qt::AlignRight),
    label("StaticText2", "Rebound", {202, 548, 79, 19}, headingFont, &labelBlue, Qt::AlignLeft),
    bandLabel("StaticText1", "Plemora", {-19, 576, 417, 23}, headingFont),
    bandLabel("StaticText3", "KAV", {-21, 603, 417, 37}, Font{"Arial", 24, QFont::Bold, true}),
    label("StaticText5", "vmin", {93, 112, 40, 16}, labelItalic, &labelBlue),
    label("StaticText5", "vmax", {146, 112, 40, 16}, labelItalic, &labelBlue),
    label("StaticText5", "fmax", {253, 112, 40, 16}, labelItalic, &labelBlue),
    label("StaticText5", "fmin", {200, 112, 40, 16}, labelItalic, &labelBlue),
    label("StaticText2", "All", {269, 247, 15, 13}, arial7, &labelBlue, Qt::AlignRight),
    label("StaticText2", "Motion Ratio [W/D]", {45, 306, 116, 17}, arial, &labelBlue,
          Qt::AlignRight),
    frame("Frame1", {90, 408, 205, 18}, Units::Pixels, nullptr, &labelBlue),
    label("StaticText4", "Hold cursor over buttons for instructions", {92, 410, 202, 14},
          Font{"Arial", 0, QFont::Light}, &black),
    label("StaticText2", " Hold", {212, 159, 38, 14}, arial7, &labelBlue, Qt::AlignLeft),
    label("StaticText2", " Hold", {275, 159, 38, 14}, arial7, &labelBlue, Qt::AlignLeft),
    frame("Frame2", {-4.5, 430.5, 306.75, 3}, Units::Points, &accentOrange),
    frame("Frame4", {126, 5, 125, 55}, Units::Pixels, &frameGrey, nullptr, true),
    ControlSpec{Kind::LogoArea, "Axes1", "", {138, 8, 115, 51}},
    frame("Frame3", {189, -1.5, 106.5, 51}, Units::Points, &black),
    frame("Frame3", {-15.75, -0.75, 118.5, 51}, Units::Points, &black),
    frame("Frame5", {79.5, 43.5, 130.5, 6.75}, Units::Points, &black),
    frame("Frame5", {74.25, -1.5, 130.5, 6.75}, Units::Points, &black),
    frame("Frame2", {-11.25, 49.5, 306.75, 3}, Units::Points, &accentOrange),
    bandLabel("StaticText6", "Help", {0.75, 0, 24, 11.25}, bandDemi, Units::Points,
              is("For questions or comments please email support@varnellracing.example")),
    frame("Frame6", {-10.5, 447, 311.25, 6.75}, Units::Points, &black),
    bandLabel("StaticText6", "   2.0", {256.5, 466.5, 40.5, 9}, bandDemi, Units::Points,
              is("For questions or comments please email software@varnellracing.example")),
    label("StaticText2", "Metric", {25, 138, 40, 14}, arial, &labelBlue, Qt::AlignRight),
    label("StaticText2", "Imperial", {25, 121, 40, 14}, arial, &labelBlue, Qt::AlignRight),
    label("StaticText2", "Piston", {45, 329, 116, 17}, arial, &labelBlue, Qt::AlignRight),
    label("StaticText2", "External Shaft", {45, 352, 116, 17}, arial, &labelBlue, Qt::AlignRight),
    label("StaticText2", "Internal Shaft", {45, 375, 116, 17}, arial, &labelBlue, Qt::AlignRight),
    label("StaticText2", " All", {271, 88, 38, 14}, arial7, &labelBlue, Qt::AlignLeft),
    label("StaticText2", "Valve", {0, 519, 116, 17}, arial, &labelBlue, Qt::AlignRight),
    label("StaticText2", "Spring", {0, 493, 116, 17}, arial, &labelBlue, Qt::AlignRight),
    label("StaticText2", "Valve", {271, 519, 116, 17}, arial, &labelBlue, Qt::AlignLeft),
    label("StaticText2", "Spring", {271, 492, 116, 17}, arial, &labelBlue, Qt::AlignLeft),
    label("StaticText2", "Valve", {271, 518, 116, 17}, arial, &labelBlue, Qt::AlignLeft),
};

// The default tooltip is an empty Source, for which build sets no tooltip. The action comes before
// the tooltip in the parameters but after it in ControlSpec.
ControlSpec button(const char* tag, const char* text, Rect rect, Source action, Source tooltip = {},
                   Qt::Alignment align = Qt::AlignHCenter) {
    return {Kind::PushButton, tag,     text,  rect,    Units::Pixels, arial,
            nullptr,          nullptr, align, tooltip, action};
}

// Sets no action, so Enter in such a field does nothing unless the caller adds one, as limitField
// does.
ControlSpec edit(const char* tag, const char* value, Rect rect, Source tooltip = {},
                 Font font = {}) {
    return {Kind::Edit,       tag,    value, rect, Units::Pixels, font, nullptr, nullptr,
            Qt::AlignHCenter, tooltip};
}

// A limit field: Enter in it applies the four limits as the Rescale button does.
ControlSpec limitField(const char* tag, const char* value, Rect rect) {
    // The Times 7 pt font is passed explicitly, as edit would otherwise leave the default Arial 8
    // pt.
    ControlSpec row =
        edit(tag, value, rect, is("Enter applies the limits, as Rescale does"), times7);
    // Being an edit row, this connects the action to Enter. The sink gets the same name as from
    // the Rescale button, so both take one path.
    row.action = is(actionNames::rescale);
    return row;
}

// Takes and returns the row by value, so it can be wrapped around any row expression inside a
// table. The row needs an action too, since the shortcut runs that and not the widget.
ControlSpec withShortcut(ControlSpec row, const char* keys) {
    row.shortcut = keys;
    return row;
}

// A set-up popup: tag, item list and initial choice from the table of set-up controls.
ControlSpec popup(const SetupPopupControl& row, Rect rect, Font font = {}) {
    // The item list is stored as the name of a layout variable and read in popupMenu. The initial
    // position counts from 1 and lands in the field that toggles use for on or off.
    return {Kind::Popup,        row.tag, "",      rect,
            Units::Pixels,      font,    nullptr, nullptr,
            Qt::AlignLeft,      {},      {},      row.layoutItems,
            row.initialPosition};
}

// A set-up field: tag and initial text from the table of set-up controls.
ControlSpec edit(const SetupFieldControl& row, Rect rect, Source tooltip) {
    // Calls the overload above that takes a tag and a text, so set-up fields get the same defaults
    // as the other edit fields.
    return edit(row.tag, row.initialText, rect, tooltip);
}

// Serves check boxes and radio buttons; the argument on ends up in ControlSpec::selected. Toggles
// without an action, such as the Hold boxes, merely keep their state for others to read.
ControlSpec toggle(Kind kind, const char* tag, Rect rect, int on, Source action = {},
                   Source tooltip = {}) {
    return {Kind(kind), tag,           "",      rect,   Units::Pixels, {}, nullptr,
            nullptr,    Qt::AlignLeft, tooltip, action, nullptr,       on};
}

// EXIT: accent orange on black, Arial 9 pt demibold.
ControlSpec exitButton() {
    ControlSpec row = withShortcut(
        button("Pushbutton1", "EXIT", {336, 1, 53, 19}, is(actionNames::exit)), "Ctrl+Q");
    row.font = Font{"Arial", 9, QFont::DemiBold};
    row.foreground = &accentOrange;
    // Pointing at this very constant makes pushButton set the "exit" look, and the style sheet
    // then supplies the black and orange.
    row.background = &black;
    return row;
}

// The interactive controls, in creation order.
const std::array controls = {
    button("Pushbutton1", "Clear", {199, 245, 53, 17}, is(actionNames::clear), fromLayout("mat1")),
    withShortcut(button("Pushbutton1", "Plot", {136, 245, 53, 17}, is(actionNames::view),
                        is("Plots the damper you built. You can overlay up to 14 graphs.")),
                 "Ctrl+Return"),
    limitField(tags::xmax, "10", {146, 128, 40, 17}),
    limitField(tags::xmin, "0", {93, 128, 40, 17}),
    limitField(tags::ymin, "-500", {200, 128, 40, 17}),
    limitField(tags::ymax, "500", {253, 128, 40, 17}),
    popup(setupPopup("HSC"), {120, 443, 67, 19}),
    popup(setupPopup("LSC"), {120, 469, 67, 19}, arial),
    popup(setupPopup("LSR"), {199, 469, 67, 19}, arial),
    popup(setupPopup("HSR"), {199, 443, 67, 19}),
    button("import", "Import", {199, 176, 53, 17}, fromLayout("mat6"), fromLayout("mat7")),
    button("Pushbutton1", "Export #     ", {199, 210, 96, 17}, fromLayout("mat8"),
           fromLayout("mat9"), Qt::AlignLeft),
    edit(tags::plotindex, "1", {272, 210, 23, 17}, {}, Font{nullptr, 7}),
    toggle(Kind::CheckBox, tags::clearall, {256, 248, 14, 13}, 1),
    edit(setupField("motionratio"), {168, 306, 49, 19},
         is("Allows to get damping force at wheel by entering motion ratio.")),
    button("Pushbutton1", "Update #     ", {89, 210, 100, 17}, is(actionNames::overwrite),
           is("Updates selected damper curve"), Qt::AlignLeft),
    edit(tags::curveselect, "1", {166, 210, 23, 17}),
    withShortcut(
        button("import", "Save", {74, 176, 53, 17}, fromLayout("mat10"),
               is("Saves latest plotted damper curve for easy access through the LOAD button")),
        "Ctrl+S"),
    withShortcut(button("import", "Load", {136, 176, 53, 17}, fromLayout("mat11"),
                        is("Load a saved damper curve.")),
                 "Ctrl+O"),
    button("roehrig", "Roehrig", {262, 176, 67, 17}, fromLayout("mat12"),
           is("Imports a *.txt file that have been exported from Roehrig.")),
    withShortcut(
        button("Pushbutton1", "Print", {198.3333333333333, 87, 53, 17}, is(actionNames::print)),
        "Ctrl+P"),
    button("Pushbutton1", "Add 3rd", {220, 306, 56, 17}, is(actionNames::add3rd),
           fromLayout("mat13")),
    popup(setupPopup("CompressionSpring"), {120, 494, 67, 19}),
    popup(setupPopup("ReboundSpring"), {199, 494, 67, 19}),
    toggle(Kind::Radio, tags::SIUnits, {69, 137, 14, 13}, 0, is(actionNames::si)),
    toggle(Kind::Radio, tags::USUnits, {69, 120, 14, 13}, 1, is(actionNames::us)),
    button("Pushbutton1", "Rescale", {302, 128, 53, 17}, is(actionNames::rescale)),
    toggle(Kind::CheckBox, tags::holdimport, {199, 161, 14, 13}, 0, {},
           is("Keep Import curve on graph")),
    toggle(Kind::CheckBox, tags::holdroehrig, {262, 161, 14, 13}, 0, {},
           is("Keep Roehrig curve on graph")),
    exitButton(),
    toggle(Kind::CheckBox, tags::printall, {258, 90, 14, 13}, 0),
    edit(setupField("piston"), {168, 329, 49, 19}, is("Enter dimension of piston")),
    edit(setupField("externalshaft"), {168, 352, 49, 19}, is("Enter dimension of external shaft")),
    edit(setupField("internalshaft"), {168, 375, 49, 19},
         is("Enter dimension of internal shaft. For non through-rod damper enter 0")),
    button("Pushbutton1", "Setting", {350, 558, 40, 17}, is(actionNames::stacks),
           is("Push to get setting information"), Qt::AlignLeft),
    edit(tags::slope, "25", {168, 283, 49, 19},
         is("Enter a slope in [N/m/s] or [lbs/inch/s] to get a linear plot.")),
    button("Pushbutton1", "Linear", {220, 283, 56, 17}, is(actionNames::linear),
           is("Enter a slope in [N/m/s] or [lbs/inch/s] to get a linear plot.")),
    button("Pushbutton1", "LSC", {88, 468, 30, 17}, is(actionNames::lscscan),
           is("Click to scan low speed compression")),
    button("Pushbutton1", "HSC", {88, 443, 30, 17}, is(actionNames::hscscan),
           is("Click to scan high speed compression")),
    button("Pushbutton1", "LSR", {269, 468, 30, 17}, is(actionNames::lsrscan),
           is("Click to scan low speed rebound")),
    button("Pushbutton1", "HSR", {269, 443, 30, 17}, is(actionNames::hsrscan),
           is("Click to scan high speed rebound")),
    button("Pushbutton1", "Balance", {136, 87, 53, 17}, is(actionNames::balance),
           fromLayout("mat19")),
    popup(setupPopup("CompressionValve"), {120, 519, 67, 19}),
    popup(setupPopup("ReboundValve"), {199, 519, 67, 19}),
};

// The look of the controls: the panel colour, label-blue button texts, white entries.
const char* const styleSheet = R"(
QPushButton { background-color: rgb(166,162,140); color: rgb(0,90,171);
              border: 1px solid rgb(96,93,80); padding: 0px 3px; }
QPushButton:hover { background-color: rgb(180,176,156); }
QPushButton:pressed { background-color: rgb(140,136,116); }
QPushButton[textAlign="left"] { text-align: left; }
QPushButton[look="exit"] { background-color: black; color: rgb(248,190,44); }
QLineEdit { background-color: white; border: 1px solid rgb(96,93,80); padding: 0px 1px; }
QComboBox { background-color: white; border: 1px solid rgb(96,93,80); padding: 0px 2px; }
QComboBox QAbstractItemView { background-color: white; color: black;
              selection-background-color: rgb(0,90,171); selection-color: white; }
QToolTip { color: black; background-color: rgb(255,255,225); border: 1px solid black; }
)";

// Turns table rows into placed widgets and remembers how far the buttons reach to the right. It
// holds the window and the layout by reference and so must not outlive them, but the actions it
// connects carry their own copies of the sink and the name and keep working after it is gone.
class Builder {
public:
    Builder(platform::Figure& window, const platform::LayoutFile& layout, ActionSink sink)
        : window_(window), layout_(layout), sink_(std::move(sink)) {}

    // The order matters: the font is set before wholeText measures the caption with it, and the
    // tooltip before addShortcut appends the keys to it. The size has to be known before the
    // widget is placed.
    void build(const ControlSpec& row) {
        QWidget* w = create(row);
        w->setObjectName(row.tag);
        w->setFont(font(row.font));
        // An empty text counts as no tooltip, whether the row names none or the layout file's
        // variable holds an empty one.
        if (const QString tip = resolve(row.tooltip); !tip.isEmpty()) {
            w->setToolTip(tip);
        }
        if (row.shortcut != nullptr) {
            addShortcut(w, row);
        }
        const Rect rect = wholeText(w, row);
        window_.place(w, rect, row.units);
        // Comes after placing, so the row has the last word on visibility; "Frame4" is the one row
        // that stays hidden.
        w->setVisible(!row.hidden);
        // Widths in points cannot be compared with pixels, and a hidden button needs no room, so
        // both are left out. The edge uses the widened rectangle: Print, at 198.33 with a width of
        // 53, would count as 251 if its text fits.
        if (row.kind == Kind::PushButton && !row.hidden && row.units == Units::Pixels) {
            buttonsRight_ = std::max(buttonsRight_, int(std::lround(rect.left + rect.width)));
        }
    }

private:
    // The control's place, a push button widened to the right where its text with the style's
    // padding and border is wider than the place ("Setting" in Arial 8 needs more than 40
    // pixels): a button shows its text whole.
    static Rect wholeText(QWidget* w, const ControlSpec& row) {
        // Starts from the table's place, and the left edge is never moved. Other kinds of control,
        // and buttons placed in other units, get it back unchanged.
        Rect rect = row.rect;
        if (const auto* b = qobject_cast<QPushButton*>(w);
            b != nullptr && row.units == Units::Pixels) {
            // Three pixels of padding and one of border on both sides, 8 in all, as in the
            // QPushButton rule of the style sheet. The two must change together or captions are
            // cut off or get spare room.
            const int padding = 2 * (3 + 1);
            // With a caption 35 pixels wide, a 40 pixel button becomes max(40, 35 + 8) = 43 wide,
            // and one of 53 pixels keeps its width.
            rect.width = std::max(rect.width,
                                  double(b->fontMetrics().horizontalAdvance(b->text()) + padding));
        }
        return rect;
    }

    // Gives back a widget that has no parent yet; build then adds what all kinds share, such as
    // name, font and place.
    QWidget* create(const ControlSpec& row) {
        switch (row.kind) {
            case Kind::PushButton:
                return pushButton(row);
            case Kind::Popup:
                return popupMenu(row);
            case Kind::Edit:
                return editField(row);
            case Kind::CheckBox:
            case Kind::Radio:
                return toggleButton(row);
            case Kind::Text:
                return staticText(row);
            case Kind::Frame:
                return frame(row);
            case Kind::LogoArea:
                return logoArea(row);
        }
        // Not reached for the kinds listed in the enum, all of which return from the switch.
        return nullptr;
    }

    QWidget* pushButton(const ControlSpec& row) {
        auto* b = new QPushButton(row.text);
        if (row.align & Qt::AlignLeft) {
            // The style sheet matches on this dynamic property. It is set before the button joins
            // the window, because Qt does not restyle a widget by itself when a property changes
            // later.
            b->setProperty("textAlign", "left");
        }
        // Compares addresses, not colour values: a row has to point at the constant black itself
        // to get this look.
        if (row.background == &black) {
            b->setProperty("look", "exit");
        }
        connectAction(b, row);
        return b;
    }

    QWidget* popupMenu(const ControlSpec& row) {
        auto* c = new QComboBox;
        // Enough items for the initial choice.
        c->addItems(layout_.items(row.items, std::size_t(row.selected)));
        // Rows count from 1 and Qt from 0, so position 3 becomes index 2. It has to follow
        // addItems, since an index without an item cannot be selected.
        c->setCurrentIndex(row.selected - 1);
        return c;
    }

    QWidget* editField(const ControlSpec& row) {
        auto* e = new QLineEdit(row.text);
        e->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // An empty function tests false, so a field without an action gets no connection. The
        // limit fields are the ones in the tables that have one.
        if (auto run = action(row)) {
            QObject::connect(e, &QLineEdit::returnPressed, e, std::move(run));
        }
        return e;
    }

    QWidget* toggleButton(const ControlSpec& row) {
        QAbstractButton* b = nullptr;
        if (row.kind == Kind::Radio) {
            auto* r = new QRadioButton;
            // The two unit buttons are not grouped: the unit actions switch the other off.
            r->setAutoExclusive(false);
            b = r;
        } else {
            b = new QCheckBox;
        }
        // Set before the action is connected, and clicked is not emitted by setChecked in any
        // case, so building the window does not run the unit actions.
        b->setChecked(row.selected != 0);
        // No foreground is passed, which leaves the palette's text colour alone; just the
        // background is filled with the panel colour.
        colour(b, nullptr, &platform::panelColour);
        connectAction(b, row);
        return b;
    }

    static QWidget* staticText(const ControlSpec& row) {
        auto* l = new QLabel(row.text);
        // Texts sit at the top of their rectangle, so one that is taller than the text leaves its
        // spare room below.
        l->setAlignment(row.align | Qt::AlignTop);
        colour(l, row.foreground ? row.foreground : &black,
               row.background ? row.background : &platform::panelColour);
        return l;
    }

    static QWidget* frame(const ControlSpec& row) {
        auto* f = new QFrame;
        colour(f, row.foreground, row.background ? row.background : &platform::panelColour);
        // Without a border colour the QFrame keeps its default of no frame shape and is a plain
        // filled rectangle. With one, the box is drawn in the WindowText colour that was set just
        // above.
        if (row.foreground != nullptr) {
            f->setFrameShape(QFrame::Box);
            f->setLineWidth(1);
        }
        return f;
    }

    QWidget* logoArea(const ControlSpec& row) {
        auto* axes = new platform::Axes(row.tag, nullptr);
        axes->setAxesVisible(false);
        // Spans 115 by 51 units with whole numbers at the pixel centres, the same as the 115 by 51
        // pixel rectangle in the table, so one unit covers one pixel. Changing the rectangle alone
        // would scale the picture.
        axes->setLimits(0.5, 115.5, 0.5, 51.5);
        axes->setYReversed(true);
        // Uses the window's colour map, which must therefore be set before the statics are built.
        axes->showImage(layout_.picture("mat17", window_.colormap()));
        return axes;
    }

    // Null leaves that colour of the palette as it is. A null background also switches the
    // automatic fill off, so whatever lies behind the widget shows through.
    static void colour(QWidget* w, const Rgb* foreground, const Rgb* background) {
        QPalette p = w->palette();
        if (foreground != nullptr) {
            p.setColor(QPalette::WindowText, foreground->toQColor());
            p.setColor(QPalette::Text, foreground->toQColor());
        }
        if (background != nullptr) {
            p.setColor(QPalette::Window, background->toQColor());
        }
        w->setPalette(p);
        // Without this a child widget does not paint its Window colour, and the background set
        // above would not appear.
        w->setAutoFillBackground(background != nullptr);
    }

    // The row's action sent to the sink, or an empty function when the row has none.
    std::function<void()> action(const ControlSpec& row) const {
        // An action name taken from the layout file is looked up here, once per call, and is fixed
        // from then on.
        const QString name = resolve(row.action);
        if (name.isEmpty()) {
            return {};
        }
        // Captures copies, not this: the function is called long after the Builder and the layout
        // file have gone out of scope.
        return [sink = sink_, name = name.toStdString()] { sink(name); };
    }

    void connectAction(QAbstractButton* b, const ControlSpec& row) {
        if (auto run = action(row)) {
            // The button is also the context object, so Qt drops the connection when the button is
            // destroyed. A change of state made by code through setChecked does not emit clicked
            // and so does not run the action.
            QObject::connect(b, &QAbstractButton::clicked, b, std::move(run));
        }
    }

    // The same action as the control's, from the keyboard anywhere in the window; the tooltip
    // names the keys.
    void addShortcut(QWidget* w, const ControlSpec& row) {
        // The first of the keys is the one shown in the tooltip, so the list must not be empty.
        const QList<QKeySequence> keys = platform::shortcutKeys(row.shortcut);
        // Builds a second function from the same row instead of clicking the button, so the sink
        // receives the same name either way.
        platform::addWindowShortcut(window_, keys, action(row));
        w->setToolTip(platform::tooltipWithShortcut(w->toolTip(), keys.first()));
    }

    // Shared by tooltips and actions. With neither pointer set it returns an empty string, which
    // both callers take as none.
    QString resolve(const Source& source) const {
        if (source.literal != nullptr) {
            return QString::fromUtf8(source.literal);
        }
        if (source.variable != nullptr) {
            return layout_.text(source.variable);
        }
        return {};
    }

    static QFont font(const Font& f) {
        QFont q(f.family ? f.family : defaultFamily);
        // A size of 0 or less gives the default, so a row cannot ask for an invisible font by
        // mistake.
        q.setPointSizeF(f.size > 0 ? f.size : defaultPointSize);
        q.setWeight(f.weight);
        q.setItalic(f.italic);
        return q;
    }

    platform::Figure& window_;
    const platform::LayoutFile& layout_;
    ActionSink sink_;
    // Stays 0 until a visible button has been placed, and after that can only grow.
    int buttonsRight_ = 0;

public:
    // The right edge of the rightmost button shown, in pixels.
    int buttonsRight() const { return buttonsRight_; }
};

}  // namespace

platform::Figure* kavplm_interface_v20ct(platform::Figures& figures,
                                         const std::filesystem::path& folder, ActionSink sink) {
    // Read before the window is created, so a failure here leaves no half-built window behind.
    const platform::LayoutFile layout(folder, mainWindowLayout);
    platform::Figure* window = figures.create("Varnell Racing");
    // Must come before the rows are built: the logo area reads the colour map back from the window
    // for its picture.
    window->setColormap(layout.colours("mat0"));
    window->setScreenPosition({167, 193, 388, 639}, Units::Pixels);
    window->setResizable(false);
    window->setStyleSheet(styleSheet);
    // The sink moves into the builder, which copies it into each action it makes; this function
    // does not use it again.
    Builder builder(*window, layout, std::move(sink));
    // The statics go first so that the controls, created later, lie above them where they overlap,
    // as a caption's rectangle may reach under a field.
    for (const ControlSpec& row : statics) {
        builder.build(row);
    }
    for (const ControlSpec& row : controls) {
        builder.build(row);
    }
    // "Setting" reaches past the window's 388 pixels: the window holds it whole.
    window->widenTo(builder.buttonsRight());
    // Called last, when all controls have been placed and the window has its final width.
    platform::settleControls(*window);
    return window;
}

}  // namespace kav
