#include "analysis/form_events.hpp"

namespace coincidenze {

namespace {

// One overload per record; each returns the step it makes from `state`.
struct Rules {
    FormState state;

    [[nodiscard]] FormStep operator()(const PointerPress& press) const {
        FormState next = state;
        next.pressed_on_blank =
            press.button == PointerButton::Primary && press.only_primary_down && press.blank;
        next.pressing_pointer = press.pointer;
        return {next, {}};
    }

    // As a button's click needs its release over the button, a cycle needs
    // the release over a blank point. While the refusal is open no click
    // counts: the toolkit holds them back, and records kept from before the
    // page's module arrived that come after one that opened it are dropped.
    [[nodiscard]] FormStep operator()(const PointerRelease& release) const {
        FormState next = state;
        next.pressed_on_blank = false;
        const bool click = state.pressed_on_blank && release.pointer == state.pressing_pointer &&
                           release.button == PointerButton::Primary && release.blank;
        if (click && !state.refusal) {
            return {next, RunCycle{}};
        }
        return {next, {}};
    }

    [[nodiscard]] FormStep operator()(const PointerCancel& /*cancel*/) const {
        FormState next = state;
        next.pressed_on_blank = false;
        return {next, {}};
    }

    // Enter runs one cycle per press wherever the focus is; with a modifier,
    // as a held key's repeat or in a composition it runs none, and the Enter
    // that closes the refusal belongs to the refusal.
    [[nodiscard]] FormStep operator()(const KeyPress& key) const {
        const bool plain_enter = key.enter && !key.shift && !key.ctrl && !key.alt && !key.meta;
        if (plain_enter && !key.repeat && !key.composing && !state.refusal) {
            return {state, RunCycle{}};
        }
        return {state, {}};
    }

    // One refusal at a time; a second while one is open is not shown.
    [[nodiscard]] FormStep operator()(const CycleRefused& refused) const {
        if (state.refusal) {
            return {state, {}};
        }
        FormState next = state;
        next.refusal = HandBack::SelectEntry;
        return {next, OpenRefusal{refused.refusal}};
    }

    [[nodiscard]] FormStep operator()(const EditTooLong& edit) const {
        if (state.refusal) {
            return {state, {}};
        }
        FormState next = state;
        next.refusal = HandBack::RestoreSelection;
        next.selection_start = edit.selection_start;
        next.selection_end = edit.selection_end;
        return {next, OpenRefusal{refusal_too_long}};
    }

    [[nodiscard]] FormStep operator()(const RefusalClosed& /*closed*/) const {
        if (!state.refusal) {
            return {state, {}};
        }
        FormState next = state;
        next.refusal.reset();
        if (*state.refusal == HandBack::SelectEntry) {
            return {next, SelectEntry{}};
        }
        return {next, RestoreSelection{.start = state.selection_start, .end = state.selection_end}};
    }

    [[nodiscard]] FormStep operator()(const FormOpened& /*opened*/) const {
        return {FormState{}, SetStart{.mode = InputMode::Random}};
    }
};

}  // namespace

FormStep form_event(const FormState& state, const FormEvent& event) {
    return std::visit(Rules{state}, event);
}

}  // namespace coincidenze
