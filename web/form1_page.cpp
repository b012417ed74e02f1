// Form1 in the browser: the page's behaviour over the analysis library. The
// generated index.html gives the controls and their look; this module, once
// the browser has compiled it, runs form_load and then answers the events:
// a press and release of the primary button, or a tap, on a blank point, and
// Enter anywhere in the page, each run one form_Click.

#include <emscripten/bind.h>
#include <emscripten/html5.h>
#include <emscripten/val.h>

#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/click_cycle.hpp"
#include "analysis/entry_reading.hpp"
#include "analysis/word_analysis.hpp"
#include "layout/form1_layout.hpp"
#include "web/page_ids.hpp"

namespace coincidenze {

namespace {

using emscripten::val;

[[nodiscard]] val element(std::string_view id) {
    return val::global("document").call<val>("getElementById", val(std::string(id)));
}

// The elements a cycle touches, looked up once: the page never replaces them.
struct Elements {
    val document = val::global("document");
    val body = document["body"];
    val root = document["documentElement"];
    val form = element(page_ids::form);
    val manual_option = element(page_ids::manual_option);
    val text1 = element(page_ids::text1);
    // The three captions a cycle writes, as the layout table names them.
    val count_caption = element(form1_controls[count_caption_row].name);
    val row_caption = element(form1_controls[row_caption_row].name);
    val input_caption = element(form1_controls[input_caption_row].name);
    val announcer = element(page_ids::announcer);
    val refusal = element(page_ids::refusal);
};

Elements& elements() {
    static Elements found;
    return found;
}

void set_text(val& target, const std::string& text) {
    target.set("textContent", text);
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

[[nodiscard]] bool refusal_is_open() {
    return elements().refusal["open"].as<bool>();
}

void open_refusal(const Refusal& refusal) {
    val title_element = element(page_ids::refusal_title);
    val message_element = element(page_ids::refusal_message);
    set_text(title_element, std::string(refusal.title));
    set_text(message_element, std::string(refusal.message));
    elements().refusal.call<void>("showModal");
}

// Whether a point of the page is blank: the layout area itself or the page
// around it, not a label, a control, or anything a modal dialog covers.
[[nodiscard]] bool is_blank(const val& target) {
    if (target.isNull() || target.isUndefined()) {
        return false;
    }
    Elements& page = elements();
    return target.strictlyEquals(page.form) || target.strictlyEquals(page.body) ||
           target.strictlyEquals(page.root);
}

// Where a pointer came up. A mouse's release goes to the element under it;
// touch and pens keep sending to the element where they went down, so the
// page is asked (which costs a layout, hence not for the mouse).
[[nodiscard]] val element_at_release(const val& event) {
    if (event["pointerType"].as<std::string>() == "mouse") {
        return event["target"];
    }
    return elements().document.call<val>("elementFromPoint", event["clientX"], event["clientY"]);
}

}  // namespace

void form_load() {
    element(page_ids::random_option).set("checked", true);
    set_text(elements().input_caption, std::string(input_prefix));
}

void form_Click() {
    Elements& page = elements();
    const InputMode mode =
        page.manual_option["checked"].as<bool>() ? InputMode::Manual : InputMode::Random;
    // In random mode the draw reseeds from the clock every time. Browsers
    // round their clocks (emscripten's system clock is Date.now(), whole
    // milliseconds), so quick clicks often read the same time; the draw then
    // takes the seed after the last one, and two draws coincide only by
    // chance, one in 65535.
    const CycleResult result = click_cycle(mode, page.text1["value"].as<std::string>());
    if (const auto* refusal = std::get_if<Refusal>(&result)) {
        open_refusal(*refusal);
        return;
    }
    const CycleShown& shown = std::get<CycleShown>(result);
    set_text(page.count_caption, shown.analysis.count_text);
    set_text(page.row_caption, shown.analysis.row_text);
    set_text(page.input_caption, shown.analysis.input_text);
    set_text(page.announcer, shown.announcement);
}

namespace {

void on_pointer_down(val event) {
    Events& state = events();
    state.pressed_on_blank = event["isPrimary"].as<bool>() && event["button"].as<int>() == 0 &&
                             is_blank(event["target"]);
    state.pressing_pointer = event["pointerId"].as<int>();
}

void on_pointer_up(val event) {
    Events& state = events();
    const bool was_pressed = state.pressed_on_blank;
    state.pressed_on_blank = false;
    // As a button's click needs its release over the button, a cycle needs
    // the release over a blank point.
    if (was_pressed && event["pointerId"].as<int>() == state.pressing_pointer &&
        event["button"].as<int>() == 0 && is_blank(element_at_release(event))) {
        form_Click();
    }
}

// A touch that turns into scrolling or zooming is no tap.
void on_pointer_cancel(val /*event*/) {
    events().pressed_on_blank = false;
}

// A press on a blank point takes the focus from no control, as on the
// desktop, and selects no text.
void on_mouse_down(val event) {
    if (is_blank(event["target"])) {
        event.call<void>("preventDefault");
    }
}

// Closing the refusal hands Text1 back, its text selected for correcting.
void on_refusal_close(val /*event*/) {
    const val& text1 = elements().text1;
    text1.call<void>("select");
    text1.call<void>("focus");
}

// Enter runs one cycle wherever the focus is, one per press (a held key's
// repeats run none); the Enter that closes the refusal belongs to the
// dialog. Handled here, its default is prevented, so
// the keypress that would follow cannot reach the dialog it may open.
EM_BOOL on_key_down(int /*type*/, const EmscriptenKeyboardEvent* key, void* /*data*/) {
    if (std::strcmp(key->key, "Enter") != 0 || key->repeat || key->ctrlKey || key->altKey ||
        key->metaKey || refusal_is_open()) {
        return EM_FALSE;
    }
    form_Click();
    return EM_TRUE;
}

void listen(const val& target, const char* type, const char* handler) {
    target.call<void>("addEventListener", val(type), val::module_property(handler));
}

}  // namespace

}  // namespace coincidenze

EMSCRIPTEN_BINDINGS(form1_page) {
    emscripten::function("form1_pointer_down", &coincidenze::on_pointer_down);
    emscripten::function("form1_pointer_up", &coincidenze::on_pointer_up);
    emscripten::function("form1_pointer_cancel", &coincidenze::on_pointer_cancel);
    emscripten::function("form1_mouse_down", &coincidenze::on_mouse_down);
    emscripten::function("form1_refusal_close", &coincidenze::on_refusal_close);
}

int main() {
    using coincidenze::listen;
    using emscripten::val;
    coincidenze::form_load();
    coincidenze::Elements& page = coincidenze::elements();
    listen(page.document, "pointerdown", "form1_pointer_down");
    listen(page.document, "pointerup", "form1_pointer_up");
    listen(page.document, "pointercancel", "form1_pointer_cancel");
    listen(page.document, "mousedown", "form1_mouse_down");
    listen(page.refusal, "close", "form1_refusal_close");
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                    coincidenze::on_key_down);
    // Offline after the first visit: the service worker keeps the page's
    // files. Browsers offer it only to secure origins (https, localhost).
    const val container = val::global("navigator")["serviceWorker"];
    if (!container.isUndefined()) {
        container.call<val>("register", val("sw.js"));
    }
    // The page's tests and benchmark wait for this mark before they click.
    page.root.call<void>("setAttribute", val("data-ready"), val(""));
    return 0;
}
