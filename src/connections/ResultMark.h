#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

// How a connection editor's test button shows an outcome: the tick or the
// error image beside a text, kept until the next press.
class ResultMark
{
public:
    static void success(QAbstractButton *button, const QString &text);
    static void failure(QAbstractButton *button, const QString &text);
    // No image, the given text: the button while its test runs, or reset.
    static void plain(QAbstractButton *button, const QString &text);

    static QString successText() { return QStringLiteral("Successfull - Retry?"); }
    static QString failureText() { return QStringLiteral("Failed - Retry?"); }
    static QString countText(int count) { return QStringLiteral("Successfull (%1) - Retry?").arg(count); }
    static QString waitText() { return QStringLiteral("Testing, Please wait.."); }
    static const char *tickImage() { return "images/TickMark_14x14.gif"; }
    static const char *errorImage() { return "images/Error_14x14.gif"; }
};

// Keeps a test button off while its test runs, so a second press cannot
// start a second test inside the first.
class ButtonOff
{
public:
    explicit ButtonOff(QAbstractButton *button) : m_button(button)
    {
        if (m_button)
            m_button->setEnabled(false);
    }
    ~ButtonOff()
    {
        if (m_button)
            m_button->setEnabled(true);
    }
    ButtonOff(const ButtonOff &) = delete;
    ButtonOff &operator=(const ButtonOff &) = delete;

private:
    QPointer<QAbstractButton> m_button;
};
