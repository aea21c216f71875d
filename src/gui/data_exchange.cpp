/*
 * Moves values between a dialog's controls and variables, one method per kind of value, in the
 * direction Saving() tells. Loading shows the variable in the control; saving reads the control
 * back and, for folder and number boxes, checks the text before the variable is assigned. A
 * refused text goes to Fail, which marks the exchange as failed, and the variable keeps its old
 * value.
 */
#include "gui/data_exchange.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "gui/dialog_builder.h"
#include "platform/cp932.h"
#include "settings/page_checks.h"

namespace zelto::gui {

// Measured in CP932 bytes, where a kana such as あ takes two: a limit of 4 admits あい and refuses
// あいう. Returning Invalid rather than Intermediate makes the line edit reject the keystroke itself.
QValidator::State Cp932WidthLimit::validate(QString& input, int& /*pos*/) const {
    return cp932::Width(input.toStdString()) <= static_cast<std::size_t>(m_maxBytes) ? Acceptable
                                                                                     : Invalid;
}

namespace {

// A number box's text as the checks read it: the full-width digits, signs and space an input
// method types ("３", "＋", "－", U+3000) as their ASCII forms.
std::string NumberText(const QLineEdit* edit) {
    // Works on a copy, so the box keeps what was typed: "－５" stays on screen and reaches the check
    // as "-5". Other characters pass unchanged for the check to judge.
    QString text = edit->text();
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code >= 0xFF10 && code <= 0xFF19) {  // FULLWIDTH DIGIT ZERO to NINE
            c = QChar(u'0' + (code - 0xFF10));
        } else if (code == 0xFF0B) {  // FULLWIDTH PLUS SIGN
            c = QLatin1Char('+');
        } else if (code == 0xFF0D || code == 0x2212) {  // FULLWIDTH HYPHEN-MINUS, MINUS SIGN
            c = QLatin1Char('-');
        } else if (code == 0x3000) {  // IDEOGRAPHIC SPACE
            c = QLatin1Char(' ');
        }
    }
    return text.toStdString();
}

}  // namespace

// Does not stop the caller, which must return right after it, before assigning its value.
void DataExchange::Fail(QWidget* control, const std::string& message) {
    m_failed = true;
    ShowMessage(m_host, message);
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();  // ready to be typed over
    }
}

void DataExchange::Folder(QLineEdit* edit, std::string& value) {
    if (Skip(edit)) {
        return;
    }
    if (!Saving()) {
        // A validator already in place is kept, so loading again does not create another.
        if (!edit->validator()) {
            edit->setValidator(new Cp932WidthLimit(static_cast<int>(kMaxFolderBytes), edit));
        }
        // setText bypasses the validator, so a longer stored text still shows and is refused
        // when it is taken back.
        edit->setText(QString::fromStdString(value));
        return;
    }
    std::string text = edit->text().toStdString();
    if (std::optional<CheckFailure> failure = CheckFolderText(text)) {
        Fail(edit, failure->message);
        return;
    }
    value = std::move(text);
}

void DataExchange::Size(QLineEdit* edit, std::int64_t& value) {
    if (Skip(edit)) {
        return;
    }
    if (!Saving()) {
        edit->setText(QString::number(value));
        return;
    }
    SizeCheck check = CheckSizeText(NumberText(edit));
    if (!check.size) {
        Fail(edit, check.message);
        return;
    }
    value = *check.size;
}

void DataExchange::RecoveryCount(QLineEdit* edit, std::int32_t& value) {
    if (Skip(edit)) {
        return;
    }
    if (!Saving()) {
        edit->setText(QString::number(value));
        return;
    }
    SizeCheck check = CheckRecoveryCountText(NumberText(edit));
    if (!check.size) {
        Fail(edit, check.message);
        return;
    }
    // The narrowing keeps the number intact only while CheckRecoveryCountText accepts nothing
    // beyond 32 bits.
    value = static_cast<std::int32_t>(*check.size);
}

void DataExchange::PartCount(QLineEdit* edit, std::int32_t& value) {
    if (Skip(edit)) {
        return;
    }
    if (!Saving()) {
        edit->setText(QString::number(value));
        return;
    }
    SizeCheck check = CheckPartCountText(NumberText(edit));
    if (!check.size) {
        Fail(edit, check.message);
        return;
    }
    value = static_cast<std::int32_t>(*check.size);
}

void DataExchange::Radio(QButtonGroup* group, std::int32_t& index) {
    // After a failure index stays as it is, and a dialog without this group is passed over.
    if (m_failed || group == nullptr) {
        return;
    }
    if (Saving()) {
        index = CheckedRadioIndex(group);
    } else {
        CheckRadioIndex(group, index);
    }
}

void DataExchange::Check(QCheckBox* box, std::int32_t& value, CheckedWhen rule) {
    if (Skip(box)) {
        return;
    }
    if (Saving()) {
        value = box->isChecked() ? 1 : 0;
    } else {
        // A stored 2 shows as unchecked under ExactlyOne and as checked otherwise; saving then
        // writes 0 or 1, so the 2 does not survive the round trip.
        box->setChecked(rule == CheckedWhen::ExactlyOne ? value == 1 : value != 0);
    }
}

void DataExchange::Label(QLabel* label, std::string& value) {
    if (Skip(label)) {
        return;
    }
    // Saving takes back the text on display as it stands, with no check.
    if (Saving()) {
        value = label->text().toStdString();
    } else {
        label->setText(QString::fromStdString(value));
    }
}

}  // namespace zelto::gui
