#pragma once

// An independent model of what a screen reader must get back from the text
// box's accessible text calls, for the texts a Y entry is made of or read
// back as: digits (ASCII or full-width), blanks, the separators "." and ","
// and the minus sign, and combining marks (U+0300 ... U+036F). No boundary
// finder, just character classes.
//
// Items: for characters each character with the combining marks after it;
// for words each maximal run of word characters (digits, a "." or ","
// between two digits, and the marks on them) and each maximal run of the
// rest (blanks, minus signs, other separators); for sentences, lines,
// paragraphs and the whole text, the whole text (none of these ends a
// sentence: a "." before a digit is part of a number).
// At an offset is the item holding it; at the end of the text it is the
// last item, but for characters the empty range at the end; in an empty
// text the empty range at 0. Before and after are the items that end where
// that one starts and start where it ends. Nothing is "" at -1 ... -1.

#include <QAccessible>
#include <QString>
#include <utility>
#include <vector>

namespace coincidenze::text_items_model {

struct Item {
    QString text;
    int start = -1;
    int end = -1;
    friend bool operator==(const Item&, const Item&) = default;
};

enum class Where { Before, At, After };

[[nodiscard]] inline bool is_mark(QChar c) {
    return c.unicode() >= 0x0300 && c.unicode() <= 0x036F;
}

[[nodiscard]] inline bool is_digit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19);
}

// The characters as a reader meets them: [start, end) of each base
// character with its marks.
[[nodiscard]] inline std::vector<std::pair<int, int>> characters_of(const QString& text) {
    std::vector<std::pair<int, int>> characters;
    const auto length = static_cast<int>(text.size());
    for (int start = 0; start < length;) {
        int end = start + 1;
        while (end < length && is_mark(text.at(end))) {
            ++end;
        }
        characters.emplace_back(start, end);
        start = end;
    }
    return characters;
}

// Whether each character of `characters` belongs to a word.
[[nodiscard]] inline std::vector<bool> in_words(
    const QString& text, const std::vector<std::pair<int, int>>& characters) {
    std::vector<bool> word;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const QChar base = text.at(characters[i].first);
        const bool separator = base == u'.' || base == u',';
        word.push_back(is_digit(base) || (separator && i > 0 && i + 1 < characters.size() &&
                                          is_digit(text.at(characters[i - 1].first)) &&
                                          is_digit(text.at(characters[i + 1].first))));
    }
    return word;
}

[[nodiscard]] inline std::vector<Item> items_of(const QString& text,
                                                QAccessible::TextBoundaryType type) {
    std::vector<Item> items;
    const auto length = static_cast<int>(text.size());
    if (length == 0) {
        return items;
    }
    switch (type) {
        case QAccessible::CharBoundary:
            for (const auto& [start, end] : characters_of(text)) {
                items.push_back({text.mid(start, end - start), start, end});
            }
            break;
        case QAccessible::WordBoundary: {
            const std::vector<std::pair<int, int>> characters = characters_of(text);
            const std::vector<bool> word = in_words(text, characters);
            int start = 0;
            for (std::size_t i = 1; i <= characters.size(); ++i) {
                if (i == characters.size() || word[i] != word[i - 1]) {
                    const int end = i == characters.size() ? length : characters[i].first;
                    items.push_back({text.mid(start, end - start), start, end});
                    start = end;
                }
            }
            break;
        }
        default:
            items.push_back({text, 0, length});
            break;
    }
    return items;
}

[[nodiscard]] inline Item item(const QString& text, QAccessible::TextBoundaryType type, int offset,
                               Where where) {
    const auto length = static_cast<int>(text.size());
    if (offset < 0 || offset > length) {
        return {};
    }
    const std::vector<Item> items = items_of(text, type);
    Item at;
    if (length == 0) {
        at = {QString(), 0, 0};
    } else if (offset == length) {
        at = type == QAccessible::CharBoundary ? Item{QString(), length, length} : items.back();
    } else {
        for (const Item& candidate : items) {
            if (candidate.start <= offset && offset < candidate.end) {
                at = candidate;
            }
        }
    }
    if (where == Where::At) {
        return at;
    }
    for (const Item& candidate : items) {
        if (where == Where::Before && candidate.end == at.start && candidate.end > 0) {
            return candidate;
        }
        if (where == Where::After && candidate.start == at.end && at.start != at.end) {
            return candidate;
        }
    }
    return {};
}

}  // namespace coincidenze::text_items_model
