// The settings sheet through its own buttons and tabs: which pages store on OK, refusing a tab
// change or OK while the page fails a check, Cancel in its three forms, Apply and help. Boxes
// are answered by a scripted host, never shown.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

#include "app/job_driver.h"
#include "gui/help_window.h"
#include "settings/page_checks.h"
#include "settings_fixture.h"
#include "text/language.h"

using namespace zelto;
using namespace zelto::gui;
using namespace zelto::gui::testing_support;
using zelto::testing::ReadFileBytes;

class SettingsSheetTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SetLanguage(Language::Japanese);  // the texts these tests check
        m_config = std::make_unique<ConfigFolder>();
    }
    void init() { ConfigFolder::Clear(); }

    void SheetTextsAndButtons() {
        SheetUnderTest t;
        QCOMPARE(t.sheet.windowTitle(), QStringLiteral("Zelto 設定"));
        QCOMPARE(t.sheet.Tabs()->tabText(0), QStringLiteral("分割"));
        QCOMPARE(t.sheet.Tabs()->tabText(1), QStringLiteral("復元"));
        QCOMPARE(t.sheet.OkButton()->text(), QStringLiteral("OK"));
        QCOMPARE(t.sheet.CancelButton()->text(), QStringLiteral("キャンセル"));
        QCOMPARE(t.sheet.ApplyButton()->text(), QStringLiteral("適用(&A)"));
        QCOMPARE(t.sheet.HelpButton()->text(), QStringLiteral("ヘルプ(&H)"));
        QVERIFY(t.sheet.OkButton()->isDefault());
        // Nothing ever reports a change, not even a change made on a page.
        QVERIFY(!t.sheet.ApplyButton()->isEnabled());
        t.SplitButton(kSize640KId + 3)->click();
        t.ClickTab(1);
        QVERIFY(!t.sheet.ApplyButton()->isEnabled());
    }

    // First run: the sheet opens on "分割" showing what a split would do with the empty store
    // ("1.44MByte", batch file and list on, numbers without leading zeros); OK at once stores
    // exactly those, so the jobs read the same values afterwards.
    void FirstRunShowsAndStoresTheJobsDefaults() {
        const SplitOptions jobs = ReadSplitOptions(Store());
        SheetUnderTest t;
        QCOMPARE(t.sheet.Tabs()->currentIndex(), 0);
        QCOMPARE(t.sheet.ActivePage(), &t.Split());
        QCOMPARE(t.CheckedSizeButton(), kSize640KId + 2);
        QCOMPARE(t.SplitEdit(kCutSizeEditId)->text(), QString::number(jobs.cutSize));
        QVERIFY(t.SplitButton(kFirstExt000Id)->isChecked());
        for (int id :
             {kExtZeroCheckId, kBatFileCheckId, kZltFileCheckId, kSumFileCheckId, kShFileCheckId}) {
            QVERIFY(t.SplitButton(id)->isChecked());
        }
        for (int id : {kCutMessageCheckId, kRecoveryCheckId}) {
            QVERIFY(!t.SplitButton(id)->isChecked());
        }
        QCOMPARE(t.SplitEdit(kCutPathEditId)->text(), QString());

        t.Ok();
        QCOMPARE(t.sheet.result(), int(QDialog::Accepted));
        QVERIFY(!t.sheet.isVisible());
        QCOMPARE(t.Boxes(), QStringList());
        SplitOptions options = ReadSplitOptions(Store());
        QCOMPARE(options.cutSize, 1457664);
        QCOMPARE(options.firstExt, jobs.firstExt);
        QCOMPARE(options.extZero, 1);
        QCOMPARE(options.batFile, 1);
        QCOMPARE(options.zltFile, 1);
        QCOMPARE(options.message, jobs.message);
        QCOMPARE(options.sumFile, 1);
        QCOMPARE(options.shFile, 1);
        QCOMPARE(options.recovery, 0);
        QCOMPARE(options.cutParts, 0);
        QCOMPARE(options.cutPath, std::string());
        QVERIFY(!ReadKey(kPasteKey));
    }

    // The restore tab never shown: OK stores the split page alone and the Paste key keeps
    // whatever it was, absent or holding values the page would rewrite.
    void UnshownRestorePageStoresNothing_data() {
        QTest::addColumn<bool>("pasteKeyStored");
        QTest::newRow("no Paste key") << false;
        QTest::newRow("Paste key with values") << true;
    }
    void UnshownRestorePageStoresNothing() {
        QFETCH(bool, pasteKeyStored);
        if (pasteKeyStored) {
            Store().WriteKey(kPasteKey, {{"PastePath", RegValue::Text(" untidy ")},
                                         {"Message", RegValue::Number(7)},
                                         {"Other", RegValue::Number(1)}});
        }
        std::optional<OptionKey> before = ReadKey(kPasteKey);
        SheetUnderTest t;
        t.Ok();
        QVERIFY(!t.Restore().WasShown());
        std::optional<OptionKey> after = ReadKey(kPasteKey);
        QCOMPARE(after.has_value(), pasteKeyStored);
        if (pasteKeyStored) {
            QVERIFY(after->Values() == before->Values());
        }
        QVERIFY(ReadKey(kCutKey));
    }

    // Looking at both tabs, then OK: both keys are written, every value of each.
    void BothTabsShownStoreBothKeys() {
        Store().WriteKey(kPasteKey, {{"Message", RegValue::Number(1)}});
        SheetUnderTest t;
        t.ClickTab(1);
        QCOMPARE(t.sheet.Tabs()->currentIndex(), 1);
        QVERIFY(t.RestoreButton(kPasteMessageCheckId)->isChecked());
        t.RestoreButton(kPasteMessageCheckId)->click();  // cleared
        t.RestoreEdit(kPastePathEditId)->setText(QStringLiteral("/tmp/in "));
        t.ClickTab(0);
        t.SplitButton(kFirstExt001Id)->click();
        for (int id : {kExtZeroCheckId, kBatFileCheckId, kZltFileCheckId, kCutMessageCheckId,
                       kSumFileCheckId, kShFileCheckId}) {
            t.SplitButton(id)->click();
        }
        t.Ok();

        std::optional<OptionKey> cut = ReadKey(kCutKey);
        QVERIFY(cut);
        QStringList names;
        for (const auto& [name, value] : cut->Values()) {
            names.push_back(Q(name));
        }
        QCOMPARE(names,
                 (QStringList{"CutSize", "FirstExt", "BatFile", "ZltFile", "ExtZero", "Message",
                              "CutPath", "SumFile", "ShFile", "Recovery", "CutParts"}));
        for (const char* name : {"FirstExt", "Message"}) {
            QCOMPARE(cut->ReadNumber(name), std::optional<std::int32_t>(1));
        }
        for (const char* name : {"BatFile", "ZltFile", "ExtZero", "SumFile", "ShFile"}) {
            QCOMPARE(cut->ReadNumber(name), std::optional<std::int32_t>(0));
        }
        SplitOptions split = ReadSplitOptions(Store());
        QCOMPARE(split.sumFile, 0);
        QCOMPARE(split.shFile, 0);
        RestoreOptions restore = ReadRestoreOptions(Store());
        QCOMPARE(restore.pastePath, std::string("/tmp/in/"));
        QCOMPARE(restore.message, 0);
    }

    // "分割数" with its count box stores CutParts and leaves the size as it was; the count is
    // checked only when that choice is made. The restore page's removal box stores RemovePieces.
    void CountOfPiecesAndRemovalAreStored() {
        Store().WriteKey(kCutKey, {{"CutSize", RegValue::Number(500)}});
        {
            SheetUnderTest t;
            QVERIFY(!t.SplitEdit(kCutPartsEditId)->isEnabled());  // the choice is off
            t.SplitEdit(kCutPartsEditId)->setText(QStringLiteral("0"));
            t.SplitButton(kPartsChoiceId)->click();
            QVERIFY(t.SplitEdit(kCutPartsEditId)->isEnabled());
            t.Ok();
            QCOMPARE(t.Boxes(), QStringList{Q("1 から 2147483647 までの整数を入力してください。")});
            QCOMPARE(t.sheet.focusWidget(), t.Split().Control(kCutPartsEditId));
            // Full-width digits, as a Japanese input method types them.
            t.SplitEdit(kCutPartsEditId)->setText(QStringLiteral("１２"));
            t.ClickTab(1);
            QVERIFY(!t.RestoreButton(kRemovePiecesCheckId)->isChecked());
            t.RestoreButton(kRemovePiecesCheckId)->click();
            t.Ok();
        }
        QCOMPARE(ReadSplitOptions(Store()).cutParts, 12);
        QCOMPARE(ReadSplitOptions(Store()).cutSize, 500);
        QCOMPARE(ReadRestoreOptions(Store()).removePieces, 1);
        {
            SheetUnderTest t;
            QVERIFY(t.SplitButton(kPartsChoiceId)->isChecked());
            QCOMPARE(t.SplitEdit(kCutPartsEditId)->text(), QStringLiteral("12"));
            t.SplitEdit(kCutPartsEditId)->setText(QStringLiteral("junk"));  // not in use
            t.SplitButton(kSizeGivenId)->click();
            QVERIFY(!t.SplitEdit(kCutPartsEditId)->isEnabled());
            t.Ok();
            QCOMPARE(t.Boxes(), QStringList{});
        }
        QCOMPARE(ReadSplitOptions(Store()).cutParts, 0);
        QCOMPARE(ReadSplitOptions(Store()).cutSize, 500);
    }

    // A check that fails on the page on display keeps the tab from changing and the sheet
    // from closing; its message shows and its control takes the focus. The folder is checked
    // before the size, so with both wrong only the folder's message shows.
    void FailingCheckKeepsThePage_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("failingId");
        QTest::addColumn<QString>("message");
        const QString tooLong(1025, QLatin1Char('a'));
        QTest::newRow("not a number") << QString() << "12a" << kCutSizeEditId << kNotAnInteger;
        QTest::newRow("empty size") << QString() << "" << kCutSizeEditId << kNotAnInteger;
        QTest::newRow("negative") << QString() << "-5" << kCutSizeEditId << kSizeOutOfRange;
        QTest::newRow("too large")
            << QString() << "1099511627777" << kCutSizeEditId << kSizeOutOfRange;
        QTest::newRow("named, too large")
            << QString() << "2TiB" << kCutSizeEditId << kSizeOutOfRange;
        QTest::newRow("folder too long, size wrong too")
            << tooLong << "x" << kCutPathEditId << kFolderTooLong;
    }
    void FailingCheckKeepsThePage() {
        QFETCH(QString, folder);
        QFETCH(QString, size);
        QFETCH(int, failingId);
        QFETCH(QString, message);
        SheetUnderTest t;
        t.SplitButton(kSizeGivenId)->click();
        t.SplitEdit(kCutPathEditId)->setText(folder);  // as it would come from the store
        t.SplitEdit(kCutSizeEditId)->setText(size);

        t.ClickTab(1);
        QCOMPARE(t.sheet.Tabs()->currentIndex(), 0);
        QCOMPARE(t.sheet.ActivePage(), &t.Split());
        QVERIFY(!t.Restore().WasShown());
        QCOMPARE(t.Boxes(), QStringList{message});
        QCOMPARE(t.sheet.focusWidget(), t.Split().Control(failingId));

        t.Ok();
        QCOMPARE(t.Boxes(), (QStringList{message, message}));
        QVERIFY(t.sheet.isVisible());
        QVERIFY(!ReadKey(kCutKey));
    }

    // Cancel, Esc and the close box close the sheet and store nothing; the next run shows the
    // stored values again.
    void CancelStoresNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "button";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }
    void CancelStoresNothing() {
        QFETCH(QString, how);
        Store().WriteKey(kCutKey, {{"CutSize", RegValue::Number(500)}});
        Store().WriteKey(kPasteKey, {{"PastePath", RegValue::Text("/keep/")}});
        const std::string before = ReadFileBytes(OptionStore::DefaultPath());
        {
            SheetUnderTest t;
            t.SplitButton(kSize640KId)->click();
            t.SplitEdit(kCutPathEditId)->setText(QStringLiteral("/elsewhere"));
            t.ClickTab(1);
            t.RestoreEdit(kPastePathEditId)->setText(QStringLiteral("/changed"));
            if (how == "button") {
                t.sheet.CancelButton()->click();
            } else if (how == "esc") {
                QTest::keyClick(t.RestoreEdit(kPastePathEditId), Qt::Key_Escape);
            } else {
                t.sheet.close();
            }
            QVERIFY(!t.sheet.isVisible());
            QCOMPARE(t.sheet.result(), int(QDialog::Rejected));
            QCOMPARE(t.Boxes(), QStringList());
        }
        QCOMPARE(ReadFileBytes(OptionStore::DefaultPath()), before);
        SheetUnderTest again;
        QCOMPARE(again.CheckedSizeButton(), kSizeGivenId);
        QCOMPARE(again.SplitEdit(kCutSizeEditId)->text(), QStringLiteral("500"));
        again.ClickTab(1);
        QCOMPARE(again.RestoreEdit(kPastePathEditId)->text(), QStringLiteral("/keep/"));
    }

    // Enter presses the focused push button, as on any dialog; elsewhere it is OK.
    void EnterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("onBrowse");
        QTest::newRow("split page 参照") << 0 << true;
        QTest::newRow("restore page 参照") << 1 << true;
        QTest::newRow("split page size box") << 0 << false;
    }
    void EnterPressesTheFocusedButton() {
        QFETCH(int, tab);
        QFETCH(bool, onBrowse);
        SheetUnderTest t;
        t.ClickTab(tab);
        SettingsPage& page = tab == 0 ? static_cast<SettingsPage&>(t.Split()) : t.Restore();
        QWidget* target =
            onBrowse ? page.Control(kPageBrowseButtonId) : page.Control(kCutSizeEditId);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        if (onBrowse) {
            QCOMPARE(t.browseTitles.size(), qsizetype(1));
            QVERIFY(t.sheet.isVisible());
            QVERIFY(!ReadKey(kCutKey));
        } else {
            QVERIFY(t.browseTitles.isEmpty());
            QCOMPARE(t.sheet.result(), int(QDialog::Accepted));
            QVERIFY(ReadKey(kCutKey));
        }
    }

    // The help button and F1 ask the page on display for its topic.
    void HelpAsksThePageOnDisplay() {
        SheetUnderTest t;
        t.sheet.HelpButton()->click();
        QTest::keyClick(t.SplitEdit(kCutSizeEditId), Qt::Key_F1);
        t.ClickTab(1);
        t.sheet.HelpButton()->click();
        QCOMPARE(t.helpContexts, (std::vector<int>{8, 8, 16}));
    }

    // Without a replacement the topics open in the help window, in Japanese.
    void HelpWindowShowsTheTopic_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("split page") << 0 << 8 << "ｻｲｽﾞ指定";
        QTest::newRow("restore page") << 1 << 16 << "復元先";
    }
    void HelpWindowShowsTheTopic() {
        QFETCH(int, tab);
        QFETCH(int, context);
        QFETCH(QString, phrase);
        zelto::testing::ScriptedHost host;
        CMyPropertySheet sheet(host);
        sheet.show();
        sheet.Tabs()->setCurrentIndex(tab);
        sheet.HelpButton()->click();
        QVERIFY(sheet.Help());
        QVERIFY(sheet.Help()->isVisible());
        QCOMPARE(sheet.Help()->Context(), context);
        QVERIFY(sheet.Help()->Browser()->toPlainText().contains(phrase));
        QVERIFY(!HelpWindow::TopicHtml(context).isEmpty());
        QVERIFY(HelpWindow::TopicHtml(99).isEmpty());
    }

    // The topics are written with line breaks inside their paragraphs; shown, the Japanese
    // runs on without a space where a break was, and the breaks between Latin words stay.
    void HelpTopicsRunOnWithoutStraySpaces() {
        const QString wide = QStringLiteral("[\\x{2E80}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]");
        const QRegularExpression straySpace(wide + QStringLiteral("[ \\t]+") + wide);
        for (int context : {8, 16}) {
            QFile file(HelpWindow::TopicPath(context));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            QVERIFY(source.contains(QRegularExpression(wide + QStringLiteral("\\n") + wide)));

            HelpWindow help;
            help.ShowTopic(context);
            const QString shown = help.Browser()->toPlainText();
            const QRegularExpressionMatch match = straySpace.match(shown);
            QVERIFY2(!match.hasMatch(), qPrintable(match.captured()));
            // Nor after a full stop, before whatever the next sentence starts with.
            const QRegularExpressionMatch stop =
                QRegularExpression(QStringLiteral("。[ \\t]+\\S")).match(shown);
            QVERIFY2(!stop.hasMatch(), qPrintable(stop.captured()));
        }
    }

    void JoiningKeepsTheBreaksOfOtherText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("joined");
        QTest::newRow("sentences") << "指定します。\nこのタブ"
                                   << "指定します。このタブ";
        QTest::newRow("indented, after a comma") << "ときは、 \n  欄に"
                                                 << "ときは、欄に";
        QTest::newRow("CR LF, half-width kana") << "ｻｲｽﾞ\r\n指定"
                                                << "ｻｲｽﾞ指定";
        QTest::newRow("full stop, then a number") << "だけです。\n0 を"
                                                  << "だけです。0 を";
        QTest::newRow("Latin words") << "Zelto\nfor Linux"
                                     << "Zelto\nfor Linux";
        QTest::newRow("Latin, then Japanese") << "(.zlt)\nを"
                                              << "(.zlt)\nを";
        QTest::newRow("tags") << "</p>\n<ul>\n<li>"
                              << "</p>\n<ul>\n<li>";
        QTest::newRow("empty line kept") << "です。\n\n次"
                                         << "です。\n\n次";
    }
    void JoiningKeepsTheBreaksOfOtherText() {
        QFETCH(QString, text);
        QFETCH(QString, joined);
        QCOMPARE(JoinJapaneseLines(text), joined);
    }

    // A store that is there but cannot be read: one box says so before the sheet shows the
    // defaults, and OK leaves the store as it was.
    void StoreThatCannotBeReadIsSaidOnce() {
        const std::string path = OptionStore::DefaultPath();
        QVERIFY(QDir().mkpath(Q(path)));  // a folder where the file should be
        {
            zelto::testing::ScriptedHost host;
            CMyPropertySheet sheet(host);
            QCOMPARE(host.BoxTexts(), std::vector<std::string>{StoreUnreadableMessage(path)});
            sheet.show();
            sheet.Tabs()->setCurrentIndex(1);
            sheet.OkButton()->click();
            // Nothing replaces it, and OK says so as `settings set` does.
            QCOMPARE(host.BoxTexts(),
                     (std::vector<std::string>{StoreUnreadableMessage(path),
                                               "設定を保存できませんでした。", path}));
            QVERIFY(sheet.isVisible());
        }
        QVERIFY(QDir(Q(path)).isEmpty());
        QVERIFY(QDir().rmdir(Q(path)));
    }

    // A store that cannot be written (here its lock cannot be made, as in an unwritable home):
    // OK says so, as `settings set` does, and the sheet stays open with the values as they
    // stand.
    void StoreThatCannotBeWrittenIsSaid() {
        const std::string path = OptionStore::DefaultPath();
        const std::string lock = path + ".lock";
        std::remove(lock.c_str());        // the lock file earlier saves left
        QVERIFY(QDir().mkpath(Q(lock)));  // a folder where the lock file should be
        {
            SheetUnderTest under;
            under.SplitEdit(kCutPathEditId)->setText(QStringLiteral("/tmp/x/"));
            under.Ok();
            QCOMPARE(under.host.BoxTexts(),
                     (std::vector<std::string>{"設定を保存できませんでした。", path}));
            QVERIFY(under.sheet.isVisible());
            QCOMPARE(under.SplitEdit(kCutPathEditId)->text(), QStringLiteral("/tmp/x/"));
        }
        QVERIFY(QDir().rmdir(Q(lock)));
    }

  private:
    std::unique_ptr<ConfigFolder> m_config;
};

QTEST_MAIN(SettingsSheetTest)
#include "settings_sheet_test.moc"
