// Form1 in the browser: the page's behaviour over the analysis library. The
// generated index.html gives the controls and their look; this module, once
// the browser has compiled it, runs form_load and then answers the events:
// a press and release of the primary button, or a tap, on a blank point, and
// a plain Enter anywhere in the page, each run one form_Click. It also keeps
// what the desktop's controls do of their own accord: the arrows wrap round
// the option group, and Text1 holds at most entry_length_limit characters,
// refusing a longer edit whole.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/entry_reading.hpp"
#include "analysis/input_word.hpp"
#include "analysis/word_analysis.hpp"
#include "web/page_ids.hpp"

namespace coincidenze {

// An edit that would make Text1 longer, in the desktop's words.
inline constexpr Refusal refusal_too_long{
    .title = "Testo troppo lungo",
    .message = "Y (manuale) pu\u00f2 contenere al massimo 32767 caratteri: il testo non \u00e8 "
               "stato inserito e la casella \u00e8 rimasta com'era.",
};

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
    val random_option = element(page_ids::random_option);
    val text1 = element(page_ids::text1);
    val label21 = element("Label21");
    val label1 = element("Label1");
    val label4 = element("Label4");
    std::array<val, 2> announcers{element(page_ids::announcer),
                                  element(page_ids::other_announcer)};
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
    // The live region the next announcement goes to.
    std::size_t next_announcer = 0;
    // Text1's last entry within the limit, and its selection then: what a
    // refused edit puts back.
    std::string kept_entry;
    int kept_selection_start = 0;
    int kept_selection_end = 0;
    std::string kept_direction = "none";
    // Whether closing the refusal selects Text1's whole entry (a refused
    // number, to be corrected) or puts back the selection it had (a refused
    // edit, which left the entry as it was).
    bool refusal_selects_entry = true;
};

Events& events() {
    static Events state;
    return state;
}

[[nodiscard]] bool refusal_is_open() {
    return elements().refusal["open"].as<bool>();
}

void clear_announcers() {
    for (val& announcer : elements().announcers) {
        set_text(announcer, "");
    }
}

void open_refusal(const Refusal& refusal, bool selects_entry) {
    if (refusal_is_open()) {
        return;
    }
    events().refusal_selects_entry = selects_entry;
    // The page behind the dialog comes back when it closes, and a live
    // region still holding the last results would be read again then.
    clear_announcers();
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

// Each cycle's message is new text in an empty live region, the other one
// emptied: a screen reader hears every cycle once, also one whose message
// repeats the last, where rewriting one region with the same text would
// change nothing it hears.
void announce(const std::string& message) {
    Events& state = events();
    std::array<val, 2>& announcers = elements().announcers;
    set_text(announcers.at(1 - state.next_announcer), "");
    set_text(announcers.at(state.next_announcer), message);
    state.next_announcer = 1 - state.next_announcer;
}

// One message for the three captions, in words a screen reader speaks at
// its usual punctuation level, which drops the captions' degree sign, "="
// and the bar between the bytes: the count, the sixteen digits one by one
// with a pause between the bytes, then Y.
[[nodiscard]] std::string announcement(const WordAnalysis& analysis) {
    std::string digits;
    for (std::size_t k = digit_count; k-- > 0;) {
        digits += std::to_string(static_cast<int>(analysis.digits.at(k)));
        digits += k == mirror_pair_count ? ", " : (k == 0 ? "" : " ");
    }
    return std::to_string(analysis.coincidences) + " coincidenze. Cifre " + digits + ". Y " +
           analysis.input_text.substr(input_prefix.size()) + ".";
}

}  // namespace

void form_load() {
    element(page_ids::random_option).set("checked", true);
    set_text(elements().label4, std::string(input_prefix));
}

void form_Click() {
    double y = 0.0;
    Elements& page = elements();
    if (page.manual_option["checked"].as<bool>()) {
        const ManualEntry entry = read_manual_entry(page.text1["value"].as<std::string>());
        if (entry.refusal) {
            open_refusal(*entry.refusal, true);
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
    set_text(page.label21, analysis.count_text);
    set_text(page.label1, analysis.row_text);
    set_text(page.label4, analysis.input_text);
    announce(announcement(analysis));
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

// Closing the refusal hands Text1 back: a refused number selected whole for
// correcting, the entry a refused edit left with the selection it had.
// Selected before it takes the focus, so a screen reader announcing the
// focused box reads the selection as it now stands.
void on_refusal_close(val /*event*/) {
    const Events& state = events();
    val& text1 = elements().text1;
    if (state.refusal_selects_entry) {
        text1.call<void>("select");
    } else {
        text1.call<void>("setSelectionRange", state.kept_selection_start, state.kept_selection_end,
                         val(state.kept_direction));
    }
    text1.call<void>("focus");
}

[[nodiscard]] bool modified(const val& event) {
    return event["shiftKey"].as<bool>() || event["ctrlKey"].as<bool>() ||
           event["altKey"].as<bool>() || event["metaKey"].as<bool>();
}

// Whether a key belongs to an input method's composition: while it composes,
// and the key that ends it, which some engines (WebKit) send only after the
// composition has ended, marked by the key code 229 alone.
[[nodiscard]] bool composing(const val& event) {
    return event["isComposing"].as<bool>() || event["keyCode"].as<int>() == 229;
}

// -1 for the previous option, +1 for the next, 0 for no arrow or one with a
// modifier, which is left to the browser.
[[nodiscard]] int arrow_step(const val& event) {
    if (modified(event)) {
        return 0;
    }
    const std::string key = event["key"].as<std::string>();
    if (key == "ArrowUp" || key == "ArrowLeft") {
        return -1;
    }
    if (key == "ArrowDown" || key == "ArrowRight") {
        return 1;
    }
    return 0;
}

// The arrows move the selection round the option group, top to bottom (Man.,
// Cas.), past either end to the other, as on the desktop; not every engine
// wraps of its own accord.
[[nodiscard]] bool step_option_group(const val& event) {
    const int step = arrow_step(event);
    if (step == 0) {
        return false;
    }
    Elements& page = elements();
    const std::array<val*, 2> in_order{&page.manual_option, &page.random_option};
    const val target = event["target"];
    const int count = static_cast<int>(in_order.size());
    for (int i = 0; i < count; ++i) {
        if (target.strictlyEquals(*in_order.at(static_cast<std::size_t>(i)))) {
            val& next = *in_order.at(static_cast<std::size_t>((i + step + count) % count));
            // As the browser's own arrows do: select (a click, so the
            // group's events fire as for the mouse), then move the focus.
            next.call<void>("click");
            next.call<void>("focus");
            return true;
        }
    }
    return false;
}

// Enter runs one cycle wherever the focus is, one per press: with Shift,
// Ctrl, Alt or Meta, as a held key's repeat, or ending an input method's
// composition it runs none, as on the desktop; the Enter that closes the
// refusal belongs to the dialog. Handled here, its default is prevented, so
// the keypress that would follow cannot reach the dialog it may open.
void on_key_down(val event) {
    if (event["defaultPrevented"].as<bool>() || refusal_is_open()) {
        return;
    }
    if (step_option_group(event)) {
        event.call<void>("preventDefault");
        return;
    }
    if (event["key"].as<std::string>() != "Enter" || event["repeat"].as<bool>() ||
        modified(event) || composing(event)) {
        return;
    }
    event.call<void>("preventDefault");
    form_Click();
}

// Text1's length: at most page_ids::entry_length_limit UTF-16 code units
// (the unit of both Qt's and the browser's lengths). The box's own maxlength
// lets one character past the limit in, so that a longer paste, drop or key is never cut silently: whatever
// makes the entry longer than the limit is taken back whole and refused in
// the desktop's words. An edit whose text is known beforehand is refused
// before it lands, which spares the page a large paste.

void keep_entry() {
    Events& state = events();
    const val& text1 = elements().text1;
    state.kept_entry = text1["value"].as<std::string>();
    state.kept_selection_start = text1["selectionStart"].as<int>();
    state.kept_selection_end = text1["selectionEnd"].as<int>();
    state.kept_direction = text1["selectionDirection"].as<std::string>();
}

void refuse_long_edit() {
    open_refusal(refusal_too_long, false);
}

void on_text1_before_input(val event) {
    keep_entry();
    const val data = event["data"];
    if (!event["cancelable"].as<bool>() || !data.isString()) {
        return;
    }
    const val& text1 = elements().text1;
    const int selected =
        text1["selectionEnd"].as<int>() - text1["selectionStart"].as<int>();
    const int length = text1["value"]["length"].as<int>() - selected + data["length"].as<int>();
    if (length > page_ids::entry_length_limit) {
        event.call<void>("preventDefault");
        refuse_long_edit();
    }
}

// Where the entry may have changed or the selection moved without an edit
// (a script, the browser's restoring of a form, a selection): what the
// fallback puts back is the entry as it stands then.
void on_text1_select(val /*event*/) {
    if (elements().text1["value"]["length"].as<int>() <= page_ids::entry_length_limit) {
        keep_entry();
    }
}

void on_text1_input(val /*event*/) {
    Events& state = events();
    val& text1 = elements().text1;
    if (text1["value"]["length"].as<int>() <= page_ids::entry_length_limit) {
        keep_entry();
        return;
    }
    text1.set("value", state.kept_entry);
    text1.call<void>("setSelectionRange", state.kept_selection_start, state.kept_selection_end,
                     val(state.kept_direction));
    refuse_long_edit();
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
    emscripten::function("form1_key_down", &coincidenze::on_key_down);
    emscripten::function("form1_text1_before_input", &coincidenze::on_text1_before_input);
    emscripten::function("form1_text1_input", &coincidenze::on_text1_input);
    emscripten::function("form1_text1_select", &coincidenze::on_text1_select);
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
    listen(page.document, "keydown", "form1_key_down");
    listen(page.text1, "beforeinput", "form1_text1_before_input");
    listen(page.text1, "input", "form1_text1_input");
    for (const char* type : {"focus", "select", "keydown", "pointerdown"}) {
        listen(page.text1, type, "form1_text1_select");
    }
    coincidenze::keep_entry();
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
