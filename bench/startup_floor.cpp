// The fair floor of the window's start-up: a bare window whose first frame
// shows what Form1's does, the same eleven texts in the same controls,
// fonts, colours and places, the same option selected and the same control
// focused, and nothing else: no analysis, no announcer, no entry guard, no
// colour rule, no scroll area, no display guard. Started, shown and ended
// after its first paint exactly as startup_form1 is, so the difference
// between the two is what the program adds to the picture itself.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

#include "analysis/word_analysis.hpp"
#include "bench/window_paints.hpp"
#include "layout/form1_layout.hpp"

namespace {

using namespace coincidenze;

[[nodiscard]] QRect pixels(const TwipsBox& box) {
    return {twips_to_pixels(box.left), twips_to_pixels(box.top), twips_to_pixels(box.width),
            twips_to_pixels(box.height)};
}

[[nodiscard]] QWidget* make_control(const ControlRow& row, QWidget& window) {
    // The input caption shows the line that form_load writes.
    const QString text = QString::fromUtf8(row.caption == Caption::Input ? input_prefix : row.text);
    switch (row.kind) {
        case ControlKind::OptionButton:
            return new QRadioButton(text, &window);
        case ControlKind::TextBox:
            return new QLineEdit(text, &window);
        case ControlKind::Label:
            break;
    }
    auto* label = new QLabel(&window);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(row.auto_size == AutoSize::Fixed);
    return label;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QString::fromUtf8(form1_title));
    window.resize(pixels(form1_restored_client).size());
    // The face the labels draw in: the designed family where it is
    // installed, else the package's own font, as the window asks for them.
    const QString designed = QString::fromUtf8(label_font_family);
    const QString family = QFontDatabase::families().contains(designed, Qt::CaseInsensitive)
                               ? designed
                               : QString::fromUtf8(stand_in_label_font_family);
    QWidget* text1 = nullptr;
    for (const ControlRow& row : form1_controls) {
        QWidget* control = make_control(row, window);
        if (row.font) {
            QFont font = control->font();
            font.setFamily(family);
            font.setStyleHint(QFont::SansSerif);
            font.setPointSizeF(row.font->points);
            font.setBold(row.font->bold);
            control->setFont(font);
        }
        if (row.colour) {
            QPalette palette = control->palette();
            palette.setColor(QPalette::WindowText, QColor::fromRgb(*row.colour));
            control->setPalette(palette);
        }
        control->setGeometry(pixels(row.box));
        if (row.auto_size == AutoSize::FitsText &&
            !qobject_cast<QLabel*>(control)->text().isEmpty()) {
            control->resize(control->sizeHint());
        }
        if (row.name == "Option1") {
            qobject_cast<QRadioButton*>(control)->setChecked(true);
        }
        if (row.kind == ControlKind::TextBox) {
            text1 = control;
        }
    }
    text1->setFocus();

    const coincidenze::bench::QuitAfterFirstPaint quit(
        window, coincidenze::bench::wants_print_size(argc, argv));
    window.showMaximized();
    return QApplication::exec();
}
