#pragma once

// An independent model of what a screen reader must get back from the text
// box's accessible text calls, for texts of ASCII digits and blanks (all a
// Y entry is made of): no boundary finder, just character classes.
//
// Items: for characters each character; for words each maximal run of
// digits and each maximal run of blanks; for sentences, lines, paragraphs
// and the whole text, the whole text (digits and blanks end no sentence).
// At an offset is the item holding it; at the end of the text it is the
// last item, but for characters the empty range at the end; in an empty
// text the empty range at 0. Before and after are the items that end where
// that one starts and start where it ends. Nothing is "" at -1 ... -1.

#include <QAccessible>
#include <QString>
#include <vector>

namespace coincidenze::text_items_model {

struct Item {
    QString text;
    int start = -1;
    int end = -1;
    friend bool operator==(const Item&, const Item&) = default;
};

enum class Where { Before, At, After };

[[nodiscard]] inline bool is_blank(QChar c) {
    return c == u' ';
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
            for (int i = 0; i < length; ++i) {
                items.push_back({text.mid(i, 1), i, i + 1});
            }
            break;
        case QAccessible::WordBoundary: {
            int start = 0;
            for (int i = 1; i <= length; ++i) {
                if (i == length || is_blank(text.at(i)) != is_blank(text.at(i - 1))) {
                    items.push_back({text.mid(start, i - start), start, i});
                    start = i;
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
