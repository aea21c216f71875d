#include "gui/split_settings_page.h"

#include "text/catalogue.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <utility>

namespace zelto::gui {

CMyPropertyPage1::CMyPropertyPage1(UiHost& host, const OptionStore& store, QWidget* parent)
    : SettingsPage(kSplitPageTemplateId, host, parent), m_model(store) {
    for (int index = 0; index < static_cast<int>(kSizePresets.size()); ++index) {
        if (auto* button = Get<QAbstractButton>(kSize640KId + index)) {
            connect(button, &QAbstractButton::clicked, this,
                    [this, index] { OnSizePreset(index); });
        }
    }
    // "ｻｲｽﾞ指定" has no handler: the size box keeps what it shows, and that is what OK stores.
    // Each count box is in use only while its choice is on; off, it is disabled (and out of the
    // Tab order) so nobody types into a box the job will not read.
    for (int switchId : {kPartsChoiceId, kRecoveryCheckId}) {
        if (auto* button = Get<QAbstractButton>(switchId)) {
            connect(button, &QAbstractButton::toggled, this, &CMyPropertyPage1::EnableCountBoxes);
        }
    }
    EnableCountBoxes();
    if (auto* browse = Get<QAbstractButton>(kPageBrowseButtonId)) {
        connect(browse, &QAbstractButton::clicked, this, &CMyPropertyPage1::OnBrowse);
    }
}

void CMyPropertyPage1::DoDataExchange(DataExchange& exchange) {
    // The order decides which failing check reports first.
    exchange.Folder(Get<QLineEdit>(kCutPathEditId), m_model.m_cutPath);
    exchange.Radio(Controls().RadioGroup(kSize640KId), m_model.m_sizeChoice);
    exchange.Radio(Controls().RadioGroup(kFirstExt000Id), m_model.m_firstExt);
    exchange.Size(Get<QLineEdit>(kCutSizeEditId), m_model.m_cutSize);
    // The count is checked only when "分割数" is chosen; otherwise its box is left as typed.
    if (!exchange.Saving() || m_model.m_sizeChoice == kPartsChoice) {
        exchange.PartCount(Get<QLineEdit>(kCutPartsEditId), m_model.m_cutParts);
    }
    exchange.Check(Get<QCheckBox>(kBatFileCheckId), m_model.m_batFile);
    exchange.Check(Get<QCheckBox>(kCutMessageCheckId), m_model.m_message);
    exchange.Check(Get<QCheckBox>(kZltFileCheckId), m_model.m_zltFile);
    // Any non-zero value drops the zeros in the jobs.
    exchange.Check(Get<QCheckBox>(kExtZeroCheckId), m_model.m_extZero, CheckedWhen::NonZero);
    exchange.Check(Get<QCheckBox>(kSumFileCheckId), m_model.m_sumFile);
    exchange.Check(Get<QCheckBox>(kShFileCheckId), m_model.m_shFile);
    exchange.Check(Get<QCheckBox>(kRecoveryCheckId), m_model.m_recoveryOn);
    // The count is checked only when recovery files are asked for; cleared, its box is left
    // as typed and 0 is stored.
    if (!exchange.Saving() || m_model.m_recoveryOn == 1) {
        exchange.RecoveryCount(Get<QLineEdit>(kRecoveryCountEditId), m_model.m_recoveryCount);
    }
}

void CMyPropertyPage1::EnableCountBoxes() {
    const std::pair<int, int> boxes[] = {{kPartsChoiceId, kCutPartsEditId},
                                         {kRecoveryCheckId, kRecoveryCountEditId}};
    for (const auto& [switchId, boxId] : boxes) {
        auto* button = Get<QAbstractButton>(switchId);
        if (QWidget* box = Control(boxId)) {
            box->setEnabled(button && button->isChecked());
        }
    }
}

void CMyPropertyPage1::OnSizePreset(int index) {
    UpdateData(true);  // a failing check has shown its message; the preset is set all the same
    m_model.ChoosePreset(index);
    UpdateData(false);
}

void CMyPropertyPage1::OnBrowse() {
    UpdateData(true);
    if (std::optional<std::string> folder =
            ChooseFolder(QString::fromUtf8(Tr(kSplitBrowseTitle)), m_model.m_cutPath)) {
        m_model.m_cutPath = *folder;
        UpdateData(false);
    }
}

bool CMyPropertyPage1::OnOK() {
    // The sheet has checked the page already; the members are stored as they stand.
    UpdateData(true);
    return m_model.Store(Host());
}

}  // namespace zelto::gui
