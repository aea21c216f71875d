// Each window in each language: in English nothing Japanese shows, and in both languages every
// text fits its control.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "gui/about_dialog.h"
#include "gui/help_window.h"
#include "gui/main_dialog.h"
#include "gui/progress_window.h"
#include "gui/qt_host.h"
#include "gui/settings_sheet.h"
#include "gui/split_app.h"
#include "progress/job_progress_dlg.h"
#include "split/split_messages.h"
#include "text/catalogue.h"
#include "text/language.h"

using namespace zelto;
using namespace zelto::gui;

namespace {

bool HasJapanese(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) ||
            (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF)) {
            return true;
        }
    }
    return false;
}

QString WithoutAccelerator(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
}

// Every text the window shows, with the control it is in.
QList<std::pair<QString, QWidget*>> ShownTexts(QWidget* window) {
    QList<std::pair<QString, QWidget*>> texts{{window->windowTitle(), window}};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window)) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts.append({button->text(), widget});
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts.append({label->text(), widget});
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            texts.append({box->title(), widget});
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                texts.append({tabs->tabText(i), widget});
            }
        } else if (auto* browser = qobject_cast<QTextBrowser*>(widget)) {
            texts.append({browser->toPlainText(), widget});
        }
    }
    return texts;
}

// The room a control's text needs beyond what the text itself takes, or -1 when the control
// sizes itself (tabs, the help text).
int NeededWidth(QWidget* widget, const QString& text) {
    const int advance = QFontMetrics(widget->font()).horizontalAdvance(WithoutAccelerator(text));
    if (qobject_cast<QPushButton*>(widget)) {
        return advance + 4;
    }
    if (qobject_cast<QAbstractButton*>(widget)) {
        return advance + 13 + 3;  // the compact mark and gap the builder gives them
    }
    if (qobject_cast<QLabel*>(widget)) {
        return widget->sizeHint().width();
    }
    if (qobject_cast<QGroupBox*>(widget)) {
        return advance + 12;
    }
    return -1;
}

void ExpectFitsAndSpeaks(QWidget* window, Language language) {
    window->show();
    QCoreApplication::processEvents();
    for (const auto& [text, widget] : ShownTexts(window)) {
        const QString where = window->windowTitle() + QStringLiteral(" / ") + text;
        if (language == Language::English) {
            QVERIFY2(!HasJapanese(text), qPrintable(where));
        }
        if (widget == window || text.isEmpty()) {
            continue;
        }
        const int needed = NeededWidth(widget, text);
        QVERIFY2(needed <= widget->width(), qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                                           .arg(where)
                                                           .arg(needed)
                                                           .arg(widget->width())));
    }
}

}  // namespace

class LanguagesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_config.path().toStdString()));
    }
    void cleanupTestCase() { SetLanguage(LanguageFromEnvironment()); }

    void EveryWindow_data() {
        QTest::addColumn<Language>("language");
        QTest::newRow("Japanese") << Language::Japanese;
        QTest::newRow("English") << Language::English;
    }
    void EveryWindow() {
        QFETCH(Language, language);
        SetLanguage(language);
        CSplitApp::Prepare();

        CMainDlg main(QStringLiteral("/home/user/REPORT.DOC"));
        ExpectFitsAndSpeaks(&main, language);
        CAboutDlg about;
        ExpectFitsAndSpeaks(&about, language);

        QtHost host(&main);
        CJobProgressDlg progress(host);
        QVERIFY(progress.Create());
        progress.SetStatusText(Format(Tr(split_text::kStatus), {"REPORT.DOC", "REPORT.1"}));
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<CJobProgressWindow*>(widget);
                window && window->isVisible()) {
                ExpectFitsAndSpeaks(window, language);
            }
        }
        progress.DestroyWindow();

        CMyPropertySheet sheet(
            host, nullptr,
            OptionStore(m_config.filePath(QStringLiteral("Zelto.reg")).toStdString()));
        for (int tab = 0; tab < 2; ++tab) {
            sheet.Tabs()->setCurrentIndex(tab);
            ExpectFitsAndSpeaks(&sheet, language);
        }

        for (int context : {8, 16}) {
            HelpWindow help;
            QVERIFY(help.ShowTopic(context));
            ExpectFitsAndSpeaks(&help, language);
        }
    }

    // The boxes' buttons, and Qt's own texts, in the program's language.
    void BoxesAndQtsOwnTexts_data() { EveryWindow_data(); }
    void BoxesAndQtsOwnTexts() {
        QFETCH(Language, language);
        SetLanguage(language);
        CSplitApp::Prepare();
        QtHost host(nullptr);
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton* button : box->buttons()) {
                buttons.append(button->text());
            }
            box->buttons().last()->click();  // No
        });
        QCOMPARE(host.MessageBox(Tr("分割を始めます。"), Buttons::YesNo), Answer::No);
        buttons.sort();
        const bool japanese = language == Language::Japanese;
        const QStringList expected =
            japanese ? QStringList{QStringLiteral("いいえ"), QStringLiteral("はい")}
                     : QStringList{QStringLiteral("&No"), QStringLiteral("&Yes")};
        QCOMPARE(buttons, expected);
        // Qt's own dialogs use Qt's Japanese translations in Japanese only.
        QCOMPARE(HasJapanese(QCoreApplication::translate("QFileDialog", "Open")), japanese);
    }

  private:
    QTemporaryDir m_config;
};

QTEST_MAIN(LanguagesTest)
#include "languages_test.moc"
