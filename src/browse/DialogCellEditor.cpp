#include "browse/DialogCellEditor.h"

#include "browse/DnEditorDialog.h"
#include "browse/FileHexEditorDialog.h"
#include "browse/GeneralizedTimeEditorDialog.h"
#include "browse/ImageEditorDialog.h"
#include "browse/IntegerEditorDialog.h"
#include "browse/PasswordEditorDialog.h"
#include "session/DirectorySession.h"
#include "ui/DialogCode.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimeZone>
#include <QToolButton>

#include <limits>

namespace {

const QString kBinaryData = QStringLiteral("{Binary Data}");

const AttributeRow *rowOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<AttributeRow>() ? static_cast<const AttributeRow *>(value.constData())
                                                                 : nullptr;
}

} // namespace

DialogCellEditor::DialogCellEditor(QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_button(new QToolButton(this))
{
    // The cell itself keeps the focus, so the table's editing keys (Tab,
    // Escape) reach it while the button is only clicked.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setBackgroundRole(QPalette::Base);
    layout->addWidget(m_label, 1);
    m_button->setText(QStringLiteral("..."));
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &DialogCellEditor::openDialog);
}

void DialogCellEditor::setValue(const QVariant &value)
{
    m_value = value;
    showValue(value);
}

void DialogCellEditor::showValue(const QVariant &value)
{
    m_label->setText(labelText(value));
}

QString DialogCellEditor::labelText(const QVariant &value) const
{
    return value.toString();
}

void DialogCellEditor::openDialog()
{
    if (m_open)
        return;
    m_open = true;
    // The dialog belongs to the table's window, not to this cell, which the
    // table may let go of while the dialog runs (see event()).
    const QVariant answer = openDialogBox(window());
    m_open = false;
    if (m_discarded) {
        deleteLater();
        return;
    }
    if (!answer.isValid())
        return;
    setValue(answer);
    Q_EMIT applied();
}

bool DialogCellEditor::event(QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete && m_open) {
        // What the dialog answers is for rows that are gone.
        m_discarded = true;
        return true;
    }
    return QWidget::event(event);
}

void DialogCellEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        openDialog();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

DnValueCellEditor::DnValueCellEditor(QWidget *parent, DirectorySession *session, const BrowseContext &context)
    : DialogCellEditor(parent), m_session(session), m_context(context)
{
}

QVariant DnValueCellEditor::openDialogBox(QWidget *dialogParent)
{
    DnEditorDialog dialog(dialogParent, value().toString(), m_session, m_context);
    if (dialog.openDialog() == ::DialogCode::Ok)
        return dialog.getValue();
    return value();
}

IntegerCellEditor::IntegerCellEditor(QWidget *parent) : DialogCellEditor(parent), m_field(new QLineEdit(this))
{
    m_field->setFrame(false);
    m_field->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), m_field));
    label()->hide();
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, m_field, 1);
    // Typing goes to the field; the table's keys and the loss of the focus
    // still reach the cell (eventFilter).
    setFocusProxy(m_field);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { setValue(text); });
}

void IntegerCellEditor::showValue(const QVariant &value)
{
    const QString text = value.toString();
    if (m_field->text() != text)
        m_field->setText(text);
}

bool IntegerCellEditor::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_field) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter stores the typed number; the button opens the dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Q_EMIT applied();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            QCoreApplication::sendEvent(this, event);
        }
    }
    return DialogCellEditor::eventFilter(object, event);
}

QVariant IntegerCellEditor::openDialogBox(QWidget *dialogParent)
{
    bool ok = false;
    int number = value().toString().toInt(&ok);
    if (!ok)
        number = 0;
    IntegerEditorDialog dialog(dialogParent, number);
    if (dialog.openDialog() == ::DialogCode::Ok)
        return dialog.getValue();
    return value();
}

std::optional<QDateTime> GeneralizedTimeCellEditor::parseGeneralizedTime(const QString &text, bool *fraction)
{
    // Every form of the Generalized Time syntax: the hour is the least
    // given, minutes and seconds may follow; a fraction (after a point or a
    // comma) belongs to the last unit given; the zone is "Z" or an offset of
    // hours and optional minutes.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})(\\d{2})(\\d{2})(\\d{2})(?:(\\d{2})(\\d{2})?)?(?:[.,](\\d+))?(?:(Z)|([+-])(\\d{2})(\\d{2})?)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).toInt();
    const bool hasMinute = m.capturedLength(5) > 0;
    const bool hasSecond = m.capturedLength(6) > 0;
    const int minute = hasMinute ? m.captured(5).toInt() : 0;
    int second = hasSecond ? m.captured(6).toInt() : 0;
    // A leap second is kept within its minute.
    if (second == 60)
        second = 59;
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // The fraction of the last unit given, in milliseconds.
    const QString digits = m.captured(7);
    const qint64 unit = hasSecond ? 1000 : hasMinute ? 60 * 1000 : 60 * 60 * 1000;
    const qint64 fractionMs =
        digits.isEmpty() ? 0 : qRound64(QStringLiteral("0.%1").arg(digits).toDouble() * double(unit));
    int offset = 0;
    if (m.captured(8).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.capturedLength(11) > 0 ? m.captured(11).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 60 + minutes) * 60 * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    if (fraction)
        *fraction = !digits.isEmpty();
    return QDateTime(date, QTime(hour, minute, second), QTimeZone(offset)).addMSecs(fractionMs);
}

QString GeneralizedTimeCellEditor::formatGeneralizedTime(const QDateTime &dateTime, bool fraction)
{
    const QDateTime local = dateTime.toLocalTime();
    QString text = local.toString(fraction ? QStringLiteral("yyyyMMddHHmmss.zzz") : QStringLiteral("yyyyMMddHHmmss"));
    const int offsetMinutes = local.offsetFromUtc() / 60;
    const int magnitude = std::abs(offsetMinutes);
    text += QStringLiteral("%1%2%3")
                .arg(QChar(offsetMinutes < 0 ? u'-' : u'+'))
                .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
                .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    return text;
}

QVariant GeneralizedTimeCellEditor::openDialogBox(QWidget *dialogParent)
{
    bool fraction = false;
    const std::optional<QDateTime> date = parseGeneralizedTime(value().toString(), &fraction);
    // A value that parses with neither form is written back in the plain one.
    m_fraction = date && fraction;
    GeneralizedTimeEditorDialog dialog(dialogParent, date);
    // A value we cannot read opens at now; only a date the user picked
    // replaces it.
    if (dialog.openDialog() == ::DialogCode::Ok && (date || dialog.isChanged()))
        return formatGeneralizedTime(dialog.getValue(), m_fraction);
    return value();
}

QVariant BinaryValueCellEditor::openDialogBox(QWidget *dialogParent)
{
    const AttributeRow *current = rowOf(value());
    if (!current)
        return value();
    AttributeRow row = *current;
    const std::optional<std::optional<QByteArray>> chosen = runDialog(dialogParent, row.valueObject);
    if (!chosen)
        return value();
    row.valueObject = *chosen;
    row.valueText = row.valueObject ? kBinaryData : QString();
    return QVariant::fromValue(row);
}

std::optional<std::optional<QByteArray>> BinaryValueCellEditor::runDialog(QWidget *dialogParent,
                                                                         const std::optional<QByteArray> &bytes)
{
    FileHexEditorDialog dialog(dialogParent, bytes);
    if (dialog.openDialog() != ::DialogCode::Ok)
        return std::nullopt;
    return dialog.getValue();
}

QString BinaryValueCellEditor::labelText(const QVariant &value) const
{
    const AttributeRow *row = rowOf(value);
    return row && row->valueObject ? kBinaryData : QString();
}

std::optional<std::optional<QByteArray>> ImageValueCellEditor::runDialog(QWidget *dialogParent,
                                                                        const std::optional<QByteArray> &bytes)
{
    ImageEditorDialog dialog(dialogParent, bytes, QStringLiteral("JPEG"));
    if (dialog.openDialog() != ::DialogCode::Ok)
        return std::nullopt;
    return dialog.getValue();
}

QVariant PasswordValueCellEditor::openDialogBox(QWidget *dialogParent)
{
    const AttributeRow *current = rowOf(value());
    if (!current)
        return value();
    AttributeRow row = *current;
    PasswordEditorDialog dialog(dialogParent, row.valueObject);
    dialog.openDialog();
    // Whatever button closed it, non-empty bytes are the new value.
    if (const std::optional<QByteArray> &bytes = dialog.getValue(); bytes && !bytes->isEmpty()) {
        row.valueObject = *bytes;
        row.valueText = QString::fromUtf8(*bytes);
    }
    return QVariant::fromValue(row);
}

QString PasswordValueCellEditor::labelText(const QVariant &value) const
{
    const AttributeRow *row = rowOf(value);
    if (!row || !row->valueObject)
        return {};
    // The stored form stays masked here as in the table.
    AttributeRow shown = *row;
    shown.valueText = QString::fromUtf8(*row->valueObject);
    return shown.shownValueText();
}
