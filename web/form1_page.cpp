// Form1 in the browser: the page's behaviour over the analysis library. The
// generated index.html gives the controls, their look and their start-up
// state; a small script in its head (page_events.js) turns input events into
// plain records from the page's first moment and keeps them until this
// module, once the browser has compiled it, takes them over: a press and
// release of the primary button, or a tap, on a blank point, and Enter
// anywhere in the page, each run one form_Click, also when they came before
// the module.
//
// The page is reached through a few plain functions written in script
// (EM_JS), not through generated bindings: nothing is compiled from text at
// run time, so the page's policy allows no 'unsafe-eval'.

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/entry_reading.hpp"
#include "analysis/input_word.hpp"
#include "analysis/word_analysis.hpp"
#include "web/page_ids.hpp"

// The page's side of the functions below. Ids come as NUL-terminated UTF-8.

EM_JS(void, page_set_text, (const char* id, const char* text), {
    document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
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

EM_JS(void, page_select_and_focus, (const char* id), {
    const box = document.getElementById(UTF8ToString(id));
    box.select();
    box.focus();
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

namespace coincidenze {

namespace {

[[nodiscard]] const char* id(std::string_view name) {
    // Every id of page_ids is a string literal, hence NUL-terminated.
    return name.data();
}

void set_text(const char* element_id, const std::string& text) {
    page_set_text(element_id, text.c_str());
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

void open_refusal(const Refusal& refusal) {
    set_text(id(page_ids::refusal_title), std::string(refusal.title));
    set_text(id(page_ids::refusal_message), std::string(refusal.message));
    page_show_modal(id(page_ids::refusal));
}

// Event bookkeeping only; what the program knows lives in the controls.
struct Events {
    // A cycle needs a primary press on a blank point and its release on one.
    bool pressed_on_blank = false;
    int pressing_pointer = -1;
};

Events& events() {
    static Events state;
    return state;
}

void announce(const WordAnalysis& analysis) {
    // One message for the three captions, in the order they are written,
    // sentence breaks between them, as the desktop announces them.
    set_text(id(page_ids::announcer),
             analysis.count_text + ". " + analysis.row_text + ". " + analysis.input_text);
}

}  // namespace

void form_Click() {
    double y = 0.0;
    if (manual_mode_chosen()) {
        const ManualEntry entry = read_manual_entry(text1_value());
        if (entry.refusal) {
            open_refusal(*entry.refusal);
            return;
        }
        y = entry.y;
    } else {
        // Reseeded from the clock for every draw. Browsers round their
        // clocks (emscripten's system clock is Date.now(), whole
        // milliseconds), so quick clicks often read the same time; the draw
        // then takes the seed after the last one, and two draws coincide
        // only by chance, one in 65535.
        y = draw_random_word();
    }
    const WordAnalysis analysis = analyse_word(y);
    set_text("Label21", analysis.count_text);
    set_text("Label1", analysis.row_text);
    set_text("Label4", analysis.input_text);
    announce(analysis);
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

// Enter runs one cycle wherever the focus is, one per press (a held key's
// repeats run none); the Enter that closes the refusal belongs to the
// dialog. Handled here, its default is prevented, so the keypress that
// would follow cannot reach the dialog it may open. Returns whether it was
// handled.
EMSCRIPTEN_KEEPALIVE bool form1_key_down(bool enter, bool repeat, bool /*shift*/, bool ctrl,
                                         bool alt, bool meta, bool /*composing*/) {
    if (!enter || repeat || ctrl || alt || meta || coincidenze::refusal_is_open()) {
        return false;
    }
    coincidenze::form_Click();
    return true;
}

// Closing the refusal hands Text1 back, its text selected for correcting.
EMSCRIPTEN_KEEPALIVE void form1_refusal_close() {
    page_select_and_focus(coincidenze::id(coincidenze::page_ids::text1));
}

// Once the controls exist. The generated page already holds the state the
// window's form_load leaves (random mode, the input line's prefix), so
// nothing is written here: what the user chose or typed before the module
// arrived stays as it is.
EMSCRIPTEN_KEEPALIVE void form1_start() {
    page_take_events(coincidenze::id(coincidenze::page_ids::refusal));
    page_register_worker();
    page_mark_ready();
}

}  // extern "C"

int main() {
    page_start_when_parsed();
    return 0;
}
