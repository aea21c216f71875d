// Shared pieces of the settings sheet tests: a shown sheet over a scripted host, a store in a
// temporary config folder, and small helpers to reach the pages' controls.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/settings_sheet.h"
#include "scripted_host.h"
#include "settings/option_store.h"
#include "temp_dir.h"

namespace zelto::gui::testing_support {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Points the per-user store at a fresh temporary folder for the whole test program.
class ConfigFolder {
  public:
    ConfigFolder() : m_dir(std::make_unique<zelto::testing::TempDir>()) {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_dir->Path()));
    }
    static void Clear() { std::remove(OptionStore::DefaultPath().c_str()); }

  private:
    std::unique_ptr<zelto::testing::TempDir> m_dir;
};

inline OptionStore Store() {
    return OptionStore::ForCurrentUser();
}

inline std::optional<OptionKey> ReadKey(const char* key) {
    return Store().ReadKey(key);
}

// A sheet as the settings button opens it, shown, with its boxes recorded and every page's
// folder browser and the help replaced by scripted ones.
struct SheetUnderTest {
    SheetUnderTest() : sheet(host) {
        sheet.SetHelpRequest([this](int context) { helpContexts.push_back(context); });
        for (SettingsPage* page : {static_cast<SettingsPage*>(&sheet.SplitPage()),
                                   static_cast<SettingsPage*>(&sheet.RestorePage())}) {
            page->SetFolderChooser(
                [this](QWidget*, const QString& title, const QString& startFolder) {
                    browseTitles.push_back(title);
                    browseStarts.push_back(startFolder);
                    return chosenFolder;
                });
        }
        sheet.show();
    }

    CMyPropertyPage1& Split() { return sheet.SplitPage(); }
    CMyPropertyPage2& Restore() { return sheet.RestorePage(); }
    QLineEdit* SplitEdit(int id) { return Split().Get<QLineEdit>(id); }
    QAbstractButton* SplitButton(int id) { return Split().Get<QAbstractButton>(id); }
    QLineEdit* RestoreEdit(int id) { return Restore().Get<QLineEdit>(id); }
    QAbstractButton* RestoreButton(int id) { return Restore().Get<QAbstractButton>(id); }

    // A click on a tab, as the user makes it.
    void ClickTab(int index) {
        QTabBar* bar = sheet.Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    void Ok() { sheet.OkButton()->click(); }
    QStringList Boxes() const {
        QStringList texts;
        for (const auto& box : host.boxes) {
            texts.push_back(Q(box.text));
        }
        return texts;
    }
    // The id of the checked button of the size group, or 0.
    int CheckedSizeButton() {
        for (int id = kSize640KId; id <= kSizeGivenId; ++id) {
            if (SplitButton(id)->isChecked()) {
                return id;
            }
        }
        return 0;
    }

    zelto::testing::ScriptedHost host;
    CMyPropertySheet sheet;
    std::vector<int> helpContexts;
    QStringList browseTitles;
    QStringList browseStarts;  // the folder each browser opened in
    std::optional<QString> chosenFolder;
};

}  // namespace zelto::gui::testing_support
