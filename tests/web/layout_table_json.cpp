// Writes the window's layout table as JSON for the browser tests, which hold
// the page's places, fonts and colours against it. A plain transcription of
// the table's rows: the tests do their own arithmetic on them.
//
// Usage: layout_table_json OUTPUT_JSON

#include <cstdio>
#include <string>
#include <string_view>

#include "layout/form1_layout.hpp"

namespace {

using namespace coincidenze;

// Wraps text in double quotes, putting a backslash before each quote and each backslash. For
// example, the text a"b comes out as "a\"b".
[[nodiscard]] std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Returns a bare name, which row_json quotes. The return after the switch is reached only by a
// value that no case names.
[[nodiscard]] std::string_view kind_name(ControlKind kind) {
    switch (kind) {
        case ControlKind::OptionButton:
            return "option";
        case ControlKind::TextBox:
            return "textbox";
        case ControlKind::Label:
            return "label";
    }
    return "";
}

// Unlike kind_name, returns ready JSON: a quoted string, or the bare literal null for controls
// that are not labels.
[[nodiscard]] std::string auto_size_name(AutoSize size) {
    switch (size) {
        case AutoSize::NotALabel:
            return "null";
        case AutoSize::Fixed:
            return "\"fixed\"";
        case AutoSize::FitsText:
            return "\"fits\"";
    }
    return "null";
}

// Also ready JSON: Caption::None becomes null, and the three captioned labels get their quoted
// name.
[[nodiscard]] std::string caption_name(Caption caption) {
    switch (caption) {
        case Caption::None:
            return "null";
        case Caption::Count:
            return "\"count\"";
        case Caption::Row:
            return "\"row\"";
        case Caption::Input:
            return "\"input\"";
    }
    return "null";
}

// Builds one control as a JSON object with its fields in a fixed order. An empty colour or font
// becomes null, and the colour is written as its number.
[[nodiscard]] std::string row_json(const ControlRow& row) {
    std::string json =
        "{\"name\":" + quoted(row.name) + ",\"kind\":" + quoted(kind_name(row.kind)) +
        ",\"text\":" + quoted(row.text) + ",\"box\":{\"left\":" + std::to_string(row.box.left) +
        ",\"top\":" + std::to_string(row.box.top) + ",\"width\":" + std::to_string(row.box.width) +
        ",\"height\":" + std::to_string(row.box.height) + "},\"colour\":";
    json += row.colour ? std::to_string(*row.colour) : "null";
    json += ",\"font\":";
    json += row.font ? "{\"points\":" + std::to_string(row.font->points) +
                           ",\"bold\":" + (row.font->bold ? "true" : "false") + "}"
                     : "null";
    json += ",\"auto_size\":" + auto_size_name(row.auto_size) +
            ",\"tab_index\":" + std::to_string(row.tab_index) +
            ",\"description\":" + quoted(row.accessible_description) +
            ",\"caption\":" + caption_name(row.caption) +
            ",\"max_length\":" + std::to_string(row.max_length) + "}";
    return json;
}

}  // namespace

// Exits with 2 on a wrong argument count. Exits with 1 when the file cannot be opened, written in
// full or closed, with perror naming the path. Otherwise exits with 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: layout_table_json OUTPUT_JSON\n", stderr);
        return 2;
    }
    std::string json = "{\"title\":" + quoted(form1_title) +
                       ",\"font_family\":" + quoted(label_font_family) +
                       ",\"description\":" + quoted(form1_accessible_description) +
                       ",\"group_purpose\":" + quoted(mode_group_purpose) + ",\"controls\":[";
    // Commas go only between rows, so an empty table still gives valid JSON: "controls":[].
    bool first = true;
    for (const ControlRow& row : form1_controls) {
        json += (first ? "" : ",") + row_json(row);
        first = false;
    }
    json += "]}\n";
    // Binary mode writes the closing "\n" byte for byte on every platform.
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(json.data(), 1, json.size(), out) != json.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
