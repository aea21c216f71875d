#include "gui/data_exchange.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "gui/dialog_builder.h"
#include "platform/cp932.h"
#include "settings/page_checks.h"

namespace zelto::gui {

QValidator::State Cp932WidthLimit::validate(QString& input, int& /*pos*/) const {
    return cp932::Width(input.toStdString()) <= static_cast<std::size_t>(m_maxBytes) ? Acceptable
                                                                                     : Invalid;
}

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
    SizeCheck check = CheckSizeText(edit->text().toStdString());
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
    SizeCheck check = CheckRecoveryCountText(edit->text().toStdString());
    if (!check.size) {
        Fail(edit, check.message);
        return;
    }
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
    SizeCheck check = CheckPartCountText(edit->text().toStdString());
    if (!check.size) {
        Fail(edit, check.message);
        return;
    }
    value = static_cast<std::int32_t>(*check.size);
}

void DataExchange::Radio(QButtonGroup* group, std::int32_t& index) {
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
        box->setChecked(rule == CheckedWhen::ExactlyOne ? value == 1 : value != 0);
    }
}

void DataExchange::Label(QLabel* label, std::string& value) {
    if (Skip(label)) {
        return;
    }
    if (Saving()) {
        value = label->text().toStdString();
    } else {
        label->setText(QString::fromStdString(value));
    }
}

}  // namespace zelto::gui
