#include "window/app_setup.hpp"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "window/desktop_id.hpp"

namespace coincidenze {

namespace {

struct HeldMessage {
    QtMsgType type;
    QString file;
    QString function;
    QString category;
    int line;
    QString text;
};

// Only one guard exists at a time (it wraps the application's construction),
// and Qt calls handlers without any context pointer, hence file-scope state.
std::vector<HeldMessage>& held_messages() {
    static std::vector<HeldMessage> messages;
    return messages;
}

// The environment's display variables, as the guard read them once, when
// it started: unset is null.
struct DisplayVariables {
    const char* qpa_platform = nullptr;
    const char* display = nullptr;
    const char* wayland_display = nullptr;
};

DisplayVariables& display_variables() {
    static DisplayVariables variables;
    return variables;
}

[[noreturn]] void exit_with_line(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    // Qt is half-way through building the application object; running its
    // destructors or atexit handlers from here is not safe.
    std::_Exit(1);
}

[[noreturn]] void exit_with_qt_reason(const QString& fatal_text) {
    std::vector<std::string> reasons;
    for (const HeldMessage& held : held_messages()) {
        if (held.type != QtDebugMsg) {
            reasons.push_back(held.text.toStdString());
        }
    }
    reasons.push_back(fatal_text.toStdString());
    const DisplayVariables& named = display_variables();
    exit_with_line(
        display_failure_message(named.qpa_platform, named.display, named.wayland_display, reasons));
}

void holding_handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        exit_with_qt_reason(text);
    }
    held_messages().push_back(HeldMessage{type, QString::fromUtf8(context.file),
                                          QString::fromUtf8(context.function),
                                          QString::fromUtf8(context.category), context.line, text});
}

// On Linux a window needs a display that the environment names. Windows
// always has a desktop, and names it nowhere (Wine, for its part, passes
// DISPLAY on or not), so there only Qt failing to open its platform stops
// the start.
#ifdef Q_OS_WIN
constexpr bool environment_tells_whether_a_display_exists = false;
#else
constexpr bool environment_tells_whether_a_display_exists = true;
#endif

[[nodiscard]] bool is_set(const char* value) {
    return value != nullptr && *value != '\0';
}

// One message on one line: blank runs, line breaks included, become one
// blank, and it ends in a full stop so the next one reads apart.
void append_as_sentence(std::string& line, std::string_view message) {
    QString flat = QString::fromUtf8(message).simplified();
    if (flat.isEmpty()) {
        return;
    }
    if (!flat.endsWith(u'.') && !flat.endsWith(u':') && !flat.endsWith(u'!')) {
        flat += u'.';
    }
    line += ' ';
    line += flat.toStdString();
}

}  // namespace

std::string display_failure_message(const char* qpa_platform, const char* display,
                                    const char* wayland_display,
                                    const std::vector<std::string>& qt_messages) {
    std::string line = "coincidenze: Qt non riesce ad aprire la finestra (";
    line += is_set(qpa_platform) ? std::string("piattaforma \"") + qpa_platform + '"'
                                 : std::string("piattaforma scelta da Qt");
    if (is_set(display)) {
        line += std::string(", DISPLAY=") + display;
    }
    if (is_set(wayland_display)) {
        line += std::string(", WAYLAND_DISPLAY=") + wayland_display;
    }
    line += "). Qt dice:";
    bool wayland_plugin_missing = false;
    for (const std::string& message : qt_messages) {
        append_as_sentence(line, message);
        wayland_plugin_missing |=
            message.find("Could not find the Qt platform plugin \"wayland\"") != std::string::npos;
    }
    if (wayland_plugin_missing && is_set(wayland_display)) {
        line += " Per Wayland serve il plugin di Qt del pacchetto qt6-wayland.";
    }
    return line;
}

bool environment_names_a_display(const char* qpa_platform, const char* display,
                                 const char* wayland_display) {
    return is_set(qpa_platform) || is_set(display) || is_set(wayland_display);
}

DisplayGuard::DisplayGuard() {
    DisplayVariables& named = display_variables();
    named = {std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
             std::getenv("WAYLAND_DISPLAY")};
    if (environment_tells_whether_a_display_exists &&
        !environment_names_a_display(named.qpa_platform, named.display, named.wayland_display)) {
        exit_with_line(no_display_message);
    }
    held_messages().clear();
    m_previous = qInstallMessageHandler(holding_handler);
    m_active = true;
}

DisplayGuard::~DisplayGuard() {
    release();
}

void DisplayGuard::release() {
    if (!m_active) {
        return;
    }
    m_active = false;
    qInstallMessageHandler(m_previous);
    std::vector<HeldMessage> messages = std::exchange(held_messages(), {});
    for (const HeldMessage& held : messages) {
        const QByteArray file = held.file.toUtf8();
        const QByteArray function = held.function.toUtf8();
        const QByteArray category = held.category.toUtf8();
        const QMessageLogContext context(file.constData(), held.line, function.constData(),
                                         category.constData());
        qt_message_output(held.type, context, held.text);
    }
}

void setup_application(QApplication& app) {
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(desktop_file_id.data(), static_cast<qsizetype>(desktop_file_id.size())));

    // The interface is Italian whatever the user's locale, so Qt's own texts
    // (the text box's context menu, the message box's button) are too.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    // Built into the program where Qt has no translations folder (Windows),
    // else Qt's own.
    auto* translator = new QTranslator(&app);
    for (const QString& folder :
         {QStringLiteral(":/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

}  // namespace coincidenze
