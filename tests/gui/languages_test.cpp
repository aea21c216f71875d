// Each window in each language: in English nothing Japanese shows, and in both languages every
// text fits its control.
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "gui/about_dialog.h"
#include "gui/help_window.h"
#include "gui/main_dialog.h"
#include "gui/progress_window.h"
#include "gui/qt_host.h"
#include "gui/resources.h"
#include "gui/restore_settings_page.h"
#include "gui/settings_sheet.h"
#include "gui/split_app.h"
#include "gui/verify_window.h"
#include "progress/job_progress_dlg.h"
#include "split/split_messages.h"
#include "text/catalogue.h"
#include "text/language.h"

using namespace zelto;
using namespace zelto::gui;

namespace {

// The ranges are CJK punctuation with the kana, the ideographs with their Extension A, the
// compatibility ideographs, and the half-width and full-width forms, so a half-width "ｻ" (U+FF7B)
// counts as well as "サ". The test goes by UTF-16 unit, and surrogates lie outside the ranges, so
// an ideograph beyond U+FFFF does not count.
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

// Removes an '&' that stands before anything but another '&': "分割(&S)" becomes "分割(S)", and "A &&
// B" becomes "A & B", as it is drawn. An '&' at the very end stays, since the lookahead needs a
// character after it.
QString WithoutAccelerator(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
}

// Every text the window shows, with the control it is in.
QList<std::pair<QString, QWidget*>> ShownTexts(QWidget* window) {
    // The title is paired with the window itself, which lets ExpectFitsAndSpeaks check its
    // language but skip its width.
    QList<std::pair<QString, QWidget*>> texts{{window->windowTitle(), window}};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // isVisibleTo leaves out the controls of a tab that is not in front, so a caller has to
        // bring each tab forward and ask again.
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
    // The result is a full width, text included: for a text 100 px wide a push button needs 104, a
    // check box or radio button 116, a group box 112. The '&' marker is taken out first because it
    // is not drawn.
    const int advance = QFontMetrics(widget->font()).horizontalAdvance(WithoutAccelerator(text));
    // A QPushButton is also a QAbstractButton, so it has to be tested first or it would be given
    // room for a check mark.
    if (qobject_cast<QPushButton*>(widget)) {
        return advance + 4;
    }
    if (qobject_cast<QAbstractButton*>(widget)) {
        return advance + 13 + 3;  // the compact mark and gap the builder gives them
    }
    // A label's own size hint also covers line breaks and margins, which the advance of a single
    // line would not.
    if (qobject_cast<QLabel*>(widget)) {
        return widget->sizeHint().width();
    }
    if (qobject_cast<QGroupBox*>(widget)) {
        return advance + 12;
    }
    // Being below any real width, -1 passes the "needed <= width" check.
    return -1;
}

// The accelerator letter of a control's text ("&S" in "分割(&S)"), lower case; 0 for none.
QChar AcceleratorOf(const QString& text) {
    // The bound i + 1 keeps the look at the next character inside the text, so an empty text or a
    // trailing '&' gives the null QChar. For "分割(&S)" the loop stops at the '&' and returns 's';
    // lower case makes "&S" and "&s" count as the same key.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) {
                return text[i + 1].toLower();
            }
            ++i;  // "&&" is a plain '&'
        }
    }
    return QChar();
}

// Every control the keyboard can reach has an accelerator, its own or its label's, and no two
// shown at once share one. OK and Cancel are exempt: Enter and Esc are theirs. Hidden tabs'
// controls do not count: their keys do not work while the tab is not shown.
void ExpectAccelerators(QWidget* window) {
    QHash<QChar, QString> taken;
    QSet<QWidget*> labelled;
    // Labels and buttons go through this one lambda, so a label's letter also collides with a
    // button's. The stored text lets the message name both controls. A failed check returns from
    // the lambda alone, so the first owner keeps the letter and the search goes on.
    auto take = [&](QChar key, const QString& text) {
        QVERIFY2(!taken.contains(key),
                 qPrintable(QStringLiteral("%1: %2 and %3 share &%4")
                                .arg(window->windowTitle(), taken.value(key), text, key)));
        taken.insert(key, text);
    };
    for (auto* label : window->findChildren<QLabel*>()) {
        if (label->isVisibleTo(window) && label->buddy() &&
            !AcceleratorOf(label->text()).isNull()) {
            take(AcceleratorOf(label->text()), label->text());
            labelled.insert(label->buddy());
        }
    }
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        // A button that takes no focus or has no text has no place to show a letter, so none is
        // asked of it.
        if (!button->isVisibleTo(window) || button->focusPolicy() == Qt::NoFocus ||
            button->text().isEmpty()) {
            continue;
        }
        const QString plain = WithoutAccelerator(button->text());
        const QChar key = AcceleratorOf(button->text());
        if (key.isNull()) {
            // The exempt buttons are known by their shown text, in both languages; 中止 is accepted
            // without a letter as well. A new button without an accelerator fails here unless its
            // text is added.
            QVERIFY2(plain == QStringLiteral("OK") || plain == QStringLiteral("Cancel") ||
                         plain == QStringLiteral("キャンセル") || plain == QStringLiteral("中止"),
                     qPrintable(window->windowTitle() + QStringLiteral(": no accelerator on ") +
                                button->text()));
            continue;
        }
        take(key, button->text());
    }
}

// No text reaches into the control beside it ("1.44MByte" ran into the "230MByte" button).
void ExpectClearOfNeighbours(QWidget* window, const QList<std::pair<QString, QWidget*>>& texts) {
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Picks the controls that carry a control ID and whose parent carries none, so the inner
        // parts of a composite control are not taken for neighbours. Group boxes are left out
        // because they surround other controls and would overlap them by design.
        if (widget->isVisibleTo(window) && widget->parentWidget() &&
            widget->parentWidget()->property("controlId").isNull() &&
            !qobject_cast<QGroupBox*>(widget) && !widget->property("controlId").isNull()) {
            controls.append(widget);
        }
    }
    for (const auto& [text, widget] : texts) {
        if (text.isEmpty() || !controls.contains(widget) ||
            !(qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget))) {
            continue;
        }
        const int needed = NeededWidth(widget, text);
        // The strip the text takes, measured from the control's left edge, in window coordinates
        // so that it can be compared with the others. A text needing 110 px at x = 10 covers 10 to
        // 119: a neighbour at 115 fails, one at 120 passes.
        const QRect used(widget->mapTo(window, QPoint(0, 0)), QSize(needed, widget->height()));
        for (QWidget* other : controls) {
            if (other == widget || other->parentWidget() != widget->parentWidget()) {
                continue;
            }
            const QRect there(other->mapTo(window, QPoint(0, 0)), other->size());
            QVERIFY2(!used.intersects(there),
                     qPrintable(QStringLiteral("%1 / %2 runs into %3")
                                    .arg(window->windowTitle(), text, other->objectName())));
        }
    }
}

// Shows the window, then checks language and width text by text, then neighbours and accelerators.
// A failed check returns from here and not from the calling test, which goes on to its next
// window.
void ExpectFitsAndSpeaks(QWidget* window, Language language) {
    window->show();
    // Lets the show and layout events run, so that the widths compared below are the final ones.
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
    ExpectClearOfNeighbours(window, ShownTexts(window));
    ExpectAccelerators(window);
}

}  // namespace

// The tests share the process-wide language and the XDG_CONFIG_HOME variable, so each one sets its
// language before it builds a window. The rows of EveryWindow_data serve the other tests too,
// through their own _data slots.
class LanguagesTest : public QObject {
    Q_OBJECT

  private slots:
    // Points the settings folder at a temporary one before the first window exists, which keeps
    // the user's own settings out of the tests.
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
        // Comes after SetLanguage, as in BoxesAndQtsOwnTexts, where Qt's own texts are then
        // expected in the chosen language.
        CSplitApp::Prepare();

        CMainDlg main(QStringLiteral("/home/user/REPORT.DOC"));
        ExpectFitsAndSpeaks(&main, language);
        CAboutDlg about;
        ExpectFitsAndSpeaks(&about, language);

        QtHost host(&main);
        CJobProgressDlg progress(host);
        QVERIFY(progress.Create());
        progress.SetStatusText(Format(Tr(split_text::kStatus), {"REPORT.DOC", "REPORT.1"}));
        // The progress object is not itself the widget to measure, so its window is looked up by
        // type among the top-level widgets.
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
        // One pass per tab, as only the front tab's controls are examined. The accelerators are
        // collected anew in each pass, so the two tabs may use the same letter.
        for (int tab = 0; tab < 2; ++tab) {
            sheet.Tabs()->setCurrentIndex(tab);
            ExpectFitsAndSpeaks(&sheet, language);
        }

        // The verify window as a damaged set shows it, with its Repair button.
        CVerifyWindow verify(
            [](const SetReportListener& listener, ProgressView*) {
                SetReport report;
                report.repairable = true;
                // One row for each of these states, so that their words can be checked below.
                for (PieceState state :
                     {PieceState::Sound, PieceState::Damaged, PieceState::Missing,
                      PieceState::Unchecked, PieceState::Unreadable}) {
                    listener.onPiece(PieceReport{"REPORT.1", state});
                }
                listener.onLine(SummaryLine(SetCheckSummary{}));
                return report;
            },
            [](const SetReportListener&, ProgressView*) { return SetReport{}; }, &main);
        // Runs the made-up check above, which fills the rows; its repairable flag is what should
        // bring up the Repair button, and the next line makes sure the button is there to be
        // measured.
        verify.Verify();
        QVERIFY(verify.RepairButton()->isVisibleTo(&verify));
        ExpectFitsAndSpeaks(&verify, language);
        // Tree rows are items and not widgets, so ShownTexts does not see them; the state words in
        // column 1 are checked here.
        for (int row = 0; row < verify.Rows()->topLevelItemCount(); ++row) {
            const QString state = verify.Rows()->topLevelItem(row)->text(1);
            QVERIFY2(language == Language::Japanese || !HasJapanese(state), qPrintable(state));
        }

        // The contexts F1 asks for on the main dialog: 8 at first, 16 once 復元 is chosen.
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
        // MessageBox blocks until it is answered, so the timer is set beforehand and fires inside
        // the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton* button : box->buttons()) {
                buttons.append(button->text());
            }
            box->buttons().last()->click();  // No
        });
        QCOMPARE(host.MessageBox(Tr("分割を始めます。"), Buttons::YesNo), Answer::No);
        // Sorted so that the comparison does not depend on the order in which the box lists its
        // buttons; the expected lists are in sorted order too.
        buttons.sort();
        const bool japanese = language == Language::Japanese;
        const QStringList expected =
            japanese ? QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}
                     : QStringList{QStringLiteral("&No"), QStringLiteral("&Yes")};
        QCOMPARE(buttons, expected);
        // Qt's own dialogs use Qt's Japanese translations in Japanese only.
        QCOMPARE(HasJapanese(QCoreApplication::translate("QFileDialog", "Open")), japanese);
    }

    // The about box and the restore page name the program: in Japanese as designed, in English
    // for what it is, with the version zelto-cli prints. Every box is titled "Zelto".
    void TheProgramsNameAndVersion_data() { EveryWindow_data(); }
    void TheProgramsNameAndVersion() {
        QFETCH(Language, language);
        SetLanguage(language);
        const bool japanese = language == Language::Japanese;
        const QString name =
            japanese ? QStringLiteral("Zelto for Windows95") : QStringLiteral("Zelto for Linux");
        const QString version =
            japanese ? QStringLiteral("Ver 1.4") : QStringLiteral(ZELTO_VERSION);
        CAboutDlg about;
        QCOMPARE(about.Get<QLabel>(kProductLabelId)->text(), name);
        QCOMPARE(about.Get<QLabel>(kVersionLabelId)->text(), version);
        QtHost host(nullptr);
        CMyPropertySheet sheet(
            host, nullptr,
            OptionStore(m_config.filePath(QStringLiteral("Zelto.reg")).toStdString()));
        sheet.show();
        // Tab 1 is the restore page, whose labels are compared next.
        sheet.Tabs()->setCurrentIndex(1);
        QCOMPARE(sheet.RestorePage().Get<QLabel>(kProductLabelId)->text(), name);
        QCOMPARE(sheet.RestorePage().Get<QLabel>(kPageVersionLabelId)->text(), version);
        QCOMPARE(QtHost::ProgramName(), QStringLiteral("Zelto"));
    }

    // A split that succeeds: in English one short "Done." box, in Japanese none, as designed.
    void DoneAfterASplit_data() { EveryWindow_data(); }
    void DoneAfterASplit() {
        QFETCH(Language, language);
        SetLanguage(language);
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("data.bin"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 'x'));
        file.close();
        // A fresh folder that holds just data.bin, so no settings saved in the shared folder
        // affect this split.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        CMainDlg dialog(input);
        QStringList boxes;
        // The hook answers in place of a real box, which would block the test, and records its
        // text. It has to be set before the click.
        dialog.Host().SetBoxHook([&](const std::string& text, Buttons) {
            boxes.append(QString::fromStdString(text));
            return Answer::Ok;
        });
        dialog.show();
        dialog.Get<QPushButton>(kIdOk)->click();
        // Put back before the checks, because a failed QCOMPARE returns at once and would leave
        // later tests with a deleted folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        // Compared straight after the click with no wait, so the split has to be finished when
        // click() returns.
        QCOMPARE(boxes, language == Language::Japanese ? QStringList()
                                                       : QStringList{QStringLiteral("Done.")});
        // In Japanese no box is expected, so the piece beside the input is the proof that the
        // split took place.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("data.0"))));
    }

  private:
    // Lives as long as the test object and is removed with it; it holds the settings folder and
    // the sheet's Zelto.reg.
    QTemporaryDir m_config;
};

// The Q_OBJECT class is defined in a .cpp, so its moc file has to be included after it.
QTEST_MAIN(LanguagesTest)
#include "languages_test.moc"
