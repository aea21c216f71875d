#include "gui/about_dialog.h"

#include <QLabel>

#include "gui/resources.h"

namespace zelto::gui {

CAboutDlg::CAboutDlg(QWidget* parent)
    : TemplateDialog(kAboutTemplateId, parent), m_version(VersionText()) {
    // The label shows the version in place of the template's placeholder text.
    if (auto* label = Get<QLabel>(kVersionLabelId)) {
        label->setText(m_version);
    }
    if (auto* label = Get<QLabel>(kProductLabelId)) {
        label->setText(ProductName(label->text()));
    }
}

}  // namespace zelto::gui
