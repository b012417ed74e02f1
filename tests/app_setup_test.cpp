#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "window/startup.hpp"

// What the program's start-up sets for the whole application: Qt's own texts
// that a user meets are Italian whatever locale the process started in (ctest
// runs it under C), and the desktop knows which installed entry the window is.
class AppSetupTest : public QObject {
    Q_OBJECT

  private slots:
    // Desktops match a window to its entry by this name, so it must be the
    // name of the entry the install puts in share/applications, and the
    // only one there.
    void desktop_file_name_is_the_installed_entry() {
        const QString tree = qEnvironmentVariable("COINCIDENZE_INSTALL_TREE");
        QVERIFY2(!tree.isEmpty(), "COINCIDENZE_INSTALL_TREE is not set");
        const QDir applications(tree + QStringLiteral("/share/applications"));
        QVERIFY2(applications.exists(), qPrintable(applications.path()));
        QCOMPARE(applications.entryList({QStringLiteral("*.desktop")}, QDir::Files),
                 QStringList{QGuiApplication::desktopFileName() + QStringLiteral(".desktop")});
    }

    void text_box_context_menu_is_italian_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("italian");
        QTest::newRow("copy") << QStringLiteral("&Copy") << QStringLiteral("&Copia");
        QTest::newRow("paste") << QStringLiteral("&Paste") << QStringLiteral("&Incolla");
        QTest::newRow("undo") << QStringLiteral("&Undo") << QStringLiteral("Ann&ulla");
        QTest::newRow("select-all")
            << QStringLiteral("Select All") << QStringLiteral("Seleziona tutto");
    }

    void text_box_context_menu_is_italian() {
        QFETCH(QString, english);
        QFETCH(QString, italian);
        QLineEdit box(QStringLiteral("255"));
        const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            // Drop the shortcut part Qt appends after a tab.
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
        QVERIFY2(!texts.contains(english), qPrintable(texts.join(QStringLiteral(", "))));
        QVERIFY2(texts.contains(italian), qPrintable(texts.join(QStringLiteral(", "))));
    }

    void message_box_buttons_are_italian() {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("m"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Annulla"));
    }

    void number_locale_is_italian() { QCOMPARE(QLocale().language(), QLocale::Italian); }
};

int main(int argc, char* argv[]) {
    const coincidenze::Program program = coincidenze::start_program(argc, argv);
    AppSetupTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "app_setup_test.moc"
