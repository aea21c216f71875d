#include "gui/settings_page.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>

#include "gui/input_choice.h"

namespace zelto::gui {

namespace {

std::optional<QString> ChooseWithFolderDialog(QWidget* owner, const QString& title,
                                              const QString& startFolder) {
    QString folder = QFileDialog::getExistingDirectory(owner, title, startFolder);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

SettingsPage::SettingsPage(int templateId, UiHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_chooseFolder(ChooseWithFolderDialog) {
    setObjectName(QStringLiteral("page_%1").arg(templateId));
    if (std::optional<DialogTemplate> dialog = DialogTemplate::Load(templateId)) {
        m_caption = dialog->caption;
        m_controls = BuildControls(*dialog, this);
    }
    // On the sheet a focused push button takes Enter, as the sheet's own buttons do; without
    // this Enter on "参照" would press OK and store the page.
    for (QWidget* widget : m_controls.InOrder()) {
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            button->setAutoDefault(true);
        }
    }
}

bool SettingsPage::UpdateData(bool save) {
    DataExchange exchange(save ? Direction::Save : Direction::Load, m_host);
    DoDataExchange(exchange);
    return exchange.Ok();
}

void SettingsPage::OnSetActive() {
    if (!m_shown) {
        m_shown = true;
        UpdateData(false);
    }
}

void SettingsPage::OnPageHelp() {
    if (m_help) {
        m_help(HelpContext());
    }
}

std::optional<std::string> SettingsPage::ChooseFolder(const QString& title,
                                                      const std::string& boxFolder) {
    const QString startFolder = ExistingFolder(QString::fromStdString(boxFolder));
    std::optional<QString> folder =
        m_chooseFolder ? m_chooseFolder(this, title, startFolder) : std::nullopt;
    if (!folder) {
        return std::nullopt;
    }
    // Taken as the dialog gives it, with no closing '/': the store appends one.
    return QFile::encodeName(*folder).toStdString();
}

}  // namespace zelto::gui
