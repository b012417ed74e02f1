#include "analysis/form_events.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "layout/form1_layout.hpp"
#include "tests/support/case_name.hpp"

namespace coincidenze {
namespace {

// What the front end is told to do, by name, so a failing row reads as the
// sequence it got.
std::string action_name(const FormAction& action) {
    struct Name {
        std::string operator()(std::monostate /*nothing*/) const { return "none"; }
        std::string operator()(RunCycle /*cycle*/) const { return "cycle"; }
        std::string operator()(const OpenRefusal& open) const {
            return "refusal:" + std::string(open.refusal.title);
        }
        std::string operator()(SelectEntry /*select*/) const { return "select entry"; }
        std::string operator()(const RestoreSelection& restore) const {
            return "restore " + std::to_string(restore.start) + "-" + std::to_string(restore.end);
        }
        std::string operator()(const SetStart& start) const {
            return start.mode == InputMode::Random ? "start random" : "start manual";
        }
    };
    return std::visit(Name{}, action);
}

// One event and the action it must give, after the row's earlier events.
struct Step {
    FormEvent event;
    std::string action;
};

struct RulesCase {
    const char* name;
    std::vector<Step> steps;
};

// The records a front end makes of the usual events.
const PointerPress press_blank{};
const PointerRelease release_blank{};
const PointerPress press_label{.blank = false};
const PointerRelease release_label{.blank = false};
const KeyPress enter{.enter = true};
const CycleRefused bad_entry{refusal_not_a_word};

// A failing row is named by its name, not its bytes.
void PrintTo(const RulesCase& row, std::ostream* out) {
    *out << row.name;
}

class FormEvents : public testing::TestWithParam<RulesCase> {};

// From the state a form opens in, each event in turn gives the row's action.
TEST_P(FormEvents, AnswersEachEventAsTheFormDoes) {
    FormState state = form_event(FormState{}, FormOpened{}).state;
    std::size_t at = 0;
    for (const Step& step : GetParam().steps) {
        const FormStep next = form_event(state, step.event);
        EXPECT_EQ(action_name(next.action), step.action) << "event " << at;
        state = next.state;
        ++at;
    }
}

// StartIsRandomMode checks that opening also forgets whatever the state
// held. The keypad's Enter is Enter once a front end has made
// its record; that translation is each front end's to test.
INSTANTIATE_TEST_SUITE_P(
    Rules, FormEvents,
    testing::Values(
        RulesCase{"DoubleClickIsTwoCycles",
                  {{press_blank, "none"},
                   {release_blank, "cycle"},
                   {press_blank, "none"},
                   {release_blank, "cycle"}}},
        RulesCase{"PressOnBlankReleaseOnLabelIsNone",
                  {{press_blank, "none"}, {release_label, "none"}}},
        RulesCase{"PressOnLabelReleaseOnBlankIsNone",
                  {{press_label, "none"}, {release_blank, "none"}}},
        RulesCase{"ReleaseWithoutPressIsNone", {{release_blank, "none"}}},
        RulesCase{"OtherButtonIsNone",
                  {{PointerPress{.button = PointerButton::Other}, "none"},
                   {PointerRelease{.button = PointerButton::Other}, "none"}}},
        RulesCase{
            "PrimaryReleasedAfterOtherPressIsNone",
            {{PointerPress{.button = PointerButton::Other}, "none"}, {release_blank, "none"}}},
        RulesCase{"SecondButtonHeldIsNone",
                  {{PointerPress{.only_primary_down = false}, "none"}, {release_blank, "none"}}},
        RulesCase{"OtherButtonReleasedFirstIsNone",
                  {{press_blank, "none"},
                   {PointerRelease{.button = PointerButton::Other}, "none"},
                   {release_blank, "none"}}},
        RulesCase{"ReleaseByAnotherPointerIsNone",
                  {{PointerPress{.pointer = 1}, "none"},
                   {PointerRelease{.pointer = 2}, "none"},
                   {PointerRelease{.pointer = 1}, "none"}}},
        RulesCase{"TouchByOnePointerIsOneCycle",
                  {{PointerPress{.pointer = 7}, "none"}, {PointerRelease{.pointer = 7}, "cycle"}}},
        RulesCase{"CancelledTouchIsNone",
                  {{PointerPress{.pointer = 3}, "none"},
                   {PointerCancel{}, "none"},
                   {PointerRelease{.pointer = 3}, "none"}}},
        RulesCase{"EnterRunsOne", {{enter, "cycle"}, {enter, "cycle"}}},
        RulesCase{"ShiftEnterIsNone", {{KeyPress{.enter = true, .shift = true}, "none"}}},
        RulesCase{"CtrlEnterIsNone", {{KeyPress{.enter = true, .ctrl = true}, "none"}}},
        RulesCase{"AltEnterIsNone", {{KeyPress{.enter = true, .alt = true}, "none"}}},
        RulesCase{"MetaEnterIsNone", {{KeyPress{.enter = true, .meta = true}, "none"}}},
        RulesCase{"OtherKeyIsNone", {{KeyPress{}, "none"}}},
        RulesCase{"HeldEnterRepeatsNone",
                  {{enter, "cycle"},
                   {KeyPress{.enter = true, .repeat = true}, "none"},
                   {KeyPress{.enter = true, .repeat = true}, "none"}}},
        RulesCase{"ComposingEnterIsNone", {{KeyPress{.enter = true, .composing = true}, "none"}}},
        RulesCase{"BadEntryOpensTheRefusalOnce",
                  {{bad_entry, "refusal:Valore non accettato"}, {bad_entry, "none"}}},
        RulesCase{"EnterWhileRefusalOpenIsNone",
                  {{bad_entry, "refusal:Valore non accettato"}, {enter, "none"}}},
        RulesCase{"ClickWhileRefusalOpenIsNone",
                  {{bad_entry, "refusal:Valore non accettato"},
                   {press_blank, "none"},
                   {release_blank, "none"}}},
        RulesCase{"ClickPressedBeforeRefusalOpenedIsNone",
                  {{press_blank, "none"},
                   {bad_entry, "refusal:Valore non accettato"},
                   {release_blank, "none"}}},
        RulesCase{"ClosingBadEntryRefusalSelectsEntry",
                  {{bad_entry, "refusal:Valore non accettato"},
                   {RefusalClosed{}, "select entry"},
                   {enter, "cycle"}}},
        RulesCase{
            "ClosingTooLongRefusalRestoresSelection",
            {{EditTooLong{.selection_start = 2, .selection_end = 5}, "refusal:Testo troppo lungo"},
             {RefusalClosed{}, "restore 2-5"}}},
        RulesCase{"TooLongWhileRefusalOpenKeepsTheFirst",
                  {{bad_entry, "refusal:Valore non accettato"},
                   {EditTooLong{.selection_start = 1, .selection_end = 1}, "none"},
                   {RefusalClosed{}, "select entry"}}},
        RulesCase{"ClosingWithNoRefusalIsNone", {{RefusalClosed{}, "none"}}},
        RulesCase{"StartIsRandomMode",
                  {{bad_entry, "refusal:Valore non accettato"},
                   {FormOpened{}, "start random"},
                   {enter, "cycle"}}}),
    testing_support::CaseName{});

// The start state's captions are the layout table's: the count caption its
// designed words, the digit row empty and the input line its prefix, before
// any number. Both front ends write them from the table.
TEST(FormStart, CaptionsAreTheTablesAndTheStartModeHasItsOption) {
    const SetStart start = std::get<SetStart>(form_event(FormState{}, FormOpened{}).action);
    EXPECT_EQ(start.mode, InputMode::Random);
    EXPECT_EQ(form1_controls[random_option_row].text, "Cas.");
    EXPECT_EQ(form1_controls[count_caption_row].text, "n\u00b0 coincidenze =");
    EXPECT_EQ(form1_controls[row_caption_row].text, "");
    EXPECT_EQ(form1_controls[input_caption_row].text, input_prefix);
}

}  // namespace
}  // namespace coincidenze
