#pragma once

#include <optional>
#include <variant>

#include "analysis/entry_reading.hpp"
#include "analysis/input_word.hpp"

// What Form1 does with what the user does, for every front end at once: the
// window and the page turn their toolkit's events into the plain records
// below, hand them to form_event with the state the last one left, and carry
// out the action that comes back. Which clicks and keys run a cycle, when a
// refusal opens and how closing it hands Text1 back are decided here only.
namespace coincidenze {

// The button a press or release is of: the primary one (the left mouse
// button, a touch, a pen's tip) or any other.
enum class PointerButton { Primary, Other };

// A button going down. `only_primary_down`: the primary button is the only
// one held, on the primary pointer (a second button or a second finger makes
// the press no click). `blank`: the point is no control.
struct PointerPress {
    PointerButton button = PointerButton::Primary;
    bool only_primary_down = true;
    int pointer = 0;
    bool blank = true;
};

// A button coming up; `blank` as for the press, where it comes up.
struct PointerRelease {
    PointerButton button = PointerButton::Primary;
    int pointer = 0;
    bool blank = true;
};

// A touch that turned into scrolling or zooming, or a press the toolkit took
// back.
struct PointerCancel {};

// A key going down. `enter`: Return or the keypad's Enter. `repeat`: a held
// key's repeat. `composing`: part of an input method's composition, or the
// key that ends one.
struct KeyPress {
    bool enter = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool repeat = false;
    bool composing = false;
};

// A cycle refused its entry (click_cycle returned the refusal).
struct CycleRefused {
    Refusal refusal;
};

// An edit that would pass entry_length_limit was refused, Text1 left as it
// was; `selection_start` and `selection_end` are its selection then.
struct EditTooLong {
    int selection_start = 0;
    int selection_end = 0;
};

// The refusal closed, by whatever means.
struct RefusalClosed {};

// The window or the page opened: before anything else.
struct FormOpened {};

using FormEvent = std::variant<PointerPress, PointerRelease, PointerCancel, KeyPress, CycleRefused,
                               EditTooLong, RefusalClosed, FormOpened>;

// How closing the open refusal hands Text1 back.
enum class HandBack {
    // A refused number: its whole entry selected, for correcting.
    SelectEntry,
    // A refused edit: the entry unchanged, its earlier selection put back.
    RestoreSelection,
};

// The bookkeeping between events; what the program knows lives in the
// controls. Plain data, so a front end keeps one and the tests build any.
struct FormState {
    // A click needs a primary press on a blank point, alone, and its release
    // by the same pointer on a blank point.
    bool pressed_on_blank = false;
    int pressing_pointer = 0;
    // The refusal while it is open, and how its closing hands Text1 back.
    std::optional<HandBack> refusal;
    int selection_start = 0;
    int selection_end = 0;

    [[nodiscard]] bool operator==(const FormState&) const = default;
};

// What the front end does.
struct RunCycle {
    [[nodiscard]] bool operator==(const RunCycle&) const = default;
};
// Shows the refusal, modal: no click or Enter runs a cycle until it closes.
struct OpenRefusal {
    Refusal refusal;
    [[nodiscard]] bool operator==(const OpenRefusal&) const = default;
};
// Gives Text1 the focus with its whole entry selected.
struct SelectEntry {
    [[nodiscard]] bool operator==(const SelectEntry&) const = default;
};
// Gives Text1 the focus with the selection it had, start to end.
struct RestoreSelection {
    int start = 0;
    int end = 0;
    [[nodiscard]] bool operator==(const RestoreSelection&) const = default;
};
// The state the form opens in: `mode`'s option chosen, every caption
// showing the layout table's start text.
struct SetStart {
    InputMode mode = InputMode::Random;
    [[nodiscard]] bool operator==(const SetStart&) const = default;
};

using FormAction =
    std::variant<std::monostate, RunCycle, OpenRefusal, SelectEntry, RestoreSelection, SetStart>;

struct FormStep {
    FormState state;
    FormAction action;
};

// The state after `event` and what the front end does about it. A key the
// step answers with RunCycle is the form's: the front end keeps it from
// anything else; every other key is left to the toolkit.
[[nodiscard]] FormStep form_event(const FormState& state, const FormEvent& event);

}  // namespace coincidenze
