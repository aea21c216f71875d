// 確認と修復 from the main dialog: the verify window's rows and lines for a sound set, a damaged
// one its recovery files can rebuild (and the repair from the same window), and a set with a
// piece gone and nothing to rebuild it; in English nothing Japanese shows.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "gui/main_dialog.h"
#include "gui/progress_window.h"
#include "gui/split_app.h"
#include "gui/verify_window.h"
#include "settings/option_store.h"
#include "temp_dir.h"
#include "text/language.h"

using namespace zelto;
using namespace zelto::gui;
using zelto::testing::FileExists;
using zelto::testing::PatternBytes;
using zelto::testing::ReadFileBytes;
using zelto::testing::TempDir;
using zelto::testing::WriteFileBytes;

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// What the window showed when the verify had ended, and after a Repair when one was clicked.
struct Seen {
    QStringList states;  // one per row
    QStringList names;
    bool repairOffered = false;
    qsizetype boxesBeforeRepair = 0;
    QStringList statesAfterRepair;
    bool sampled = false;  // seen while the verify ran: the main dialog off, the window on
    bool mainOffWindowOn = true;
    bool repairOfferedAfter = false;
    QString allText;  // every text the window showed, for the language check
};

QStringList Column(QTreeWidget* rows, int column) {
    QStringList texts;
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        texts.append(rows->topLevelItem(i)->text(column));
    }
    return texts;
}

QString TextsOf(CVerifyWindow& window) {
    QStringList texts{window.windowTitle(), window.Lines()->toPlainText()};
    texts += Column(window.Rows(), 0);
    texts += Column(window.Rows(), 1);
    for (int column = 0; column < 2; ++column) {
        texts.append(window.Rows()->headerItem()->text(column));
    }
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            texts.append(button->text());
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            texts.append(label->text());
        }
    }
    return texts.join(QLatin1Char('\n'));
}

bool HasJapanese(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x3000) {
            return true;
        }
    }
    return false;
}

// Splits `bytes` as D in `dir` by the main dialog: pieces of 1000 bytes, the restore list, and
// recovery files when asked.
void SplitSet(const TempDir& dir, const std::string& bytes, bool recovery, bool list = true) {
    WriteFileBytes(dir / "D", bytes);
    OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutSize", RegValue::Number(1000)},
                                                     {"ZltFile", RegValue::Number(list)},
                                                     {"BatFile", RegValue::Number(0)},
                                                     {"Recovery", RegValue::Number(recovery)}});
    CMainDlg dialog(Q(dir / "D"));
    dialog.Host().SetBoxHook([](const std::string&, Buttons buttons) {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    });
    dialog.show();
    dialog.Get<QPushButton>(kIdOk)->click();
    std::filesystem::remove(dir / "D");
}

// 確認と修復 on `input` from the context menu's entry, Repair clicked when `repair` and offered.
void VerifyThroughTheDialog(const QString& input, bool repair, QStringList* boxes, Seen& seen) {
    CMainDlg dialog(input);
    dialog.Host().SetBoxHook([boxes](const std::string& text, Buttons buttons) {
        boxes->append(Q(text));
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    });
    dialog.SetVerifyShown([&](CVerifyWindow& window) {
        seen.names = Column(window.Rows(), 0);
        seen.states = Column(window.Rows(), 1);
        seen.repairOffered = window.RepairButton()->isVisible();
        seen.boxesBeforeRepair = boxes->size();
        if (repair && seen.repairOffered) {
            window.RepairButton()->click();
            seen.statesAfterRepair = Column(window.Rows(), 1);
            seen.repairOfferedAfter = window.RepairButton()->isVisible();
        }
        seen.allText = TextsOf(window);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    });
    dialog.show();
    QMenu menu;
    QAction* entry = dialog.AddVerifyEntry(&menu);
    QVERIFY2(entry, "no verify entry");
    QVERIFY(entry->text().contains(QLatin1Char('&')));
    // Sampled at each piece, where the window drains its events.
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<CVerifyWindow*>(widget); window && window->Running()) {
                seen.sampled = true;
                seen.mainOffWindowOn &= !dialog.isEnabled() && window->Rows()->isEnabled();
            }
        }
    });
    sampler.start(0);
    // The entry runs once the menu has closed.
    entry->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !seen.allText.isEmpty(); }));
    QVERIFY(dialog.isEnabled());
}

}  // namespace

class VerifyWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        m_config = std::make_unique<TempDir>();
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_config->Path()));
    }
    void init() { std::remove(OptionStore::DefaultPath().c_str()); }
    void cleanup() { SetLanguage(Language::Japanese); }

    void VerifiesAndRepairs_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("japanese") << false;
        QTest::newRow("english") << true;
    }
    void VerifiesAndRepairs() {
        QFETCH(bool, english);
        SetLanguage(english ? Language::English : Language::Japanese);
        CSplitApp::Prepare();
        const QString ok = CVerifyWindow::StateText(PieceState::Sound);
        const QString damaged = CVerifyWindow::StateText(PieceState::Damaged);
        const QString missing = CVerifyWindow::StateText(PieceState::Missing);
        const std::string bytes = PatternBytes(3000, 21);

        // A sound set: every row OK, nothing to repair.
        {
            TempDir dir;
            SplitSet(dir, bytes, /*recovery=*/true);
            QStringList boxes;
            Seen seen;
            VerifyThroughTheDialog(Q(dir / "D.zlt"), false, &boxes, seen);
            QCOMPARE(seen.states, QStringList({ok, ok, ok}));
            QVERIFY(!seen.repairOffered);
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" / ")));
            QVERIFY(seen.sampled);
            QVERIFY(seen.mainOffWindowOn);
            QVERIFY2(english != HasJapanese(seen.allText), qPrintable(seen.allText));
        }
        // A damaged piece and recovery files: Repair rebuilds it in the same window.
        {
            TempDir dir;
            SplitSet(dir, bytes, /*recovery=*/true);
            std::string piece = bytes.substr(1000, 1000);
            piece[5] = static_cast<char>(piece[5] ^ 0x33);
            WriteFileBytes(dir / "D.1", piece);
            QStringList boxes;
            Seen seen;
            VerifyThroughTheDialog(Q(dir / "D.zlt"), true, &boxes, seen);
            QCOMPARE(seen.states, QStringList({ok, damaged, ok}));
            QVERIFY(seen.repairOffered);
            QCOMPARE(seen.statesAfterRepair, QStringList({ok, ok, ok}));
            QVERIFY(!seen.repairOfferedAfter);
            QCOMPARE(ReadFileBytes(dir / "D.1"), bytes.substr(1000, 1000));
            QVERIFY2(english != HasJapanese(seen.allText), qPrintable(seen.allText));
        }
        // The same without a restore list, from its first piece.
        {
            TempDir dir;
            SplitSet(dir, bytes, /*recovery=*/true, /*list=*/false);
            QVERIFY(!FileExists(dir / "D.zlt"));
            std::string piece = bytes.substr(2000);
            piece[0] = static_cast<char>(piece[0] ^ 0x01);
            WriteFileBytes(dir / "D.2", piece);
            QStringList boxes;
            Seen seen;
            VerifyThroughTheDialog(Q(dir / "D.0"), true, &boxes, seen);
            QCOMPARE(seen.states, QStringList({ok, ok, damaged}));
            QVERIFY(seen.repairOffered);
            QCOMPARE(seen.statesAfterRepair, QStringList({ok, ok, ok}));
            QCOMPARE(ReadFileBytes(dir / "D.2"), bytes.substr(2000));
            // Neither the verify (the whole file's checksum, which the damaged piece explains,
            // was a box of its own beside the report) nor the repair raises a box.
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" / ")));
        }
        // A piece gone and no recovery files: said, and no Repair.
        {
            TempDir dir;
            SplitSet(dir, bytes, /*recovery=*/false);
            std::filesystem::remove(dir / "D.2");
            QStringList boxes;
            Seen seen;
            VerifyThroughTheDialog(Q(dir / "D.zlt"), true, &boxes, seen);
            QCOMPARE(seen.states, QStringList({ok, ok, missing}));
            QVERIFY(!seen.repairOffered);
            QVERIFY(!FileExists(dir / "D.2"));
        }
    }

    // Another tool's pieces under a name with a line end, an escape and U+202E: each row and
    // line shows them as escapes, never a row split in two or a line shown reversed.
    void NamesFromOutsideAreShownEscaped() {
        SetLanguage(Language::English);
        CSplitApp::Prepare();
        TempDir dir;
        const std::string name = "n\nl\u202E\x1B";
        const std::string bytes = PatternBytes(2000, 5);
        WriteFileBytes(dir / (name + ".001"), bytes.substr(0, 1000));
        WriteFileBytes(dir / (name + ".002"), bytes.substr(1000));
        QStringList boxes;
        Seen seen;
        VerifyThroughTheDialog(Q(dir / (name + ".001")), false, &boxes, seen);
        QCOMPARE(seen.names, QStringList({"n\\x0Al\\u202E\\x1B.001", "n\\x0Al\\u202E\\x1B.002"}));
        QVERIFY2(!seen.allText.contains(QChar(0x202E)) && !seen.allText.contains(QChar(0x1B)),
                 qPrintable(seen.allText));
        QVERIFY2(seen.allText.contains("n\\x0Al\\u202E\\x1B"), qPrintable(seen.allText));
    }

    // The window's own Stop, pressed while the verify reads the pieces (or Esc, which gives the
    // same command while a job runs): the job's stop question, and on Yes the verify ends part
    // way, its bar and label in the window, with no progress window of its own; on No it goes on
    // to the end.
    void StopInTheWindowStopsTheVerify_data() {
        QTest::addColumn<bool>("byEsc");
        QTest::addColumn<bool>("stop");
        QTest::newRow("Stop, Yes") << false << true;
        QTest::newRow("Esc, Yes") << true << true;
        QTest::newRow("Stop, No") << false << false;
    }
    void StopInTheWindowStopsTheVerify() {
        QFETCH(bool, byEsc);
        QFETCH(bool, stop);
        SetLanguage(Language::Japanese);
        constexpr int kPieces = 300;
        TempDir dir;
        SplitSet(dir, PatternBytes(kPieces * 1000, 7), /*recovery=*/false);
        CMainDlg dialog(Q(dir / "D.zlt"));
        QStringList boxes;
        dialog.Host().SetBoxHook([&](const std::string& text, Buttons buttons) {
            boxes.append(Q(text));
            return buttons == Buttons::Ok ? Answer::Ok : stop ? Answer::Yes : Answer::No;
        });
        bool pressed = false;
        bool otherWindow = false;  // a progress window beside the verify window
        QString label;
        int barAtEnd = -1;  // of the bar's whole, in percent
        int rows = -1;
        bool closeBack = false, stopOff = false;
        dialog.SetVerifyShown([&](CVerifyWindow& window) {
            rows = window.Rows()->topLevelItemCount();
            closeBack = window.CloseButton()->isEnabled();
            stopOff = !window.StopButton()->isEnabled();
            barAtEnd = int(qint64(window.Bar()->value()) * 100 / window.Bar()->maximum());
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        QTimer presser;
        QObject::connect(&presser, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                otherWindow = otherWindow ||
                              (qobject_cast<CJobProgressWindow*>(widget) && widget->isVisible());
                auto* window = qobject_cast<CVerifyWindow*>(widget);
                if (!window || !window->Running() || pressed ||
                    window->Rows()->topLevelItemCount() < 10) {
                    continue;
                }
                pressed = true;
                label = window->StatusLine()->text();
                QVERIFY(window->StopButton()->isEnabled());
                if (byEsc) {
                    QTest::keyClick(window, Qt::Key_Escape);
                } else {
                    QTest::mouseClick(window->StopButton(), Qt::LeftButton);
                }
            }
        });
        presser.start(0);
        dialog.OnVerify();
        presser.stop();
        QVERIFY(pressed);
        QVERIFY(!otherWindow);
        QCOMPARE(label, QStringLiteral("断片を読み込み中"));
        QVERIFY(closeBack);
        QVERIFY(stopOff);
        if (stop) {
            QCOMPARE(boxes, QStringList({QStringLiteral("確認を中止してもよろしいですか?"),
                                         QStringLiteral("確認を中止しました。")}));
            QVERIFY2(rows < kPieces, qPrintable(QString::number(rows)));
            QVERIFY2(barAtEnd < 100, qPrintable(QString::number(barAtEnd)));
        } else {
            QCOMPARE(boxes, QStringList({QStringLiteral("確認を中止してもよろしいですか?")}));
            QCOMPARE(rows, kPieces);
            QCOMPARE(barAtEnd, 100);  // the window's own bar, to its end
        }
    }

    // Only a first argument --verify opens the verify window.
    void OnlyAFirstVerifyVerifies() {
        QVERIFY(CSplitApp::CommandLineVerifies({"zelto", "--verify", "/w/R.zlt"}));
        QVERIFY(!CSplitApp::CommandLineVerifies({"zelto", "/w/R.zlt", "--verify"}));
        QVERIFY(!CSplitApp::CommandLineVerifies({"zelto", "--restore", "/w/R.zlt"}));
        QVERIFY(!CSplitApp::CommandLineVerifies({"zelto"}));
    }

    // An empty box says what to type, and opens no window.
    void EmptyInputSaysWhatToType() {
        SetLanguage(Language::Japanese);
        CMainDlg dialog{QString()};
        QStringList boxes;
        dialog.Host().SetBoxHook([&](const std::string& text, Buttons) {
            boxes.append(Q(text));
            return Answer::Ok;
        });
        bool shown = false;
        dialog.SetVerifyShown([&](CVerifyWindow&) { shown = true; });
        dialog.OnVerify();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!shown);
    }

  private:
    std::unique_ptr<TempDir> m_config;
};

QTEST_MAIN(VerifyWindowTest)
#include "verify_window_test.moc"
