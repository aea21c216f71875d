// The settings sheet "Zelto 設定" (string 103): the split page ("分割") and the restore page
// ("復元") on two tabs, with OK, キャンセル, 適用(&A) and ヘルプ.
//
// The sheet stores nothing itself. Both pages read their key when the sheet is built; on OK the
// page on display is checked first, then every page that was shown at least once stores its
// whole key. A page never shown leaves its key as it was. Cancel, Esc and the close box store
// nothing.
#pragma once

#include <QDialog>
#include <functional>

#include "gui/restore_settings_page.h"
#include "gui/split_settings_page.h"
#include "settings/option_store.h"

class QPushButton;
class QScrollArea;
class QTabWidget;

namespace zelto::gui {

class HelpWindow;

class CMyPropertySheet : public QDialog {
    Q_OBJECT

  public:
    // Boxes of the pages' checks and stores go to `host`.
    explicit CMyPropertySheet(UiHost& host, QWidget* parent = nullptr,
                              const OptionStore& store = OptionStore::ForCurrentUser());
    ~CMyPropertySheet() override;

    CMyPropertyPage1& SplitPage() { return m_splitPage; }
    CMyPropertyPage2& RestorePage() { return m_restorePage; }
    SettingsPage* ActivePage();
    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* HelpButton() const { return m_helpButton; }
    // The window of the last topic shown, or nullptr.
    HelpWindow* Help() const { return m_helpWindow; }

    // Replaces the help window; tests record the context asked for.
    void SetHelpRequest(SettingsPage::HelpRequest request) { m_helpRequest = std::move(request); }

    int DoModal() { return exec(); }

    void OnOK();
    void OnHelp();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Sizes the tabs' area to the tabs, or to what the screen leaves, and keeps the whole
    // sheet on the screen.
    void FitScreen();
    SettingsPage* Page(int index);
    void OnTabChanged(int index);
    void ShowHelp(int context);

    UiHost& m_host;
    OptionStore m_store;
    // Members in this order: the split page reads its key before the restore page.
    CMyPropertyPage1 m_splitPage;
    CMyPropertyPage2 m_restorePage;
    QTabWidget* m_tabs = nullptr;
    // The tabs sit in it: on a screen too small for them (800x600 at scale 2) they scroll,
    // while the sheet's buttons stay in view below.
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_helpButton = nullptr;
    HelpWindow* m_helpWindow = nullptr;
    SettingsPage::HelpRequest m_helpRequest;
    int m_current = 0;
};

}  // namespace zelto::gui
