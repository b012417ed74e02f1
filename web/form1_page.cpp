// Form1 in the browser: the page's behaviour over the analysis library. The
// generated index.html gives the controls, their look and their start-up
// state; a small script in its head (page_events.js) turns input events into
// plain records from the page's first moment and keeps them until this
// module, once the browser has compiled it, takes them over. The module turns
// each record into the core's (form_events.hpp) and carries out what the
// core answers: what runs a cycle, opens a refusal or hands Text1 back is
// decided there, for the window too. Once it runs, it also keeps what the
// desktop's controls do of their own accord: the arrows wrap round the
// option group, and Text1 holds at most entry_length_limit characters,
// refusing a longer edit whole.
//
// The page is reached through a few plain functions written in script
// (form1_page.js, linked as an emscripten library), not through generated
// bindings: nothing is compiled from text at run time, so the page's policy
// allows no 'unsafe-eval'.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/click_cycle.hpp"
#include "analysis/entry_reading.hpp"
#include "analysis/form_events.hpp"
#include "analysis/word_analysis.hpp"
#include "layout/form1_layout.hpp"
#include "web/page_ids.hpp"

// The page's side, in form1_page.js. Ids come as NUL-terminated UTF-8.
extern "C" {
void page_set_text(const char* id, const char* text);
void page_set_row(const char* id, const char* first, const char* second);
bool page_is_checked(const char* id);
int page_value_size(const char* id);
void page_copy_value(const char* id, char* out, int size);
void page_show_modal(const char* id);
void page_select_and_focus(const char* id);
void page_guard_entry_length(const char* id, int limit);
void page_restore_selection(int start, int end);
void page_wrap_option_arrows(const char* top_id, const char* bottom_id);
void page_start_when_parsed();
void page_take_events(const char* refusal_id);
void page_register_worker();
void page_mark_ready();
}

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

void clear_announcers() {
    for (const std::string_view announcer : {page_ids::announcer, page_ids::other_announcer}) {
        set_text(id(announcer), "");
    }
}

// The page's bookkeeping: the core's event state, and the live region the
// next announcement goes to. What the program knows lives in the controls.
struct PageState {
    FormState form;
    bool to_other_announcer = false;
};

PageState& page_state() {
    static PageState state;
    return state;
}

// Each cycle's message is new text in an empty live region, the other one
// emptied: a screen reader hears every cycle once, also one whose message
// repeats the last, where rewriting one region with the same text would
// change nothing it hears. The second region's copy ends in a full stop,
// which no one hears: a screen reader that drops a message equal to the one
// before it (Orca does, whatever the region) still has a new one.
void announce(const std::string& message) {
    PageState& state = page_state();
    const std::string_view to =
        state.to_other_announcer ? page_ids::other_announcer : page_ids::announcer;
    const std::string_view from =
        state.to_other_announcer ? page_ids::announcer : page_ids::other_announcer;
    set_text(id(from), "");
    set_text(id(to), state.to_other_announcer ? message + "." : message);
    state.to_other_announcer = !state.to_other_announcer;
}

bool handle(const FormEvent& event);

void form_Click() {
    // In random mode the draw reseeds from the clock every time. Browsers
    // round their clocks (emscripten's system clock is Date.now(), whole
    // milliseconds), so quick clicks often read the same time; the draw then
    // takes the seed after the last one, and two draws coincide only by
    // chance, one in 65535.
    const InputMode mode = manual_mode_chosen() ? InputMode::Manual : InputMode::Random;
    const CycleResult result = click_cycle(mode, text1_value());
    if (const auto* refusal = std::get_if<Refusal>(&result)) {
        handle(CycleRefused{*refusal});
        return;
    }
    const CycleShown& shown = std::get<CycleShown>(result);
    // The three captions, as the layout table names their labels.
    set_text(id(form1_controls[count_caption_row].name), shown.analysis.count_text);
    set_row(id(form1_controls[row_caption_row].name), shown.analysis.row_text);
    set_text(id(form1_controls[input_caption_row].name), shown.analysis.input_text);
    announce(shown.announcement);
}

// What the core answers, carried out.
struct CarryOut {
    void operator()(std::monostate /*nothing*/) const {}
    void operator()(RunCycle /*cycle*/) const { form_Click(); }
    void operator()(const OpenRefusal& open) const {
        // The page behind the dialog comes back when it closes, and a live
        // region still holding the last results would be read again then.
        clear_announcers();
        set_text(id(page_ids::refusal_title), std::string(open.refusal.title));
        set_text(id(page_ids::refusal_message), std::string(open.refusal.message));
        page_show_modal(id(page_ids::refusal));
    }
    void operator()(SelectEntry /*select*/) const { page_select_and_focus(id(page_ids::text1)); }
    void operator()(const RestoreSelection& restore) const {
        page_restore_selection(restore.start, restore.end);
    }
    // The generated page already holds the start state (the generator asks
    // the core for it), so nothing is written: what the user chose or typed
    // before the module arrived stays as it is.
    void operator()(const SetStart& /*start*/) const {}
};

// Hands `event` to the core with the page's state, keeps the new state and
// carries out the action; returns whether it runs a cycle.
bool handle(const FormEvent& event) {
    const FormStep step = form_event(page_state().form, event);
    page_state().form = step.state;
    std::visit(CarryOut{}, step.action);
    return std::holds_alternative<RunCycle>(step.action);
}

[[nodiscard]] PointerButton button_of(int button) {
    // The DOM's button 0 is the primary one: the left mouse button, a touch,
    // a pen's tip.
    return button == 0 ? PointerButton::Primary : PointerButton::Other;
}

}  // namespace

}  // namespace coincidenze

// The functions the page's script calls, each a record of page_events.js
// turned into the core's. Booleans come as 0 or 1.
extern "C" {

// `primary`: the pointer is the primary one; another finger's press is as a
// second button held.
EMSCRIPTEN_KEEPALIVE void form1_pointer_down(bool primary, int button, int pointer, bool blank) {
    coincidenze::handle(coincidenze::PointerPress{.button = coincidenze::button_of(button),
                                                  .only_primary_down = primary,
                                                  .pointer = pointer,
                                                  .blank = blank});
}

// `blank`: whether the point where the pointer came up is blank.
EMSCRIPTEN_KEEPALIVE void form1_pointer_up(int button, int pointer, bool blank) {
    coincidenze::handle(coincidenze::PointerRelease{
        .button = coincidenze::button_of(button), .pointer = pointer, .blank = blank});
}

EMSCRIPTEN_KEEPALIVE void form1_pointer_cancel() {
    coincidenze::handle(coincidenze::PointerCancel{});
}

// `composing`: while an input method composes, and the key that ends it,
// which WebKit sends after the composition with the key code 229. Returns
// whether the key ran a cycle: its default is then prevented, so the
// keypress that would follow cannot reach the dialog the cycle may open.
EMSCRIPTEN_KEEPALIVE bool form1_key_down(bool enter, bool repeat, bool shift, bool ctrl, bool alt,
                                         bool meta, bool composing) {
    return coincidenze::handle(coincidenze::KeyPress{.enter = enter,
                                                     .shift = shift,
                                                     .ctrl = ctrl,
                                                     .alt = alt,
                                                     .meta = meta,
                                                     .repeat = repeat,
                                                     .composing = composing});
}

// An edit Text1 could not hold, refused; `start` and `end` are the
// selection it had before.
EMSCRIPTEN_KEEPALIVE void form1_refuse_long_edit(int start, int end) {
    coincidenze::handle(coincidenze::EditTooLong{.selection_start = start, .selection_end = end});
}

EMSCRIPTEN_KEEPALIVE void form1_refusal_close() {
    coincidenze::handle(coincidenze::RefusalClosed{});
}

// Once the controls exist.
EMSCRIPTEN_KEEPALIVE void form1_start() {
    using coincidenze::id;
    namespace page_ids = coincidenze::page_ids;
    coincidenze::handle(coincidenze::FormOpened{});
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
