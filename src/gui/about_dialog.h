// The about box of template 100: the program's name, its version (string 111 in Japanese, the
// program's own in English) and our notice.
#pragma once

#include <QString>

#include "gui/template_dialog.h"

namespace zelto::gui {

inline constexpr int kAboutTemplateId = 100;
inline constexpr int kVersionLabelId = 1007;

class CAboutDlg : public TemplateDialog {
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    const QString& Version() const { return m_version; }

  private:
    QString m_version;
};

}  // namespace zelto::gui
