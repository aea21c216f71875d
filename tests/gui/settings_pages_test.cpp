// The two settings pages through their controls: what a stored size checks, the preset
// buttons and the size box, the zero-size rule, folder tidying, the folder browsers and the
// restore page's fixed texts.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <filesystem>
#include <limits>

#include "app/job_driver.h"
#include "settings/page_checks.h"
#include "settings_fixture.h"
#include "text/language.h"

// Declared before the first use: a browse table column holds the folder chosen, or none.
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace zelto;
using namespace zelto::gui;
using namespace zelto::gui::testing_support;

namespace {

constexpr const char* kZeroError = "error) 指定分割サイズが 0 Byte";
constexpr const char* kZeroReplaced = "分割サイズを 1457664 Byteに指定します";

constexpr int kNothing = std::numeric_limits<int>::min();

std::optional<std::int64_t> StoredCutSize() {
    std::optional<OptionKey> key = ReadKey(kCutKey);
    return key ? key->ReadSize("CutSize") : std::nullopt;
}

}  // namespace

class SettingsPagesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SetLanguage(Language::Japanese);  // the texts these tests check
        m_config = std::make_unique<ConfigFolder>();
    }
    void init() { ConfigFolder::Clear(); }

    // A stored size checks its preset, any other size "ｻｲｽﾞ指定"; the box shows the number and
    // OK without a change stores it again.
    void StoredSizeChecksItsButton_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("checkedId");
        QTest::newRow("640KByte") << 637952 << 2001;
        QTest::newRow("1.25MByte") << 1250304 << 2002;
        QTest::newRow("1.44MByte") << 1457664 << 2003;
        QTest::newRow("230MByte") << 228278272 << 2004;
        QTest::newRow("500") << 500 << 2005;
        QTest::newRow("1.25MB in powers of 1024") << 1310720 << 2005;
        QTest::newRow("largest") << 2147483647 << 2005;
    }
    void StoredSizeChecksItsButton() {
        QFETCH(int, stored);
        QFETCH(int, checkedId);
        Store().WriteKey(kCutKey, {{"CutSize", RegValue::Number(stored)}});
        SheetUnderTest t;
        QCOMPARE(t.CheckedSizeButton(), checkedId);
        QCOMPARE(t.SplitEdit(kCutSizeEditId)->text(), QString::number(stored));
        t.Ok();
        QCOMPARE(t.Boxes(), QStringList());
        QCOMPARE(StoredCutSize(), std::optional<std::int64_t>(stored));
    }

    // A stored size of 0 shows as "ｻｲｽﾞ指定" and 0; OK shows the two boxes, stores 1457664,
    // and the next run checks "1.44MByte".
    void ZeroSizeIsReplacedAfterTwoBoxes() {
        Store().WriteKey(kCutKey, {{"CutSize", RegValue::Number(0)}});
        {
            SheetUnderTest t;
            QCOMPARE(t.CheckedSizeButton(), kSizeGivenId);
            QCOMPARE(t.SplitEdit(kCutSizeEditId)->text(), QStringLiteral("0"));
            t.Ok();
            QCOMPARE(t.Boxes(), (QStringList{kZeroError, kZeroReplaced}));
            QVERIFY(!t.sheet.isVisible());
        }
        QCOMPARE(StoredCutSize(), std::optional<std::int64_t>(1457664));
        SheetUnderTest next;
        QCOMPARE(next.CheckedSizeButton(), 2003);
    }

    // Clicks on the size buttons and typing in the box, then OK. A preset click writes its
    // byte count into the box; "ｻｲｽﾞ指定" leaves the box alone; a checked preset wins over
    // whatever the box holds.
    void SizeButtonsAndBox_data() {
        QTest::addColumn<QList<int>>("clicks");  // 0: type `typed` into the size box
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("preset wins over the box") << QList<int>{2002, 0} << "999"
                                                  << "999" << qint64{1250304};
        QTest::newRow("preset, then size given keeps its count") << QList<int>{2003, 2005} << ""
                                                                 << "1457664" << qint64{1457664};
        QTest::newRow("size given, typed") << QList<int>{2005, 0} << "500"
                                           << "500" << qint64{500};
        QTest::newRow("typed, then a preset writes over it") << QList<int>{2005, 0, 2004} << "777"
                                                             << "228278272" << qint64{228278272};
        QTest::newRow("blanks around the number") << QList<int>{2005, 0} << " 42 "
                                                  << " 42 " << qint64{42};
        QTest::newRow("size given, 0 typed") << QList<int>{2005, 0} << "0"
                                             << "0" << qint64{1457664};
        // The names of today's media and GNU split's suffixes; the box keeps what was typed.
        QTest::newRow("fat32") << QList<int>{2005, 0} << "fat32"
                               << "fat32" << qint64{4294967295};
        QTest::newRow("dvd, past 4 GiB") << QList<int>{2005, 0} << "DVD"
                                         << "DVD" << qint64{4689887232};
        QTest::newRow("suffix") << QList<int>{2005, 0} << "700MiB"
                                << "700MiB" << qint64{734003200};
    }
    void SizeButtonsAndBox() {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, typed);
        QFETCH(QString, boxAfter);
        QFETCH(qint64, stored);
        SheetUnderTest t;
        QLineEdit* box = t.SplitEdit(kCutSizeEditId);
        for (int id : clicks) {
            if (id == 0) {
                box->clear();
                QTest::keyClicks(box, typed);
            } else {
                t.SplitButton(id)->click();
            }
        }
        QCOMPARE(box->text(), boxAfter);
        QVERIFY(box->isEnabled() && !box->isReadOnly());  // editable whichever is checked
        t.Ok();
        QVERIFY(!t.sheet.isVisible());
        QCOMPARE(StoredCutSize(), std::optional<std::int64_t>(stored));
    }

    // A preset clicked while the box holds no number: the integer message shows (the box is
    // taken in first) and the preset's count replaces the text.
    void PresetOverBadBoxShowsTheMessage() {
        SheetUnderTest t;
        t.SplitEdit(kCutSizeEditId)->setText(QStringLiteral("abc"));
        t.SplitButton(2002)->click();
        QCOMPARE(t.Boxes(), QStringList{kNotAnInteger});
        QCOMPARE(t.SplitEdit(kCutSizeEditId)->text(), QStringLiteral("1250304"));
    }

    // Folder boxes on both pages: blanks trimmed and one '/' added; empty stays empty.
    void FoldersAreTidied_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks around") << " /tmp/out "
                                       << "/tmp/out/";
        QTest::newRow("ends in a slash") << "/tmp/out/"
                                         << "/tmp/out/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("Japanese name") << "/tmp/分割先\t"
                                       << "/tmp/分割先/";
    }
    void FoldersAreTidied() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        {
            SheetUnderTest t;
            t.SplitEdit(kCutPathEditId)->setText(typed);
            t.ClickTab(1);
            t.RestoreEdit(kPastePathEditId)->setText(typed);
            t.Ok();
        }
        QCOMPARE(Q(ReadSplitOptions(Store()).cutPath), stored);
        QCOMPARE(Q(ReadRestoreOptions(Store()).pastePath), stored);
        SheetUnderTest next;
        QCOMPARE(next.SplitEdit(kCutPathEditId)->text(), stored);
    }

    // Typing can never make a folder wider than 1024 bytes as CP932 counts them: a Japanese
    // character counts two, a half-width katakana one.
    void FolderBoxTakesAtMost1024Bytes() {
        SheetUnderTest t;
        QLineEdit* box = t.SplitEdit(kCutPathEditId);
        box->setText(QString(1021, QLatin1Char('a')));
        box->end(false);
        for (const QString& typed : {QStringLiteral("分"), QStringLiteral("ｱ"),
                                     QStringLiteral("分"), QStringLiteral("b")}) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(box, &key);  // the last two would pass 1024
        }
        const QString taken = QString(1021, QLatin1Char('a')) + QStringLiteral("分ｱ");
        QCOMPARE(box->text(), taken);
        t.Ok();
        QVERIFY(!t.sheet.isVisible());
        QCOMPARE(QString::fromStdString(ReadSplitOptions(Store()).cutPath),
                 taken + QLatin1Char('/'));
    }

    // The browse buttons ask under their own titles; a chosen folder fills the box (the '/'
    // comes when storing), and a cancelled browser keeps what was typed.
    void BrowseFillsOrKeepsTheBox_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("chosen");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("split, chosen") << 0 << "分割先を指定してください。"
                                       << std::optional<QString>("/tmp/pieces") << "/tmp/pieces";
        QTest::newRow("split, cancelled")
            << 0 << "分割先を指定してください。" << std::optional<QString>() << "/typed";
        QTest::newRow("restore, chosen") << 1 << "復元先先を指定してください。"
                                         << std::optional<QString>("/tmp/out") << "/tmp/out";
        QTest::newRow("restore, cancelled")
            << 1 << "復元先先を指定してください。" << std::optional<QString>() << "/typed";
    }
    void BrowseFillsOrKeepsTheBox() {
        QFETCH(int, tab);
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, chosen);
        QFETCH(QString, boxAfter);
        SheetUnderTest t;
        t.ClickTab(tab);
        SettingsPage* page = t.sheet.ActivePage();
        auto* box = page->Get<QLineEdit>(tab == 0 ? kCutPathEditId : kPastePathEditId);
        box->setText(QStringLiteral("/typed"));
        t.chosenFolder = chosen;
        page->Get<QAbstractButton>(kPageBrowseButtonId)->click();
        QCOMPARE(t.browseTitles, QStringList{title});
        QCOMPARE(box->text(), boxAfter);
    }

    // Each folder browser opens in the folder its box names when that folder exists, and in
    // the dialog's default otherwise.
    void BrowseStartsInTheBoxsFolder_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("split page") << 0;
        QTest::newRow("restore page") << 1;
    }
    void BrowseStartsInTheBoxsFolder() {
        QFETCH(int, tab);
        zelto::testing::TempDir dir;
        std::filesystem::create_directory(dir / "復元先");
        zelto::testing::WriteFileBytes(dir / "FILE", "x");
        const QString folder = Q(dir / "復元先");
        SheetUnderTest t;
        t.ClickTab(tab);
        SettingsPage* page = t.sheet.ActivePage();
        auto* box = page->Get<QLineEdit>(tab == 0 ? kCutPathEditId : kPastePathEditId);
        for (const QString& typed : {folder, folder + "/", " " + folder + " ", QString(),
                                     folder + "/missing", Q(dir / "FILE")}) {
            box->setText(typed);
            page->Get<QAbstractButton>(kPageBrowseButtonId)->click();
        }
        QCOMPARE(t.browseStarts, (QStringList{folder, folder + "/", folder, "", "", ""}));
    }

    // The restore page's lower half: the name and the version from string 111 (not the
    // template's placeholder), the notice, the icon, two etched lines; and the labels.
    void RestorePageTexts() {
        SheetUnderTest t;
        t.ClickTab(1);
        auto* version = t.Restore().Get<QLabel>(kPageVersionLabelId);
        QCOMPARE(version->text(), QStringLiteral("Ver 1.4"));
        QStringList texts;
        int lines = 0;
        bool icon = false;
        for (QWidget* widget : t.Restore().Controls().InOrder()) {
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                if (!label->text().isEmpty()) {
                    texts.push_back(label->text());
                }
                icon = icon || !label->pixmap().isNull();
            } else if (auto* frame = qobject_cast<QFrame*>(widget);
                       frame && frame->frameShape() == QFrame::HLine) {
                ++lines;
            }
        }
        QCOMPARE(texts,
                 (QStringList{"復元先(&W)", "Zelto for Windows95", "Copyright (C) Zelto developers",
                              "Free software for Linux", "Ver 1.4"}));
        QVERIFY(icon);
        QCOMPARE(lines, 2);
        QCOMPARE(t.RestoreButton(kPasteMessageCheckId)->text(),
                 QStringLiteral("１ファイルごとに確認(&F)"));
        QCOMPARE(t.RestoreButton(kPageBrowseButtonId)->text(), QStringLiteral("参照(&B)"));
    }

    // The switches of the checksum file and the sh joiner: their texts, in the page's free
    // space (inside it, clear of every other control), after the other switches in tab order.
    void NewSwitchesSitInTheFreeSpace() {
        SheetUnderTest t;
        QCOMPARE(t.SplitButton(kSumFileCheckId)->text(), QStringLiteral("ﾁｪｯｸｻﾑﾌｧｲﾙの作成(&K)"));
        QCOMPARE(t.SplitButton(kShFileCheckId)->text(), QStringLiteral("復元用shﾌｧｲﾙの作成(&S)"));
        const std::vector<QWidget*> controls = t.Split().Controls().InOrder();
        auto indexOf = [&](QWidget* widget) {
            return std::find(controls.begin(), controls.end(), widget) - controls.begin();
        };
        for (int id : {kSumFileCheckId, kShFileCheckId, kRecoveryCheckId, kRecoveryCountEditId}) {
            QWidget* box = t.Split().Get<QWidget>(id);
            QVERIFY(t.Split().rect().contains(box->geometry()));
            for (QWidget* other : controls) {
                if (other != box) {
                    QVERIFY2(!other->geometry().intersects(box->geometry()),
                             qPrintable(QString::number(id) + " meets " + other->objectName()));
                }
            }
        }
        // The switches are in reading order, row by row: left, then right.
        const auto batch = indexOf(t.SplitButton(kBatFileCheckId));
        const int rows[] = {kBatFileCheckId,     kCutMessageCheckId, kZltFileCheckId,
                            kSumFileCheckId,     kShFileCheckId,     kRecoveryCheckId,
                            kRecoveryCountEditId};
        for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
            QCOMPARE(indexOf(t.Split().Get<QWidget>(rows[i])), batch + i);
        }
    }

    // The recovery box and its count: a count above 0 stored checks the box; OK stores the
    // count (1 to 999, else the page's message and nothing stored), or 0 when the box is
    // cleared, whatever its count box holds.
    void RecoveryBoxAndCount_data() {
        QTest::addColumn<int>("stored");  // kNothing: no value stored
        QTest::addColumn<bool>("checkedAtStart");
        QTest::addColumn<QString>("countAtStart");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("typed");  // a null string: the box left alone
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("storedAfter");  // kNothing: the sheet stays open
        const QString leave;
        const QString range = QString::fromUtf8(kRecoveryCountOutOfRange);
        QTest::newRow("nothing stored, left off")
            << kNothing << false << "1" << false << leave << QStringList() << 0;
        QTest::newRow("stored count shows checked")
            << 3 << true << "3" << true << leave << QStringList() << 3;
        QTest::newRow("negative stored shows off")
            << -4 << false << "1" << false << leave << QStringList() << 0;
        QTest::newRow("turned on with 999")
            << kNothing << false << "1" << true << "999" << QStringList() << 999;
        QTest::newRow("0 refused")
            << kNothing << false << "1" << true << "0" << QStringList{range} << kNothing;
        QTest::newRow("1000 refused")
            << kNothing << false << "1" << true << "1000" << QStringList{range} << kNothing;
        QTest::newRow("full-width digits, as an input method types them")
            << kNothing << false << "1" << true << QStringLiteral("\u3000１２") << QStringList()
            << 12;
        QTest::newRow("full-width past the range")
            << kNothing << false << "1" << true << QStringLiteral("１０００") << QStringList{range}
            << kNothing;
        QTest::newRow("no number") << kNothing << false << "1" << true << "x"
                                   << QStringList{QString::fromUtf8(kNotAnInteger)} << kNothing;
        QTest::newRow("hand-stored 5000 must be mended")
            << 5000 << true << "5000" << true << leave << QStringList{range} << kNothing;
        QTest::newRow("cleared, its count not looked at")
            << 5 << true << "5" << false << "x" << QStringList() << 0;
    }
    void RecoveryBoxAndCount() {
        QFETCH(int, stored);
        QFETCH(bool, checkedAtStart);
        QFETCH(QString, countAtStart);
        QFETCH(bool, check);
        QFETCH(QString, typed);
        QFETCH(QStringList, boxes);
        QFETCH(int, storedAfter);
        if (stored != kNothing) {
            Store().WriteKey(kCutKey, {{"Recovery", RegValue::Number(stored)}});
        }
        SheetUnderTest t;
        QAbstractButton* box = t.SplitButton(kRecoveryCheckId);
        QLineEdit* count = t.SplitEdit(kRecoveryCountEditId);
        QCOMPARE(box->text(), QStringLiteral("回復用ﾌｧｲﾙの作成(&V)"));
        QCOMPARE(box->isChecked(), checkedAtStart);
        QCOMPARE(count->text(), countAtStart);
        QCOMPARE(count->isEnabled(), checkedAtStart);  // in use only while the box is on
        box->setChecked(check);
        QCOMPARE(count->isEnabled(), check);
        if (!typed.isNull()) {
            count->setText(typed);
        }
        t.Ok();
        QCOMPARE(t.Boxes(), boxes);
        QCOMPARE(t.sheet.isVisible(), storedAfter == kNothing);
        const std::optional<OptionKey> cut = Store().ReadKey(kCutKey);
        const std::optional<std::int32_t> after = cut ? cut->ReadNumber("Recovery") : std::nullopt;
        QCOMPARE(after, storedAfter == kNothing
                            ? (stored == kNothing ? std::nullopt : std::optional(stored))
                            : std::optional(storedAfter));
    }

    // Flags stored by hand with other values show as the jobs read them: BatFile, ZltFile,
    // SumFile, ShFile and Message count only when exactly 1, ExtZero whenever it is not 0.
    void StoredFlagsShowAsTheJobsReadThem() {
        Store().WriteKey(kCutKey, {{"BatFile", RegValue::Number(2)},
                                   {"ZltFile", RegValue::Number(1)},
                                   {"Message", RegValue::Number(-1)},
                                   {"ExtZero", RegValue::Number(2)},
                                   {"FirstExt", RegValue::Number(1)},
                                   {"SumFile", RegValue::Number(2)},
                                   {"ShFile", RegValue::Number(1)}});
        SheetUnderTest t;
        QVERIFY(!t.SplitButton(kSumFileCheckId)->isChecked());
        QVERIFY(t.SplitButton(kShFileCheckId)->isChecked());
        QVERIFY(!t.SplitButton(kBatFileCheckId)->isChecked());
        QVERIFY(t.SplitButton(kZltFileCheckId)->isChecked());
        QVERIFY(!t.SplitButton(kCutMessageCheckId)->isChecked());
        QVERIFY(t.SplitButton(kExtZeroCheckId)->isChecked());
        QVERIFY(t.SplitButton(kFirstExt001Id)->isChecked());
    }

  private:
    std::unique_ptr<ConfigFolder> m_config;
};

QTEST_MAIN(SettingsPagesTest)
#include "settings_pages_test.moc"
