#include "window/app_setup.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/window_test.hpp"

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
#ifdef Q_OS_WIN
        QSKIP(
            "Windows has no desktop entries; the installer's Start-menu entry is checked "
            "by .ci/windows-install-check.sh");
#endif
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

    void number_locale_is_italian() {
        QCOMPARE(QLocale().language(), QLocale::Italian);
    }

    // Windows always has a desktop, so there the guard lets a start with no
    // display named in the environment go on. (On Linux it ends the process
    // with the no-display line, as the program_* tests check.)
    void no_display_named_still_starts_on_windows() {
#ifndef Q_OS_WIN
        QSKIP("Linux: the program_* tests start the program with no display named");
#else
        const QList<QByteArray> names{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
        QList<QByteArray> saved;
        for (const QByteArray& name : names) {
            saved << qgetenv(name.constData());
            qunsetenv(name.constData());
        }
        const auto restore = qScopeGuard([&] {
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (!saved.at(i).isNull()) {
                    qputenv(names.at(i).constData(), saved.at(i));
                }
            }
        });
        // A guard that found no display would end the test program here,
        // with status 1.
        coincidenze::DisplayGuard guard;
        guard.release();
#endif
    }

    // The line when a named display cannot be opened: what was named, then
    // Qt's own messages as sentences on one line.
    void display_failure_line_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland_display");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("line");

        const QString fatal = QStringLiteral(
            "This application failed to start because no Qt platform plugin could be "
            "initialized. Reinstalling the application may fix this problem.\n\nAvailable "
            "platform plugins are: offscreen, xcb.\n");
        const QString fatal_flat = QStringLiteral(
            " This application failed to start because no Qt platform plugin could be "
            "initialized. Reinstalling the application may fix this problem. Available "
            "platform plugins are: offscreen, xcb.");
        const QString head = QStringLiteral("coincidenze: Qt non riesce ad aprire la finestra (");
        QTest::newRow("x-server-not-listening")
            << QStringLiteral("xcb") << QStringLiteral(":249") << QString()
            << QStringList{QStringLiteral("could not connect to display :249"),
                           QStringLiteral("Could not load the Qt platform plugin \"xcb\" in "
                                          "\"\" even though it was found."),
                           fatal}
            << head +
                   QStringLiteral(
                       "piattaforma \"xcb\", DISPLAY=:249). Qt dice: could not "
                       "connect to display :249. Could not load the Qt platform "
                       "plugin \"xcb\" in \"\" even though it was found.") +
                   fatal_flat;
        QTest::newRow("unknown-platform")
            << QStringLiteral("nosuchplatform") << QString() << QString()
            << QStringList{QStringLiteral(
                               "Could not find the Qt platform plugin \"nosuchplatform\" in \"\""),
                           fatal}
            << head +
                   QStringLiteral(
                       "piattaforma \"nosuchplatform\"). Qt dice: Could not find "
                       "the Qt platform plugin \"nosuchplatform\" in \"\".") +
                   fatal_flat;
        // A Wayland session without Qt's Wayland plugin: Qt falls back to X11,
        // which is not there either; the line says what to install.
        const QStringList no_wayland_plugin{
            QStringLiteral("Could not find the Qt platform plugin \"wayland\" in \"\""),
            QStringLiteral("could not connect to display "), fatal};
        const QString no_wayland_plugin_flat =
            QStringLiteral(
                "Qt dice: Could not find the Qt platform plugin \"wayland\" in \"\". "
                "could not connect to display.") +
            fatal_flat;
        QTest::newRow("wayland-session-without-plugin")
            << QString() << QString() << QStringLiteral("wayland-0") << no_wayland_plugin
            << head + QStringLiteral("piattaforma scelta da Qt, WAYLAND_DISPLAY=wayland-0). ") +
                   no_wayland_plugin_flat +
                   QStringLiteral(" Per Wayland serve il plugin di Qt del pacchetto qt6-wayland.");
        QTest::newRow("no-wayland-named-no-hint")
            << QString() << QStringLiteral(":0") << QString() << no_wayland_plugin
            << head + QStringLiteral("piattaforma scelta da Qt, DISPLAY=:0). ") +
                   no_wayland_plugin_flat;
        QTest::newRow("blank-messages-dropped")
            << QStringLiteral("wayland") << QString() << QStringLiteral("w")
            << QStringList{QStringLiteral("  \n "), QStringLiteral("Failed to create wl_display")}
            << head + QStringLiteral(
                          "piattaforma \"wayland\", WAYLAND_DISPLAY=w). Qt dice: "
                          "Failed to create wl_display.");
    }

    void display_failure_line() {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, wayland_display);
        QFETCH(QStringList, messages);
        QFETCH(QString, line);
        std::vector<std::string> qt_messages;
        for (const QString& message : messages) {
            qt_messages.push_back(message.toStdString());
        }
        const QByteArray p = platform.toUtf8();
        const QByteArray d = display.toUtf8();
        const QByteArray w = wayland_display.toUtf8();
        const std::string made = coincidenze::display_failure_message(
            platform.isNull() ? nullptr : p.constData(), d.constData(), w.constData(), qt_messages);
        QCOMPARE(QString::fromStdString(made), line);
        QVERIFY(made.find('\n') == std::string::npos);
    }
};

std::unique_ptr<QObject> coincidenze::testing_support::make_window_test(
    coincidenze::Form1& /*started*/) {
    return std::make_unique<AppSetupTest>();
}
#include "app_setup_test.moc"
