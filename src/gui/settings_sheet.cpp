#include "gui/settings_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/help_window.h"
#include "gui/resources.h"
#include "settings/settings_commands.h"

namespace zelto::gui {

namespace {

// A sheet button: 50 by 14 dialog units, 4 apart, 7 from the edges, as sheets have them.
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kMargin = 7;

}  // namespace

CMyPropertySheet::CMyPropertySheet(UiHost& host, QWidget* parent, const OptionStore& store)
    : QDialog(parent),
      m_host(host),
      m_store(store),
      m_splitPage(host, store),
      m_restorePage(host, store) {
    setObjectName(QStringLiteral("settings_sheet"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(LoadResourceString(kSheetCaptionStringId));
    setWindowIcon(ResourceIcon(kAppIconId));
    // Tabs and buttons in the pages' font, measured in the pages' dialog units.
    setFont(m_splitPage.font());
    DialogUnits units = m_splitPage.Controls().Units();

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(&m_splitPage, m_splitPage.Caption());
    m_tabs->addTab(&m_restorePage, m_restorePage.Caption());
    m_tabs->setCurrentIndex(0);

    auto makeButton = [&](const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(units.ToPixels(kButtonWidth, kButtonHeight));
        return button;
    };
    m_ok = makeButton(QStringLiteral("OK"), "sheet_ok");
    m_cancel = makeButton(Translated(QStringLiteral("キャンセル")), "sheet_cancel");
    m_apply = makeButton(Translated(QStringLiteral("適用(&A)")), "sheet_apply");
    m_helpButton = makeButton(Translated(QStringLiteral("ヘルプ(&H)")), "sheet_help");
    m_ok->setDefault(true);
    // The pages never report a change, so there is never anything to apply.
    m_apply->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(units.X(kButtonGap));
    buttons->addStretch();
    for (QPushButton* button : {m_ok, m_cancel, m_apply, m_helpButton}) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(units.X(kMargin), units.Y(kMargin), units.X(kMargin),
                               units.Y(kMargin));
    layout->setSpacing(units.Y(kMargin));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sheet_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_tabs);
    layout->addWidget(m_scroll);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (SettingsPage* page :
         {static_cast<SettingsPage*>(&m_splitPage), static_cast<SettingsPage*>(&m_restorePage)}) {
        page->SetHelpRequest([this](int context) { ShowHelp(context); });
    }
    connect(m_ok, &QPushButton::clicked, this, &CMyPropertySheet::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, &CMyPropertySheet::OnHelp);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CMyPropertySheet::OnTabChanged);

    // The pages have read the store; before they show anything, say once that they show the
    // defaults because it could not be read (OK will not be able to store either).
    if (m_splitPage.Model().StoreUnreadable() || m_restorePage.Model().StoreUnreadable()) {
        ShowMessage(host, StoreUnreadableMessage(store.Path()));
    }
}

// The pages are members: take them out of the tab widget before they go, restore page first.
CMyPropertySheet::~CMyPropertySheet() {
    m_tabs->disconnect(this);
    m_restorePage.setParent(nullptr);
    m_splitPage.setParent(nullptr);
}

SettingsPage* CMyPropertySheet::Page(int index) {
    return index == 0 ? static_cast<SettingsPage*>(&m_splitPage) : &m_restorePage;
}

SettingsPage* CMyPropertySheet::ActivePage() {
    return Page(m_current);
}

void CMyPropertySheet::FitScreen() {
    // The pages have fixed sizes and no layout: the tabs' minimum is their whole size.
    m_tabs->resize(m_tabs->sizeHint().expandedTo(m_tabs->minimumSizeHint()));
    const QSize whole = m_tabs->size();
    const QRect screen = this->screen()->availableGeometry();
    QLayout* outer = layout();
    const QMargins margins = outer->contentsMargins();
    // Room for a window manager's frame and title too, which no geometry here includes.
    const int frameRoom = 2 * 8;
    const int titleRoom = fontMetrics().height() * 2;
    const int buttonsHeight = m_ok->height() + outer->spacing();
    const QSize room(
        screen.width() - margins.left() - margins.right() - frameRoom,
        screen.height() - margins.top() - margins.bottom() - buttonsHeight - titleRoom - frameRoom);
    QSize area = whole;
    if (area.width() > room.width() || area.height() > room.height()) {
        // Each scroll bar takes room from the other direction.
        const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const bool across = whole.width() > room.width() ||
                            (whole.height() > room.height() && whole.width() + bar > room.width());
        const bool down =
            whole.height() > room.height() || (across && whole.height() + bar > room.height());
        area = QSize(across ? room.width() : whole.width() + (down ? bar : 0),
                     down ? room.height() : whole.height() + (across ? bar : 0));
        area = area.expandedTo(QSize(1, 1));
    }
    m_scroll->setFixedSize(area);
    adjustSize();
    // Wholly on the screen, wherever it was centred: without a window manager nobody moves it.
    const QSize frame = frameGeometry().size();
    QPoint at = pos();
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - frame.height())));
    move(at);
}

void CMyPropertySheet::showEvent(QShowEvent* event) {
    FitScreen();
    QDialog::showEvent(event);
    ActivePage()->OnSetActive();
}

void CMyPropertySheet::keyPressEvent(QKeyEvent* event) {
    // F1 is the help command, wherever the focus is on the sheet.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMyPropertySheet::OnTabChanged(int index) {
    if (index == m_current || index < 0) {
        return;
    }
    // The tab bar has already moved; put it back while the page being left is checked, so a
    // failing check shows its message over that page and the tab stays.
    {
        QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_current);
    }
    if (!ActivePage()->OnKillActive()) {
        return;
    }
    {
        QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    m_current = index;
    ActivePage()->OnSetActive();
}

void CMyPropertySheet::OnOK() {
    if (!ActivePage()->OnKillActive()) {
        return;  // the sheet stays open on that page
    }
    // Each page that was shown stores its own key; the others leave theirs untouched.
    bool stored = true;
    for (SettingsPage* page : {Page(0), Page(1)}) {
        if (page->WasShown()) {
            stored = page->OnOK() && stored;
        }
    }
    if (!stored) {
        // Said as `settings set` says it; the sheet stays open with the values as they stand,
        // for another try or Cancel.
        ShowNotStored(m_host, m_store);
        return;
    }
    accept();
}

void CMyPropertySheet::OnHelp() {
    ActivePage()->OnPageHelp();
}

void CMyPropertySheet::ShowHelp(int context) {
    ShowHelpTopic(this, m_helpWindow, m_helpRequest, context);
}

}  // namespace zelto::gui
