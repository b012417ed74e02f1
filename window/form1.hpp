#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>

#include "analysis/form_events.hpp"
#include "layout/form1_layout.hpp"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMessageBox;
class QRadioButton;
class QScrollArea;
class QTimer;

namespace coincidenze {

class CycleAnnouncer;

// The program's only window. What the program knows lives in its controls:
// the selected option button is the input mode, Text1 holds the manual entry
// and the three result labels show the last analysis. Beyond them the window
// keeps the core's event state (form_events.hpp), which decides what each
// click, key and closed warning does, the warning while it is open, and the
// hidden object that announces each cycle to screen readers.
class Form1 final : public QWidget {
    Q_OBJECT

  public:
    explicit Form1(QWidget* parent = nullptr);

    // Start-up: the core's start state, the mode's option chosen and the
    // captions' start texts from the layout table. Runs once, from the
    // constructor, before the window first shows.
    void form_load();

    // One click cycle, which a click on a blank point and Enter run (see
    // keyPressEvent): hands the mode and Text1's text to click_cycle, then
    // writes the three captions it returns into their labels (the layout
    // table's caption rows) in order and gives screen readers its
    // announcement. A refused entry changes no caption and announces
    // nothing; a warning gives the refusal and hands Text1 back, selected.
    void form_Click();

    // The warning about a refused manual entry, or about a text too long for
    // Text1, while it is shown, else null.
    [[nodiscard]] QMessageBox* refusal_message() const { return m_refusal; }

    // The controls live on this area's widget, which fills the window and is
    // never smaller than the layout: scroll bars show when the window is.
    [[nodiscard]] QScrollArea* scroll_area() const { return m_scroll_area; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The constructor's steps, in the order it takes them.
    void create_layout_area();
    void create_controls();
    void set_up_mode_group();
    void set_up_text1();
    // Refits after style and font changes; watches the focusable controls,
    // to bring one the user moves the focus to into view.
    void follow_style_and_focus();

    // Sets a label's text and, for an auto-sized label, fits its box to it.
    void set_caption(std::size_t row, const QString& text);
    void refuse_long_entry();

    // Hands `event` to the core with the window's event state, keeps the new
    // state and carries out the action; returns whether it runs a cycle.
    bool handle(const FormEvent& event);
    void carry_out(std::monostate nothing);
    void carry_out(RunCycle cycle);
    void carry_out(const OpenRefusal& open);
    void carry_out(SelectEntry select);
    void carry_out(const RestoreSelection& restore);
    void carry_out(const SetStart& start);
    // Activates the window and gives Text1 the focus, in view.
    void hand_back_text1();

    // Blank-area clicks, as the layout area sees them: whether the point is
    // on the layout and no control.
    [[nodiscard]] bool is_blank(const QMouseEvent& event) const;
    void layout_press(const QMouseEvent& event);
    void layout_release(const QMouseEvent& event);
    // Scrolls a control that took the focus into view, unless the focus
    // only came back with the window's activation.
    void bring_into_view_on_focus(QWidget* control, Qt::FocusReason reason);
    // The layout's extent, or more where controls reach further.
    void fit_layout_area();
    // Option buttons and Text1 grow rightwards when the style needs more
    // room than their table box.
    void fit_input_boxes();
    // The table's text colours, made legible on the window's background; in
    // Windows' high-contrast mode, the theme's text colour in their place.
    void apply_text_colours();

    QScrollArea* m_scroll_area = nullptr;
    QWidget* m_layout_area = nullptr;
    std::array<QWidget*, form1_controls.size()> m_controls{};
    QRadioButton* m_random_option = nullptr;
    QRadioButton* m_manual_option = nullptr;
    QLineEdit* m_text1 = nullptr;
    QButtonGroup* m_mode_group = nullptr;
    QMessageBox* m_refusal = nullptr;
    CycleAnnouncer* m_announcer = nullptr;
    FormState m_form_state;
    // Refits the input boxes once the controls have taken a new style or font.
    QTimer* m_refit = nullptr;
};

}  // namespace coincidenze
