#pragma once

// The controls of a window, found by their tags (object names): the texts of edit fields,
// the choices of popup menus and the states of check boxes and radio buttons.

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

namespace kav::platform {

class Controls {
public:
    explicit Controls(QWidget* window) : window_(window) {}

    std::string text(const char* tag) const;
    void setText(const char* tag, const std::string& text);

    // Popup menus: the selected position counts from 1.
    int position(const char* tag) const;
    void setPosition(const char* tag, int position);
    std::string selectedItem(const char* tag) const;
    int itemCount(const char* tag) const;
    // Every item of a popup menu, in order.
    std::vector<std::string> items(const char* tag) const;

    // Check boxes and radio buttons: 1 when on, 0 when off.
    int value(const char* tag) const;
    void setValue(const char* tag, int on);

private:
    template <class W>
    W* find(const char* tag) const;

    QPointer<QWidget> window_;
};

// What the hand expects of a window's controls once they are all placed: the Tab key moves
// through them in screen order (rows top to bottom, each row left to right), and the mouse
// wheel changes a popup only when the popup has the keyboard focus; over any other popup it
// scrolls the window (when the window scrolls) and changes no setting.
void settleControls(QWidget& window);

}  // namespace kav::platform
