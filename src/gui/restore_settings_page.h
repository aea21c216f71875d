// The restore settings page, template 3000 ("復元"): the restore's working folder and
// confirmation over the Paste key's page model, above the program's name, version and notice.
#pragma once

#include "gui/settings_page.h"
#include "settings/restore_page_model.h"

namespace zelto::gui {

inline constexpr int kRestorePageTemplateId = 3000;
inline constexpr int kRestoreHelpContext = 16;

inline constexpr int kPastePathEditId = 1002;
inline constexpr int kPasteMessageCheckId = 1021;
inline constexpr int kRemovePiecesCheckId = 1022;
inline constexpr int kPageVersionLabelId = 1007;

inline constexpr const char* kRestoreBrowseTitle = "復元先先を指定してください。";

class CMyPropertyPage2 : public SettingsPage {
    Q_OBJECT

  public:
    // Reads the Paste key into the model; the controls are filled when the tab is first shown.
    CMyPropertyPage2(UiHost& host, const OptionStore& store, QWidget* parent = nullptr);

    RestorePageModel& Model() { return m_model; }

    bool OnOK() override;
    int HelpContext() const override { return kRestoreHelpContext; }

    void OnBrowse();

  protected:
    void DoDataExchange(DataExchange& exchange) override;

  private:
    RestorePageModel m_model;
};

}  // namespace zelto::gui
