// Moving values between a page's members and its controls, in both directions.
//
// A page lists its fields in order in one function that runs for both directions. Loading fills
// every control. Saving takes the fields in one by one; the first check that fails shows its
// message, puts the focus on its control and stops the exchange, so the members before it hold
// the new values and the later ones keep their old values.
#pragma once

#include <QValidator>
#include <cstdint>
#include <string>

#include "platform/ui_host.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace zelto::gui {

enum class Direction { Load, Save };

// How a stored flag shows in its check box: as the jobs read it, so that what the box shows is
// what the next job does.
enum class CheckedWhen { ExactlyOne, NonZero };

class DataExchange {
  public:
    DataExchange(Direction direction, UiHost& host) : m_direction(direction), m_host(host) {}

    bool Saving() const { return m_direction == Direction::Save; }
    // True while no check has failed.
    bool Ok() const { return !m_failed; }

    // A folder box: at most 1024 bytes of UTF-8. Loading also keeps the user from typing more.
    void Folder(QLineEdit* edit, std::string& value);
    // The piece size box: a whole number from 0 to 2147483647.
    void Size(QLineEdit* edit, std::int64_t& value);
    // The recovery count box: a whole number from 1 to 999.
    void RecoveryCount(QLineEdit* edit, std::int32_t& value);
    // The count of pieces box: a whole number from 1 to 2147483647.
    void PartCount(QLineEdit* edit, std::int32_t& value);
    // The index of the checked button of a radio group; -1 when none is checked.
    void Radio(QButtonGroup* group, std::int32_t& index);
    // A check box: 1 checked, 0 cleared.
    void Check(QCheckBox* box, std::int32_t& value, CheckedWhen rule = CheckedWhen::ExactlyOne);
    // A label's text.
    void Label(QLabel* label, std::string& value);

  private:
    bool Skip(const QWidget* control) const { return m_failed || control == nullptr; }
    void Fail(QWidget* control, const std::string& message);

    Direction m_direction;
    UiHost& m_host;
    bool m_failed = false;
};

// Refuses an edit that would make the text wider than `maxBytes` bytes as CP932 counts them
// (a double-byte character two): the box's own length limit counts characters, while the
// folder value is limited in bytes.
class Cp932WidthLimit : public QValidator {
  public:
    Cp932WidthLimit(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}
    State validate(QString& input, int& pos) const override;

  private:
    int m_maxBytes;
};

}  // namespace zelto::gui
