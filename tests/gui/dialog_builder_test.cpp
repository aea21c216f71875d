// The dialog builder: templates parse, controls land at their dialog-unit geometry, are
// findable by ID, keep the template's tab order, and radio buttons form the template's groups.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui/dialog_builder.h"
#include "gui/resources.h"
#include "text/language.h"

using namespace zelto::gui;

// Checks the path from a template to live widgets: a template comes from DialogTemplate::Load by
// ID or from DialogTemplate::Parse on inline JSON, BuildControls puts its controls on a bare
// parent, and the BuiltControls it returns is queried by control ID. Qt Test runs initTestCase
// once before the tests, and each slot ending in _data fills the rows its namesake then runs over
// one at a time. Each test builds its own widgets, so the language set at the start is the state
// they share.
class DialogBuilderTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        zelto::SetLanguage(zelto::Language::Japanese);  // the texts these tests check
    }
    // The w and h columns are in dialog units, not pixels. The null QString for the progress
    // caption also matches an empty one, since QString compares the two as equal.
    void ShippedTemplatesLoad_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("caption");
        QTest::newRow("main") << 3 << 174 << 47 << QStringLiteral("Zelto");
        QTest::newRow("about") << 100 << 194 << 117 << QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 Zelto");
        QTest::newRow("progress") << 1003 << 183 << 61 << QString();
    }
    void ShippedTemplatesLoad() {
        QFETCH(int, id);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, caption);
        QString error;
        std::optional<DialogTemplate> dialog = DialogTemplate::Load(id, &error);
        // QVERIFY2 returns from the slot on failure, so the dereferences below are reached only
        // with a loaded template.
        QVERIFY2(dialog, qPrintable(error));
        QCOMPARE(dialog->id, id);
        QCOMPARE(dialog->w, w);
        QCOMPARE(dialog->h, h);
        QCOMPARE(dialog->caption, caption);
        QCOMPARE(dialog->fontFace, QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(dialog->fontPoints, 9);
    }

    // The last two rows have a template size and lack only a caption and font, which the inline
    // template in RadioGroupsFollowTheGroupFlags also omits while still expected to parse. The
    // refusal must therefore come from the control itself.
    void MalformedTemplatesAreRefused_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not json") << QByteArray("{");
        QTest::newRow("no size") << QByteArray(R"({"id": 5, "controls": []})");
        QTest::newRow("unknown kind") << QByteArray(
            R"({"id": 5, "w": 1, "h": 1, "controls": [{"id": 1, "kind": "slider",
                "x": 0, "y": 0, "w": 1, "h": 1}]})");
        QTest::newRow("control without x") << QByteArray(
            R"({"id": 5, "w": 1, "h": 1, "controls": [{"id": 1, "kind": "edit",
                "y": 0, "w": 1, "h": 1}]})");
    }
    void MalformedTemplatesAreRefused() {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!DialogTemplate::Parse(json, &error));
        QVERIFY(!error.isEmpty());
    }

    void ControlsSitAtTheirDialogUnitGeometry() {
        DialogTemplate dialog = *DialogTemplate::Load(3);
        QWidget parent;
        BuiltControls built = BuildControls(dialog, &parent);
        const DialogUnits& units = built.Units();
        // Zero base units would make both sides of the size comparisons below zero, so they are
        // ruled out first.
        QVERIFY(units.baseX > 0 && units.baseY > 0);
        // A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY.
        // Multiplying before the integer division matters: with a 6 by 12 base, 174 by 47 units
        // give 261 by 70 pixels (70.5 cut down), while 6 / 4 taken first would give 174 across.
        QCOMPARE(parent.size(), QSize(174 * units.baseX / 4, 47 * units.baseY / 8));
        QCOMPARE(built.Control(1000)->geometry(),
                 QRect(48 * units.baseX / 4, 5 * units.baseY / 8, 94 * units.baseX / 4,
                       14 * units.baseY / 8));
        QCOMPARE(built.Get<QPushButton>(1005)->text(), QStringLiteral("参照(&B)"));
        QCOMPARE(parent.findChild<QWidget*>(QStringLiteral("ctl_1002")), built.Control(1002));
        QCOMPARE(built.Control(4711), nullptr);
    }

    // The Windows dialog font (MS PGothic 9 pt, 96 dpi) measures 6 by 12 pixels; the
    // substitute must be a Japanese face of about that size, not a Latin fallback.
    void DialogFontIsAJapaneseSubstitute() {
        QFont font = DialogFont(*DialogTemplate::Load(3));
        // QFontInfo reports the face the system really picked; the QFont itself would only repeat
        // the one asked for.
        QFontInfo info(font);
        QVERIFY2(info.family().contains(QStringLiteral("IPA")) ||
                     info.family().contains(QStringLiteral("Noto Sans CJK")),
                 qPrintable(info.family()));
        QFontMetrics metrics(font);
        QVERIFY(metrics.inFont(QChar(0x5206)));  // 分
        DialogUnits units = DialogUnits::ForFont(font);
        QVERIFY2(units.baseX >= 5 && units.baseX <= 7, qPrintable(QString::number(units.baseX)));
        QVERIFY2(units.baseY >= 11 && units.baseY <= 14, qPrintable(QString::number(units.baseY)));
    }

    // Every text a window shows has its glyphs in the dialog font itself: no empty boxes, and
    // no fallback face of other metrics in the middle of a label.
    void EveryTextHasItsGlyphs_data() {
        QTest::addColumn<int>("id");
        for (int id : {3, 8, 100, 1003, 3000}) {
            QTest::newRow(qPrintable(QString::number(id))) << id;
        }
    }
    void EveryTextHasItsGlyphs() {
        QFETCH(int, id);
        DialogTemplate dialog = *DialogTemplate::Load(id);
        QStringList texts{dialog.caption};
        for (const ControlTemplate& control : dialog.controls) {
            if (control.kind != ControlKind::Icon && control.kind != ControlKind::ProgressBar) {
                texts.append(control.text);
            }
        }
        for (unsigned string : {101u, 103u, 110u, 111u}) {
            texts.append(LoadResourceString(string));
        }
        QFontMetrics metrics(DialogFont(dialog));
        for (const QString& text : texts) {
            // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is looked up whole and
            // not as two halves without glyphs.
            for (char32_t c : text.toUcs4()) {
                QVERIFY2(metrics.inFontUcs4(c), qPrintable(QStringLiteral("U+%1 of \"%2\"")
                                                               .arg(uint(c), 4, 16, QChar('0'))
                                                               .arg(text)));
            }
        }
    }

    void TabOrderFollowsTheTemplate() {
        QWidget parent;
        BuiltControls built = BuildControls(*DialogTemplate::Load(3), &parent);
        QList<int> expected{1000, 1005, 1001, 1002, 1, 1004};
        QWidget* widget = built.Control(expected.first());
        for (int id : expected.mid(1)) {
            // Each step moves to the very next widget in the chain, so a label or frame between
            // two expected controls fails the test too. A widget without the controlId property
            // reads as 0, which matches no expected ID.
            widget = widget->nextInFocusChain();
            QCOMPARE(widget->property("controlId").toInt(), id);
        }
        QCOMPARE(built.Control(-1), nullptr);  // labels and frames have no ID to find
    }

    // Groups start at each "group" flag; controls that are not radio buttons don't count,
    // and two groups on one parent stay independent.
    void RadioGroupsFollowTheGroupFlags() {
        // Radio buttons 10 and 11 form the first group. Edit 12 carries a group flag but gets no
        // group, 13 starts the second, and 15 joins it past checkbox 14.
        QByteArray json = R"({"id": 9, "w": 100, "h": 100, "controls": [
            {"id": 10, "kind": "autoradiobutton", "text": "a", "x": 0, "y": 0, "w": 20, "h": 10, "flags": ["group", "tabstop"]},
            {"id": 11, "kind": "autoradiobutton", "text": "b", "x": 0, "y": 10, "w": 20, "h": 10, "flags": ["tabstop"]},
            {"id": 12, "kind": "edit", "text": "", "x": 0, "y": 20, "w": 20, "h": 10, "flags": ["group", "tabstop"]},
            {"id": 13, "kind": "autoradiobutton", "text": "c", "x": 0, "y": 30, "w": 20, "h": 10, "flags": ["group", "tabstop"]},
            {"id": 14, "kind": "autocheckbox", "text": "x", "x": 0, "y": 40, "w": 20, "h": 10, "flags": ["tabstop"]},
            {"id": 15, "kind": "autoradiobutton", "text": "d", "x": 0, "y": 50, "w": 20, "h": 10, "flags": ["tabstop"]}
        ]})";
        QWidget parent;
        BuiltControls built = BuildControls(*DialogTemplate::Parse(json), &parent);
        QButtonGroup* first = built.RadioGroup(10);
        QButtonGroup* second = built.RadioGroup(13);
        QVERIFY(first && second && first != second);
        QCOMPARE(built.RadioGroup(11), first);
        QCOMPARE(built.RadioGroup(15), second);
        QCOMPARE(built.RadioGroup(12), nullptr);
        // A button's ID within its group is its zero-based place among the radio buttons: 15 gets
        // 1 after 13, where counting the checkbox would give 2.
        QCOMPARE(first->id(built.Get<QRadioButton>(11)), 1);
        QCOMPARE(second->id(built.Get<QRadioButton>(15)), 1);

        // The groups start at 1 and 0. Clicking button 10 must move the first to 0 and leave 13
        // checked, though all the buttons share one parent, where Qt would make ungrouped radio
        // buttons exclude each other.
        CheckRadioIndex(first, 1);
        CheckRadioIndex(second, 0);
        built.Get<QRadioButton>(10)->click();
        QCOMPARE(CheckedRadioIndex(first), 0);
        QCOMPARE(CheckedRadioIndex(second), 0);
        // Index -1 means no button checked. An exclusive QButtonGroup ignores a plain uncheck of
        // its checked button, so clearing a group is a case of its own.
        CheckRadioIndex(second, -1);
        QCOMPARE(CheckedRadioIndex(second), -1);
    }

    void StringTable() {
        QCOMPARE(LoadResourceString(101), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Zelto) (&A)..."));
        QCOMPARE(LoadResourceString(103), QStringLiteral("Zelto 設定"));
        QCOMPARE(LoadResourceString(110), QStringLiteral("作業中・・・"));
        QCOMPARE(LoadResourceString(111), QStringLiteral("Ver 1.4"));
        // An ID without an entry, here between two that exist, gives an empty string.
        QCOMPARE(LoadResourceString(102), QString());
        QVERIFY(!ResourceIcon(kAppIconId).pixmap(32, 32).isNull());
    }
};

// The macro creates the QApplication before any slot runs, which the widgets and fonts above need.
QTEST_MAIN(DialogBuilderTest)
#include "dialog_builder_test.moc"
