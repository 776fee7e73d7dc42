#pragma once

#include "browse/AttributeRow.h"
#include "browse/BrowseContext.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class DirectorySession;
class QLabel;
class QLineEdit;
class QToolButton;

// A value cell that shows a label and a small "..." button; the button (or
// Enter or Space in the cell) opens the editor's dialog over the table, and
// whatever the dialog answers becomes the cell's value and is applied at
// once (applied()). The value's form depends on the editor: the row's text
// for the DN, Integer and Generalized Time editors, the AttributeRow itself
// for the File/Hex, Image and Password editors.
class DialogCellEditor : public QWidget
{
    Q_OBJECT
public:
    explicit DialogCellEditor(QWidget *parent);

    const QVariant &value() const { return m_value; }
    void setValue(const QVariant &value);
    QLabel *label() const { return m_label; }
    QToolButton *button() const { return m_button; }

    // Opens the dialog; its answer becomes the value and is applied.
    void openDialog();
    bool isDialogOpen() const { return m_open; }

Q_SIGNALS:
    void applied();

protected:
    // Opens the dialog as a child of dialogParent and returns the new value,
    // or the current one when nothing changed.
    virtual QVariant openDialogBox(QWidget *dialogParent) = 0;
    // What the cell shows for a value.
    virtual QString labelText(const QVariant &value) const;
    // Shows a new value; the label by default.
    virtual void showValue(const QVariant &value);
    void keyPressEvent(QKeyEvent *event) override;
    // The table lets go of its editors with deleteLater(), also when its
    // rows are read again while a dialog runs: the editor then outlives the
    // dialog, throws its answer away and goes after it.
    bool event(QEvent *event) override;

private:
    QVariant m_value;
    QLabel *m_label;
    QToolButton *m_button;
    bool m_open = false;
    bool m_discarded = false;
};

// "DN Editor": the DN Editor dialog with the cell's text, on the session of
// the table.
class DnValueCellEditor : public DialogCellEditor
{
    Q_OBJECT
public:
    DnValueCellEditor(QWidget *parent, DirectorySession *session, const BrowseContext &context);

protected:
    QVariant openDialogBox(QWidget *dialogParent) override;

private:
    QPointer<DirectorySession> m_session;
    BrowseContext m_context;
};

// "Integer Editor": the number is typed into the cell (digits only, up to
// the largest int), Enter stores it; the button opens the Integer Editor at
// the cell's number (0 when the text is empty or no number), whose OK gives
// an int.
class IntegerCellEditor : public DialogCellEditor
{
    Q_OBJECT
public:
    explicit IntegerCellEditor(QWidget *parent);

    QLineEdit *field() const { return m_field; }

protected:
    QVariant openDialogBox(QWidget *dialogParent) override;
    void showValue(const QVariant &value) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QLineEdit *m_field;
};

// "Generalized Time Editor": the time dialog at the cell's instant; OK
// writes the chosen local time with its numeric offset, with three fraction
// digits when the value had a fraction. A value that is no generalized time
// opens the dialog at now and is kept unless the user changes the date or
// time.
class GeneralizedTimeCellEditor : public DialogCellEditor
{
    Q_OBJECT
public:
    using DialogCellEditor::DialogCellEditor;

    // yyyyMMddHH, optional minutes and seconds (a leap second 60 counts as
    // 59), an optional decimal fraction of the last unit after a point or a
    // comma, then "Z" or a numeric offset (+hh, +hhmm, -hh, -hhmm). Fields
    // out of range give no date rather than rolling over. fraction tells
    // whether the text had a fraction.
    static std::optional<QDateTime> parseGeneralizedTime(const QString &text, bool *fraction = nullptr);
    // The instant in local time as yyyyMMddHHmmss[.SSS]+hhmm.
    static QString formatGeneralizedTime(const QDateTime &dateTime, bool fraction);

    bool fractionFlag() const { return m_fraction; }

protected:
    QVariant openDialogBox(QWidget *dialogParent) override;

private:
    bool m_fraction = false;
};

// The editors of a value's bytes: the value is the row; a change puts the
// new bytes in its value object and its shown text, and hands the row back.
class BinaryValueCellEditor : public DialogCellEditor
{
    Q_OBJECT
public:
    using DialogCellEditor::DialogCellEditor;

protected:
    QVariant openDialogBox(QWidget *dialogParent) override;
    QString labelText(const QVariant &value) const override;
    // The bytes the dialog chose after OK, or nothing when it was cancelled.
    virtual std::optional<std::optional<QByteArray>> runDialog(QWidget *dialogParent,
                                                              const std::optional<QByteArray> &bytes);
};

// "Image Editor": the Image Editor with the row's bytes, kept as JPEG.
class ImageValueCellEditor : public BinaryValueCellEditor
{
    Q_OBJECT
public:
    using BinaryValueCellEditor::BinaryValueCellEditor;

protected:
    std::optional<std::optional<QByteArray>> runDialog(QWidget *dialogParent,
                                                      const std::optional<QByteArray> &bytes) override;
};

// "Password Editor": the Password Editor with the row's bytes; a new value
// is taken whenever the dialog gives non-empty bytes. The cell shows the
// value's scheme and bullets, as the table does.
class PasswordValueCellEditor : public DialogCellEditor
{
    Q_OBJECT
public:
    using DialogCellEditor::DialogCellEditor;

protected:
    QVariant openDialogBox(QWidget *dialogParent) override;
    QString labelText(const QVariant &value) const override;
};
