// Form1 in the browser: the page's behaviour over the analysis library. The
// generated index.html gives the controls, their look and their start-up
// state; a small script in its head (page_events.js) turns input events into
// plain records from the page's first moment and keeps them until this
// module, once the browser has compiled it, takes them over: a press and
// release of the primary button, or a tap, on a blank point, and Enter
// anywhere in the page, each run one form_Click, also when they came before
// the module. Once it runs, it also keeps what the desktop's controls do of
// their own accord: the arrows wrap round the option group, and Text1 holds
// at most entry_length_limit characters, refusing a longer edit
// whole.
//
// The page is reached through a few plain functions written in script
// (EM_JS), not through generated bindings: nothing is compiled from text at
// run time, so the page's policy allows no 'unsafe-eval'.

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/click_cycle.hpp"
#include "analysis/entry_reading.hpp"
#include "analysis/word_analysis.hpp"
#include "layout/form1_layout.hpp"
#include "web/page_ids.hpp"

// The bodies are script, which clang-format would not keep readable.
// clang-format off
// The page's side of the functions below. Ids come as NUL-terminated UTF-8.
// (Script, which clang-format would mangle: left as written.)
// clang-format off

EM_JS(void, page_set_text, (const char* id, const char* text), {
    document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
});

// The digit row as two spans, the first byte with its bar and the second,
// and the blank between them: the label's text stays the row's, and a
// narrow screen's style can keep each byte whole on a line of its own.
EM_JS(void, page_set_row, (const char* id, const char* first, const char* second), {
    const part = (text) => {
        const span = document.createElement("span");
        span.textContent = UTF8ToString(text);
        return span;
    };
    document.getElementById(UTF8ToString(id)).replaceChildren(part(first), " ", part(second));
});

EM_JS(bool, page_is_checked, (const char* id), {
    return document.getElementById(UTF8ToString(id)).checked;
});

// A text box"s value as UTF-8: its size with the terminating NUL, then the
// copy into `size` bytes at `out`.
EM_JS(int, page_value_size, (const char* id), {
    return lengthBytesUTF8(document.getElementById(UTF8ToString(id)).value) + 1;
});
EM_JS(void, page_copy_value, (const char* id, char* out, int size), {
    stringToUTF8(document.getElementById(UTF8ToString(id)).value, out, size);
});

EM_JS(bool, page_dialog_is_open, (const char* id), {
    return document.getElementById(UTF8ToString(id)).open;
});

EM_JS(void, page_show_modal, (const char* id), {
    document.getElementById(UTF8ToString(id)).showModal();
});

// Selected before it takes the focus, so a screen reader announcing the
// focused box reads the selection as it now stands.
EM_JS(void, page_select_and_focus, (const char* id), {
    const box = document.getElementById(UTF8ToString(id));
    box.select();
    box.focus();
});

// Text1's length is measured in UTF-16 code units, the unit of both Qt's and
// the browser's lengths. The box's own maxlength lets one character past
// the limit in, so that a longer paste, drop or key is never cut silently:
// an edit whose text is known beforehand and would pass the limit is
// refused before it lands (which spares the page a large paste); any other
// that passes it is taken back whole, the entry and its selection put back
// as they were. Both refusals are the module's to show.
EM_JS(void, page_guard_entry_length, (const char* id, int limit), {
    const box = document.getElementById(UTF8ToString(id));
    let kept = null;
    const keep = () => {
        if (box.value.length <= limit) {
            kept = {value : box.value, start : box.selectionStart, end : box.selectionEnd,
                    direction : box.selectionDirection};
        }
    };
    const restore = () => {
        box.value = kept.value;
        box.setSelectionRange(kept.start, kept.end, kept.direction);
    };
    keep();
    // Where the entry may have changed without an edit (a script, the
    // browser restoring a form) or the selection moved.
    for (const type of ["focus", "select", "keydown", "pointerdown"]) {
        box.addEventListener(type, keep);
    }
    box.addEventListener("beforeinput", (event) => {
        keep();
        if (!event.cancelable || typeof event.data != "string") {
            return;
        }
        const selected = box.selectionEnd - box.selectionStart;
        if (box.value.length - selected + event.data.length > limit) {
            event.preventDefault();
            _form1_refuse_long_edit(box.selectionStart, box.selectionEnd);
        }
    });
    box.addEventListener("input", () => {
        if (box.value.length <= limit) {
            keep();
        } else if (kept !== null) {
            restore();
            _form1_refuse_long_edit(kept.start, kept.end);
        }
    });
    window.form1RestoreSelection = (start, end) => {
        box.setSelectionRange(start, end, kept !== null ? kept.direction : "none");
        box.focus();
    };
});

// The arrows move the selection round the option group (ids top to bottom),
// past either end to the other, as on the desktop: not every engine wraps of
// its own accord. An arrow with a modifier is left to the browser. Only
// keys that come once the module runs: one that came before it has had the
// browser's own answer.
EM_JS(void, page_wrap_option_arrows, (const char* top_id, const char* bottom_id), {
    const group = [ document.getElementById(UTF8ToString(top_id)),
                    document.getElementById(UTF8ToString(bottom_id)) ];
    const steps = {ArrowUp : -1, ArrowLeft : -1, ArrowDown : 1, ArrowRight : 1};
    document.addEventListener("keydown", (event) => {
        const from = group.indexOf(event.target);
        const step = steps[event.key];
        if (from < 0 || step === undefined || event.shiftKey || event.ctrlKey || event.altKey ||
            event.metaKey || event.defaultPrevented) {
            return;
        }
        event.preventDefault();
        const next = group[(from + step + group.length) % group.length];
        // As the browser"s own arrows do: select (a click, so the group"s
        // events fire as for the mouse), then move the focus.
        next.click();
        next.focus();
    });
});

EM_JS(void, page_restore_selection, (int start, int end), {
    window.form1RestoreSelection(start, end);
});

// Runs form1_start once the parser has made every control: the glue is
// loaded async so that the module"s fetch and compilation overlap the
// page"s, and it may run main() while the body is still arriving.
EM_JS(void, page_start_when_parsed, (), {
    if (document.readyState == "loading") {
        document.addEventListener("DOMContentLoaded", () => _form1_start(), {once : true});
    } else {
        _form1_start();
    }
});

// Hands the head"s event records to the module, those kept from before it
// first, then each as it comes; a handled Enter"s default is prevented there.
EM_JS(void, page_take_events, (const char* refusal_id), {
    document.getElementById(UTF8ToString(refusal_id))
        .addEventListener("close", () => _form1_refusal_close());
    window.form1Events.attach((record) => {
        switch (record.type) {
            case "down":
                _form1_pointer_down(record.primary, record.button, record.pointer, record.blank);
                return false;
            case "up":
                _form1_pointer_up(record.button, record.pointer, record.blank);
                return false;
            case "cancel":
                _form1_pointer_cancel();
                return false;
            case "key":
                return _form1_key_down(record.enter, record.repeat, record.shift, record.ctrl,
                                       record.alt, record.meta, record.composing) != 0;
        }
        return false;
    });
});

// Offline after the first visit: the service worker keeps the page"s files.
// Browsers offer it only to secure origins (https, localhost); elsewhere the
// page works online only, which the console says.
EM_JS(void, page_register_worker, (), {
    if ("serviceWorker" in navigator) {
        navigator.serviceWorker.register("sw.js").catch(
            (error) => console.warn("The page will not work offline:", error));
    }
});

// The page"s tests and benchmark wait for this mark before they click.
EM_JS(void, page_mark_ready, (), {
    document.documentElement.setAttribute("data-ready", "");
});
// clang-format on

// clang-format on

namespace coincidenze {

namespace {

[[nodiscard]] const char* id(std::string_view name) {
    // Every id of page_ids and every name of the layout table is a string
    // literal, hence NUL-terminated.
    return name.data();
}

void set_text(const char* element_id, const std::string& text) {
    page_set_text(element_id, text.c_str());
}

// The row is split at its byte separator's last blank, which page_set_row
// writes between the two parts.
static_assert(byte_separator.ends_with(' '));

void set_row(const char* element_id, const std::string& row) {
    const std::size_t bar = row.find(byte_separator);
    if (bar == std::string::npos) {
        set_text(element_id, row);
        return;
    }
    const std::size_t second = bar + byte_separator.size();
    page_set_row(element_id, row.substr(0, second - 1).c_str(), row.substr(second).c_str());
}

[[nodiscard]] bool manual_mode_chosen() {
    return page_is_checked(id(page_ids::manual_option));
}

[[nodiscard]] std::string text1_value() {
    const int size = page_value_size(id(page_ids::text1));
    std::string value(static_cast<std::size_t>(size), '\0');
    page_copy_value(id(page_ids::text1), value.data(), size);
    value.resize(static_cast<std::size_t>(size - 1));
    return value;
}

[[nodiscard]] bool refusal_is_open() {
    return page_dialog_is_open(id(page_ids::refusal));
}

// What closing the refusal hands back: a refused number is selected whole
// for correcting; a refused edit left the entry as it was, and its
// selection is put back.
struct RefusalReturn {
    bool select_entry = true;
    int selection_start = 0;
    int selection_end = 0;
};

RefusalReturn& refusal_return() {
    static RefusalReturn state;
    return state;
}

void clear_announcers() {
    for (const std::string_view announcer : {page_ids::announcer, page_ids::other_announcer}) {
        set_text(id(announcer), "");
    }
}

void open_refusal(const Refusal& refusal, const RefusalReturn& on_return) {
    if (refusal_is_open()) {
        return;
    }
    refusal_return() = on_return;
    // The page behind the dialog comes back when it closes, and a live
    // region still holding the last results would be read again then.
    clear_announcers();
    set_text(id(page_ids::refusal_title), std::string(refusal.title));
    set_text(id(page_ids::refusal_message), std::string(refusal.message));
    page_show_modal(id(page_ids::refusal));
}

// Event bookkeeping only; what the program knows lives in the controls.
struct Events {
    // A cycle needs a primary press on a blank point and its release on one.
    bool pressed_on_blank = false;
    int pressing_pointer = -1;
    // The live region the next announcement goes to.
    bool to_other_announcer = false;
};

Events& events() {
    static Events state;
    return state;
}

// Each cycle's message is new text in an empty live region, the other one
// emptied: a screen reader hears every cycle once, also one whose message
// repeats the last, where rewriting one region with the same text would
// change nothing it hears. The second region's copy ends in a full stop,
// which no one hears: a screen reader that drops a message equal to the one
// before it (Orca does, whatever the region) still has a new one.
void announce(const std::string& message) {
    Events& state = events();
    const std::string_view to =
        state.to_other_announcer ? page_ids::other_announcer : page_ids::announcer;
    const std::string_view from =
        state.to_other_announcer ? page_ids::announcer : page_ids::other_announcer;
    set_text(id(from), "");
    set_text(id(to), state.to_other_announcer ? message + "." : message);
    state.to_other_announcer = !state.to_other_announcer;
}

}  // namespace

void form_Click() {
    // In random mode the draw reseeds from the clock every time. Browsers
    // round their clocks (emscripten's system clock is Date.now(), whole
    // milliseconds), so quick clicks often read the same time; the draw then
    // takes the seed after the last one, and two draws coincide only by
    // chance, one in 65535.
    const InputMode mode = manual_mode_chosen() ? InputMode::Manual : InputMode::Random;
    const CycleResult result = click_cycle(mode, text1_value());
    if (const auto* refusal = std::get_if<Refusal>(&result)) {
        open_refusal(*refusal, {});
        return;
    }
    const CycleShown& shown = std::get<CycleShown>(result);
    // The three captions, as the layout table names their labels.
    set_text(id(form1_controls[count_caption_row].name), shown.analysis.count_text);
    set_row(id(form1_controls[row_caption_row].name), shown.analysis.row_text);
    set_text(id(form1_controls[input_caption_row].name), shown.analysis.input_text);
    announce(shown.announcement);
}

}  // namespace coincidenze

// The functions the page's script calls. Booleans come as 0 or 1.
extern "C" {

EMSCRIPTEN_KEEPALIVE void form1_pointer_down(bool primary, int button, int pointer, bool blank) {
    coincidenze::Events& state = coincidenze::events();
    state.pressed_on_blank = primary && button == 0 && blank;
    state.pressing_pointer = pointer;
}

// `blank`: whether the point where the pointer came up is blank.
EMSCRIPTEN_KEEPALIVE void form1_pointer_up(int button, int pointer, bool blank) {
    coincidenze::Events& state = coincidenze::events();
    const bool was_pressed = state.pressed_on_blank;
    state.pressed_on_blank = false;
    // As a button's click needs its release over the button, a cycle needs
    // the release over a blank point. Taps kept from before the module
    // that come after one of them opened the refusal are dropped, as the
    // refusal blocks clicks.
    if (was_pressed && pointer == state.pressing_pointer && button == 0 && blank &&
        !coincidenze::refusal_is_open()) {
        coincidenze::form_Click();
    }
}

// A touch that turns into scrolling or zooming is no tap.
EMSCRIPTEN_KEEPALIVE void form1_pointer_cancel() {
    coincidenze::events().pressed_on_blank = false;
}

// Enter runs one cycle wherever the focus is, one per press: with Shift,
// Ctrl, Alt or Meta, as a held key's repeat, or ending an input method's
// composition (`composing`: while it composes, and the key that ends it,
// which WebKit sends after the composition with the key code 229) it runs
// none, as on the desktop. The Enter that closes the refusal belongs to the
// dialog. Handled here, its default is prevented, so the keypress that
// would follow cannot reach the dialog it may open. Returns whether it was
// handled.
EMSCRIPTEN_KEEPALIVE bool form1_key_down(bool enter, bool repeat, bool shift, bool ctrl, bool alt,
                                         bool meta, bool composing) {
    if (!enter || repeat || shift || ctrl || alt || meta || composing ||
        coincidenze::refusal_is_open()) {
        return false;
    }
    coincidenze::form_Click();
    return true;
}

// An edit Text1 could not hold, refused; `start` and `end` are the
// selection it had before, which closing the refusal puts back.
EMSCRIPTEN_KEEPALIVE void form1_refuse_long_edit(int start, int end) {
    coincidenze::open_refusal(
        coincidenze::refusal_too_long,
        {.select_entry = false, .selection_start = start, .selection_end = end});
}

// Closing the refusal hands Text1 back.
EMSCRIPTEN_KEEPALIVE void form1_refusal_close() {
    const coincidenze::RefusalReturn& on_return = coincidenze::refusal_return();
    if (on_return.select_entry) {
        page_select_and_focus(coincidenze::id(coincidenze::page_ids::text1));
    } else {
        page_restore_selection(on_return.selection_start, on_return.selection_end);
    }
}

// Once the controls exist. The generated page already holds the state the
// window's form_load leaves (random mode, the input line's prefix), so
// nothing is written here: what the user chose or typed before the module
// arrived stays as it is.
EMSCRIPTEN_KEEPALIVE void form1_start() {
    using coincidenze::id;
    namespace page_ids = coincidenze::page_ids;
    page_take_events(id(page_ids::refusal));
    page_wrap_option_arrows(id(page_ids::manual_option), id(page_ids::random_option));
    page_guard_entry_length(id(page_ids::text1), coincidenze::entry_length_limit);
    page_register_worker();
    page_mark_ready();
}

}  // extern "C"

int main() {
    page_start_when_parsed();
    return 0;
}
