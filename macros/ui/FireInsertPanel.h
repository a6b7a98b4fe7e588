#pragma once
// The hidden mode's insert panel `Gb_InsertFire` over `Img_FireInsert`, in the delay group's
// place: inserts a delay, a move or a repeat start or stop at the selected step of the open fire
// macro. It goes with the step list it edits: hiding the list closes it.
#include "window/ui/SkinWidgets.h"
#include "macros/ui/GunPageParts.h"

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::macros::ui {

class FireMacroEditorPanel;

class FireInsertPanel
{
public:
    FireInsertPanel(tarvik::ui::PageHost& window, QWidget* page, FireMacroEditorPanel& editor);
    ~FireInsertPanel();

    void applyLayout(const GunPageStyle& style);
    bool isOpen() const;
    // Opens on the selected step of the open fire macro, unless a recording runs.
    void open();
    void close();

private:
    // Entry `index` of `CB_InsertFire` chosen, OK and Cancel.
    void CB_InsertFireChange(int index);
    void Btn_FireOKClick();
    void Btn_FireCancelClick();

    tarvik::ui::PageHost& m_window;
    FireMacroEditorPanel& m_editor;
    QLabel* m_base;   // `Img_FireInsert`
    QWidget* m_group; // `Gb_InsertFire`
    QComboBox* m_choice = nullptr;
    QLineEdit* m_delay = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_repeat = nullptr;
    tarvik::ui::PictureButton m_ok, m_cancel;
    std::unique_ptr<QObject> m_stepsHidden; // closes the panel when the step list is hidden
    // What Cancel restores.
    int m_savedTop = 0;
    std::optional<std::size_t> m_savedSelection;
};

} // namespace tarvik::macros::ui
