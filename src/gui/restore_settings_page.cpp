/*
 * Links the restore settings in the page's model with the template's controls. The constructor
 * fills the model from the store; DoDataExchange then carries the values in whichever direction
 * UpdateData picks, and OnOK takes the controls in before storing.
 */
#include "gui/restore_settings_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "gui/resources.h"
#include "text/catalogue.h"

namespace zelto::gui {

CMyPropertyPage2::CMyPropertyPage2(UiHost& host, const OptionStore& store, QWidget* parent)
    : SettingsPage(kRestorePageTemplateId, host, parent), m_model(store) {
    // The label shows string 111 (in English the program's version), whatever the template
    // says, under the program's name.
    if (QString version = VersionText(); !version.isEmpty()) {
        m_model.m_version = version.toStdString();
    }
    if (auto* label = Get<QLabel>(kProductLabelId)) {
        label->setText(ProductName(label->text()));
    }
    if (auto* browse = Get<QAbstractButton>(kPageBrowseButtonId)) {
        connect(browse, &QAbstractButton::clicked, this, &CMyPropertyPage2::OnBrowse);
    }
}

void CMyPropertyPage2::DoDataExchange(DataExchange& exchange) {
    exchange.Folder(Get<QLineEdit>(kPastePathEditId), m_model.m_pastePath);
    exchange.Check(Get<QCheckBox>(kPasteMessageCheckId), m_model.m_message);
    exchange.Check(Get<QCheckBox>(kRemovePiecesCheckId), m_model.m_removePieces);
    exchange.Label(Get<QLabel>(kPageVersionLabelId), m_model.m_version);
}

void CMyPropertyPage2::OnBrowse() {
    // Takes in what the user has typed or ticked first: the reload after the choice refills the
    // controls from the model and would otherwise undo those edits.
    UpdateData(true);
    if (std::optional<std::string> folder =
            ChooseFolder(QString::fromUtf8(Tr(kRestoreBrowseTitle)), m_model.m_pastePath)) {
        m_model.m_pastePath = *folder;
        UpdateData(false);
    }
}

bool CMyPropertyPage2::OnOK() {
    UpdateData(true);
    // On false the sheet reports the failure and stays open.
    return m_model.Store();
}

}  // namespace zelto::gui
