// The split settings page, template 8 ("分割"): piece size, first number, zero padding, the
// switches of the files written beside the pieces (batch file, restore list, checksum file, sh
// joiner, recovery files and their count), confirmation and the destination folder, over the
// Cut key's page model.
#pragma once

#include "gui/settings_page.h"
#include "settings/split_page_model.h"

namespace zelto::gui {

inline constexpr int kSplitPageTemplateId = 8;
inline constexpr int kSplitHelpContext = 8;

inline constexpr int kSize640KId = 2001;  // 2001-2004 the presets, 2005 "ｻｲｽﾞ指定"
inline constexpr int kSizeGivenId = 2005;
inline constexpr int kPartsChoiceId = 2006;  // "分割数", with its count box
inline constexpr int kCutPartsEditId = 1026;
inline constexpr int kCutSizeEditId = 1010;
inline constexpr int kFirstExt000Id = 1014;
inline constexpr int kFirstExt001Id = 1015;
inline constexpr int kExtZeroCheckId = 1017;
inline constexpr int kBatFileCheckId = 1012;
inline constexpr int kZltFileCheckId = 1013;
inline constexpr int kCutMessageCheckId = 1021;
inline constexpr int kSumFileCheckId = 1022;
inline constexpr int kShFileCheckId = 1023;
inline constexpr int kRecoveryCheckId = 1024;
inline constexpr int kRecoveryCountEditId = 1025;
inline constexpr int kCutPathEditId = 1019;

inline constexpr const char* kSplitBrowseTitle = "分割先を指定してください。";

class CMyPropertyPage1 : public SettingsPage {
    Q_OBJECT

  public:
    // Reads the Cut key into the model; the controls are filled when the tab is first shown.
    CMyPropertyPage1(UiHost& host, const OptionStore& store, QWidget* parent = nullptr);

    SplitPageModel& Model() { return m_model; }

    bool OnOK() override;
    int HelpContext() const override { return kSplitHelpContext; }

    // A preset button: its byte count goes into the size box.
    void OnSizePreset(int index);
    void OnBrowse();
    // The count boxes of "分割数" and of the recovery files follow their radio and check box.
    void EnableCountBoxes();

  protected:
    void DoDataExchange(DataExchange& exchange) override;

  private:
    SplitPageModel m_model;
};

}  // namespace zelto::gui
