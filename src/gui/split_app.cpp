#include "gui/split_app.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gui/dialog_builder.h"
#include "gui/dialog_template.h"
#include "gui/input_choice.h"
#include "gui/main_dialog.h"
#include "gui/resources.h"
#include "gui/window_slot.h"
#include "text/catalogue.h"
#include "text/language.h"

namespace zelto::gui {

QString CSplitApp::CommandLineText(const QStringList& arguments) {
    const bool modeGiven = CommandLineMode(arguments).has_value();
    QStringList names = arguments.mid(modeGiven ? 2 : 1);
    if (!names.isEmpty() && names.first() == QStringLiteral("--")) {
        names.removeFirst();
    }
    // The file managers' actions pass a local file as its URI: percent-encoded, it reaches us
    // whole whatever quoting the file manager does (Nemo's quotes break on ', " and \).
    if (modeGiven && names.size() == 1 && names.first().startsWith(QLatin1String("file:///"))) {
        if (const QUrl url(names.first(), QUrl::StrictMode); url.isValid() && url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return names.join(QLatin1Char(' '));
}

std::string CSplitApp::CommandLineBytes(int argc, char** argv) {
    QStringList arguments;
    std::vector<std::string> names;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QFile::decodeName(argv[i]));
        names.emplace_back(argv[i]);
    }
    const bool modeGiven = CommandLineMode(arguments).has_value();
    names.erase(names.begin(), names.begin() + std::min<std::ptrdiff_t>(modeGiven ? 2 : 1, argc));
    if (!names.empty() && names.front() == "--") {
        names.erase(names.begin());
    }
    // The URI CommandLineText takes: its path, before any query or fragment, percent-decoded
    // as bytes, which keeps what is no UTF-8.
    if (modeGiven && names.size() == 1 && names.front().starts_with("file:///")) {
        const QUrl url(QFile::decodeName(names.front().c_str()), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile()) {
            std::string_view path = std::string_view(names.front()).substr(7);
            path = path.substr(0, path.find_first_of("?#"));
            return QByteArray::fromPercentEncoding(
                       QByteArray(path.data(), static_cast<qsizetype>(path.size())))
                .toStdString();
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        joined += (i == 0 ? "" : " ") + names[i];
    }
    return joined;
}

std::optional<int> CSplitApp::CommandLineMode(const QStringList& arguments) {
    if (arguments.size() < 2) {
        return std::nullopt;
    }
    if (arguments[1] == QLatin1String("--split")) {
        return kModeSplit;
    }
    if (arguments[1] == QLatin1String("--restore") || CommandLineVerifies(arguments)) {
        return kModeRestore;
    }
    return std::nullopt;
}

bool CSplitApp::CommandLineVerifies(const QStringList& arguments) {
    return arguments.size() >= 2 && arguments[1] == QLatin1String("--verify");
}

namespace {

// Qt's Japanese translations while they are installed.
QPointer<QTranslator> g_qtJapanese;

// Qt's handler of messages, while the application starts.
QtMessageHandler g_qtMessages = nullptr;

// Where no window system can be reached (no DISPLAY, a display that refuses us), Qt ends the
// program with abort(): a crash, with a core and a crash report, for a setting of the user's.
// Qt's own lines say why; then the program says what to do and ends with status 1.
void OnStartingMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_qtMessages(type, context, text);
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        const std::string line =
            Format(Tr("zelto: 画面を開けません (DISPLAY=%1)。画面のない所では zelto-cli "
                      "を使ってください。"),
                   {display ? display : ""});
        std::fprintf(stderr, "%s\n", line.c_str());
        std::_Exit(1);
    }
}

}  // namespace

bool CSplitApp::InstallQtTranslations() {
    if (g_qtJapanese) {
        return true;
    }
    auto* translator = new QTranslator(qApp);  // lives as long as the application
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    g_qtJapanese = translator;
    return QCoreApplication::installTranslator(translator);
}

void CSplitApp::UseDialogFont() {
    std::optional<DialogTemplate> main = DialogTemplate::Load(kMainTemplateId);
    if (!main) {
        return;
    }
    const QFont font = DialogFont(*main);
    QApplication::setFont(font);
    // A desktop's theme may give these classes fonts of their own, which win over the
    // application's.
    for (const char* className : {"QMenu", "QMessageBox", "QAbstractItemView"}) {
        QApplication::setFont(font, className);
    }
}

void CSplitApp::Prepare() {
    // Qt speaks English by itself.
    if (CurrentLanguage() == Language::Japanese) {
        InstallQtTranslations();
    } else if (g_qtJapanese) {
        QCoreApplication::removeTranslator(g_qtJapanese);
        delete g_qtJapanese;
    }
    UseDialogFont();
    QApplication::setWindowIcon(ResourceIcon(kAppIconId));
    // Lets the desktop match our windows to zelto.desktop (its icon, its name).
    QGuiApplication::setDesktopFileName(QStringLiteral("zelto"));
}

int CSplitApp::Run(int argc, char** argv) {
    // Qt takes its own options (-reverse, -style=..., -display ...) out of the arguments it is
    // given; the program's arguments are the input box's text, so Qt is given the program's
    // name alone.
    char fallbackName[] = "zelto";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QFile::decodeName(argv[i]));
    }
    g_qtMessages = qInstallMessageHandler(OnStartingMessage);
    QApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(g_qtMessages);
    Prepare();
    CMainDlg dialog(CommandLineText(arguments), CommandLineMode(arguments));
    dialog.KeepInputBytes(CommandLineBytes(argc, argv));
    // Centred, and a second copy's dialog a step down and to the right of the first's.
    const WindowSlot slot;
    dialog.move(
        CascadedPosition(dialog.screen()->availableGeometry(), dialog.size(), slot.Index()));
    if (CommandLineVerifies(arguments)) {
        // Once the dialog is up, so that the verify window opens over it.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.OnVerify(); });
    }
    dialog.exec();
    return 0;
}

}  // namespace zelto::gui
